// set at 10^6 elements: a Float64Array into one of its own kind and into an Int16Array, 50 times.
var n = 1000000;
var t = new Float64Array(n);
var p = new Float64Array(10007);
for (var i = 0; i < p.length; i++) p[i] = (i * 7919) % 10007;
for (var o = 0; o + p.length <= n; o += p.length) t.set(p, o);
t.set(p.subarray(0, n - o), o);
var same = new Float64Array(n);
var other = new Int16Array(n);
var s = 0;
for (var r = 0; r < 50; r++) {
  same.set(t);
  other.set(t);
  s += same[r] + other[r];
}
s;
