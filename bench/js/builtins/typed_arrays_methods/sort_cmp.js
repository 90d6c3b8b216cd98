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
