// sort.js for engines whose typed arrays lack sort (duk): plain loops on the
// prototypes stand in for them, then the same program.
[Float64Array, Int32Array].forEach(function (K) {
  var P = K.prototype;
  if (!P.sort) P.sort = function (cmp) {
    var v = Array.prototype.slice.call(this);
    v.sort(cmp || function (x, y) { return x - y; });
    for (var i = 0; i < v.length; i++) this[i] = v[i];
    return this;
  };
});
// sort() without a comparator: a Float64Array and an Int32Array of 10^6 elements, 3 times each.
var n = 1000000;
var t = new Float64Array(n);
var p = new Float64Array(10007);
for (var i = 0; i < p.length; i++) p[i] = (i * 7919) % 10007;
for (var o = 0; o + p.length <= n; o += p.length) t.set(p, o);
t.set(p.subarray(0, n - o), o);
var c = new Float64Array(n);
var ints = new Int32Array(n);
var s = 0;
for (var r = 0; r < 3; r++) {
  c.set(t);
  c.sort();
  ints.set(t);
  ints.sort();
  s += c[r] + ints[n - 1 - r];
}
s;
