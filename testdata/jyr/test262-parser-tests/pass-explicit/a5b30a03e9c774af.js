try {
  ((function () {
    a("b");
  })());
} catch (c) {
  ((function () {
    a("b");
  })());
} finally {
  ((function () {
    a("b");
  })());
}
