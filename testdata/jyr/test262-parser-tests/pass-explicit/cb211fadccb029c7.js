function* a() {
  yield (delete (0));
}
