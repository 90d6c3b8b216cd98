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
