// The native split and replace loops cut pieces of subjects long enough to keep their text out of
// line: ASCII and non-ASCII ones, pieces of every size, surrogate pairs cut in half by patterns
// without u, captures behind the match (lookbehind), long steps forward, limits, and templates
// with every kind of "$" part. Each line is also checked on a RegExp whose own exec wraps the
// built-in one (the general steps) and on a subclass: the three must agree.
function variants(re) {
  var own = new RegExp(re.source, re.flags);
  var builtin = RegExp.prototype.exec;
  own.exec = function (s) { return builtin.call(this, s); };
  class Sub extends RegExp {}
  return [re, own, new Sub(re.source, re.flags)];
}
function show(v) { return JSON.stringify(v); }
function check(label, f) {
  var seen = null, out = [];
  ["native", "own exec", "subclass"].forEach(function (kind, i) {
    var r;
    try { r = show(f(i)); } catch (e) { r = e.name + ": " + e.message; }
    if (seen === null) seen = r; else if (r !== seen) out.push(kind + " differs: " + r);
  });
  print(label, seen.length > 300 ? seen.slice(0, 300) + "... (" + seen.length + ")" : seen);
  out.forEach(function (l) { print(l); });
}
var ascii = "The quick brown fox jumps over the lazy dog, twice: the quick brown fox again. ";
var mixed = "Stra\u00dfe \u0395\u039b\u039b\u0391\u03a3 \u00e9t\u00e9 fox na\u00efve \ud83d\ude00 pair\ud83d\ude01x. ";
var lone = "a\ud800b \udc00c " + mixed + "\ud83d\ude02\ud83d\ude03 end";
var long = "";
for (var i = 0; i < 30; i++) long += "w" + i + (i % 3 ? " " : "\u00e9 ") + (i % 7 ? "" : "longer-word-here-" + i + " ");
var subjects = [ascii, mixed, lone, long, mixed + mixed + mixed];
var patterns = [/\s+/g, /[ .]+/g, /(\w)(\w)/g, /(?<=(\w))o/g, /\ud83d/g, /[\ude00-\ude03]/g, /(.)/gu, /(?:)/g,
                /(x)|(é)/g, /(\S+) (fox)/g, /o(?=(\w+))/g, /\b/g, /(?<n>[a-z]+)-(\d+)/g];
