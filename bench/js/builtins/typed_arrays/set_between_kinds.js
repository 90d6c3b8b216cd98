// set between kinds and within one kind: 10^5 elements, 100 times.
var src = new Float64Array(100000);
for (var i = 0; i < src.length; i++) src[i] = i * 1.25;
var same = new Float64Array(100000);
var other = new Int16Array(100000);
var s = 0;
for (var r = 0; r < 100; r++) {
  same.set(src);
  other.set(src);
  s += same[r] + other[r];
}
s;
