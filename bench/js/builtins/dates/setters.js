// The field setters (ES5) in local time and in UTC, 20,000 rounds on one date.
var d = new Date(0);
var s = 0;
for (var i = 0; i < 20000; i++) {
  d.setFullYear(1900 + i % 200, i % 12, 1 + i % 28);
  d.setHours(i % 24, i % 60);
  d.setUTCMinutes(i % 60, i % 60, i % 1000);
  s += d.setUTCDate(1 + i % 31) % 17;
}
s;
