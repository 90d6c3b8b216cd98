void (((function () {
  var a;
  a = (function () {
    return 1;
  });
}).b)(this));
