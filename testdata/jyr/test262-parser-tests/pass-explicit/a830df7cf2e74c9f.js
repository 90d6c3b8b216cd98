({get a() {
  super[1] = (2);
}});
