class a {
  static *b(c) {
    yield c;
  }
}
