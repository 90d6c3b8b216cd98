// Global replaces run their exec loop in batches of runs between the loop's polls: more than
// 4,096 matches, empty matches stepping over surrogate pairs (with and without u), lastIndex
// before, during and after the loop, y with g, long mixed-script subjects and their tails. Each
// line is also checked on a RegExp whose own exec wraps the built-in one (the general steps):
// the two must agree. Then the conditions that keep a RegExp on the native loops, each broken
// once: an own exec, a replaced RegExp.prototype.exec, a global getter, a lastIndex that cannot
// be written, and a replacer that runs the same RegExp on another subject.
function own(re) {
  var r = new RegExp(re.source, re.flags);
  var builtin = RegExp.prototype.exec;
  r.exec = function (s) { return builtin.call(this, s); };
  return r;
}
function digest(s) {
  var h = 0;
  for (var i = 0; i < s.length; i++) h = (h * 31 + s.charCodeAt(i)) | 0;
  return s.length + ":" + h + ":" + JSON.stringify(s.slice(0, 40)) + ":" + JSON.stringify(s.slice(-40));
}
// An engine's own errors by name (their messages are its own), a script's with its message.
function outcome(f) {
  try { return f(); } catch (e) { return e.constructor === Error ? e.name + ": " + e.message : e.name; }
}
function check(label, re, f) {
  var w = own(re);
  w.lastIndex = re.lastIndex;
  var a = outcome(function () { return f(re) + " lastIndex " + re.lastIndex; });
  var b = outcome(function () { return f(w) + " lastIndex " + w.lastIndex; });
  print(label, a);
  if (a !== b) print(label, "own exec differs:", b);
}

var ascii = "";
while (ascii.length < 50000) ascii += "The quick brown fox jumps over the lazy dog. ";
var mixed = "";
while (mixed.length < 50000) mixed += "Stra\u00dfe \u0395\u039b\u039b\u0391\u03a3 \u00e9t\u00e9 fox na\u00efve \ud83d\ude00. ";
var pairs = "";
for (var i = 0; i < 5000; i++) pairs += "\ud83d\ude00" + (i % 3 ? "x" : "\u00e9");
var lone = "a\ud800b\udc00c\ud83d\ude01" + pairs.slice(0, 100) + "\udbff";
var subjects = [["ascii", ascii], ["mixed", mixed], ["pairs", pairs], ["lone", lone]];
var patterns = [/fox/g, /o\w/g, /fox|\u00e9t/g, /(?:)/g, /(?:)/gu, /x*/g, /(\w)(\w)?/g, /./g, /./gu,
                /\ud83d/g, /(?<k>[a-z])/g, /o/gy, /e|$/g];
subjects.forEach(function (entry) {
  patterns.forEach(function (p, pi) {
    var label = entry[0] + " p" + pi;
    var re = new RegExp(p.source, p.flags);
    check(label + " text", re, function (r) { return digest(entry[1].replace(r, "<>")); });
    re = new RegExp(p.source, p.flags);
    check(label + " $&", re, function (r) { return digest(entry[1].replace(r, "[$&|$1]")); });
    re = new RegExp(p.source, p.flags);
    check(label + " fn", re, function (r) {
      var calls = 0, seen = -1;
      var out = entry[1].replace(r, function (m) {
        calls++;
        if (calls === 3) seen = r.lastIndex;
        return m.length > 1 ? m.toUpperCase() : "{" + m + "}";
      });
      return digest(out) + " calls " + calls + " lastIndex in replacer " + seen;
    });
  });
});

// lastIndex given before the replace: a global one starts at 0 and ends at 0; y alone starts
// there and moves; neither g nor y leaves it as it was.
[[/o/g, 7], [/o/y, 12], [/o/y, 13], [/o/, 5], [/o/gy, 3], [/(?:)/gu, 2], [/o/g, 1e10]].forEach(function (c, i) {
  var re = new RegExp(c[0].source, c[0].flags);
  re.lastIndex = c[1];
  check("lastIndex " + i, re, function (r) { return "The quick brown fox jumps over".replace(r, "_"); });
});

// A replacer that throws part-way: the matches were all found, lastIndex is 0 when it runs.
(function () {
  var re = /o/g, calls = 0;
  var r = outcome(function () {
    return digest(ascii.replace(re, function () {
      if (++calls === 3000) throw new Error("stop " + re.lastIndex);
      return "0";
    }));
  });
  print("replacer throws", r, calls, re.lastIndex);
})();

// A replacer that runs the same RegExp over another subject, and one that changes the RegExp's
// lastIndex and flags-visible state: the replace goes on over the matches it found first.
(function () {
  var re = /\u00e9t|fox/g, other = "xx\u00e9t\u00e9 fox \u0395\u039b", inner = [];
  var out = mixed.slice(0, 300).replace(re, function (m, at) {
    if (inner.length < 4) inner.push(JSON.stringify(re.exec(other)) + "@" + re.lastIndex);
    re.lastIndex = 99;
    return m.toUpperCase() + at;
  });
  print("nested exec", digest(out), inner.join(" "), re.lastIndex);
})();

// The conditions of the native loops, each broken once.
(function () {
  var s = mixed.slice(0, 200), log = [];
  var re = /fox|(\u00e9)/g;
  re.exec = function (t) { log.push("own exec " + this.lastIndex); return RegExp.prototype.exec.call(this, t); };
  print("own exec", digest(s.replace(re, "[$&]")), log.length, log.slice(0, 3).join(","));

  var saved = RegExp.prototype.exec, n = 0;
  RegExp.prototype.exec = function (t) { n++; return saved.call(this, t); };
  print("prototype exec", digest(s.replace(/fox/g, "cat")), digest(s.replace(/o/g, function (m) { return m + m; })), n);
  RegExp.prototype.exec = saved;

  var global = Object.getOwnPropertyDescriptor(RegExp.prototype, "global");
  Object.defineProperty(RegExp.prototype, "global", { configurable: true, get: function () { return false; } });
  print("global getter", digest(s.replace(/fox/g, "cat")));
  Object.defineProperty(RegExp.prototype, "global", global);

  var fixed = /fox/g;
  Object.defineProperty(fixed, "lastIndex", { writable: false, value: 0 });
  print("fixed lastIndex", outcome(function () { return s.replace(fixed, "cat"); }), fixed.lastIndex);
  var sticky = /o/y;
  Object.defineProperty(sticky, "lastIndex", { writable: false, value: 0 });
  print("fixed lastIndex y", outcome(function () { return "boo".replace(sticky, "0"); }), sticky.lastIndex);

  var proxied = new Proxy(/fox/g, {});
  print("proxy", outcome(function () { return RegExp.prototype[Symbol.replace].call(proxied, s, "cat"); }));
  var like = { lastIndex: 0, flags: "g", global: true, exec: function () { return this.lastIndex++ < 2 ? { 0: "", index: this.lastIndex, length: 1 } : null; } };
  print("exec-like object", RegExp.prototype[Symbol.replace].call(like, "abcdef", "-"), like.lastIndex);
})();
