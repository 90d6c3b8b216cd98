((function () {
  a: for (;;) {
    for (;;) {
      break a;
      b();
    }
  }
})());
