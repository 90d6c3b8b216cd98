class a {
  static get b() {}
  static set b (c) {}
  get b() {}
  set b (c) {}
}
