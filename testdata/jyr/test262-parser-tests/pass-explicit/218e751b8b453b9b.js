if (a) {
  ((function () {
    b("c");
  })());
  try {
    b("d");
  } catch (e) {}
}
