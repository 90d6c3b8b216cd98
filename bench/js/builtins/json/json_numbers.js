// JSON.parse and JSON.stringify of ~1 MiB of numbers (ES5): integers, decimals and exponents.
// 10 rounds.
var rows = [];
for (var i = 0; i < 15000; i++) {
  rows.push([i, i * 1.5, -i / 7, i * 1e-3, i * 123456789, 1e21 + i, 0.1 * i]);
}
var text = JSON.stringify(rows);
var n = 0;
for (var r = 0; r < 10; r++) {
  var v = JSON.parse(text);
  n += JSON.stringify(v).length + v.length;
}
n;
