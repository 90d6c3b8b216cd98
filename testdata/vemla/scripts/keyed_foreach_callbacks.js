// Map.prototype.forEach and Set.prototype.forEach calling script callbacks: the arguments and the
// this value each call gets (strict and sloppy callbacks, thisArg given or not), entries added,
// deleted and re-added while the walk runs, a clear in the middle, a throw that stops the walk,
// and callbacks of other forms (arrow, bound, method, native, class constructor, generator).
var out = [];
var m = new Map([["a", 1], ["b", 2], ["c", 3]]);
m.forEach(function (v, k, map) { out.push(k + "=" + v + ":" + (map === m) + ":" + arguments.length); });
var s = new Set(["x", "y"]);
s.forEach(function (v, k, set) { out.push(v + "," + k + ":" + (set === s)); });
// The callback's this: thisArg as given for a strict callback, boxed or the global for a sloppy one.
var thisArg = { tag: "T" };
m.forEach(function () { "use strict"; out.push("strict this " + (this === thisArg)); }, thisArg);
m.forEach(function () { "use strict"; out.push("strict none " + typeof this); });
s.forEach(function () { "use strict"; out.push("strict prim " + typeof this + " " + this); }, 7);
s.forEach(function () { out.push("sloppy prim " + typeof this); }, 7);
s.forEach(function () { out.push("sloppy none " + (this === globalThis)); });
// Mutation during the walk: added entries are visited, deleted ones are not, a re-added key
// moves to the end and is visited again.
var walked = [];
var mm = new Map([[1, "a"], [2, "b"], [3, "c"]]);
mm.forEach(function (v, k, map) {
  walked.push(k);
  if (k === 1) { map.delete(2); map.set(4, "d"); }
  if (k === 3) { map.delete(1); map.set(1, "again"); }
  if (k === 4 && walked.length < 10) map.set(5, "e");
});
out.push("map walk " + walked.join(" "));
var sw = [];
var ss = new Set([1, 2, 3]);
ss.forEach(function (v) {
  sw.push(v);
  if (v === 1) { ss.delete(1); ss.add(1); }
  if (v === 2) ss.clear();
  if (v === 1 && sw.length === 1) ss.add(9);
});
out.push("set walk " + sw.join(" ") + " size " + ss.size);
// A walk that clears and then refills the collection sees only the new entries.
var cw = [];
var cm = new Map([["p", 1], ["q", 2]]);
cm.forEach(function (v, k) { cw.push(k); if (k === "p") { cm.clear(); cm.set("r", 3); } });
out.push("clear walk " + cw.join(" "));
// A throw stops the walk at once and reaches the caller.
var tw = [];
try {
  new Map([[1, 1], [2, 2], [3, 3]]).forEach(function (v, k) { tw.push(k); if (k === 2) throw new RangeError("stop " + k); });
} catch (e) { out.push("throw " + e.name + " " + e.message + " after " + tw.join(" ")); }
try {
  new Set([1, 2]).forEach(function (v) { if (v === 1) null.x; });
} catch (e) { out.push("set throw " + e.constructor.name); }
// Callbacks of other forms.
var acc = [];
new Set([1, 2]).forEach((v) => acc.push(v * 10));
new Set([3]).forEach(function (v) { acc.push(this.k + v); }.bind({ k: 100 }));
new Map([[4, 4]]).forEach(acc.push, acc);
var obj = { n: 0, add(v) { this.n += v; } };
new Set([5, 6]).forEach(obj.add, obj);
acc.push(obj.n);
new Set([1]).forEach(function (a, b, c, d) { acc.push(d === undefined); });
new Set([1]).forEach(function (...rest) { acc.push(rest.length); });
new Set([2]).forEach(function ({ length } = "xyz", b) { acc.push(length, b); });
out.push("forms " + acc.join(","));
try { new Set([1]).forEach(class C {}); } catch (e) { out.push("class " + e.constructor.name); }
var gs = [];
new Set([1, 2]).forEach(function* (v) { gs.push(v); });
out.push("generator not run " + gs.length);
// Not callable: TypeError before any entry is read; the receiver is checked first.
try { new Map([[1, 1]]).forEach({}); } catch (e) { out.push("not callable " + e.constructor.name); }
try { Map.prototype.forEach.call(new Set(), function () {}); } catch (e) { out.push("wrong receiver " + e.constructor.name); }
// Recursion through forEach inside forEach, and a large walk summing values.
var nest = [];
var outer = new Set([1, 2]);
outer.forEach(function (a) { outer.forEach(function (b) { nest.push(a + "" + b); }); });
out.push("nested " + nest.join(" "));
var big = new Map();
for (var i = 0; i < 5000; i++) big.set(i, i * 2);
var sum = 0;
big.forEach(function (v, k) { sum += v - k; if (k % 1000 === 0) big.delete(k + 1); });
out.push("big " + sum + " " + big.size);
out.forEach(function (line) { print(line); });
