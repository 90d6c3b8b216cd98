class a {
  *b(c) {
    yield c;
  }
}
