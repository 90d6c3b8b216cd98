// Patterns that are one greedy run of a single class or character (/\s+/, /[ .]{2,}/, /a+/i,
// /[^x]+/u): searched without the matcher's executor. Every protocol that runs them (exec, test,
// match, matchAll, replace, split, search, sticky and global lastIndex) on ASCII, non-ASCII,
// surrogate and long subjects, checked also on a RegExp whose own exec wraps the built-in one and
// on a subclass; the three must agree. Patterns one step off the shape (a group, an anchor, a
// lazy or bounded run, something after the run) sit beside them.
function variants(re) {
  var own = new RegExp(re.source, re.flags);
  var builtin = RegExp.prototype.exec;
  own.exec = function (s) { return builtin.call(this, s); };
  class Sub extends RegExp {}
  return [new RegExp(re.source, re.flags), own, new Sub(re.source, re.flags)];
}
function show(v) { return JSON.stringify(v); }
function check(label, f) {
  var seen = null, out = [];
  ["native", "own exec", "subclass"].forEach(function (kind, i) {
    var r;
    try { r = show(f(i)); } catch (e) { r = e.name + ": " + e.message; }
    if (seen === null) seen = r; else if (r !== seen) out.push(kind + " differs: " + r);
  });
  print(label, seen.length > 400 ? seen.slice(0, 400) + "... (" + seen.length + ")" : seen);
  out.forEach(function (l) { print(l); });
}
var long = "";
for (var i = 0; i < 40; i++) long += "w" + i + (i % 3 ? "  " : "\u00e9\t ") + (i % 5 ? "" : "AAaa..." + i + " ");
var subjects = [
  "", " ", "a", "   ", "x  y   z    ", "The quick brown fox. Jumps!", "aAaA bbB", "..a..b...c.",
  "Stra\u00dfe \u0395\u039b\u039b\u0391\u03a3 \u00e9t\u00e9 fox\u00a0na\u00efve.\u2003end",
  "a\ud800b \udc00c \ud83d\ude00\ud83d\ude01 x\ud83d\ude02", "\ud83d\ude00\ud83d\ude00y\ud83d", long, long + long
];
var patterns = [/\s+/g, /[ .]+/g, /a+/gi, /\s{2,}/g, /\s{3,}/g, /[^a-z]+/g, /[^x]+/gu, /[\ud83d]+/g,
  /[\ud83d\ude00]+/g, /[\u{1F600}-\u{1F602}]+/gu, /\S+/g, /.+/g, /[^]+/g, /\w+/giy, /\d+/g, /[\u00e9\u0395]+/g,
  /[A-Z]+/gi, /x+/y,
  // one step off the shape
  /(\s+)/g, /^\s+/g, /\s+?/g, /\s{1,2}/g, /\s+x/g, /x\s+/g, /\s*/g, /[ .]+$/gm];
patterns.forEach(function (re) {
  subjects.forEach(function (s, si) {
    var tag = re + " #" + si;
    check(tag + " split", function (k) { return s.split(variants(re)[k]); });
    check(tag + " split 3", function (k) { return s.split(variants(re)[k], 3); });
    check(tag + " match", function (k) { return s.match(variants(re)[k]); });
    check(tag + " replace", function (k) { return s.replace(variants(re)[k], "<$&>"); });
    check(tag + " search", function (k) { return s.search(variants(re)[k]); });
    if (re.global) {
      check(tag + " matchAll", function (k) {
        var out = [];
        for (var m of s.matchAll(variants(re)[k])) out.push([m.index, m[0]]);
        return out;
      });
    }
    check(tag + " exec loop", function (k) {
      var r = variants(re)[k], out = [], m, n = 0;
      r.lastIndex = 0;
      while ((m = r.exec(s)) !== null && n++ < 50) {
        out.push([m.index, m[0], r.lastIndex]);
        if (!r.global && !r.sticky) break;
        if (m[0] === "") r.lastIndex++;
      }
      out.push(r.lastIndex);
      return out;
    });
    check(tag + " test from 3", function (k) {
      var r = variants(re)[k];
      r.lastIndex = 3;
      var t = r.test(s);
      return [t, r.lastIndex];
    });
  });
});
// Sticky runs at set positions, and lastIndex past the end.
var sticky = /\s+/y;
[0, 1, 2, 5, 6, 12, 13, 100].forEach(function (at) {
  check("sticky at " + at, function (k) {
    var r = variants(sticky)[k];
    r.lastIndex = at;
    var m = r.exec("x  y   z    ");
    return [m && m.index, m && m[0], r.lastIndex];
  });
});
// A long subject: the runs, the count and the last pieces.
var big = "";
for (var j = 0; j < 5000; j++) big += "word" + (j % 10) + (j % 4 ? " " : " \t ") + (j % 7 ? "" : "\u00e9\u00e9 ");
check("big split", function (k) { var p = big.split(variants(/\s+/)[k]); return [p.length, p.slice(-3), p[100]]; });
check("big match", function (k) { var p = big.match(variants(/[\s\u00e9]{2,}/g)[k]); return [p.length, p[7]]; });
// Split limits around the 256 matches a native batch holds, on ASCII and non-ASCII text.
var many = "", manyU = "";
for (var w = 0; w < 700; w++) { many += "w" + w + (w % 9 ? " " : "  \t"); manyU += "\u00e9" + w + (w % 9 ? " " : " \u2003 "); }
[0, 1, 2, 255, 256, 257, 511, 512, 513, 699, 700, 701, 1000].forEach(function (lim) {
  check("many limit " + lim, function (k) { var p = many.split(variants(/\s+/)[k], lim); return [p.length, p[0], p[p.length - 1]]; });
  check("manyU limit " + lim, function (k) { var p = manyU.split(variants(/\s+/u)[k], lim); return [p.length, p[p.length - 1]]; });
});
