((function () {
  a("b");
})());
try {} catch (c) {}
