// Array spreads and spread calls over small arrays.
var base = [1, 2, 3, 4, 5, 6, 7, 8];
function sum(a, b, c, d, e, f, g, h) { return a + b + c + d + e + f + g + h; }
var s = 0;
for (var i = 0; i < 100000; i++) {
  var copy = [...base, i];
  s = (s + sum(...copy) + copy.length) | 0;
}
s;
