function* a() {
  yield a;
}
