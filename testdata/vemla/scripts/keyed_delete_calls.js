// Map.prototype.delete and Set.prototype.delete called as methods, through call and apply and
// under a loop: their results, the keys they match (-0, NaN, strings, objects), the order after
// delete and re-add, live iterators and forEach across deletes, and receivers that are no Map or Set.
var out = [];
var m = new Map([[1, "a"], [-0, "z"], [NaN, "n"], ["1", "s"], [2.5, "d"]]);
var key = {};
m.set(key, "o");
out.push([m.delete(0), m.delete(NaN), m.delete(1), m.delete(1), m.delete("2.5"), m.delete(2.5), m.delete({}),
  m.delete(key), m.delete(), m.size].join(","));
m.set(undefined, "u");
out.push([m.delete(undefined), m.delete(), Array.from(m.keys()).join("|")].join(","));
var s = new Set([1, -0, NaN, "1", 2 ** 53, 10n]);
out.push([s.delete(+0), s.delete(0 / 0), s.delete("1"), s.delete(1), s.delete(2 ** 53), s.delete(10n),
  s.delete(10), s.size].join(","));
// Order after a delete and a re-add: the key goes to the end.
var order = new Map([["a", 1], ["b", 2], ["c", 3]]);
order.delete("a");
order.set("a", 4);
out.push(Array.from(order).join(" "));
var so = new Set(["x", "y", "z"]);
so.delete("y");
so.add("y");
out.push(Array.from(so).join(" "));
// Iterators and forEach see deletes made while they walk.
var it = new Map([[1, 1], [2, 2], [3, 3], [4, 4]]);
var seen = [];
it.forEach(function (v, k, map) { seen.push(k); if (k === 1) { map.delete(2); map.delete(1); map.set(5, 5); } });
out.push(seen.join(","));
var si = new Set([1, 2, 3, 4]);
var iter = si.values();
var first = iter.next().value;
si.delete(2);
si.delete(first);
var rest = [];
for (var step = iter.next(); !step.done; step = iter.next()) rest.push(step.value);
out.push(first + ":" + rest.join(","));
// A loop over one call site, with a churn that leaves a few keys.
var q = new Map(), w = new Set(), hits = 0;
for (var i = 0; i < 3000; i++) {
  q.set(i, i);
  w.add("k" + i);
  if (q.delete(i - 8)) hits++;
  if (w.delete("k" + (i - 16))) hits++;
  if (w.delete("k" + (i + 1))) hits += 1000;
}
out.push([hits, q.size, w.size, Array.from(q.keys()).join("|"), Array.from(w).slice(0, 3).join("|")].join(","));
// Through call, apply and a bound function; cross use on the other kind and other receivers.
var md = Map.prototype.delete, sd = Set.prototype.delete;
var mm = new Map([[1, 1]]), ss = new Set([1]);
out.push([md.call(mm, 1), sd.apply(ss, [1]), md.bind(new Map([["b", 0]]))("b"), Function.prototype.call.call(sd, new Set([3]), 3)].join(","));
var receivers = [new Set([1]), new Map([[1, 1]]), new WeakMap(), new WeakSet(), {}, [], null, undefined, 1, "m",
  Map.prototype, Set.prototype, Object.create(new Map())];
var r = [];
for (var j = 0; j < receivers.length; j++) {
  try { r.push(md.call(receivers[j], 1)); } catch (e) { r.push(e.constructor.name); }
  try { r.push(sd.call(receivers[j], 1)); } catch (e) { r.push(e.constructor.name); }
}
out.push(r.join(","));
var o = { d: md };
try { o.d(1); } catch (e) { out.push("method on an object: " + e.constructor.name); }
try { md(1); } catch (e) { out.push("unbound: " + e.constructor.name); }
try { new md(1); } catch (e) { out.push("new: " + e.constructor.name); }
// Subclass instances are Maps and Sets; delete replaced on the prototype and as an own property.
class M2 extends Map { }
class S2 extends Set { delete(k) { return "sub " + super.delete(k); } }
var m2 = new M2([[1, 2]]), s2 = new S2([1]);
out.push([m2.delete(1), m2.delete(1), s2.delete(1), s2.delete(1)].join(","));
var saved = Map.prototype.delete;
Map.prototype.delete = function (k) { return "replaced " + k; };
out.push(new Map().delete(7));
Map.prototype.delete = saved;
var own = new Set([4]);
own.delete = function () { return "own"; };
out.push([own.delete(4), own.has(4), new Set([4]).delete(4)].join(","));
delete Set.prototype.delete;
try { new Set().delete(1); } catch (e) { out.push("deleted: " + e.constructor.name); }
Set.prototype.delete = sd;
out.forEach(function (line) { print(line); });
