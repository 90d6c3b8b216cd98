// reverse.js for engines whose typed arrays lack reverse (duk): plain loops on the
// prototypes stand in for them, then the same program.
[Float64Array, Uint16Array].forEach(function (K) {
  var P = K.prototype;
  if (!P.reverse) P.reverse = function () {
    for (var i = 0, j = this.length - 1; i < j; i++, j--) { var x = this[i]; this[i] = this[j]; this[j] = x; }
    return this;
  };
});
// reverse of a Float64Array and a Uint16Array of 10^6 elements, 50 times each.
var n = 1000000;
var t = new Float64Array(n);
var p = new Float64Array(10007);
for (var i = 0; i < p.length; i++) p[i] = (i * 7919) % 10007;
for (var o = 0; o + p.length <= n; o += p.length) t.set(p, o);
t.set(p.subarray(0, n - o), o);
var w = new Uint16Array(n);
w.set(t);
var s = 0;
for (var r = 0; r < 50; r++) s += t.reverse()[r] + w.reverse()[r];
s;
