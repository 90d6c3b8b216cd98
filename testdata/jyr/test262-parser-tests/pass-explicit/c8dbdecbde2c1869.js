((function () {
  throw "a";
  a();
})());
