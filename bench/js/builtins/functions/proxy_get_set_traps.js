// Property reads and writes through get and set traps that forward with Reflect-free code.
var target = { a: 1, b: 2 };
var handler = {
  get: function (t, k, r) { return t[k]; },
  set: function (t, k, v, r) { t[k] = v; return true; }
};
var p = new Proxy(target, handler);
var sum = 0;
for (var i = 0; i < 200000; i++) {
  p.a = i;
  sum += p.a + p.b;
}
sum;
