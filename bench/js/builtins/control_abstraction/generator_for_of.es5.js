// The ES5 equivalent of generator_for_of.js: a closure iterator stepped 10^6 times.
function range(n) { var i = 0; return { next: function () { return i < n ? { value: i++, done: false } : { value: undefined, done: true }; } }; }
var sum = 0;
var it = range(1000000);
for (var r = it.next(); !r.done; r = it.next()) sum += r.value;
sum;
