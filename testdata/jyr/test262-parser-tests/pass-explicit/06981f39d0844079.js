function* a() {
  yield (/=3/);
}
