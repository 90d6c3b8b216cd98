// The prototype, length and name of functions made by bind for targets of every kind: plain,
// arrow, method, class, generator, async and async generator functions, built-in and bound
// functions, and targets given another prototype, own "length" or "name", or a prototype
// replaced after binding.
function plain(a, b) {}
var arrow = (a) => a;
var method = { m(a, b, c) {} }.m;
class K { constructor(x, y) {} }
function* gen(a) {}
async function asy(a, b) {}
async function* agen() {}
var builtin = Math.max;
var bound = plain.bind(null, 1);
var reproto = function (a) {};
Object.setPrototypeOf(reproto, { custom: true });
var renamed = function (a, b, c, d) {};
Object.defineProperty(renamed, "name", { value: "other" });
Object.defineProperty(renamed, "length", { value: 7 });
var nullproto = function () {};
Object.setPrototypeOf(nullproto, null);
var targets = [plain, arrow, method, K, gen, asy, agen, builtin, bound, reproto, renamed, nullproto];
var protos = [[Function.prototype, "Function.prototype"], [Object.getPrototypeOf(gen), "GeneratorFunction.prototype"],
  [Object.getPrototypeOf(asy), "AsyncFunction.prototype"], [Object.getPrototypeOf(agen), "AsyncGeneratorFunction.prototype"],
  [Object.getPrototypeOf(reproto), "custom"], [null, "null"]];
function protoName(f) {
  var p = Object.getPrototypeOf(f);
  for (var i = 0; i < protos.length; i++) if (protos[i][0] === p) return protos[i][1];
  return "other";
}
for (var round = 0; round < 2; round++) {
  var r = [];
  for (var i = 0; i < targets.length; i++) {
    var b = Function.prototype.bind.call(targets[i], null, 1);
    r.push(b.name + "/" + b.length + "/" + protoName(b) + "/" + (typeof b.call) + "/" + (b instanceof Function));
  }
  print(r.join(" "));
  // Between rounds the targets' prototypes change.
  Object.setPrototypeOf(plain, { later: true });
  protos.push([Object.getPrototypeOf(plain), "later"]);
  Object.setPrototypeOf(builtin, null);
}
Object.setPrototypeOf(builtin, Function.prototype);
var many = 0;
for (var j = 0; j < 3000; j++) { var f = arrow.bind(null, j); if (Object.getPrototypeOf(f) === Function.prototype) many++; }
print("loop " + many);
