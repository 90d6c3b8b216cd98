while (true) {
  break;
  a;
}
