// Calls of bound functions (ES5): a bound this, bound leading arguments and a bound chain.
function f(a, b, c) { return this.k + a + b + c; }
var obj = { k: 1 };
var g = f.bind(obj);
var h = f.bind(obj, 1, 2);
var chain = f.bind(obj, 1).bind(null, 2).bind(null);
var sum = 0;
for (var i = 0; i < 500000; i++) {
  sum += g(i, 1, 2);
  sum += h(i);
  sum += chain(i);
}
sum;
