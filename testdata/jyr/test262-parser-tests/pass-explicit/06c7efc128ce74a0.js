((function () {
  a();
})());
