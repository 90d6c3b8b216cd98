// new.target in class field initialisers is undefined, directly and in their arrow functions,
// whichever way the class runs them: a base class with a constructor (the initialisers compiled
// into it), without one, a derived class with and without one, static fields and blocks; a plain
// function inside an initialiser and the constructor body itself keep their own new.target.
class S { static x = typeof new.target; static y = (() => typeof new.target)(); static { this.z = typeof new.target; } }
print("static", S.x, S.y, S.z);
class T { a = typeof new.target; b = (() => typeof new.target)(); c = function () { return typeof new.target; }(); d = new (function () { this.t = typeof new.target; })().t; }
var t = new T();
print("base", t.a, t.b, t.c, t.d);
class U {
  a = typeof new.target;
  b = (() => () => typeof new.target)()();
  c = function () { return typeof new.target; }();
  d = new (function () { this.t = typeof new.target; })().t;
  constructor(p) { this.nt = typeof new.target; this.arrow = (() => new.target === U)(); this.p = p; }
}
var u;
for (var i = 0; i < 5; i++) u = new U(i);
print("base with constructor", u.a, u.b, u.c, u.d, u.nt, u.arrow, u.p);
class V extends U { e = typeof new.target; f = (() => typeof new.target)(); constructor() { super(1); this.vt = new.target === V; } }
var v = new V();
print("derived", v.a, v.b, v.e, v.f, v.nt, v.vt);
class W extends U { g = typeof new.target; }
var w = new W();
print("derived default", w.a, w.g, w.nt);
