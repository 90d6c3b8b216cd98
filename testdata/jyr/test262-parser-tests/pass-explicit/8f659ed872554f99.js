class a {
  static get() {}
}
