class a {
  b() {}
  get b() {}
}
