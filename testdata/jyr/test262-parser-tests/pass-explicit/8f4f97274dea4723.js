((function () {
  a: {
    break a;
    b();
  }
  c();
})());
