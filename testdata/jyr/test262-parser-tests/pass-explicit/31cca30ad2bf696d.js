((function () {
  ((function () {})());
})());
