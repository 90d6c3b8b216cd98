// `new` of base classes with plain parameter lists whose constructors begin with private
// elements and constant fields, run hot: the body sees its fields, methods and accessors at
// once, new.target, a throw half way, this escaping, a return override of another object, the
// prototype an instance takes through Reflect.construct in between, and a second class taking
// the same memo entries turn about.
"use strict";
function attempt(f) {
  try { return String(f()); } catch (e) { return e.constructor.name; }
}
var kept = [];
class Lean {
  #x;
  #y = 0;
  #z = "z";
  constructor(x, y) {
    this.before = [this.#x, this.#y, this.#z, #x in this, this.#m(), this.#g].join("/");
    this.#x = x;
    this.#y = y;
    if (x === 7) throw new RangeError("seven");
    this.target = new.target === Lean;
    if (x === 9) kept.push(this);
    if (x === 11) return { other: true };
  }
  #m() { return "m" + this.#y; }
  get #g() { return "g" + this.#z; }
  norm() { return this.#x * this.#x + this.#y * this.#y; }
  static read(o) { return o.#x + "," + o.#y + "," + o.#z + "," + o.before + "," + o.target; }
}
class Twin {
  #a = 1;
  #b = 2;
  constructor(a) { this.#a = a; }
  sum() { return this.#a + this.#b; }
}
var out = [];
var s = 0;
for (var i = 0; i < 500; i++) {
  var r = attempt(() => {
    var p = new Lean(i & 15, 3);
    return p.other ? "other" : p.norm();
  });
  if (typeof r === "string" && r !== String(Number(r))) out.push(i + ":" + r);
  else s = (s + Number(r)) | 0;
  s = (s + new Twin(i).sum()) | 0;
  if (i % 100 === 50) {
    var q = Reflect.construct(Lean, [2, 5], Twin);
    out.push(Lean.read(q), attempt(() => q.sum()), Object.getPrototypeOf(q) === Twin.prototype);
  }
}
print(s);
print(out.slice(0, 12).join(" "));
print(out.length, kept.length, Lean.read(kept[0]), kept[0] === kept[1], Lean.read(new Lean(1, 2)));
