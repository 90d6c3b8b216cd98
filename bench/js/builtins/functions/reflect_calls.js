// Reflect's functions in a hot loop: get, set, has, apply and ownKeys.
var o = { x: 1, y: 2, z: 3 };
function add(a, b) { return a + b; }
var sum = 0;
for (var i = 0; i < 200000; i++) {
  Reflect.set(o, 'x', i);
  sum += Reflect.get(o, 'x');
  if (Reflect.has(o, 'y')) sum++;
  sum += Reflect.apply(add, null, [i, 1]);
  sum += Reflect.ownKeys(o).length;
}
sum;
