for (;;) {
  continue;
}
