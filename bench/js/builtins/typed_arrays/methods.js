// fill, slice, sort(), sort with a comparator, indexOf, reverse, map and filter at 10^6 elements.
var n = 1000000;
var t = new Float64Array(n);
for (var i = 0; i < n; i++) t[i] = (i * 7919) % 10007;
var s = 0;
var c = t.slice();
c.sort();
s += c[0];
var d = t.slice(0, 100000);
d.sort(function (a, b) { return b - a; });
s += d[0];
s += t.indexOf(10006) + t.reverse()[0];
s += t.map(function (x) { return x + 1; })[5];
s += t.filter(function (x) { return x > 5000; }).length;
var u = new Uint8Array(n);
u.fill(7);
s += u[n - 1];
s;
