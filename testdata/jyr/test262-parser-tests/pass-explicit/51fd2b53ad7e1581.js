class a {
  b() {}
}
