// Array.prototype.sort with a comparator (ES5): 10^5 numbers in numeric order.
var a = [];
var x = 54321;
for (var i = 0; i < 100000; i++) { x = (x * 1103515245 + 12345) & 0x7fffffff; a.push(x % 1000000); }
a.sort(function (p, q) { return p - q; });
a[0] + a[a.length - 1];
