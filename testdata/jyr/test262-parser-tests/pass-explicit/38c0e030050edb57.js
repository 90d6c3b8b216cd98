((function () {
  -(1);
})());
