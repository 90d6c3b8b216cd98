// splice's move loops and ArraySpeciesCreate on plain Arrays and on everything that makes them
// observable: holes, element accessors, read-only and frozen elements, setters and indexed
// properties on Array.prototype, array-likes, proxies, a changed "constructor", a replaced
// @@species, subclasses and an own "constructor".
var out = [];
function show(a) {
  var parts = [];
  for (var i = 0; i < a.length; i++) parts.push(i in a ? String(a[i]) : "_");
  return a.length + ":" + parts.join(",");
}
function attempt(f) {
  try { return f(); } catch (e) { return e.name; }
}
function range(n) {
  var a = [];
  for (var i = 0; i < n; i++) a.push(i);
  return a;
}
// Long arrays take the runs; every removal, insertion and start at the edges.
var shapes = [[0, 0], [0, 3], [5, 0, "x"], [5, 3, "x", "y"], [5, 1, "a", "b", "c", "d"], [-3, 2],
  [100, 5], [0, 200, 1, 2], [199, 1, "end"], [200, 0, "past"], [50, 100, "m"], [150, 0, "i", "j", "k"]];
shapes.forEach(function (args) {
  var a = range(200);
  var removed = a.splice.apply(a, args);
  out.push(args.join("/") + " -> " + show(removed) + " | " + show(a).slice(0, 120) + " .. " + a[a.length - 1]);
});
// Repeated churn on one array, as a queue in the middle.
var q = range(1000);
var sum = 0;
for (var r = 0; r < 3000; r++) {
  var got = q.splice(r % 900, 3, r, r + 1);
  q.splice(500, 0, got[0]);
  sum = (sum + q.length + got[1] + q[r % 997]) | 0;
}
out.push("churn " + sum + " " + q.length + " " + q.slice(0, 12).join(","));
// Holes read through the prototype chain, and a setter on an index of Array.prototype.
var holes = range(20);
delete holes[3];
delete holes[15];
out.push("holes " + show(holes.splice(2, 1)) + " " + show(holes));
var holes2 = range(20);
delete holes2[10];
Array.prototype[10] = "proto";
out.push("proto hole " + show(holes2.splice(1, 0, "n")) + " " + show(holes2));
delete Array.prototype[10];
var logged = [];
Object.defineProperty(Array.prototype, 17, { set: function (v) { logged.push("set17=" + v); }, get: function () { return "g17"; }, configurable: true });
var sparse = [0, 1, 2];
sparse.length = 20;
sparse[19] = 19;
out.push("setter " + show(sparse.splice(0, 1, "a", "b")) + " " + show(sparse) + " " + logged.join(" "));
delete Array.prototype[17];
// An element accessor and read-only elements in the moved range.
var acc = range(30);
var reads = 0;
Object.defineProperty(acc, 20, { get: function () { reads++; return "acc"; }, set: function (v) { out.push("acc set " + v); }, configurable: true });
out.push("accessor " + show(acc.splice(10, 2)) + " " + show(acc) + " reads " + reads);
var ro = range(30);
Object.defineProperty(ro, 12, { value: "ro", writable: false });
out.push("read-only " + attempt(function () { return show(ro.splice(5, 1)); }) + " " + show(ro));
var frozen = Object.freeze(range(10));
out.push("frozen " + attempt(function () { return frozen.splice(2, 1); }) + " " + show(frozen));
// Array-likes and proxies take the standard steps.
var like = { length: 6, 0: "a", 1: "b", 2: "c", 4: "e", 5: "f" };
out.push("array-like " + show(Array.prototype.splice.call(like, 1, 2, "X")) + " " + JSON.stringify(like));
var trapped = [];
var p = new Proxy(range(8), {
  set: function (t, k, v, rcv) { trapped.push(k); return Reflect.set(t, k, v, rcv); },
  deleteProperty: function (t, k) { trapped.push("del" + k); return Reflect.deleteProperty(t, k); }
});
out.push("proxy " + show(p.splice(2, 2, "q")) + " " + show(p) + " " + trapped.join(","));
// ArraySpeciesCreate: every way a plain Array's species can change.
var base = range(6);
function kinds() {
  return [base.slice(1, 3), base.splice(0, 0), base.concat([9]), base.map(function (x) { return x; }),
    base.filter(function () { return true; }), base.flat()].map(function (r) {
    return (Array.isArray(r) ? "A" : typeof r) + (r.constructor === Array ? "" : ":" + (r.constructor && r.constructor.name)) + r.length;
  }).join(" ");
}
out.push("species default " + kinds());
function Other(n) { this.length = 0; this.made = n; }
var ctor = Array.prototype.constructor;
Array.prototype.constructor = Other;
out.push("species changed constructor " + attempt(kinds));
Array.prototype.constructor = undefined;
out.push("species undefined constructor " + attempt(kinds));
Array.prototype.constructor = ctor;
var speciesDesc = Object.getOwnPropertyDescriptor(Array, Symbol.species);
Object.defineProperty(Array, Symbol.species, { get: function () { return Other; }, configurable: true });
out.push("species getter " + attempt(kinds));
Object.defineProperty(Array, Symbol.species, { value: null, configurable: true });
out.push("species null " + attempt(kinds));
Object.defineProperty(Array, Symbol.species, { value: 42, configurable: true });
out.push("species not a constructor " + attempt(kinds));
Object.defineProperty(Array, Symbol.species, speciesDesc);
out.push("species restored " + kinds());
base.constructor = Other;
out.push("own constructor " + attempt(kinds));
delete base.constructor;
class Sub extends Array {}
var sub = Sub.from(range(4));
out.push("subclass " + [sub.slice(1), sub.splice(0, 1), sub.concat([1]), sub.map(function (x) { return x; })].map(function (r) {
  return r.constructor.name + r.length;
}).join(" "));
var calls = 0;
Object.defineProperty(Array.prototype, "constructor", { get: function () { calls++; return Array; }, configurable: true });
out.push("constructor getter " + kinds() + " calls " + calls);
Object.defineProperty(Array.prototype, "constructor", { value: ctor, writable: true, configurable: true, enumerable: false });
out.push("after " + kinds());
out.forEach(function (line) { print(line); });
