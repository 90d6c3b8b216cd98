function* a() {
  yield (typeof (0));
}
