class a {
  b() {
    () => (super.c);
  }
}
