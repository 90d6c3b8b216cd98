((function () {
  var a = (1);
  eval("");
})());
