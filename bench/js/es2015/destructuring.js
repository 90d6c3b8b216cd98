// Array and object destructuring in a loop (let bindings, defaults, a rest).
var s = 0;
for (var i = 0; i < 200000; i++) {
  let [a, b, c = 3] = [i, 2];
  let { x, y: { z } = { z: 1 }, ...rest } = { x: a, w: b, v: c };
  s = (s + a + b + c + x + z + rest.w) | 0;
}
s;
