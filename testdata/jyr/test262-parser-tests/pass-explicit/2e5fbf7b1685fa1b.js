((function () {
  var a = (1);
  arguments[2] = (3);
  ((function () {
    eval("");
  })());
})());
