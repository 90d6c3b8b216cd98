({*a() {
  yield ((super.a)());
}});
