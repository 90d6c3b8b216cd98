// for-of over an array of 1000 numbers, 1000 times.
var a = [];
for (var i = 0; i < 1000; i++) a[i] = i;
var s = 0;
for (var r = 0; r < 1000; r++) {
  for (const x of a) s = (s + x) | 0;
}
s;
