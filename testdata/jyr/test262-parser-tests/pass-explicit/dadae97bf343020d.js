function* a() {
  yield (true);
}
