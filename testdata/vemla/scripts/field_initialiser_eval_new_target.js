// A direct eval in a class field initialiser sees new.target undefined and may not name
// arguments, whichever way the class runs its initialisers: a base class with a constructor
// (the initialisers compiled into the constructor's body), without one, derived classes, static
// fields; in arrow functions of the initialiser, and nested evals. The constructor
// body's own evals keep the constructor's new.target, also when the same text is evaluated often.
function show(v) { return typeof v === "function" ? "function " + v.name : String(v); }
class A {
  a = eval("new.target");
  b = (() => eval("new.target"))();
  c = (() => () => eval("typeof new.target"))()();
  d = eval("eval('new.target')");
  f = eval("(() => new.target)()");
  g = () => eval("new.target");
  constructor(p) { this.nt = eval("new.target"); this.later = this.g(); this.p = p; }
}
var a;
for (var i = 0; i < 4; i++) a = new A(i);
print("base with constructor", a.a, a.b, a.c, a.d, a.f, a.later, show(a.nt), a.p);
class B extends A {
  h = eval("new.target");
  k = (() => eval("new.target"))();
  constructor() { super(9); this.bt = eval("new.target"); }
}
var b;
for (var i = 0; i < 4; i++) b = new B();
print("derived with constructor", b.a, b.b, b.h, b.k, show(b.nt), show(b.bt), b.p);
class C { a = eval("new.target"); b = (() => eval("new.target"))(); }
class D extends C { h = eval("new.target"); }
var d = new D();
print("no constructor", d.a, d.b, d.h);
class S { static a = eval("new.target"); static b = (() => eval("new.target"))(); static { this.c = eval("new.target"); } }
print("static", S.a, S.b, S.c);
// A plain function in an initialiser keeps its own new.target and arguments.
class F {
  a = eval("(function () { return new.target; })")();
  b = new (eval("(function G() { this.t = show(new.target); })"))().t;
  c = function () { return eval("arguments.length"); }(1, 2, 3);
  constructor() {}
}
var f = new F();
print("nested function", f.a, f.b, f.c);
// super property access through eval in an initialiser compiled into the constructor.
class R { a = eval("super.constructor === Object"); constructor() {} }
print("super", new R().a);
// arguments in such an eval is a SyntaxError, directly or in an arrow; new.target is not.
var forms = [
  ["base with constructor", function () { class X { x = eval("arguments"); constructor() {} } return new X().x; }],
  ["arrow in base with constructor", function () { class X { x = (() => eval("arguments"))(); constructor() {} } return new X().x; }],
  ["nested eval", function () { class X { x = eval("eval('arguments')"); constructor() {} } return new X().x; }],
  ["no constructor", function () { class X { x = eval("arguments"); } return new X().x; }],
  ["derived", function () { class X extends Object { x = eval("arguments"); constructor() { super(); } } return new X().x; }],
  ["static", function () { class X { static x = eval("arguments"); } return X.x; }],
  ["new.target", function () { class X { x = eval("new.target"); constructor() {} } return new X().x; }],
];
for (var [name, run] of forms) {
  try { print(name, run()); } catch (e) { print(name, e.constructor.name); }
}
// The constructor body's eval of the same text after the initialiser's still sees new.target.
class T { a = eval("typeof new.target"); constructor() { this.b = eval("typeof new.target"); } }
var t;
for (var i = 0; i < 4; i++) t = new T();
print("same text", t.a, t.b);
