class a {
  static ["prototype"]() {}
}
