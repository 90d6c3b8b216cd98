while (a) {
  try {} catch (b) {}
  ((function () {
    c("d");
  })());
}
