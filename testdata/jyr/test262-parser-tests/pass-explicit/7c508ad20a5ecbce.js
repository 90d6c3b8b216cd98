class a extends b {
  c() {
    ({d: super[e]} = f);
  }
}
