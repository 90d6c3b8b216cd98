((function () {
  var a = (1);
  with (b) arguments = (2);
})());
