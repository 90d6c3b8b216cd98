// Classes with explicit constructors and private names through the harness.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/family_test_support.h"

namespace vemla::bytecode {
namespace {

using family_test::Case;

// A case as a function body: the declarations, then the value returned (class declarations are
// bindings of the function's scope).
#define IN_FUNCTION(decls, expr) "(function () { " decls " return " expr "; })()"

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
  };
  FAMILY_TABLE(cases);
}

}  // namespace
}  // namespace vemla::bytecode
