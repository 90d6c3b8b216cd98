// Getters, setters and super constructors called on inline frames: where the value lands for
// every form of property read, the this value, errors thrown through the frames, the context
// limit and the this-binding rules of super calls. Every case runs with every tier on, with the
// caches and sites off, and with the inline calls off too (the generic calls must agree).

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/family_test_support.h"

namespace vemla::bytecode {
namespace {

using family_test::Case;

TEST(AccessorCalls, GetterValueLandsWhereTheReadPutsIt) {
  const Case cases[] = {
      // result register, value stack, this-and-value (a call), reference kept for a store.
      {"var o = { k: 2, get v() { return this.k; } }; o.v * 10 + o.v", "22"},
      {"var o = { k: 2, get v() { return this.k; } }; var a = [o.v, o.v, 3]; a[0] + a[1] + a[2]", "7"},
      {"var o = { k: 5, get m() { var self = this; return function () { return this === self; }; } }; o.m()", "true"},
      {"var o = { k: 1, get v() { return this.k; }, set v(x) { this.k = x * 2; } }; o.v += 3; o.k", "8"},
      {"var o = { k: 1, get v() { return this.k; }, set v(x) { this.k = x * 2; } }; var r = o.v++; r + ':' + o.k", "\"1:4\""},
      {"var o = { k: 1, get v() { return this.k; }, set v(x) { this.k = x * 2; } }; o['v'] += 1; o.k", "4"},
      {"var o = { get v() { return 'g'; } }; function f(a, b) { return a + b; } f(o.v, o.v)", "\"gg\""},
      // An inherited class getter read in a loop: the cache and the memo of the getter answer.
      {"class A { constructor() { this.k = 2; } get v() { return this.k; } } var a = new A(); var s = 0; "
       "for (var i = 0; i < 100; i++) s += a.v; s",
       "200"},
      // A getter without parameters sees no arguments; one that reads them binds from a list.
      {"var o = { get v() { return arguments.length; } }; o.v", "0"},
  };
  ALL_TIERS_TABLE(cases);
}

TEST(AccessorCalls, ThisValue) {
  const Case cases[] = {
      {"var o = {}; Object.defineProperty(o, 'v', { get: function () { return this === o; } }); o.v", "true"},
      {"var o = {}; Object.defineProperty(o, 'v', { get: function () { 'use strict'; return typeof this; } }); o.v", "\"object\""},
      {"var p = { get v() { return this.k; } }; var o = Object.create(p); o.k = 'own'; o.v", "\"own\""},
      // Primitive bases: a sloppy getter sees the wrapper, a strict one the primitive.
      {"Object.defineProperty(String.prototype, 'me', { get: function () { return typeof this; } }); 'x'.me", "\"object\""},
      {"Object.defineProperty(String.prototype, 'me', { get: function () { 'use strict'; return typeof this; } }); 'x'.me",
       "\"string\""},
      {"var g = this; var o = {}; Object.defineProperty(o, 'v', { get: () => this === g }); o.v", "true"},
  };
  ALL_TIERS_TABLE(cases);
}

TEST(AccessorCalls, SetterDropsItsValue) {
  const Case cases[] = {
      {"var o = { set v(x) { this.k = x; return 99; } }; var r = (o.v = 5); r + ':' + o.k", "\"5:5\""},
      {"var o = { set v(x) { this.k = x + 1; } }; var r = o.v = o.w = 7; r + ':' + o.k + ':' + o.w", "\"7:8:7\""},
      {"class A { set v(x) { this.k = x * 3; } } var a = new A(); a.v = 2; a.k", "6"},
      // A store whose setter is missing: sloppy code ignores it, strict code throws.
      {"var o = { get v() { return 1; } }; o.v = 2; o.v", "1"},
      {"(function () { 'use strict'; var o = { get v() { return 1; } }; try { o.v = 2; } catch (e) { return e.name; } })()",
       "\"TypeError\""},
  };
  ALL_TIERS_TABLE(cases);
}

TEST(AccessorCalls, ErrorsUnwindThroughTheFrames) {
  const Case cases[] = {
      {"var o = { get v() { throw new RangeError('get'); } }; try { o.v; } catch (e) { e.message }", "\"get\""},
      {"var o = { set v(x) { throw x + 1; } }; try { o.v = 1; } catch (e) { e }", "2"},
      {"var o = { get v() { throw 3; } }; var a = []; try { a[0] = o.v; } catch (e) { a.length + ':' + e }", "\"0:3\""},
      {"var o = { get v() { return null.x; } }; function f() { return o.v; } try { f(); } catch (e) { e.name }",
       "\"TypeError\""},
      {"var o = { get v() { throw 1; } }; o.v", "Uncaught 1"},
      // Endless recursion through a getter or a setter stops at the context limit; the engine is
      // usable afterwards.
      {"var o = { get r() { return this.r; } }; var m; try { o.r; } catch (e) { m = e.name + ': ' + e.message; } "
       "var p = { get v() { return 4; } }; m + ':' + p.v",
       "\"RangeError: Maximum call stack size exceeded:4\""},
      {"var o = { set r(x) { this.r = x; } }; try { o.r = 1; } catch (e) { e.message }", "\"Maximum call stack size exceeded\""},
  };
  ALL_TIERS_TABLE(cases);
}

TEST(AccessorCalls, GeneratorsAroundAccessors) {
  const Case cases[] = {
      {"var o = { k: 1, get v() { return this.k; }, set v(x) { this.k = x; } }; "
       "function* g() { yield o.v; o.v = 5; yield o.v; } var it = g(); var a = it.next().value; a + ':' + it.next().value",
       "\"1:5\""},
      // Generator getters are not called inline: the generic call makes the generator object.
      {"var o = {}; Object.defineProperty(o, 'v', { get: function* () { yield 1; } }); o.v.next().value", "1"},
  };
  ALL_TIERS_TABLE(cases);
}

TEST(SuperCalls, ThisBindingRules) {
  const Case cases[] = {
      {"class A { constructor(x) { this.x = x; } } class B extends A { constructor(x) { super(x + 1); this.y = this.x * 2; } } "
       "var b = new B(1); b.x + ':' + b.y",
       "\"2:4\""},
      {"class A { } class B extends A { constructor() { super(); super(); } } new B()",
       "Uncaught ReferenceError: [[ThisBindingStatus]] is INITIALIZED"},
      {"class A { } class B extends A { constructor() { this.b = 1; super(); } } new B()",
       "Uncaught ReferenceError: Uninitialized this binding"},
      {"class A { } class B extends A { constructor() { } } new B()", "Uncaught ReferenceError: Uninitialized this binding"},
      {"class A { } class B extends A { constructor() { super(); return 1; } } new B()",
       "Uncaught TypeError: derived class constructor returned invalid value 1"},
      // A base constructor's object result becomes the derived constructor's this.
      {"class A { constructor() { return { z: 1 }; } } class B extends A { constructor() { super(); this.w = 2; } } "
       "var b = new B(); b.z + ':' + b.w + ':' + (b instanceof B)",
       "\"1:2:false\""},
      {"class A { constructor() { this.a = 1; return 5; } } class B extends A { constructor() { super(); } } new B().a", "1"},
      // The fields of the derived class are initialised once, after the first super() returned.
      {"var n = 0; class A { } class B extends A { f = ++n; constructor() { super(); try { super(); } catch (e) {} } } "
       "var b = new B(); b.f + ':' + n",
       "\"1:1\""},
      {"class A { constructor() { this.nt = new.target; } } class B extends A { constructor() { super(); } } var b = new B(); "
       "(b.nt === B) + ':' + (Object.getPrototypeOf(b) === B.prototype)",
       "\"true:true\""},
      {"class A { constructor() { throw new TypeError('base'); } } class B extends A { constructor() { try { super(); } "
       "catch (e) { return { e: e.message }; } } } new B().e",
       "\"base\""},
      {"class A { } class B extends A { constructor() { super(); } } Object.setPrototypeOf(B, null); new B()",
       "Uncaught TypeError: 'null' is not a constructor."},
      {"class A { constructor() { this.a = 1; } } class B extends A { constructor() { var f = () => super(); f(); } } new B().a",
       "1"},
      {"function F(x) { this.x = x; } class B extends F { constructor() { super(4); } } new B().x", "4"},
      {"class A { } class B extends A { constructor() { super(); } } class D { } "
       "Object.getPrototypeOf(Reflect.construct(B, [], D)) === D.prototype",
       "true"},
      // super() recursing without end stops at the context limit.
      {"class A { constructor() { new B(); } } class B extends A { constructor() { super(); } } "
       "try { new B(); } catch (e) { e.message }",
       "\"Maximum call stack size exceeded\""},
  };
  ALL_TIERS_TABLE(cases);
}

// Script entered from native code in the middle of a run (valueOf from an operator, getters from
// Object.assign, a generator stepped by for-of) shares the countdown between polls: it does not
// poll the host at every entry, nor does it skip polls.
TEST(AccessorCalls, EntriesFromNativeCodeShareThePollBudget) {
  struct Row {
    const char* source;
    const char* answer;
  };
  const Row rows[] = {
      {"var n = { valueOf: function () { return 1; } }; var s = 0; for (var i = 0; i < 10000; i++) s += n * 1; s",
       "10000"},
      {"var src = {}; Object.defineProperty(src, 'a', { get: function () { return 1; }, enumerable: true }); "
       "var t = {}; for (var i = 0; i < 10000; i++) Object.assign(t, src); t.a",
       "1"},
  };
  for (const Row& row : rows) {
    testing::Harness h;
    const uint64_t before = h.polls();
    EXPECT_EQ(h.run(row.source), row.answer) << row.source;
    const uint64_t polls = h.polls() - before;
    // 10,000 entries: one poll each before; now about one per 2048 bytes of work and entries.
    EXPECT_LT(polls, 1000u) << row.source;
    EXPECT_GT(polls, 10u) << row.source;
  }
}

// Plain `new` of a constructor whose body only stores into this makes its objects on the last
// one's layout while nothing changed: each row builds a few such objects first, then changes
// what the next construction must see.
#define SIX_MADE                                                                                          \
  "function P(x, y) { this.x = x; this.y = y; this.z = 0; } var a = []; "                              \
  "for (var i = 0; i < 6; i++) a.push(new P(i, i + 1)); "
TEST(AccessorCalls, ConstructionsAfterAChangeSeeIt) {
  const Case cases[] = {
      // The constructor's "prototype" replaced by another object, or by a primitive.
      {SIX_MADE "P.prototype = { k: 1 }; var b = new P(1, 2); "
       "b.k + ':' + (Object.getPrototypeOf(b) === P.prototype) + ':' + (a[5].k === undefined) + ':' + b.y",
       "\"1:true:true:2\""},
      {SIX_MADE "P.prototype = 5; var b = new P(1, 2); (Object.getPrototypeOf(b) === Object.prototype) + ':' + b.x", "\"true:1\""},
      {SIX_MADE "P.prototype = { k: 1 }; new P(0, 0); P.prototype = { k: 2 }; new P(0, 0).k", "2"},
      // Keys added to the constructor move its "prototype" slot's neighbours, not its value.
      {SIX_MADE "P.w = 1; P.v = 2; var q = P.prototype; var b = new P(1, 2); (Object.getPrototypeOf(b) === q) + ':' + b.z",
       "\"true:0\""},
      // A setter or a read-only property for a stored key on the prototype chain.
      {SIX_MADE "Object.defineProperty(P.prototype, 'y', { set: function (v) { this.s = v * 10; } }); var b = new P(1, 2); "
       "b.hasOwnProperty('y') + ':' + b.s + ':' + a[5].y",
       "\"false:20:6\""},
      {SIX_MADE "Object.defineProperty(Object.prototype, 'z', { set: function (v) { this.t = 'set'; }, configurable: true }); "
       "var b = new P(1, 2); var r = b.hasOwnProperty('z') + ':' + b.t; delete Object.prototype.z; r",
       "\"false:set\""},
      {SIX_MADE "Object.defineProperty(P.prototype, 'x', { value: 7, writable: false }); var b = new P(1, 2); "
       "b.hasOwnProperty('x') + ':' + b.x",
       "\"false:7\""},
      // Another new target, a bound constructor, a derived class; a proxy as the prototype.
      {SIX_MADE "function Q() {} var b = Reflect.construct(P, [1, 2], Q); (Object.getPrototypeOf(b) === Q.prototype) + ':' + b.y",
       "\"true:2\""},
      {SIX_MADE "var B = P.bind(null, 3); var b = new B(4); (b instanceof P) + ':' + b.x + ':' + b.y", "\"true:3:4\""},
      {SIX_MADE "var log = []; P.prototype = new Proxy({}, { set: function (t, k) { log.push(k); return true; } }); "
       "var b = new P(1, 2); log.join() + ':' + b.hasOwnProperty('x')",
       "\"x,y,z:false\""},
      {SIX_MADE "class D extends P { constructor() { super(7, 8); } } var b = new D(); var c = new P(1, 2); "
       "(Object.getPrototypeOf(b) === D.prototype) + ':' + b.y + ':' + (Object.getPrototypeOf(c) === P.prototype)",
       "\"true:8:true\""},
      // Missing arguments are undefined; the objects stay apart.
      {SIX_MADE "var b = new P(1); var c = new P(2, 3); b.y + ':' + c.y + ':' + a[0].y + ':' + (b !== c)", "\"undefined:3:1:true\""},
  };
  ALL_TIERS_TABLE(cases);
}
#undef SIX_MADE

}  // namespace
}  // namespace vemla::bytecode
