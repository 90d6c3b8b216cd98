for (;;) {
  if (a) {
    continue;
  }
  b();
}
