// The quick paths of the number built-ins beside their full ones: parseInt of inline strings
// (white space of every kind, signs, prefixes, radixes 2-36), parseFloat of literals of 16 to 25
// significant digits with exponents across the range and near ties, Number() and unary plus of
// short decimals, Math.pow with exponents 2, -1 and 0.5 and the operator, and the rounding
// functions at their edges.
var out = [];
function show(x) { return x === 0 && 1 / x < 0 ? "-0" : String(x); }
var ws = ["", " ", "\t", "\n", "\v", "\f", "\r", "\u00a0", "\u1680", "\u2000", "\u2028", "\u2029", "\u202f", "\u205f", "\u3000", "\ufeff", "\u0085"];
var bodies = ["12", "+12", "-0", "0x1F", "-0X1f", "0x", "zz9", "1e21", "7.5", "-", "09", "0b1"];
var radixes = [undefined, 0, 2, 10, 16, 36, 37];
for (var i = 0; i < ws.length; i++) {
  var row = [];
  for (var j = 0; j < bodies.length; j++) {
    for (var k = 0; k < radixes.length; k++) row.push(show(parseInt(ws[i] + bodies[j], radixes[k])));
    row.push(show(parseFloat(ws[i] + bodies[j])), show(Number(ws[i] + bodies[j])));
  }
  out.push(row.join(" "));
}
// Long digit runs past 2^53 in the radixes node rounds exactly (powers of two and 10; node
// approximates long runs in the others), and runs up to 2^53 in every radix.
var runs = [];
var exactRadixes = [2, 4, 8, 10, 16, 32];
for (var e = 0; e < exactRadixes.length; e++) runs.push(show(parseInt("1" + Array(60).join("0") + "1", exactRadixes[e])));
for (var r = 2; r <= 36; r += 1) runs.push(show(parseInt((9007199254740991).toString(r), r)), show(parseInt("-" + (4503599627370497).toString(r), r)));
out.push(runs.join(" "));
// parseFloat of 16-25 digit literals with exponents across the range, and near ties.
var seed = 7;
function next() { seed = (seed * 1103515245 + 12345) % 2147483648; return seed; }
var floats = [];
for (var n = 0; n < 400; n++) {
  var digits = "";
  var count = 16 + next() % 10;
  for (var d = 0; d < count; d++) digits += String(next() % 10);
  var point = next() % (count + 1);
  var text = digits.slice(0, point) + "." + digits.slice(point) + "e" + (next() % 660 - 340);
  floats.push(show(parseFloat(text)), show(parseFloat("-" + text)));
}
out.push(floats.join(" "));
var ties = ["9007199254740993", "9007199254740995", "9007199254740993.0000000001", "18014398509481989",
  "4.4501477170144023e-308", "2.2250738585072011e-308", "2.2250738585072012e-308", "1.7976931348623157e308",
  "1.7976931348623158e308", "1.7976931348623159e308", "4.9406564584124654e-324", "123456789012345678901234567890e-30",
  "0.1000000000000000055511151231257827", "0.1000000000000000055511151231257828", "1e23", "8.5e-323", "7.3177701707893310e15"];
var tieOut = [];
for (var t = 0; t < ties.length; t++) tieOut.push(show(parseFloat(ties[t])), show(Number(ties[t])));
out.push(tieOut.join(" "));
// Number() and unary plus of short decimals.
var shorts = ["0", "00", "007", "5.", ".5", ".", "..", "1.2.3", "123.456", "9999999", "999999.9", ".000001", "-1", "+1", " 1", "1 ", "1e5", "1_0", "0x7"];
var shortOut = [];
for (var s = 0; s < shorts.length; s++) shortOut.push(show(Number(shorts[s])), show(+shorts[s]), show(shorts[s] * 1));
out.push(shortOut.join(" "));
// Math.pow and ** with 2, -1 and 0.5, and the rounding functions.
var bases = [0, -0, 0.5, -0.5, 1.5, -2.5, 3, 598.16145707268277, 792.04470657949275, 487.09760449165776, 1e200, -1e-200,
  5e-324, 1.7976931348623157e308, Infinity, -Infinity, NaN, 4503599627370495.5, -4503599627370495.5, 0.49999999999999994, -0.49999999999999994];
var mathOut = [];
for (var b = 0; b < bases.length; b++) {
  var x = bases[b];
  mathOut.push(show(Math.pow(x, 2)), show(x ** 2), show(Math.pow(x, -1)), show(x ** -1), show(Math.pow(x, 0.5)), show(x ** 0.5),
    show(Math.floor(x)), show(Math.ceil(x)), show(Math.trunc(x)), show(Math.round(x)));
}
out.push(mathOut.join(" "));
print(out.join("\n"));
