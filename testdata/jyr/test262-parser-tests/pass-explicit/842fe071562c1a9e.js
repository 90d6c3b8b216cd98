function* a() {
  yield;
}
