class a extends b {
  static get c() {}
}
