switch (a) {
  default:
    ((function () {
      b("c");
    })());
}
