class a {
  static *[b]() {}
}
