!((function () {
  a();
})());
b();
