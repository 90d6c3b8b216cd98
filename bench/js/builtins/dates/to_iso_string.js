// toISOString and toUTCString (ES5) of 20,000 time values, and Date.parse of the ISO texts.
var n = 0;
for (var i = 0; i < 20000; i++) {
  var d = new Date(i * 123456789 - 1e12);
  var iso = d.toISOString();
  n += iso.length + d.toUTCString().length;
  n += Date.parse(iso) % 7;
}
n;
