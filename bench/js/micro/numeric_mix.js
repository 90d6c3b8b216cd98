// Mixed integer and double arithmetic with comparisons.
var x = 0.5, y = 0, k = 0;
for (var i = 0; i < 1000000; i++) { x = x * 1.0000001 + 0.25; if (x > 1000) x = x / 3; y = (y + (i & 255)) % 9973; k += x < y ? 1 : 0; }
k + y;
