// RegExp runs over non-ASCII subjects, which are decoded to UTF-16 units (sixteen ASCII bytes at a
// time, then each run of other code points): every kind of code point (two, three and four
// bytes, lone lead and trail surrogates) at every offset of a sixteen-byte window and at the end
// of the subject, alone and in runs, with and without u.
var pieces = ["\u00e9", "\u20ac", "\ud83d\ude00", "\ud800", "\udc00", "\u0395\u039b\u039b\u0391\u03a3",
  "\u00df\u4e2d\ud800x\udc00\u00e9", "\ufffd\uffff\u0800\u07ff\u0080"];
var out = [];
pieces.forEach(function (piece, k) {
  var line = [];
  for (var at = 0; at < 20; at++) {
    var s = "a".repeat(at) + piece + "b".repeat(k) + piece + "c".repeat(17) + piece;
    var codes = [];
    s.replace(/[^abc]/g, function (m, i) { codes.push(i + "." + m.charCodeAt(0).toString(16)); return m; });
    var u = 0;
    for (var m of s.matchAll(/[^abc]/gu)) u = (u * 31 + m.index * 7 + m[0].length) | 0;
    line.push(codes.join(",") + "/" + u + "/" + s.search(/c\W/) + "/" + s.split(/b+/).length);
  }
  out.push(line.join(" "));
});
print(out.join("\n"));
