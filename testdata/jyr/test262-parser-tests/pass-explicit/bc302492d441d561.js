(((function () {
  var a = (1);
}).b)(this));
