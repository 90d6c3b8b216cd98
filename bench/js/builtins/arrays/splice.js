// splice removing and inserting in the middle of a 10^3-element array (ES5), 2 * 10^4 times.
var a = [];
for (var i = 0; i < 1000; i++) a.push(i);
var s = 0;
for (var r = 0; r < 20000; r++) {
  var removed = a.splice(r % 900, 3, r, r + 1);
  a.splice(500, 0, removed[0]);
  s = (s + a.length + removed[1]) | 0;
}
s;
