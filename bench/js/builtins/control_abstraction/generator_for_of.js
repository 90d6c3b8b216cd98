// for-of over a generator, 10^6 yields (the resume fast path without result objects).
function* range(n) { for (var i = 0; i < n; i++) yield i; }
var sum = 0;
for (var v of range(1000000)) sum += v;
sum;
