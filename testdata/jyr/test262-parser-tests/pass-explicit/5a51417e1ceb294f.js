for (;;) {
  while (true) {
    continue;
  }
}
