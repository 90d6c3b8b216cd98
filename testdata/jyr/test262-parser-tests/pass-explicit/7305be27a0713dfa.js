do {
  ((function () {
    a("b");
  })());
} while (c);
