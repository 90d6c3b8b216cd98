function* a() {
  () => yield;
}
