((function () {
  b: {
    if (a) break b;
    if (a) break b;
    if (a) break b;
    if (a) break b;
  }
  eval(c);
})());
