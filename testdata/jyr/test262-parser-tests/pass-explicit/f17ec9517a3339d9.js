({set if (a) {
  a;
}});
