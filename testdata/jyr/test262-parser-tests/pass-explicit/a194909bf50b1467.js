function* a() {
  yield (yield);
}
