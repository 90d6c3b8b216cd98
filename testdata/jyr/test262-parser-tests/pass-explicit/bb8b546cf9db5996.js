({get a() {
  return a;
}, set a (a) {
  return a;
}});
