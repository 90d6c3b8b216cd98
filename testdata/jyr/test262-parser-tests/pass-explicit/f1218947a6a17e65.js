((function () {
  var a = (1);
  ((function () {
    eval("");
  })());
})());
