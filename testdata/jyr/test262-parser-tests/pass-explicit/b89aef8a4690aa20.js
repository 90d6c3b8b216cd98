while (true) {
  continue;
  a;
}
