class a {
  get b() {}
  set b (c) {}
}
