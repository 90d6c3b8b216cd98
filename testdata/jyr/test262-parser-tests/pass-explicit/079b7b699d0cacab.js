((function () {
  arguments[1] = (2);
  var a = (3);
})());
