// indexOf, lastIndexOf and a strict search miss (ES5) over 10^4 elements, 300 times.
var a = [];
for (var i = 0; i < 10000; i++) a.push(i);
var s = 0;
for (var r = 0; r < 300; r++) {
  s += a.indexOf(9999 - (r % 100)) + a.lastIndexOf(r) + a.indexOf(-1);
}
s;
