class a {
  static static() {}
}
