class a {
  b() {}
  static c() {}
}
