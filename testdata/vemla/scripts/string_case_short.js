// Case mapping of short texts (up to 64 bytes are mapped on the stack at once, longer ones and
// any with a lone surrogate take the general path): words that grow (ß, ŉ, ΐ, ﬁ), final and
// medial sigma, astral letters, unchanged texts, and lengths around 64 bytes, both directions,
// also through a replacer function.
function codes(s) {
  var out = [];
  for (var i = 0; i < s.length; i++) out.push(s.charCodeAt(i).toString(16));
  return out.join(" ");
}
var words = ["abc", "ABC", "\u00e9t\u00e9", "\u00c9T\u00c9", "stra\u00dfe", "\u0149", "\u0390\u03b0", "\ufb01x",
  "\u03a3", "A\u03a3", "A\u03a3 ", "A\u03a3B", "\u039f\u0394\u039f\u03a3.", "x\u03a3\u0301", "\ud801\udc00\ud801\udc28",
  "\u0130i\u0131I", "\u1e9e\u00df", "\u01c5\u01c4\u01c6", "\u2126\u212a\u212b", "a\ud800b", "\udc00\u00e9", "123 !?",
  "\u00ff\u0178", "\u0587", "\u1f80\u1fb3\u1ff3", "\u24b6\u24d0"];
words.forEach(function (w) {
  print(codes(w), "|", codes(w.toUpperCase()), "|", codes(w.toLowerCase()), "|", w.toUpperCase() === w, w.toLowerCase() === w);
});
// Lengths around 64 bytes: "\u00e9" is two bytes, "\u20ac" three, "\ud83d\ude00" four.
["\u00e9", "\u20ac", "\ud83d\ude00", "a\u00df", "\u03a3"].forEach(function (piece) {
  for (var n = 14; n <= 70; n++) {
    var t = "";
    while (t.length < n) t += piece;
    t = t.slice(0, n);
    print(n, codes(piece), t.toUpperCase().length, codes(t.toUpperCase().slice(-3)), t.toLowerCase().length, codes(t.toLowerCase().slice(-3)));
  }
});
var text = "Stra\u00dfe \u0395\u039b\u039b\u0391\u03a3 \u00e9t\u00e9 fox na\u00efve \u1f80 \ufb01ne \ud801\udc28 ";
print(codes(text.replace(/\S+/g, function (m) { return m.toUpperCase(); })));
print(codes(text.replace(/\S+/g, function (m) { return m.toLowerCase(); })));
