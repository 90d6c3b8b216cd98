while (a) ((function () {
  b("c");
})());
try {} catch (d) {
  b("e");
}
