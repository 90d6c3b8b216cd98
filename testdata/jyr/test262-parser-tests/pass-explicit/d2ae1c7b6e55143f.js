({set a (b) {
  b;
}});
