// Named reads on functions of every kind (script, arrow, method, class, generator, async,
// built-in, bound) from one read site, as their own properties and %Function.prototype% change:
// a method replaced, deleted and restored, a getter, an own property, a changed prototype, the
// pending "prototype" of a constructor, "length" and "name", and functions of another realm.
function plain(a, b) { return a; }
var arrow = (a) => a;
var obj = { method(a, b, c) { return a; } };
class K { constructor(x) {} }
class D extends K {}
function* gen(a) {}
async function asy(a) {}
var builtin = Object.prototype.hasOwnProperty;
var bound = plain.bind(null, 1);
var boundBuiltin = Math.max.bind(null);
var fns = [plain, arrow, obj.method, K, D, gen, asy, builtin, bound, boundBuiltin, Math.max, Function.prototype];
var names = ["plain", "arrow", "method", "K", "D", "gen", "asy", "builtin", "bound", "boundBuiltin", "max", "FP"];
function show(v) {
  if (typeof v === "function") return "fn:" + (v === Function.prototype.call ? "call" : v === Function.prototype.apply ? "apply" : v === Function.prototype.bind ? "bind" : v.name);
  return typeof v + ":" + String(v);
}
function readAll(key) {
  var r = [];
  for (var round = 0; round < 2; round++)
    for (var i = 0; i < fns.length; i++) r.push(names[i] + "." + key + "=" + show(fns[i][key]));
  return r.join(" ");
}
function readCall(f) { return f.call; }
function readLength(f) { return f.length + "/" + f.name; }
function stage(label) {
  print(label);
  print(" call: " + readAll("call"));
  print(" apply: " + readAll("apply"));
  print(" extra: " + readAll("extra"));
  print(" toString: " + readAll("toString"));
  var r = [];
  for (var i = 0; i < fns.length; i++) r.push(readLength(fns[i]));
  print(" length/name: " + r.join(" "));
}
stage("start");
var call = Function.prototype.call;
Function.prototype.call = function replaced() {};
stage("call replaced");
delete Function.prototype.call;
stage("call deleted");
Function.prototype.call = call;
Object.defineProperty(Function.prototype, "extra", { get: function () { return "getter:" + typeof this; }, configurable: true });
stage("extra getter");
delete Function.prototype.extra;
Object.prototype.extra = "from Object.prototype";
stage("extra on Object.prototype");
delete Object.prototype.extra;
plain.extra = "own"; builtin.extra = "own"; bound.extra = "own"; arrow.call = "own call";
stage("own properties");
delete plain.extra; delete builtin.extra; delete bound.extra; delete arrow.call;
Object.setPrototypeOf(asy, { call: "other prototype" });
Object.setPrototypeOf(boundBuiltin, { apply: "other prototype" });
stage("prototypes changed");
// A constructor's pending "prototype" read beside "call" from one site.
function Lazy() {}
var keys = ["call", "prototype", "call", "length", "prototype"];
var lr = [];
for (var i = 0; i < keys.length; i++) lr.push(keys[i] + ":" + typeof Lazy[keys[i]]);
print("lazy " + lr.join(" ") + " " + (Lazy.prototype.constructor === Lazy));
// Reads in a loop, with the method swapped halfway.
var hits = 0;
for (var i = 0; i < 2000; i++) {
  if (i === 1000) Function.prototype.apply = function () { return "swapped"; };
  var f = i % 3 === 0 ? plain : i % 3 === 1 ? builtin : bound;
  if (f.apply === Function.prototype.apply) hits++;
  if (typeof f.bind === "function") hits++;
}
print("loop " + hits + " " + plain.apply());
