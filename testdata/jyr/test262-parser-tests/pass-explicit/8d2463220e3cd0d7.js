((function () {
  b: {
    if (a) break b;
    ((function () {
      b: {
        if (a) break b;
        c("d");
      }
    })());
  }
})());
