({set null (a) {
  a;
}});
