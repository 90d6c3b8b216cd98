// JSON number text both ways at the edges of exactness: parse and print of integers around
// 2^53, 1e21, the smallest subnormal, -0, long mantissas (runs of 8+ digits, past 19 digits),
// exponents past the double range, and pseudo-random doubles (shortest round trip).
var texts = [
  "0", "-0", "0.0", "-0.0", "1", "-1", "9007199254740991", "9007199254740992", "9007199254740993",
  "-9007199254740993", "18014398509481985", "1e21", "1e+21", "999999999999999999999", "1000000000000000000000",
  "123456789012345678", "1234567890123456789", "12345678901234567890", "123456789012345678901234567890",
  "5e-324", "4.9406564584124654e-324", "2.4703282292062327e-324", "2.4703282292062328e-324",
  "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e308", "1e309",
  "-1e400", "1e-400", "-1e-400", "1E5", "1e-7", "1.5e-7", "0.000001", "0.0000001",
  "0.1", "0.2", "0.30000000000000004", "0.1000000000000000055511151231257827", "3.14159265358979323846",
  "12345678", "123456789", "12345678.12345678", "0.12345678", "0.123456789", "1.2345678901",
  "99999999", "100000000", "99999999.99999999", "51.507351", "-0.1276", "2.5", "-2.5", "1e22", "1e23",
  "8.98846567431158e307", "0.00000000000000000000000000000000001", "7.0e0",
  "[12345678,1234567,123456789,0.12345678,-12345678.9]", "[99999999]", "[1.23456789e8,1234567812345678]",
  "{\"a\":12345678,\"b\":0.1234567812345678}", "12345678901234567e-17", "1234567890123456789e-19", "9007199254740993e-5", "22250738585072014e-324",
];
for (var i = 0; i < texts.length; i++) {
  var x = JSON.parse(texts[i]);
  print(texts[i], JSON.stringify(x), Object.is(x, -0) ? "minus zero" : "", JSON.parse(JSON.stringify(x)) === x);
}
var values = [-0, 2 ** 53 - 1, 2 ** 53, 2 ** 53 + 2, -(2 ** 53) - 2, 1e21, 1e21 - 65536, 9.999999999999999e20,
  5e-324, -5e-324, 1e-6, 1e-7, 123e-20, 2 ** 63, 2 ** 64, -(2 ** 63), 0.1 + 0.2, 1 / 3, -1 / 7, 100 / 3,
  4.35, 0.035, 1.005, 123456789.123, 1e15 + 0.5, 1e14 + 0.25, 1e-5 * 3, 0.000123, 1.7976931348623157e308];
for (var i = 0; i < values.length; i++) print(JSON.stringify(values[i]), JSON.stringify([values[i], -values[i]]));
// Doubles from a fixed 64-bit pattern sequence (finite ones), printed and read back.
var view = new DataView(new ArrayBuffer(8));
var a = 0x2545f491, b = 0x9e3779b9;
var bad = 0;
for (var i = 0; i < 3000; i++) {
  a = (Math.imul(a, 1103515245) + 12345) >>> 0;
  b = (Math.imul(b ^ (b >>> 15), 2246822519) + i) >>> 0;
  view.setUint32(0, a);
  view.setUint32(4, b);
  var x = view.getFloat64(0);
  if (!isFinite(x)) continue;
  if (i % 4 === 1) x = Math.round(x * 1e6) / 1e6 || x;
  if (i % 4 === 2) x = (a % 100000000) / 10 ** (b % 12);
  if (!isFinite(x)) continue;
  var t = JSON.stringify(x);
  if (JSON.parse(t) !== x) bad++;
  if (i % 10 === 0) print(t);
}
print("round trips lost:", bad);
