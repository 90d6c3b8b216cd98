// normalize of texts whose non-ASCII runs, cut at ASCII characters, are some already in the form
// and some not: kept runs, changed runs, a run that composes with the ASCII letter before it,
// out-of-order marks, Hangul, lone surrogates, and the same runs repeated past 64 KiB.
var pieces = ["\u00e9", "e\u0301", "\u0301", "\ufb01", "\u1100\u1161\u11a8", "\uac01", "\u1e0b\u0323", "q\u0307\u0323",
              "\u00c5\u212b", "\ud800", "\udc00\u0301", "\ud83d\ude00", "\u0f73", "\u2126", "\u3300", "\u00bd"];
var forms = ["NFC", "NFD", "NFKC", "NFKD"];
function codes(s) {
  var out = [];
  for (var i = 0; i < s.length; i++) out.push(s.charCodeAt(i).toString(16));
  return out.join(" ");
}
for (var i = 0; i < pieces.length; i++) {
  for (var j = 0; j < pieces.length; j += 3) {
    var text = "a" + pieces[i] + " b" + pieces[j] + pieces[i] + ".c" + pieces[j];
    print(codes(text), forms.map(function (f) { return codes(text.normalize(f)); }).join(" | "));
  }
}
var big = "";
while (big.length < 70000) big += "x" + pieces[big.length % pieces.length] + " ";
forms.forEach(function (f) {
  var r = big.normalize(f), h = 0;
  for (var i = 0; i < r.length; i++) h = (h * 31 + r.charCodeAt(i)) | 0;
  print(f, r.length, h, r === big, r.normalize(f) === r);
});
// Non-ASCII runs around the 64 code points that a short run is normalized in at once: runs of 60
// to 68 code points once decomposed (marks out of order, expansions of 18 by NFKD, astral and
// lone surrogates, Hangul that decomposes into three), each just short of, at and past that size.
var units = ["\u00e9", "\u0323\u0301", "\u1e0b\u0323", "\uac01", "\ufdfa", "\ud83d\ude00", "\ud800", "\u0f73", "\u3300"];
units.forEach(function (u) {
  for (var n = 1; n <= 70; n += (n < 12 ? 1 : n < 58 ? 12 : 1)) {
    var run = "";
    for (var k = 0; k < n; k++) run += u;
    var text = "a" + run + "b" + run + "\u0301";
    print(n, codes(u), forms.map(function (f) { var r = text.normalize(f); return r.length + ":" + codes(r.slice(0, 12)) + ":" + codes(r.slice(-8)); }).join(" | "));
  }
});
