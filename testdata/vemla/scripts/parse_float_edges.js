// parseFloat and Number of decimal texts at the edges of their fast paths: signs and zeros,
// prefixes parseFloat stops at, every white space kind, significands of 15 to 40 digits around
// 2^53 and 2^64, 17 and more significant digits, exact halfway cases, exponents at the ends of the
// double range, and long runs of zeros before and after the digits.
function show(x) { return x === 0 && 1 / x < 0 ? "-0" : String(x); }
var texts = ["-0", "+0", "-0.0e5", "0x", "0x10", "  +12", "+12", "1e21", "1e22", "1e23", "-1e21", ".5", "5.", "-.5",
  "+.5e1", "1.e5", "Infinityx", "+Infinity", "-Infinityx", "infinity", "Infinit", "NaN", "-", "+", ".", "e5", ".e5",
  "1e", "1e+", "1e-", "1e+5x", "1E5", "1e-5", "12abc", "1_0", "0.1", "0.30000000000000004", "9007199254740992",
  "9007199254740993", "9007199254740994", "9007199254740995", "18446744073709551615", "18446744073709551617",
  "123456789012345678901234567890", "1234567890123456789", "12345678901234567890", "0.1234567890123456789012345",
  "9007199254740993.0000000001", "9007199254740992.9999999999", "2.2250738585072011e-308", "2.2250738585072014e-308",
  "4.9406564584124654e-324", "2.4703282292062327e-324", "2.4703282292062328e-324", "1.7976931348623157e308",
  "1.7976931348623158e308", "1.7976931348623159e308", "1e-400", "-1e-400", "1e400", "0.0000000000000000000000000001",
  "00000000000000000000001.5", "000000000000000000000000000000000000000000000.0000000000000000000000001e24",
  "100000000000000000000000000000000000000000e-41", "3.14159265358979323846264338327950288",
  "1.00000000000000011102230246251565404", "1.00000000000000011102230246251565405", "123.456e-2", "7e0", "7e-0",
  "1e00000000000000000000000001", "1e-99999999999999999999", "0e99999"];
var white = ["\t", "\n", "\v", "\f", "\r", " ", "\u00a0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
  "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200a", "\u2028", "\u2029", "\u202f", "\u205f", "\u3000", "\ufeff"];
var rows = [];
for (var i = 0; i < texts.length; i++) rows.push(texts[i] + " -> " + show(parseFloat(texts[i])) + " " + show(Number(texts[i])));
print(rows.join("\n"));
// Each white space kind before and after the text; U+180E and U+200B are not white space.
var ws = [];
for (var w = 0; w < white.length; w++) {
  ws.push(show(parseFloat(white[w] + "-2.5e1" + white[w])) + "/" + show(Number(white[w] + "-2.5e1" + white[w])));
}
ws.push(show(parseFloat("\u180e1")) + "/" + show(Number("\u180e1")), show(parseFloat("\u200b1")) + "/" + show(Number("\u200b1")));
print(ws.join(" "));
// Long digit strings: 400 nines, 2^53 + 1 followed by many zeros, and a digit far past the 19th
// that decides the rounding.
var nines = Array(401).join("9"), zeros = Array(301).join("0");
print([parseFloat(nines), parseFloat("0." + nines), parseFloat("9007199254740993" + zeros + "e-300"),
  parseFloat("9007199254740993" + zeros + "1e-301"), parseFloat("1." + zeros + "1"), Number(nines),
  Number("9007199254740993" + zeros + "1e-301")].map(show).join(" "));
