function* a() {
  (function yield() {});
}
