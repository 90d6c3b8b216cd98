while (true) {
  continue;
}
