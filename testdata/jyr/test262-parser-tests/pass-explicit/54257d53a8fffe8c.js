class a extends b {
  c() {
    [super.d] = e;
  }
}
