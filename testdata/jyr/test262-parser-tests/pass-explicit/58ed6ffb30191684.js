({set false (a) {
  a;
}});
