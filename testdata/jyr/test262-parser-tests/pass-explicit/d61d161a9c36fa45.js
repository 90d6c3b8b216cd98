((function () {
  ((1), eval)("");
})());
