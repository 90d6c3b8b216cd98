// index_of.js for engines whose typed arrays lack fill, indexOf and includes (duk): plain loops on the
// prototypes stand in for them, then the same program.
[Float64Array, Uint8Array].forEach(function (K) {
  var P = K.prototype;
  if (!P.fill) P.fill = function (v) { for (var i = 0; i < this.length; i++) this[i] = v; return this; };
  if (!P.indexOf) P.indexOf = function (x) { for (var i = 0; i < this.length; i++) if (this[i] === x) return i; return -1; };
  if (!P.includes) P.includes = function (x) { return this.indexOf(x) >= 0; };
});
// indexOf and includes over a Float64Array and a Uint8Array of 10^6 elements, for values that
// are not there (a full scan), 20 times each.
var n = 1000000;
var t = new Float64Array(n);
var p = new Float64Array(10007);
for (var i = 0; i < p.length; i++) p[i] = (i * 7919) % 10007;
for (var o = 0; o + p.length <= n; o += p.length) t.set(p, o);
t.set(p.subarray(0, n - o), o);
var u = new Uint8Array(n);
u.fill(3);
var s = 0;
for (var r = 0; r < 20; r++) s += t.indexOf(20000 + r) + t.includes(-1 - r) + u.indexOf(200 + r);
s;
