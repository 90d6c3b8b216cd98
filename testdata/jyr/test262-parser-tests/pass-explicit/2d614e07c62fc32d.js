while (true) {
  break;
}
