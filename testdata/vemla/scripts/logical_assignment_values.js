// The value of a logical assignment is the assigned value when it assigns and the left value
// when it does not, for every kind of target, in value and statement positions.
var log = [];
function show(name, f) {
  try { print(name, String(f())); } catch (e) { print(name, "threw", e.name); }
}

// Globals (var and let), locals, captured locals.
var g1 = 1, g2 = 0, g3 = null;
let l1 = 1, l2 = 0, l3 = undefined;
show("global &&=", () => g1 &&= 2);
show("global ||=", () => g2 ||= 3);
show("global ??=", () => g3 ??= 4);
show("global kept", () => [g1 &&= 0, g1 ||= 0 || "z", g3 ??= 9]);
show("let &&=", () => l1 &&= "a");
show("let ||=", () => l2 ||= "b");
show("let ??=", () => l3 ??= "c");
show("local", () => { var v = 1, w = 0, x = null; return [v &&= 2, w ||= 3, x ??= 4, v, w, x]; });
show("local not taken", () => { var v = 0, w = 1, x = 5; return [v &&= 2, w ||= 3, x ??= 4]; });
show("captured", () => { let a = 1; const h = () => a; return [a &&= 3, h(), (a ||= 7), (a ??= 8)]; });
show("in var init", () => { var v = 1; var r = (v &&= 2); return r; });
show("in return", function () { var v = null; return v ??= "r"; });
show("statement", () => { var v = 1; v &&= 2; v ||= 3; v ??= 4; return v; });
show("nested", () => { var a = 1, b = 0; return a &&= (b ||= 5); });

// Properties: named, computed, private, super.
var o = { p: 1, q: 0, r: null };
show("member &&=", () => [o.p &&= 2, o.p]);
show("member ||=", () => [o.q ||= 3, o.q]);
show("member ??=", () => [o.r ??= 4, o.r]);
show("computed", () => { var k = "p"; return [o[k] &&= "x", o[k] ||= "y", o["s"] ??= "z", o.s]; });
show("key once", () => { var n = 0; var t = { k1: 0 }; var r = t["k" + ++n] ||= "v"; return [r, n, t.k1]; });
class C {
  #x = 1;
  #y = 0;
  get #a() { return this._a; }
  set #a(v) { log.push("set " + v); this._a = v; }
  m() { return [this.#x &&= false, this.#x, this.#y ||= "y", this.#y]; }
  n() { this._a = null; return [this.#a ??= "acc", this.#a &&= "acc2"]; }
}
show("private", () => new C().m());
show("private accessor", () => new C().n());
class B { get v() { return 0; } }
class D extends B { t() { return [super.v ||= 5, super.v ??= 6]; } }
show("super", () => new D().t());

// Short circuit: the right side and the store do not run.
var calls = 0;
var frozen = Object.freeze({ f: 1 });
show("no store when kept", () => [frozen.f ||= (calls++, 2), calls]);
show("strict store throws", () => { "use strict"; return frozen.f &&= 2; });
show("setter value", () => { var s = { set p(v) { log.push("p=" + v); }, get p() { return 1; } }; return s.p &&= 7; });
show("computed key in literal", () => { var k; return Object.keys({ [k ??= "key"]: 1, [k ||= "no"]: 2 }); });
show("BigInt", () => { var b = 1n; var c = 0n; return [b &&= 2n, c ||= 3n, b, c]; });
print(log.join(","));