var templates = ["[$1]", "$2 $1", "<$&>", "$`|", "|$'", "$$", "$<n>", "$0$10$01", "${", "plain"];
subjects.forEach(function (s, si) {
  patterns.forEach(function (p, pi) {
    var label = "s" + si + " p" + pi;
    check(label + " split", function (k) { return s.split(variants(p)[k]); });
    check(label + " split 3", function (k) { return s.split(variants(p)[k], 3); });
    check(label + " fn", function (k) {
      return s.replace(variants(p)[k], function () { return "{" + Array.prototype.slice.call(arguments, 0, -2).join(",") + "}"; });
    });
    templates.forEach(function (t, ti) {
      check(label + " t" + ti, function (k) { return s.replace(variants(p)[k], t); });
    });
  });
});
// Halves of a pair meeting in the result: the subject's lead surrogate before a replacement or a
// replacer's answer that begins with the trail one, and the other way round.
var seams = ["a\ud83dX\ude00b", "X\ude00\ud83dX", "\ud83dX" + long + "X\ude00"];
seams.forEach(function (s, si) {
  [/X/g, /(X)/g, /X/gu].forEach(function (p, pi) {
    check("seam " + si + " " + pi + " fn", function (k) {
      var r = s.replace(variants(p)[k], function (m, a, at) { return at === 0 ? "\ud83d" : "\ude01"; });
      return [r.length, r.codePointAt(1), r.codePointAt(r.length - 2), r];
    });
    check("seam " + si + " " + pi + " t", function (k) {
      var r = s.replace(variants(p)[k], "$`\ude02");
      return [r.length, r.codePointAt(1), r.codePointAt(2), r];
    });
    check("seam " + si + " " + pi + " empty", function (k) {
      var r = s.replace(variants(p)[k], "");
      return [r.length, r.codePointAt(1), r];
    });
  });
});
// matchAll's iterator and exec cut match texts from their subjects: ASCII and non-ASCII ones,
// short pieces (made straight from the UTF-16 units) and long ones, surrogate pairs cut in half
// by patterns without u, empty matches with and without u, named groups, non-ASCII literals that
// lead a pattern, and lastIndex as the iterator leaves it. Each line is also checked on a RegExp
// whose own exec wraps the built-in one (the general steps) and on a subclass: the three agree.
(function () {
  function all(s, re) {
    var out = [];
    for (var m of s.matchAll(re)) {
      out.push([m.index, m.slice(), m.groups === undefined ? null : m.groups, re.lastIndex,
                m[0] === s.slice(m.index, m.index + m[0].length)]);
    }
    return [out, re.lastIndex];
  }
  var ascii = "The quick brown fox jumps over the lazy dog. ";
  var mixed = "Stra\u00dfe \u0395\u039b\u039b\u0391\u03a3 \u00e9t\u00e9 fox na\u00efve \ud83d\ude00 pair\ud83d\ude01x. ";
  var lone = "a\ud800b \udc00c " + mixed + "\ud83d\ude02\ud83d\ude03 end";
  var long = "";
  for (var i = 0; i < 20; i++) long += "w" + i + (i % 3 ? " " : "\u00e9 ") + (i % 7 ? "" : "longer-word-here-" + i + " ");
  var subjects = [ascii, mixed, lone, long];
  var patterns = [/(\w)o(\w)/g, /\u00e9(t)/g, /\u00e9/g, /(\u039b+)(\u0391)?/g, /\ud83d/g, /\ude00/g, /(.)(.)/g,
                  /(\ud83d)(\ude01)/g, /./gu, /(?:)/g, /(?:)/gu, /(?<w>\S+) (?<x>fox)?/g, /\S{5,}/g,
                  /\u00e9(?=(\s))/g, /\u00efv/g, /(\u00e9)|(x)/g, /[\u00e9\u00df]./g];
  subjects.forEach(function (s, si) {
    patterns.forEach(function (p, pi) {
      check("s" + si + " p" + pi + " matchAll", function (k) { return all(s, variants(p)[k]); });
      check("s" + si + " p" + pi + " match", function (k) { return s.match(variants(p)[k]); });
      check("s" + si + " p" + pi + " search", function (k) { return s.search(variants(p)[k]); });
    });
  });
  // A starting lastIndex is copied into the iterator's RegExp; a sticky one stops at the first gap.
  [0, 3, 14, 1000].forEach(function (li) {
    check("lastIndex " + li, function (k) {
      var r = variants(/\u00e9|o/g)[k];
      r.lastIndex = li;
      return all(mixed + ascii, r);
    });
    check("sticky " + li, function (k) {
      var r = variants(/\u00e9|S|t|r|a|\u00df/gy)[k];
      r.lastIndex = li;
      return all(mixed, r);
    });
  });
  // The iterator reads the RegExp's exec each step: a change of %RegExp.prototype%.exec mid-way
  // is seen by the next step.
  (function () {
    var saved = RegExp.prototype.exec, calls = 0;
    var it = mixed.matchAll(/\u00e9/g);
    var first = it.next().value.index;
    RegExp.prototype.exec = function (s) { calls++; return saved.call(this, s); };
    var rest = [];
    for (var m of it) rest.push(m.index);
    RegExp.prototype.exec = saved;
    print("exec replaced mid-way", first, rest, calls);
  })();
  // A non-global matchAll throws; a non-ASCII literal over ASCII text never matches.
  try { mixed.matchAll(/\u00e9/); } catch (e) { print(e.name); }
  print(show([...ascii.matchAll(/\u00e9x?/g)]), show(ascii.match(/\u4e2d/g)));
})();
