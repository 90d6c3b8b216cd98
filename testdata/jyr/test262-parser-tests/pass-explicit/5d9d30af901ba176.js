for (;;) {
  with (a) {
    continue;
  }
}
