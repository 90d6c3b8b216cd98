function* a() {
  yield ("a");
}
