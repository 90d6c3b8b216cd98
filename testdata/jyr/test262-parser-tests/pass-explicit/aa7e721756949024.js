({set a (b) {
  (super.c)[1] = (2);
}});
