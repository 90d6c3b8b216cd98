class a {
  static get b() {}
  static get c() {}
}
