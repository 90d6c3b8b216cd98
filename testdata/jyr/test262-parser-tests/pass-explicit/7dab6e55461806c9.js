function* a() {
  yield (~(0));
}
