class a {
  get b() {}
  set c (d) {}
}
