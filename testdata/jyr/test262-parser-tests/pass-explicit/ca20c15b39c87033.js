class a {
  static() {}
}
