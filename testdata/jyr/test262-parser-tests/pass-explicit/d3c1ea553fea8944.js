class a {
  static set(b) {}
}
