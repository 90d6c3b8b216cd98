((function () {
  with (a) {
    b = ((c()), (1));
  }
})());
