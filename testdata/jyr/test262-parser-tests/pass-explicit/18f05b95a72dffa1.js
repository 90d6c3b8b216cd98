function* a() {
  yield (/a/);
}
