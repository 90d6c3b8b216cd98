class a {
  static get b() {}
  get b() {}
}
