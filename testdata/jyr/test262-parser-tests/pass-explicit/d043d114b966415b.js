function* a() {
  yield (--a);
}
