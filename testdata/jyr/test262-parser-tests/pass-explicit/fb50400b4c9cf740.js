({*a() {
  yield;
}});
