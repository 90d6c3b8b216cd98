({get a() {
  new.target;
}});
