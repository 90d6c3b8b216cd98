((function () {
  for (;;) {
    continue;
    a();
  }
  b();
})());
