// slice and concat of 10^3-element arrays (ES5), 2 * 10^4 times.
var a = [];
for (var i = 0; i < 1000; i++) a.push(i);
var b = [1, 2, 3];
var s = 0;
for (var r = 0; r < 20000; r++) {
  var c = a.slice(r % 500, 700).concat(b, a.slice(0, 10));
  s = (s + c.length) | 0;
}
s;
