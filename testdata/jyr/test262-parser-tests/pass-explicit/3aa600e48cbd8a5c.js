class a {
  static [b]() {}
}
