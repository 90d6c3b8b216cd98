((function () {
  a: for (;;) {
    for (;;) {
      continue a;
      b();
    }
  }
})());
