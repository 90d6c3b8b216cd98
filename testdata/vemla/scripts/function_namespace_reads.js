// Properties read from script, bound and built-in functions (`_.map`, `f.call`, `F.length`,
// `toString.call`) as the functions and %Function.prototype% change between reads: own
// properties added, replaced, deleted and turned into getters, a pending "prototype" read
// first, generator and async functions, prototypes replaced, and reads inside hot loops.
var out = [];
// Own keys but a sloppy function's legacy "arguments" and "caller", which vemla leaves out.
function names(f) { return Object.getOwnPropertyNames(f).filter(function (k) { return k !== "arguments" && k !== "caller"; }).join(","); }
function show(v) { return typeof v === "function" ? "fn:" + v.name : String(v); }
function reads(label, f) {
  var r = [];
  for (var i = 0; i < 3; i++) {
    r.push(show(f.call), show(f.apply), show(f.bind), f.length, JSON.stringify(f.name), show(f.extra), show(f.map));
  }
  out.push(label + " " + r.join(" "));
}
function add(a, b) { return a + b; }
var arrow = (x) => x;
var bound = add.bind(null, 1);
var max = Math.max;
function* gen(a) {}
async function af(a, b, c) {}
var all = [["add", add], ["arrow", arrow], ["bound", bound], ["max", max], ["gen", gen], ["af", af]];
function readAll(step) { all.forEach(function (p) { reads(step + ":" + p[0], p[1]); }); }
readAll("start");
Function.prototype.extra = "inherited";
readAll("inherited");
add.extra = "own"; bound.extra = "own"; max.extra = "own"; arrow.extra = "own";
readAll("own");
delete add.extra; delete bound.extra; delete max.extra;
readAll("deleted");
Object.defineProperty(Function.prototype, "extra", { get: function () { return "getter:" + this.name; }, configurable: true });
readAll("getter");
delete Function.prototype.extra;
readAll("gone");
// A namespace made of a script function.
function _(x) { return x; }
_.map = function (a, f) { var r = []; for (var i = 0; i < a.length; i++) r.push(f(a[i])); return r; };
_.sum = function (a) { var s = 0; for (var i = 0; i < a.length; i++) s += a[i]; return s; };
var total = 0;
for (var i = 0; i < 50; i++) {
  total += _.sum(_.map([i, i + 1], function (v) { return v * 2; }));
  if (i === 20) _.sum = function () { return 1000; };
  if (i === 30) delete _.sum;
  if (i === 29) Function.prototype.sum = function () { return -1; };
  if (i === 40) Object.setPrototypeOf(_, { sum: function () { return 7; }, map: Function.prototype.call });
}
out.push("namespace " + total + " " + show(_.map) + " " + Object.keys(_).join(","));
delete Function.prototype.sum;
// A pending "prototype" read after other reads, and one replaced.
function F() { this.v = 1; }
out.push("pending " + show(F.call) + " " + F.length + " " + typeof F.prototype + " " + (F.prototype.constructor === F) +
  " " + names(F));
function G() {}
var gp = G.prototype;
G.prototype = { replaced: true };
out.push("replaced " + (G.prototype === gp) + " " + G.prototype.replaced + " " + (new G() instanceof G));
out.push("generator " + (Object.getPrototypeOf(gen.prototype) === Object.getPrototypeOf(function* () {}).prototype) +
  " " + names(gen) + " " + ("prototype" in af));
// A function whose prototype is not %Function.prototype%.
function H() {}
Object.setPrototypeOf(H, { call: "not Function.prototype.call", extra: 5 });
out.push("reparented " + H.call + " " + H.extra + " " + H.length + " " + H.name);
// Lengths and names redefined.
Object.defineProperty(add, "length", { value: 9 });
Object.defineProperty(bound, "name", { get: function () { return "got"; } });
out.push("redefined " + add.length + " " + add.name + " " + bound.length + " " + bound.name + " " + max.length);
// instanceof and toString.call in a loop while the chain changes.
function A() {}
function B() {}
B.prototype = new A();
var b = new B();
var ts = Object.prototype.toString;
var seen = [];
for (var j = 0; j < 8; j++) {
  seen.push((b instanceof A) + "/" + (b instanceof B) + "/" + ts.call(b) + "/" + ts.call([]));
  if (j === 3) A.prototype[Symbol.toStringTag] = "Tagged";
  if (j === 5) Object.setPrototypeOf(B.prototype, null);
}
out.push("instanceof " + seen.join(" "));
out.forEach(function (line) { print(line); });
