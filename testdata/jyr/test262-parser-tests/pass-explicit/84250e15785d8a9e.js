({set true (a) {
  a;
}});
