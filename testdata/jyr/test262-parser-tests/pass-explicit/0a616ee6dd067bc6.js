((function () {
  a("b");
})());
