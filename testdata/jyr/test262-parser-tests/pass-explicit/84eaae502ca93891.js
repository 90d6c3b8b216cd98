class a {
  b() {
    new (super.c);
  }
}
