// Number.prototype.toPrecision and toExponential with a few digit counts, 10^5 doubles (ES5).
var n = 0;
for (var i = 1; i <= 100000; i++) {
  var x = i * 1.0000001 / 3;
  n += x.toPrecision(4).length + x.toPrecision(12).length + x.toExponential(3).length + (x * 1e-9).toPrecision(6).length;
}
n;
