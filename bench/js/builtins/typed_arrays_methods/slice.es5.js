// slice.js for engines whose typed arrays lack slice (duk): plain loops on the
// prototypes stand in for them, then the same program.
[Float64Array].forEach(function (K) {
  var P = K.prototype;
  if (!P.slice) P.slice = function (a, b) {
    var n = this.length; a = a || 0; b = b === undefined ? n : b;
    var r = new this.constructor(b - a);
    for (var i = a; i < b; i++) r[i - a] = this[i];
    return r;
  };
});
// slice of a Float64Array of 10^6 elements (the whole and a half), 50 times.
var n = 1000000;
var t = new Float64Array(n);
var p = new Float64Array(10007);
for (var i = 0; i < p.length; i++) p[i] = (i * 7919) % 10007;
for (var o = 0; o + p.length <= n; o += p.length) t.set(p, o);
t.set(p.subarray(0, n - o), o);
var s = 0;
for (var r = 0; r < 50; r++) s += t.slice()[r] + t.slice(r, n / 2 + r).length;
s;
