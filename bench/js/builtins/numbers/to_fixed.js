// Number.prototype.toFixed with 0, 2 and 20 digits over 2 * 10^5 doubles of mixed magnitude (ES5).
var n = 0;
for (var i = 0; i < 200000; i++) {
  var x = (i * 7919 % 100003) / 37 - 1000;
  n += x.toFixed(2).length + x.toFixed(0).length + (x / 1e6).toFixed(20).length;
}
n;
