// sort_cmp.js for engines whose typed arrays lack slice and sort (duk): plain loops on the
// prototypes stand in for them, then the same program.
[Float64Array].forEach(function (K) {
  var P = K.prototype;
  if (!P.slice) P.slice = function (a, b) {
    var n = this.length; a = a || 0; b = b === undefined ? n : b;
    var r = new this.constructor(b - a);
    for (var i = a; i < b; i++) r[i - a] = this[i];
    return r;
  };
  if (!P.sort) P.sort = function (cmp) {
    var v = Array.prototype.slice.call(this);
    v.sort(cmp || function (x, y) { return x - y; });
    for (var i = 0; i < v.length; i++) this[i] = v[i];
    return this;
  };
});
// sort with a comparator (descending) of a Float64Array of 10^5 elements.
var n = 1000000;
var t = new Float64Array(n);
var p = new Float64Array(10007);
for (var i = 0; i < p.length; i++) p[i] = (i * 7919) % 10007;
for (var o = 0; o + p.length <= n; o += p.length) t.set(p, o);
t.set(p.subarray(0, n - o), o);
var d = t.slice(0, 100000);
d.sort(function (a, b) { return b - a; });
d[0] + d[99999];
