function* a() {
  yield (++a);
}
