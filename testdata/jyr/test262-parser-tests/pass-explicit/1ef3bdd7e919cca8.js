function* a() {
  (b.c)(yield);
}
