class a {
  set b (c) {}
}
