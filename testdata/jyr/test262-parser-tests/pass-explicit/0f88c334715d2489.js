function* a() {
  yield (void (0));
}
