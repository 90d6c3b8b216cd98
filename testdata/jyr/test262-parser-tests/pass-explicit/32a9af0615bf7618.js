((function () {
  var a = (1);
  with (b) {
    a += (a += (2));
  }
})());
