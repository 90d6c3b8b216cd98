for (;;) {
  a();
  continue;
  b();
}
