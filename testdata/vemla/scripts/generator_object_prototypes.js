// The prototype of the generator objects a generator function makes: its own "prototype" when
// that is an object (a custom one, or %GeneratorPrototype% itself), else the realm's
// %GeneratorPrototype%; the same for async generators, with the property changed between calls
// (it cannot be deleted).
function* g() { yield 1; }
async function* ag() { yield 1; }
var GP = Object.getPrototypeOf(g).prototype;
var AGP = Object.getPrototypeOf(ag).prototype;
function protoOf(f, base) {
  var p = Object.getPrototypeOf(f());
  return p === f.prototype ? "own" : p === base ? "default" : "other";
}
var results = [];
for (var i = 0; i < 3; i++) results.push(protoOf(g, GP), protoOf(ag, AGP));
print("initial", results.join());
var changes = [null, 5, "s", { custom: true }, GP, Object.create(GP, { extra: { value: "x" } })];
for (var c of changes) {
  g.prototype = c;
  var made = g();
  print(String(c && c.custom), protoOf(g, GP), made.extra, typeof made.next === "function" ? made.next().value : "no next");
  ag.prototype = c;
  print(" async", protoOf(ag, AGP));
}
function* k() { yield 3; }
print("delete refused", delete k.prototype, Object.getPrototypeOf(k()) === k.prototype, k().next().value);
var total = 0;
function* counter(n) { for (var j = 0; j < n; j++) yield j; }
for (var r = 0; r < 2000; r++) for (var v of counter(3)) total += v;
print("loop", total);
