// Closure factories: 2 * 10^5 calls of functions whose parameters their returned closures
// capture (an adder, a pair of accessors over a counter, a bound comparison), each closure
// called once (ES5).
function adder(k) { return function (x) { return x + k; }; }
function counter(start, step) {
  return { next: function () { start += step; return start; }, peek: function () { return start; } };
}
function above(limit, inclusive) { return function (v) { return inclusive ? v >= limit : v > limit; }; }
var s = 0;
for (var i = 0; i < 100000; i++) {
  s += adder(i)(1);
  var c = counter(i, 2);
  c.next();
  s += c.peek();
  if (above(i, i % 2 === 0)(i)) s++;
}
s;
