class a {
  static get [b]() {}
}
