function* a() {
  yield (class {});
}
