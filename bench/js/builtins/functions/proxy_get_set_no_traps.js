// Property reads and writes through a proxy whose handler has no traps (forwarded to the target).
var target = { a: 1, b: 2 };
var p = new Proxy(target, {});
var sum = 0;
for (var i = 0; i < 300000; i++) {
  p.a = i;
  sum += p.a + p.b;
}
sum;
