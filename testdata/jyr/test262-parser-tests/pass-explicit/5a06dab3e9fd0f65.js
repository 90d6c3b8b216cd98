((function () {
  for (;;) {
    break;
    a();
  }
  b();
})());
