function* a() {
  yield (false);
}
