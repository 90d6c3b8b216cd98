class a {
  static *b() {}
}
