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
