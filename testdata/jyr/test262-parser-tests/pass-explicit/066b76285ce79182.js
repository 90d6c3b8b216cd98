class a {
  set b (c) {}
  get b() {}
}
