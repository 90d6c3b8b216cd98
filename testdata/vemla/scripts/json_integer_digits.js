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
// Parsed significands of 16 to 19 digits on both sides of 2^53, with a point and exponents.
var texts = ["9007199254740992", "9007199254740993", "900719925474099.2", "0.9007199254740991", "-0.09007199254740993",
  "9007199254740991e22", "9007199254740991e-22", "9007199254740993e-22", "0.0009007199254740991e3",
  "1234567890123456", "1234567890123456.7e-3", "0.1234567890123456789", "0.000000000000000001e22",
  "4503599627370497.5", "-2.2250738585072011e-308", "-0.30000000000000004", "142.85714285714286", "-1.2857142857142858"];
for (var i = 0; i < texts.length; i++) {
  var x = JSON.parse(texts[i]);
  print(texts[i], JSON.stringify(x), x === Number(texts[i]), JSON.stringify(JSON.parse("[" + texts[i] + "]")));
}
