// Date construction (ES5): from a time value, from calendar fields in local time, and Date.UTC,
// 30,000 times each.
var s = 0;
for (var i = 0; i < 30000; i++) {
  s += new Date(i * 86400000).getTime() % 7;
  s += new Date(2000 + i % 50, i % 12, 1 + i % 28, i % 24).getTime() % 11;
  s += Date.UTC(1970 + i % 300, i % 12, i % 31) % 13;
}
s;
