// Case mapping of texts longer than 64 bytes (mapped eight ASCII bytes a step and two-byte code
// points in place, the rest one code point at a time): every changing code point below U+0800 and
// a choice above, each at every offset of an eight-byte word inside ASCII of both cases, runs of
// two-byte letters, mappings that grow and shrink (ß, ŉ, ΐ, İ, Ⱥ/ⱥ, ſ, K), sigma in and out of
// word-final position across the runs, lone surrogates and astral letters.
function sum(s) {
  var h = 0;
  for (var i = 0; i < s.length; i++) h = (h * 31 + s.charCodeAt(i)) | 0;
  return s.length + ":" + h;
}
var ascii = "The Quick Brown Fox Jumps Over The Lazy Dog. 0123456789 [\\]^_`{|}~@ ";
var lines = [];
for (var c = 0x80; c < 0x800; c++) {
  var ch = String.fromCharCode(c);
  if (ch.toUpperCase() === ch && ch.toLowerCase() === ch) continue;
  var parts = [];
  for (var at = 0; at < 9; at++) {
    var t = ascii.slice(0, at) + ch + ascii + ch + ch + "x" + ch + " ";
    parts.push(sum(t.toUpperCase()) + "," + sum(t.toLowerCase()));
  }
  lines.push(c.toString(16) + " " + parts.join(" "));
}
var others = ["\u1e9e", "\u1f80", "\u1fb7", "\u2126", "\u212a", "\u2c65", "\u2c66", "\ufb03", "\ud801\udc28",
  "\ud801\udc00", "\ud800", "\udc00", "\u24b6", "\uff41"];
others.forEach(function (ch) {
  var t = "";
  while (t.length < 80) t += ascii.slice(0, t.length % 11) + ch;
  lines.push(sum(ch) + " " + sum(t.toUpperCase()) + " " + sum(t.toLowerCase()));
});
var greek = "\u0395\u039b\u039b\u0391\u03a3 \u039f\u0394\u039f\u03a3. \u03a3\u03a3\u03a3 A\u03a3\u0301 \u03a3a x\u03a3\u00b7y \u03a3";
for (var n = 60; n < 140; n += 7) {
  var g = "";
  while (g.length < n) g += greek;
  lines.push(n + " " + sum(g.toLowerCase()) + " " + sum(g.toUpperCase()) + " " + sum(g.toLowerCase().toUpperCase()));
}
var same = ascii.toLowerCase() + "\u00e9\u00e0\u03b1\u0436 " + ascii.toLowerCase();
lines.push(String(same.toLowerCase() === same) + " " + String(same.toUpperCase().toLowerCase() === same));
print(lines.join("\n"));
