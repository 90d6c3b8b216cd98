function* a() {
  yield (null);
}
