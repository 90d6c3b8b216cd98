// super[k] reads `this` before evaluating k: in a derived constructor before super() it throws a
// ReferenceError and k is never evaluated (so a super() call inside k never runs).
var log = [];
class Base {
  constructor() { log.push("base"); this.own = 1; }
  m() { return "base m"; }
  get g() { return "base g"; }
}
Base.prototype.x = "base x";
function key(k) { log.push("key " + k); return k; }
function run(title, make) {
  log = [];
  var out;
  try { out = String(make()); } catch (e) { out = e.constructor.name; }
  print(title + ":", out, "|", log.join(", "));
}
run("get before super", () => new (class extends Base { constructor() { super[key("x")]; super(); } })());
run("super() in key", () => new (class extends Base { constructor() { return super[super()]; } })());
run("put, super() in key", () => new (class extends Base { constructor() { super[super()] = 0; } })());
run("put before super", () => new (class extends Base { constructor() { super[key("x")] = 1; super(); } })());
run("compound before super", () => new (class extends Base { constructor() { super[key("x")] += 1; super(); } })());
run("update before super", () => new (class extends Base { constructor() { super[key("x")]++; super(); } })());
run("call before super", () => new (class extends Base { constructor() { super[key("m")](); super(); } })());
run("arrow before super", () => new (class extends Base { constructor() { var f = () => super[key("x")]; f(); super(); } })());
run("eval before super", () => new (class extends Base { constructor() { eval("super[key('x')]"); super(); } })());
// After super(), and in methods, super[k] works as usual with k evaluated once.
run("after super", () => { var r; new (class extends Base { constructor() { super(); r = super[key("x")] + " " + super[key("g")]; } })(); return r; });
run("arrow after super", () => { var r; new (class extends Base { constructor() { var f = () => super[key("x")]; super(); r = f(); } })(); return r; });
run("method", () => new (class extends Base { n() { return super[key("m")](); } })().n());
run("static", () => (class extends Base { static s() { return typeof super[key("name")]; } }).s());
run("object literal", () => Object.setPrototypeOf({ f() { return super[key("x")]; } }, Base.prototype).f());
run("optional call", () => new (class extends Base { n() { return super[key("nope")]?.(); } })().n());
run("assignment in method", () => { var o = new (class extends Base { n() { super[key("y")] = 5; return this.y; } })(); return o.n(); });
