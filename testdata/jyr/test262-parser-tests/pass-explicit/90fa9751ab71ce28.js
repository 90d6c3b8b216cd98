((function () {
  var a;
  with (b) {
    a;
  }
  a = (a += (1));
})());
