// matchAll steps over long subjects, where later steps' matches may be found ahead of them: the
// matches, indices, groups and the iterating RegExp's lastIndex after each step must be those of
// one run per step, also when the RegExp is changed between steps (lastIndex written, compile),
// with empty matches (AdvanceStringIndex, with and without u over surrogate pairs), sticky
// patterns, interleaved iterators, loops left early and collections between steps.
function esc(t) {
  var r = "";
  for (var i = 0; i < t.length; i++) {
    var c = t.charCodeAt(i);
    r += c >= 0x20 && c < 0x7f ? t[i] : "\\u" + c.toString(16);
  }
  return r;
}
function show(it, limit) {
  var out = [];
  var k = 0;
  for (var m of it) {
    out.push(m.index + ":" + esc(m.join("|")) + (m.groups ? ":" + JSON.stringify(m.groups) : ""));
    if (++k === limit) break;
  }
  return out.length + " " + out.slice(0, 6).join(",") + " ... " + out.slice(-4).join(",");
}
var text = "";
for (var i = 0; i < 300; i++) text += "ab" + (i % 7) + " fo" + "x".repeat(i % 3) + "o ";
var wide = "";
for (var j = 0; j < 200; j++) wide += "\u00e9t\ud83d\ude00a" + (j % 5) + "\u00df ";
print(show(text.matchAll(/(\w)o(\w)?/g)));
print(show(text.matchAll(/(?<d>\d)|(?<x>x+)/g)));
print(show(text.matchAll(/x*/g)));
print(show(wide.matchAll(/(?:)/g), 40));
print(show(wide.matchAll(/(?:)/gu), 40));
print(show(wide.matchAll(/\ud83d|\ude00|\u00e9(t)/g)));
print(show(wide.matchAll(/./gu)));
print(show(text.matchAll(/ab\d /gy)));
print(show(text.matchAll(/[a-z]/gy)));
// Loops left early, then a new iterator.
print(show(text.matchAll(/o/g), 3), show(text.matchAll(/o/g), 10), show(text.matchAll(/o/g), 70));
// Two iterators stepped in turn.
var p = text.matchAll(/\d/g), q = wide.matchAll(/\d/g), seen = [];
for (var n = 0; n < 150; n++) {
  var a = p.next(), b = q.next();
  if (n % 37 === 0) seen.push((a.done ? "-" : a.value.index) + "/" + (b.done ? "-" : b.value.index));
}
print(seen.join(" "));
// A RegExp the script holds (through Symbol.species): lastIndex written and compile called
// between steps; the iterating RegExp's lastIndex after each step.
var held;
function Species(source, flags) { held = new RegExp(source, flags); return held; }
function withSpecies(re) {
  re.constructor = function () {};
  re.constructor[Symbol.species] = Species;
  return re;
}
var it = text.matchAll(withSpecies(/b(\d)/g));
var log = [];
for (var s = 0; s < 120; s++) {
  var r = it.next();
  if (r.done) { log.push("done@" + s + ":" + held.lastIndex); break; }
  log.push(r.value.index + "@" + held.lastIndex);
  if (s === 20) held.lastIndex = 1000;
  if (s === 40) held.lastIndex = held.lastIndex;
  if (s === 60) held.compile("o(x*)o", "g");
  if (s === 80) held.lastIndex = text.length - 30;
}
print(log.join(" "));
// Collections between steps.
var big = [], got = [];
for (var m2 of text.matchAll(/(\d) f/g)) {
  for (var t = 0; t < 2000; t++) big.push({ t: t, s: "v" + t });
  if (big.length > 100000) big = [];
  got.push(m2.index + m2[1]);
}
print(got.length, got.slice(-5).join(","));
// A subject ending in an empty match; lastIndex of the species RegExp when the iteration ends.
var it2 = ("x".repeat(100) + "yy").matchAll(withSpecies(/y*$/g)), last = [];
for (var r2 = it2.next(); !r2.done; r2 = it2.next()) last.push(r2.value.index + ":" + held.lastIndex);
print(last.join(" "), held.lastIndex);
