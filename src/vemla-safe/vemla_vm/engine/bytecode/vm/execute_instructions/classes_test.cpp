// Classes through the harness: constructors (explicit and default), private names, super calls and
// super properties, fields, static blocks and the scopes of parameter expressions.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/family_test_support.h"

namespace vemla::bytecode {
namespace {

using family_test::Case;

TEST(Classes, ConstructorsAndMethods) {
  const Case cases[] = {
      {IN_FUNCTION("class A { constructor(x) { this.x = x; } get twice() { return this.x * 2; } m() { return this.x + 1; } } "
                   "var a = new A(3);",
                   "a.m() * 100 + a.twice"),
       "406"},
      {IN_FUNCTION("class A { constructor() {} }", "A.name + ':' + (A.prototype.constructor === A) + ':' + typeof A"),
       "\"A:true:function\""},
      {IN_FUNCTION("var C = class { constructor() {} };", "C.name"), "\"C\""},
      {IN_FUNCTION("class A { constructor() {} static s() { return 5; } }", "A.s()"), "5"},
      {IN_FUNCTION("class A { constructor() {} } var r; try { A(); } catch (e) { r = e instanceof TypeError; }", "r"), "true"},
      {IN_FUNCTION("class A { constructor() {} }", "Reflect.getOwnPropertyDescriptor(A, 'prototype').writable"), "false"},
  };
  FAMILY_TABLE(cases);
}

TEST(Classes, PrivateNames) {
  const Case cases[] = {
      {IN_FUNCTION("class A { #x = 1; constructor() {} get() { return this.#x; } set(v) { this.#x = v; } } "
                   "var a = new A(); a.set(a.get() + 41);",
                   "a.get()"),
       "42"},
      {IN_FUNCTION("class A { #x; constructor() {} static has(o) { return #x in o; } }", "A.has(new A()) + ':' + A.has({})"),
       "\"true:false\""},
      {IN_FUNCTION("class A { #x; constructor() {} static has(o) { return #x in o; } } var r; try { A.has(undefined); } "
                   "catch (e) { r = e.message; }",
                   "r"),
       "\"right-hand side of 'in' should be an object, got undefined.\""},
      {IN_FUNCTION("class A { #m() { return 7; } constructor() {} call() { return this.#m(); } }", "new A().call()"), "7"},
      {IN_FUNCTION("class A { get #g() { return this.v; } set #g(v) { this.v = v * 2; } constructor() {} "
                   "run() { this.#g = 4; return this.#g; } }",
                   "new A().run()"),
       "8"},
      {IN_FUNCTION("class A { #x = 1; constructor() {} static read(o) { return o.#x; } } var r; try { A.read({}); } "
                   "catch (e) { r = e instanceof TypeError; }",
                   "r"),
       "true"},
      // Two evaluations of one class body: disjoint names.
      {IN_FUNCTION("function mk() { return class { #p; constructor() {} static has(o) { return #p in o; } }; } "
                   "var A = mk(), B = mk();",
                   "A.has(new A()) + ':' + A.has(new B())"),
       "\"true:false\""},
      // Nested classes: an inner body sees the outer class's names.
      {IN_FUNCTION("class O { #o = 5; constructor() {} peek() { class I { constructor() {} static read(x) { return x.#o; } } "
                   "return I.read(this); } }",
                   "new O().peek()"),
       "5"},
      // The class's private environment survives a catch inside its methods.
      {IN_FUNCTION("class A { #x = 2; constructor() {} f() { try { throw 1; } catch (e) { return this.#x; } } }", "new A().f()"),
       "2"},
      // Global var sites before and after instances get private elements, and after the global
      // object itself gets some through a base constructor's returned object.
      {"var s = 0; class P { #x; constructor(x) { this.#x = x; } get() { return this.#x; } } "
       "class Base { constructor(o) { return o; } } "
       "class Stamp extends Base { #y = 7; #m() { return 1; } static get(o) { return o.#y + o.#m(); } } "
       "for (var i = 0; i < 3; i++) s += new P(i).get(); new Stamp(globalThis); "
       "for (var j = 0; j < 3; j++) s += j + Stamp.get(globalThis); var late = 5; s * 100 + late",
       "3005"},
  };
  FAMILY_TABLE(cases);
}

TEST(Classes, SuperCallsAndProperties) {
  const Case cases[] = {
      {IN_FUNCTION("class A { constructor(x) { this.x = x; } m() { return 'A' + this.x; } static s() { return 'sA'; } } "
                   "class B extends A { constructor(x) { super(x * 2); this.y = 1; } m() { return 'B' + super.m(); } "
                   "static s() { return 'sB' + super.s(); } } var b = new B(3);",
                   "b.m() + ':' + b.x + b.y + ':' + B.s() + ':' + (b instanceof A)"),
       "\"BA6:61:sBsA:true\""},
      // this before super() and a second super().
      {IN_FUNCTION("class A { constructor() {} } class B extends A { constructor() { this.x = 1; super(); } } var r; "
                   "try { new B(); } catch (e) { r = e.constructor.name + ': ' + e.message; }",
                   "r"),
       "\"ReferenceError: Uninitialized this binding\""},
      {IN_FUNCTION("class A { constructor() {} } class B extends A { constructor() { super(); super(); } } var r; "
                   "try { new B(); } catch (e) { r = e instanceof ReferenceError; }",
                   "r"),
       "true"},
      // Fields of a derived class are defined once super() returns.
      {IN_FUNCTION("class A { constructor() { this.seen = this.f; } } class B extends A { f = 5; #p = 6; "
                   "constructor() { super(); this.g = this.f + this.#p; } } var b = new B();",
                   "b.seen + ':' + b.f + ':' + b.g"),
       "\"undefined:5:11\""},
      // super.x reads with this as the receiver and writes through the receiver.
      {IN_FUNCTION("var proto = { get who() { return this.name; } }; var o = { __proto__: proto, name: 'o', "
                   "read() { return super.who; }, write() { super.v = 3; return keys(this); } };",
                   "o.read() + ':' + o.write()"),
       "\"o:name,read,write,v,who\""},
      // Computed super keys.
      {IN_FUNCTION("class A { constructor() {} k() { return 'k'; } } class B extends A { constructor() { super(); } "
                   "m() { var key = 'k'; return super[key](); } }",
                   "new B().m()"),
       "\"k\""},
      // super() with spread arguments.
      {IN_FUNCTION("class A { constructor(a, b, c) { this.s = a + b + c; } } class B extends A { constructor(...r) { super(...r); } }",
                   "new B(1, 2, 3).s"),
       "6"},
      // A heritage that is not a constructor at super() time.
      {IN_FUNCTION("function P() {} class B extends P { constructor() { super(); } } Object.setPrototypeOf(B, null); var r; "
                   "try { new B(); } catch (e) { r = e instanceof TypeError; }",
                   "r"),
       "true"},
  };
  FAMILY_TABLE(cases);
}

// `new` of script constructors runs in the caller's loop: the results of [[Construct]] after the
// body (return overrides, a derived constructor's this and its errors, thrown where the caller
// catches them and the callee's own handlers never see them), new.target and the prototype read.
TEST(Classes, ConstructFrames) {
  const Case cases[] = {
      {IN_FUNCTION("function F(x) { this.x = x; } function G() { this.a = 1; return 5; } function H() { return { h: 1 }; } "
                   "function N() { return null; }",
                   "new F(2).x + ':' + new G().a + ':' + new H().h + ':' + (new N() instanceof N) + ':' + (new F(1) instanceof F)"),
       "\"2:1:1:true:true\""},
      {IN_FUNCTION("function F() { this.t = new.target === F; var g = () => this; this.same = g() === this; } var f = new F();",
                   "f.t + ':' + f.same + ':' + (function () { return new.target; })()"),
       "\"true:true:undefined\""},
      // A prototype that is no object gives %Object.prototype%; a replaced one is read anew.
      {IN_FUNCTION("function F() {} F.prototype = 3; var a = new F(); F.prototype = { k: 9 }; var b = new F();",
                   "(Object.getPrototypeOf(a) === Object.prototype) + ':' + b.k"),
       "\"true:9\""},
      {IN_FUNCTION("class A { constructor() { return 1; } } class B extends A { constructor() { super(); this.b = 2; } }",
                   "(new A() instanceof A) + ':' + new B().b"),
       "\"true:2\""},
      {IN_FUNCTION("class A {} class B extends A { constructor() { return { o: 1 }; } } "
                   "class C extends A { constructor() { try { return 7; } catch (e) { return { caught: 1 }; } } } "
                   "var r; try { new C(); } catch (e) { r = e.constructor.name + ': ' + e.message; }",
                   "new B().o + ':' + r"),
       "\"1:TypeError: derived class constructor returned invalid value 7\""},
      {IN_FUNCTION("class A {} class B extends A { constructor() { try { return; } finally { this.seen = 1; } } } var r; "
                   "try { new B(); } catch (e) { r = e.constructor.name; }",
                   "r"),
       "\"ReferenceError\""},
      {IN_FUNCTION("class A {} class B extends A { constructor() { try { return; } catch (e) { return {}; } } } var r; "
                   "try { new B(); } catch (e) { r = e.constructor.name + ': ' + e.message; }",
                   "r"),
       "\"ReferenceError: Uninitialized this binding\""},
      // A throw inside a constructor unwinds to the caller's handler; a class constructor called
      // without new is still refused.
      {IN_FUNCTION("function F() { throw new RangeError('f'); } class K { constructor() {} } var r = []; "
                   "try { new F(); } catch (e) { push(r, e.message); } try { K(); } catch (e) { push(r, e.constructor.name); }",
                   "join(r)"),
       "\"f,TypeError\""},
      // A deep chain of classes without constructors: each default constructor constructs its
      // parent natively, so the chain stops at the stack budget with a RangeError, not a crash.
      {IN_FUNCTION("var C = class {}; for (var i = 0; i < 12000; i++) C = class extends C {}; var r; "
                   "try { new C(); r = 'made'; } catch (e) { r = e.constructor.name + ': ' + e.message; }",
                   "r + ':' + new (class extends class { a = 1; } {})().a"),
       "\"RangeError: Maximum call stack size exceeded:1\""},
      // Nested constructions and fields of base and derived classes.
      {IN_FUNCTION("class P { a = 1; #b = 2; constructor(x) { this.c = x; } sum() { return this.a + this.#b + this.c; } } "
                   "class Q extends P { d = 10; constructor(x) { super(new P(x).sum()); } } var q = new Q(4);",
                   "q.sum() + ':' + q.d"),
       "\"10:10\""},
  };
  FAMILY_TABLE(cases);
}

TEST(Classes, StaticBlocksAndFields) {
  const Case cases[] = {
      {IN_FUNCTION("var log = []; class C { static x = 1; static { push(log, this.x, this === C); } static y = this.x + 1; "
                   "constructor() {} }",
                   "join(log) + ':' + C.y"),
       "\"1,true:2\""},
      // Static blocks have their own var scope; new.target is undefined there.
      {IN_FUNCTION("var x = 'outer'; class C { static { var x = 'inner'; this.t = typeof new.target; } constructor() {} }",
                   "x + ':' + C.t"),
       "\"outer:undefined\""},
      {IN_FUNCTION("class C { static #count = 2; static { C.read = () => C.#count; } constructor() {} }", "C.read()"), "2"},
      // A throw inside a static block leaves the class binding uninitialised and is catchable.
      {IN_FUNCTION("var r; try { class C { static { throw 'sb'; } constructor() {} } } catch (e) { r = e; }", "r"), "\"sb\""},
  };
  FAMILY_TABLE(cases);
}

TEST(Classes, ParameterExpressionScopes) {
  const Case cases[] = {
      {IN_FUNCTION("function f(a = 1, b = () => a) { var a; var c = 3; return join([a, b(), c]); }", "f()"), "\"1,1,3\""},
      {IN_FUNCTION("function f(a = 1) { var b = a + 1; let c = b; { let c = 0; } return c; }", "f()"), "2"},
      {IN_FUNCTION("function f(a, g = () => a) { var a = 2; return a + ':' + g(); }", "f(1)"), "\"2:1\""},
  };
  FAMILY_TABLE(cases);
}

}  // namespace
}  // namespace vemla::bytecode
