// Function creation: 10^5 turns, each making a function declaration (in a called function), a
// function expression and an object literal's method; every tenth expression is constructed
// once, which makes its "prototype" object (ES5).
function outer(i) {
  function declared(x) { return x + i; }
  return declared(1);
}
var made = 0, calls = 0;
for (var i = 0; i < 100000; i++) {
  var expressed = function (x) { return x - i; };
  var holder = { method: function () { return i; } };
  calls += outer(i) + expressed(1) + holder.method() > 0 ? 1 : 0;
  if (i % 10 === 0) {
    var o = new expressed(0);
    if (o instanceof expressed) made++;
  }
}
made + calls;
