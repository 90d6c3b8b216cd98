// Closures: a made adder per turn of an outer loop, called from an inner one (ES5).
function adder(k) { return function (x) { return (x + k) | 0; }; }
var s = 0;
for (var i = 0; i < 2000; i++) {
  var f = adder(i);
  for (var j = 0; j < 500; j++) s = f(s);
}
s;
