({get a() {
  return b;
}});
