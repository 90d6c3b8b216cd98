((function () {
  var a;
  eval("a");
  function b() {
    a = (a += (1));
  }
})());
