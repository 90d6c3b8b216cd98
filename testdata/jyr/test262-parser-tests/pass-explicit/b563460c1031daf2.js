({a() {
  (super.b)();
}});
