// A counted loop with an accumulator (ES5: script-level vars).
var s = 0;
for (var i = 0; i < 3000000; i++) s = (s + i) | 0;
s;
