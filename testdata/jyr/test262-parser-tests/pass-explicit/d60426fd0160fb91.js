((function () {
  (1) + ((function () {
    return 2;
  })());
})());
