class a {
  static b() {}
  static get b() {}
  static set b (c) {}
}
