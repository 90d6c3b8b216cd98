// JSON.stringify and String of integers of every digit count, both signs, at the ends of each
// length and around eight-digit chunks (small integers, integral doubles, and doubles whose
// shortest digits are long), as array elements, object members and top-level values.
var out = [];
var p = 1;
for (var d = 1; d <= 22; d++) {
  var next = p * 10;
  var row = [p, p + 1, p + 7, next - 1, p * 3 + 1000000, next - 10000001];
  for (var j = 0; j < row.length; j++) {
    var v = row[j];
    out.push(JSON.stringify(v) + " " + JSON.stringify(-v) + " " + String(v) + " " + JSON.stringify({ k: [v, -v] }));
  }
  p = next;
}
var ints = [0, -0, 1, -1, 9, -9, 10, -10, 99, -99, 100, 2147483647, -2147483648, 2147483648, -2147483649,
  4294967295, 4294967296, 99999999, 100000000, -100000000, 9999999999999999, 10000000000000000,
  2 ** 53 - 1, -(2 ** 53 - 1), 2 ** 53, 2 ** 53 + 2, 2 ** 63, -(2 ** 63), 2 ** 64, 1e20, 1e21, -1e21,
  123456789012345680000, 12345678.5, -12345678.25, 1234567890123.5, 0.5, -0.5, 1e-7, 5e-324];
for (var i = 0; i < ints.length; i++) out.push(JSON.stringify(ints[i]) + " " + JSON.stringify([ints[i]]));
var mixed = [];
for (var i = -50; i <= 50; i++) mixed.push(i * 1234567, i * 98765432.1, i / 7, i * 1e15 + i);
var t = JSON.stringify(mixed);
out.push(t);
out.push(JSON.stringify(JSON.parse(t)) === t);
for (var i = 0; i < out.length; i++) print(out[i]);
