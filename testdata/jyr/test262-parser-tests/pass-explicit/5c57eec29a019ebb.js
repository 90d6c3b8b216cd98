class a {
  static [b]() {}
  static [c]() {}
}
