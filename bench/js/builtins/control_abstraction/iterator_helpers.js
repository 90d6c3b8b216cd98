// The eager iterator helpers over generators: reduce over 3 * 10^5 yielded values, forEach and
// every over 10^5 each, a find that stops at the last of 10^5, and toArray of 10^5.
function* range(n) { for (var i = 0; i < n; i++) yield i; }
var total = range(300000).reduce(function (s, x) { return (x * 3) & 1 ? s + x * 3 : s; }, 0);
range(100000).forEach(function (x) { total += x & 1; });
var all = range(100000).every(function (x) { return x >= 0; });
var found = range(100000).find(function (x) { return x === 99999; });
var arr = range(100000).toArray();
total + arr.length + found + (all ? 1 : 0);
