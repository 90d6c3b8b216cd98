// map.js for engines whose typed arrays lack map (duk): plain loops on the
// prototypes stand in for them, then the same program.
[Float64Array].forEach(function (K) {
  var P = K.prototype;
  if (!P.map) P.map = function (f) {
    var r = new this.constructor(this.length);
    for (var i = 0; i < this.length; i++) r[i] = f(this[i], i, this);
    return r;
  };
});
// map of a Float64Array of 10^6 elements with x + 1, twice.
var n = 1000000;
var t = new Float64Array(n);
var p = new Float64Array(10007);
for (var i = 0; i < p.length; i++) p[i] = (i * 7919) % 10007;
for (var o = 0; o + p.length <= n; o += p.length) t.set(p, o);
t.set(p.subarray(0, n - o), o);
var s = 0;
for (var r = 0; r < 2; r++) s += t.map(function (x) { return x + 1; })[5 + r];
s;
