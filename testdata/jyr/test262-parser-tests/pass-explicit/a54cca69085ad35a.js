class a {
  static set b (c) {}
}
