class a extends b {
  get c() {}
}
