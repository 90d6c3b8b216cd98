if (a) {
  try {
    b("try");
  } catch (c) {}
  ((function () {
    b("d");
  })());
}
