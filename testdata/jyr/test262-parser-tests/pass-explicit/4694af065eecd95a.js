class a {
  static b() {}
}
