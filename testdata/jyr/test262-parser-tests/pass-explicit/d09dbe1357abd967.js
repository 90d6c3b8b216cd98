((function () {
  ((function () {
    a("b");
  })());
})());
