// The this binding of derived class constructors: uninitialised until super() returns, bound
// once, answered by `new`; with and without a function environment in the constructor body
// (arrows, new.target and eval give it one), reached by `new`, super() from a deeper class,
// Reflect.construct and the default constructors between them.
var log = [];
function run(title, make) {
  log = [];
  var out;
  try { out = String(make()); } catch (e) { out = e.constructor.name; }
  print(title + ":", out, "|", log.join(", "));
}
class Base {
  constructor(v) { log.push("base " + v); this.v = v; }
  get g() { return "g" + this.v; }
  m() { return "m" + this.v; }
  toString() { return "[" + Object.keys(this).join(",") + "]"; }
}
function Plain(v) { log.push("plain " + v); this.p = v; }

run("plain", () => new (class extends Base { constructor(v) { super(v); this.w = v + 1; } })(1));
run("this before super", () => new (class extends Base { constructor() { this.w = 1; super(0); } })());
run("this.x before super", () => new (class extends Base { constructor() { log.push(this.v); super(0); } })());
run("super.x before super", () => new (class extends Base { constructor() { log.push(super.g); super(0); } })());
run("super twice", () => new (class extends Base { constructor() { super(1); super(2); } })());
run("super twice caught", () => {
  var r = new (class extends Base { constructor() { super(1); try { super(2); } catch (e) { log.push(e.constructor.name); } } })();
  return r.v;
});
run("no super", () => new (class extends Base { constructor() {} })());
run("no super, return object", () => new (class extends Base { constructor() { return { own: 1 }; } })().own);
run("no super, return 1", () => new (class extends Base { constructor() { return 1; } })());
run("super, return 1", () => new (class extends Base { constructor() { super(0); return 1; } })());
run("super, return undefined", () => new (class extends Base { constructor() { super(3); return undefined; } })().v);
run("super, return object", () => new (class extends Base { constructor() { super(0); return [7]; } })()[0]);
run("super value", () => { var r; new (class extends Base { constructor() { r = super(4); } })(); return r.v; });
run("super in a branch", () => {
  class C extends Base { constructor(b) { if (b) super("yes"); else super("no"); } }
  return new C(true).v + new C(false).v;
});
run("super in a loop", () => {
  class C extends Base { constructor(n) { for (var i = 0; i < n; i++) { try { super(i); } catch (e) { log.push(i); } } } }
  return new C(3).v;
});
run("super in try/finally", () => new (class extends Base { constructor() { try { log.push("try"); } finally { super(5); } } })().v);
run("throw before super", () => new (class extends Base { constructor() { throw new RangeError("x"); } })());
run("base throws", () => new (class extends (class { constructor() { throw new SyntaxError("x"); } }) { constructor() { super(); } })());
run("fields after super", () => {
  class C extends Base { a = this.v * 2; b = this.a + 1; constructor(v) { log.push("before"); super(v); log.push("after " + this.b); } }
  return JSON.stringify(new C(10));
});
run("field reads super", () => {
  class C extends Base { a = super.m(); constructor() { super(6); } }
  return new C().a;
});
run("super.m after super", () => new (class extends Base { constructor() { super(8); log.push(super.m(), super.g); } })().v);
run("arguments", () => new (class extends Base { constructor() { super(arguments.length); this.a = arguments[1]; } })(1, 2).a);
run("default parameter", () => new (class extends Base { constructor(v = 9) { super(v); } })().v);
run("rest parameter", () => new (class extends Base { constructor(...r) { super(r.length); } })(1, 2, 3).v);
run("new.target", () => {
  class C extends Base { constructor() { super(new.target === C); } }
  class D extends C {}
  return new C().v + " " + new D().v;
});
run("arrow this", () => new (class extends Base { constructor() { var f = () => this.v; super(11); log.push(f()); } })().v);
run("arrow super()", () => new (class extends Base { constructor() { var f = () => super(12); f(); log.push(this.v); } })().v);
run("eval this", () => new (class extends Base { constructor() { super(13); log.push(eval("this.v")); } })().v);
run("three levels", () => {
  class B extends Base { constructor(v) { super(v + 1); log.push("B"); } }
  class C extends B { constructor(v) { super(v + 1); log.push("C"); } }
  var c = new C(0);
  return c.v + " " + (c instanceof C) + " " + (Object.getPrototypeOf(c) === C.prototype);
});
run("three levels with fields", () => {
  class B extends Base { b = this.v; constructor(v) { super(v); } }
  class C extends B { c = this.b + 1; constructor(v) { super(v); this.d = this.c + 1; } }
  return JSON.stringify(new C(1));
});
run("over a default constructor", () => {
  class B extends Base { b = 2; }
  class C extends B { c = 3; constructor() { super(1); } }
  return JSON.stringify(new C());
});
run("default over a derived one", () => {
  class B extends Base { constructor() { super(14); } }
  class C extends B { c = this.v; }
  return JSON.stringify(new C());
});
run("of a constructor function", () => new (class extends Plain { constructor() { super(15); this.q = this.p; } })().q);
run("of Array", () => {
  class A extends Array { constructor() { super(3); this.fill(1); } }
  var a = new A();
  return a.length + " " + (a instanceof A) + " " + Array.isArray(a);
});
run("of Error", () => new (class extends Error { constructor() { super("msg"); } })().message);
run("Reflect.construct", () => {
  class C extends Base { constructor() { super(16); } }
  function F() {}
  F.prototype = { marker: "F" };
  var o = Reflect.construct(C, [], F);
  return o.v + " " + o.marker;
});
run("called without new", () => (class extends Base { constructor() { super(); } })());
run("many instances", () => {
  class C extends Base { f = [this.v]; constructor(v) { var junk = []; for (var i = 0; i < 50; i++) junk.push({ i }); super(v); } }
  var sum = 0;
  for (var i = 0; i < 3000; i++) sum += new C(i).f[0];
  log = [log.length];
  return sum;
});
run("private fields of a derived class", () => {
  class C extends Base {
    #x = this.v;
    #y;
    constructor(v) { super(v); this.#y = v * 2; }
    #sum() { return this.#x + this.#y; }
    sum() { return this.#sum(); }
  }
  var s = 0;
  for (var i = 0; i < 100; i++) s += new C(i).sum();
  log = [log.length];
  return s;
});

// Private member reads and writes through the same code on objects of the same shape: the names
// of each evaluation of a class body are its own, a field is there only once initialised, and an
// outer name of the same description is another name.
run("private names per evaluation", () => {
  function make() {
    return class { #x = 1; static read(o) { return o.#x; } static write(o, v) { o.#x = v; } };
  }
  var A = make(), B = make();
  var a = new A(), b = new B();
  log.push(A.read(a), B.read(b));
  A.write(a, 2);
  log.push(A.read(a));
  try { A.read(b); } catch (e) { log.push("read " + e.constructor.name); }
  try { A.write(b, 3); } catch (e) { log.push("write " + e.constructor.name); }
  return B.read(b);
});
run("private field before its initialiser", () => {
  class C {
    a = C.peek(this);
    #y = 5;
    static peek(o) { try { return o.#y; } catch (e) { return e.constructor.name; } }
    static poke(o) { try { o.#y = 6; return "set"; } catch (e) { return e.constructor.name; } }
    b = C.poke(this);
  }
  var first = new C();
  log.push(first.a, first.b, C.peek(first));
  var second = new C();
  log.push(second.a, second.b, C.peek(second));
  return C.peek(new C());
});
run("private method read and call", () => {
  class C {
    #v = 3;
    #m() { return this.#v; }
    static get(o) { return o.#m; }
    static call(o) { return o.#m(); }
    static set(o) { o.#m = 1; }
  }
  var c = new C();
  log.push(typeof C.get(c), C.call(c), C.call(c));
  try { C.set(c); } catch (e) { log.push(e.constructor.name); }
  try { C.call({}); } catch (e) { log.push(e.constructor.name); }
  return C.get(c) === C.get(new C());
});
run("shadowed private name", () => {
  class Outer {
    #x = "outer";
    static inner(o) {
      class Inner { #x = "inner"; static read(p) { return p.#x; } }
      var r = [Inner.read(new Inner())];
      try { Inner.read(o); } catch (e) { r.push(e.constructor.name); }
      return r.join(" ");
    }
    static read(o) { return o.#x; }
  }
  var o = new Outer();
  log.push(Outer.read(o), Outer.inner(o), Outer.inner(o));
  return Outer.read(o);
});
run("private accessors", () => {
  class C {
    #n = 0;
    get #v() { return this.#n; }
    set #v(x) { this.#n = x; }
    static bump(o) { var x = 1; o.#v = x; return o.#v; }
  }
  var c = new C();
  return C.bump(c) + C.bump(c);
});

// Fields with constant initialisers of a derived class, defined in order on whatever the super
// constructor returned.
class Returns { constructor(o) { return o; } }
run("constant fields", () => JSON.stringify(new (class extends Base { a = 1; b = "two"; c; d = null; constructor() { super(0); } })()));
run("a field named twice", () => JSON.stringify(new (class extends Base { a = 1; a = 2; constructor() { super(0); } })()));
run("index and computed keys between", () => {
  var k = "k";
  return JSON.stringify(new (class extends Base { a = 1; 0 = "zero"; b = 2; [k] = 3; c = 4; constructor() { super(0); } })());
});
run("constant then computed values", () => JSON.stringify(new (class extends Base { a = 1; b = this.a + 1; c = 3; constructor() { super(0); } })()));
run("on a proxy", () => {
  var p = new Proxy({}, { defineProperty(t, k, d) { log.push("define " + String(k) + "=" + d.value); return Reflect.defineProperty(t, k, d); } });
  var o = new (class extends Returns { a = 1; b = 2; constructor() { super(p); } })();
  return o === p;
});
run("on a non-extensible object", () => {
  var target = Object.preventExtensions({ b: 0 });
  try { new (class extends Returns { b = 1; a = 2; constructor() { super(target); } })(); } catch (e) { log.push(e.constructor.name); }
  return JSON.stringify(target);
});
run("over a non-configurable property", () => {
  var target = {};
  Object.defineProperty(target, "b", { value: 0, writable: true, enumerable: true });
  try { new (class extends Returns { a = 1; b = 2; c = 3; constructor() { super(target); } })(); } catch (e) { log.push(e.constructor.name); }
  return JSON.stringify(target);
});
run("over an accessor on the prototype", () => {
  var proto = { set a(v) { log.push("setter"); } };
  var o = new (class extends Returns { a = 1; constructor() { super(Object.create(proto)); } })();
  return Object.getOwnPropertyNames(o).join() + " " + o.a;
});
run("one class, many shapes", () => {
  class C extends Returns { a = 1; b = 2; constructor(o) { super(o); } }
  var out = [];
  for (var o of [{}, { b: 0 }, { x: 1 }, [], {}]) out.push(JSON.stringify(new C(o)));
  return out.join(" ");
});

// The same through default constructors, base-most class first.
run("default constructors, constant fields", () => {
  class A { a = 1; b = 2; }
  class B extends A { c = 3; }
  class C extends B { d = 4; }
  return JSON.stringify(new A()) + " " + JSON.stringify(new B()) + " " + JSON.stringify(new C());
});
run("default constructors, names again", () => {
  class A { a = 1; b = 2; }
  class B extends A { b = 3; a = 4; e = 5; }
  class C extends B { a = 6; }
  return JSON.stringify(new C()) + " " + Object.keys(new C()).join();
});
run("default constructors, mixed initialisers", () => {
  var k = "k";
  class A { a = 1; 1 = "one"; b = this.a + 1; }
  class B extends A { [k] = 2; c = 3; f = () => this.c; }
  class C extends B { d = super.constructor.name; e = 5; }
  var c = new C();
  return JSON.stringify(c) + " " + c.f();
});
run("default constructors over a prototype setter", () => {
  class A { }
  Object.defineProperty(A.prototype, "a", { set(v) { log.push("setter " + v); }, configurable: true });
  class B extends A { a = 1; b = 2; }
  var b = new B();
  return Object.getOwnPropertyNames(b).join() + " " + b.a;
});
