function* a() {
  yield;
  a;
}
