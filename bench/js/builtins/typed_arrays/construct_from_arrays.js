// Construction from Arrays of numbers (Int32Array, Float64Array, Uint8ClampedArray), 10^4 elements, 100 times.
var a = [];
for (var i = 0; i < 10000; i++) a.push((i * 7919) % 1000 - 500);
var s = 0;
for (var r = 0; r < 100; r++) {
  s += new Int32Array(a)[r] + new Float64Array(a)[r + 1] + new Uint8ClampedArray(a)[r + 2];
}
s;
