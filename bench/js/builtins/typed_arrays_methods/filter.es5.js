// filter.js for engines whose typed arrays lack filter (duk): plain loops on the
// prototypes stand in for them, then the same program.
[Float64Array].forEach(function (K) {
  var P = K.prototype;
  if (!P.filter) P.filter = function (f) {
    var kept = [];
    for (var i = 0; i < this.length; i++) if (f(this[i], i, this)) kept.push(this[i]);
    var r = new this.constructor(kept.length);
    for (var k = 0; k < kept.length; k++) r[k] = kept[k];
    return r;
  };
});
// filter of a Float64Array of 10^6 elements keeping about half, twice.
var n = 1000000;
var t = new Float64Array(n);
var p = new Float64Array(10007);
for (var i = 0; i < p.length; i++) p[i] = (i * 7919) % 10007;
for (var o = 0; o + p.length <= n; o += p.length) t.set(p, o);
t.set(p.subarray(0, n - o), o);
var s = 0;
for (var r = 0; r < 2; r++) s += t.filter(function (x) { return x > 5000 + r; }).length;
s;
