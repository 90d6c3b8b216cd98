function* a() {
  ({*[(yield)]() {}});
}
