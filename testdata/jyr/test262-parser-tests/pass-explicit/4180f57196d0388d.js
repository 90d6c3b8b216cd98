function* a() {
  (b.yield)();
}
