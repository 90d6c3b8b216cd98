class a {
  b() {}
  c() {}
}
