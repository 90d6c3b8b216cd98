if (a) {
  try {} catch (b) {}
  ((function () {
    c("d");
  })());
} else {
  try {} catch (b) {}
  ((function () {
    c("d");
  })());
}
