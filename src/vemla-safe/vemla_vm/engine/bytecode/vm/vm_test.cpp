// The interpreter's tables over the harness: source text in, completion or uncaught error out.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

namespace vemla::bytecode {
namespace {

using testing::run_script;

struct Case {
  const char* source;
  const char* answer;
};

void check(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) EXPECT_EQ(run_script(c->source), c->answer) << c->source;
}
#define CHECK_TABLE(cases) check(std::begin(cases), std::end(cases))

// The table again with the inline tiers, caches and sites off: both must answer the same.
void check_both_tiers(const Case* begin, const Case* end) {
  testing::HarnessOptions generic;
  generic.tiers = VmTiers{false, false, false, false};
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(run_script(c->source), c->answer) << c->source;
    EXPECT_EQ(run_script(c->source, generic), c->answer) << "tiers off: " << c->source;
  }
}
#define CHECK_TABLE_BOTH_TIERS(cases) check_both_tiers(std::begin(cases), std::end(cases))

TEST(Vm, DataMovementJumpsAndCompletion) {
  const Case cases[] = {
      {"", "undefined"},
      {"1; 2", "2"},
      {"0 || 'a'", "\"a\""},
      {"'s' || x", "\"s\""},
      {"false ?? 1", "false"},
      {"null ?? 7", "7"},
      {"1 && 0", "0"},
      {"if (0) 1; else 2", "2"},
      {"var x = 1; if (x) 3", "3"},
  };
  CHECK_TABLE(cases);
}

TEST(Vm, BinaryOperators) {
  const Case cases[] = {
      {"1 + 2", "3"},
      {"9007199254740991 + 1", "9007199254740992"},
      {"0 * -5", "-0"},
      {"7 / 2", "3.5"},
      {"-7 % 2", "-1"},
      {"2 ** 10", "1024"},
      {"1 << 31", "-2147483648"},
      {"-1 >>> 0", "4294967295"},
      {"(4294967296 + 5) | 0", "5"},
      {"'a' + 1", "\"a1\""},
      {"1 + null", "1"},
      {"'5' * '2'", "10"},
      {"7n / -2n", "-3n"},
      {"-7n % 2n", "-1n"},
      {"1n + 1", "Uncaught TypeError: The left and right-hand sides do not have the same type."},
      {"1n / 0n", "Uncaught RangeError: Division by zero"},
      {"2n ** -1n", "Uncaught RangeError: exponent must be positive"},
      {"1n >>> 0n", "Uncaught TypeError: BigInts have no unsigned right shift, use >> instead"},
      {"5n << -1n", "2n"},
      {"(-(2n ** 55n)) / -1n", "36028797018963968n"},
      {"0n ** 0n", "1n"},
      {"2n ** 4294967296n", "Uncaught RangeError: exponent over bounds"},
      {"(2n ** 1048575n) > 0n", "true"},
      {"2n ** 1048576n", "Uncaught RangeError: BigInt is too large to allocate"},
      {"(-1n) ** 4294967295n", "-1n"},
      {"(1n << 1048575n) > 0n", "true"},
      {"1n << 1048576n", "Uncaught RangeError: BigInt is too large to allocate"},
      {"0n << 4294967296n", "Uncaught RangeError: BigInt is too large to allocate"},
      {"5n >> 4294967295n", "0n"},
      {"-5n >> 4294967295n", "-1n"},
      {"2n ** 64n", "18446744073709551616n"},
      {"-(2n ** 64n) % 7n", "-2n"},
      {"~(2n ** 60n)", "-1152921504606846977n"},
  };
  CHECK_TABLE(cases);
}

TEST(Vm, RelationalEqualityAndUnary) {
  const Case cases[] = {
      {"1 < 2", "true"},
      {"NaN < 1", "false"},
      {"NaN >= 1", "false"},
      {"'10' < '9'", "true"},
      {"'10' < 9", "false"},
      {"null == undefined", "true"},
      {"1 == '1'", "true"},
      {"1 === '1'", "false"},
      {"-0 === 0", "true"},
      {"1n < 2", "true"},
      {"-(0)", "-0"},
      {"-'3'", "-3"},
      {"~5", "-6"},
      {"!''", "true"},
      {"+'0x10'", "16"},
  };
  CHECK_TABLE(cases);
}

TEST(Vm, TypeofInInstanceofDelete) {
  const Case cases[] = {
      {"typeof undeclared", "\"undefined\""},
      {"typeof null", "\"object\""},
      {"typeof 1n", "\"bigint\""},
      {"typeof Math.max", "\"function\""},
      {"undeclared", "Uncaught ReferenceError: undeclared is not defined"},
      {"'max' in Math", "true"},
      {"'nope' in Math", "false"},
      {"'a' in 1", "Uncaught TypeError: right-hand side of 'in' should be an object, got number."},
      {"1 instanceof Object", "false"},
      {"Math instanceof Object", "true"},
      {"Math instanceof 5", "Uncaught TypeError: Invalid instanceof target 5."},
      {"Math.p = 1; delete Math.p", "true"},
      {"Math.p = 1; delete Math.p; Math.p", "undefined"},
      {"delete Math.missing", "true"},
  };
  CHECK_TABLE(cases);
}

TEST(Vm, BindingsAndReferences) {
  const Case cases[] = {
      {"x = 1; x", "1"},
      {"'use strict'; y = 1", "Uncaught ReferenceError: Cannot assign to undeclared variable 'y'."},
      {"const c = 1; c = 2", "Uncaught TypeError: invalid assignment to const 'c'"},
      {"let z = 5; z = z * 2; z", "10"},
      {"var v = 3; v += 4; v", "7"},
      {"var i = 0; i++; i++; i", "2"},
      {"var i = 0; var j = i++; j", "0"},
      {"{ let a = 1; { let a = 2; } a }", "1"},
      {"var o = Math; o.k = 1; o['k'] += 2; o.k", "3"},
      {"Math.k2 = 1; Math.k2++; Math.k2", "2"},
      {"undefined.p", "Uncaught TypeError: Cannot read property 'p' of undefined."},
      {"var n = null; n.p = 1", "Uncaught TypeError: Argument cannot be converted into an object"},
      {"Math.q = 0; with (Math) { q = 1 } Math.q", "1"},
      {"'abc'.length", "3"},
  };
  CHECK_TABLE(cases);
}

TEST(Vm, LoopsSwitchAndCalls) {
  const Case cases[] = {
      {"var s = 0; for (let i = 0; i < 10; i++) s += i; s", "45"},
      {"var s = 0; for (var i = 10; i > 0; i--) s += i; s", "55"},
      {"var n = 0; while (n < 100) n = n + 3; n", "102"},
      {"var k = 0; do { k++ } while (k < 5); k", "5"},
      {"var r; switch (2) { case 1: r = 'a'; break; case 2: r = 'b'; break; default: r = 'c' } r", "\"b\""},
      {"var r; switch ('2') { case 2: r = 'num'; break; default: r = 'other' } r", "\"other\""},
      {"var r; switch (-0) { case 0: r = 'zero'; break; default: r = 'other' } r", "\"zero\""},
      // Calls reach native built-ins, directly and through an ordinary call.
      {"Math.max(1, 5, 3)", "5"},
      {"Math.max.call(null, 1, '7', 3)", "7"},
      {"var u; u()", "Uncaught TypeError: not a function"},
      {"new 5", "Uncaught TypeError: '5' is not a constructor."},
  };
  CHECK_TABLE(cases);
}

// Loops in function bodies keep no loop value and push no exception target per entry: a throw
// from any depth of loops reaches the handlers around them with the operands below it intact,
// labelled jumps cross them, generators resume in them, and scripts keep their loop values.
TEST(Vm, LoopsWithoutCompletionValues) {
  const Case cases[] = {
      {"function f() { var r = []; for (var i = 0; i < 3; i++) { try { for (var j = 0; ; j++) { if (j == i) throw j; } }"
       " catch (e) { r.push(e + i); } } return r.join(); } f()",
       "\"0,2,4\""},
      {"function g(n) { while (true) { if (n) throw n; } }"
       " function f() { var t = 0; for (var i = 1; i <= 3; i++) { try { t = t + 10 * g(i); } catch (e) { t = t + e; } }"
       " return t; } f()",
       "6"},
      {"function f() { var s = 0; for (var i = 0; i < 4; i++) s = s + (function () { try { do { throw 1; } while (1); }"
       " catch (e) { return e; } })(); return s; } f()",
       "4"},
      {"function f() { var c = 0; outer: for (var i = 0; i < 5; i++) { for (var j = 0; j < 5; j++) {"
       " if (j == 3) continue outer; if (i == 3) break outer; c++; } } return c; } f()",
       "9"},
      {"function f() { var k = 0; do { k++; if (k == 7) break; } while (true); return k; } f()", "7"},
      {"function f(a) { for (var i = 0; i < a.length; i++) for (var j = 0; j < a.length; j++) if (a[i] + a[j] == 9)"
       " return [i, j].join(); return 'none'; } f([2, 4, 5, 7])",
       "\"0,3\""},
      {"function f() { var n = 0; for (var i = 0; i < 100000; i++) { try { for (;;) throw i; } catch (e) { n++; } }"
       " return n; } f()",
       "100000"},
      {"function* g() { for (var i = 0; ; i++) { try { yield i; } catch (e) { return 'caught ' + e + ' at ' + i; } } }"
       " var it = g(); it.next(); it.next(); it.throw('x').value",
       "\"caught x at 1\""},
      {"function f() { for (let i = 0; i < 3; i++) { try { throw i; } finally { continue; } } return 'done'; } f()",
       "\"done\""},
      {"var i = 0; while (i < 3) { i++; 'v' + i }", "\"v3\""},
      {"eval('for (var q = 0; q < 2; q++) q * 10')", "10"},
      {"function f() { return eval('do { 5; break; } while (true)'); } f()", "5"},
  };
  CHECK_TABLE_BOTH_TIERS(cases);
}

// The number tier: + - * / and comparisons on Numbers of every form (Integer, inline double, heap
// double) answer in doubles what the general path answers, the words canonical.
TEST(Vm, NumberTierOnEveryForm) {
  const Case cases[] = {
      {"0.1 + 0.2", "0.30000000000000004"},
      {"var a = 0.1, b = 3; a * b", "0.30000000000000004"},
      {"var a = 1.1; a * 10 - 1", "10"},
      {"var a = 0.5; a + a === 1", "true"},
      {"var a = 0.3; -a * 0", "-0"},
      {"var a = 1e308; a * 10", "Infinity"},
      {"var a = 0.1; (a - a) / 0", "NaN"},
      {"var a = 2.2; a / 1.1", "2"},
      {"var a = 9007199254740991.5; a + 1", "9007199254740992"},
      {"var a = 0.1, b = 0.2; [a < b, a <= 0.1, b > 0.2, a >= b, a < NaN, NaN >= a].join()",
       "\"true,true,false,false,false,false\""},
      {"var s = 0; for (var i = 0; i < 10; i++) s += 0.1; s", "0.9999999999999999"},
      {"function f() { var x = 0.7; for (var i = 0; i < 3; i++) x = x * 1.3 - 0.2; return x; } f()", "0.7398999999999998"},
  };
  CHECK_TABLE_BOTH_TIERS(cases);
}

// The this value of inline calls without a function environment: a sloppy body called with
// undefined or null reads its realm's global this (memoised at its first read, kept apart from
// its callers' and callees' memos), a primitive becomes its wrapper, strict code keeps the value.
TEST(Vm, ThisOfInlineCalls) {
  const Case cases[] = {
      {"function f() { return this; } f() === globalThis", "true"},
      {"function f() { var a = this, b = this; return a === b && a === globalThis; } f()", "true"},
      {"function f() { 'use strict'; return this; } typeof f()", "\"undefined\""},
      {"Number.prototype.m = function () { return typeof this; }; (5).m()", "\"object\""},
      {"Number.prototype.m = function () { 'use strict'; return typeof this; }; (5).m()", "\"number\""},
      {"function g() { return this; } function f() { var a = g(); return this === a && a === globalThis; } f()", "true"},
      {"function g() { return this; } var o = {m: function () { var a = g(); return this === o && a === globalThis; }}; o.m()",
       "true"},
      {"var o = {m: function () { return this; }}; function f() { var a = o.m(); return this === globalThis && a === o; } f()",
       "true"},
      {"function f() { return this; } var s = 0; for (var i = 0; i < 5; i++) if (f() === globalThis) s++; s", "5"},
      {"function f() { return this === globalThis; } [1, 2].every(function () { return f(); })", "true"},
      {"[1].map(function () { return this === globalThis; })[0]", "true"},
  };
  CHECK_TABLE(cases);
}

// Closures made inside calls the loop entered without pushing their contexts: each takes its
// maker's source text, strictness and script, its name and its pending "prototype", as one made
// with the contexts pushed (the table runs again with the inline tiers off).
TEST(Vm, ClosuresMadeInLeanCalls) {
  const Case cases[] = {
      {"function mk() { return function (a) { return a + 1; }; } var f = mk(); f(1) + ':' + f.name + ':' + f.toString()",
       "\"2::function (a) { return a + 1; }\""},
      {"function mk() { var g = function (x) { return x; }; return g; } mk().name + mk().length", "\"g1\""},
      {"function mk() { 'use strict'; return function () { return this; }; } typeof mk()()", "\"undefined\""},
      {"function mk() { return function () { return this; }; } mk()() === globalThis", "true"},
      {"function mk() { return function () { 'use strict'; return this; }; } mk()()", "undefined"},
      {"function mk() { return () => this; } var o = {m: mk}; o.m()() === o", "true"},
      {"function mk() { var f = function () {}; return f.prototype.constructor === f && Object.getPrototypeOf(f) === Function.prototype; } mk()",
       "true"},
      {"function mk() { return function () {}; } var a = mk(), b = mk(); a !== b && a.prototype !== b.prototype", "true"},
      {"function mk(n) { return n ? mk(n - 1) : function (q) { return q * 2; }; } mk(5)(21) + mk(3).toString().length", "72"},
      {"function mk() { var h = function g() { return typeof g; }; return h(); } mk()", "\"function\""},
      {"function mk() { return function () { return eval('1 + 1'); }; } mk()()", "2"},
      {"function mk() { var o = {'1': function () {}, 'x-y': function () {}}; return o['1'].name + '|' + o['x-y'].name; } mk()",
       "\"1|x-y\""},
  };
  CHECK_TABLE_BOTH_TIERS(cases);
}

// Every way out of a try statement through its finally block, in function bodies (where
// completion values are ignored and the result register may still be empty when a finally copy
// saves it) and in scripts (where the statement's completion value is kept).
// A read that misses fills its key's cache; later reads through the cache must still see every
// change of the object, its shape and its prototype chain (each source reads in a loop, so the
// later turns read through the filled cache).
TEST(Vm, PropertyReadsThroughFilledCachesFollowChanges) {
  const Case cases[] = {
      {"var o = {x: 1}, s = 0; for (var i = 0; i < 4; i++) { s += o.x; o.x = o.x + 1; } s", "10"},
      {"var p = {x: 1}, o = {__proto__: p}, s = ''; for (var i = 0; i < 3; i++) { s += o.x; if (i == 1) o.x = 9; } s",
       "\"119\""},
      {"var p = {x: 1}, o = {__proto__: p}, s = ''; for (var i = 0; i < 3; i++) { s += o.x; p.x = i + 5; } s",
       "\"156\""},
      {"var o = {}, s = ''; for (var i = 0; i < 3; i++) { s += o.y; if (i == 0) Object.prototype.y = 2; } delete Object.prototype.y; s",
       "\"undefined22\""},
      {"var o = {x: 1}, s = ''; for (var i = 0; i < 3; i++) { s += o.x; if (i == 1) delete o.x; } s", "\"11undefined\""},
      {"var o = {get x() { return 7; }}, s = 0; for (var i = 0; i < 3; i++) s += o.x; s", "21"},
      {"var a = {x: 1}, b = {y: 0, x: 2}, s = ''; for (var i = 0; i < 4; i++) s += (i & 1 ? b : a).x; s", "\"1212\""},
      {"function C() { this.n = 0; } C.prototype.m = function () { return ++this.n; };"
       "var c = new C(), s = 0; for (var i = 0; i < 3; i++) s += c.m(); C.prototype.m = function () { return 100; }; s + c.m()",
       "106"},
  };
  CHECK_TABLE_BOTH_TIERS(cases);
}

// Stores that add a property (this.x = v in constructors, o.k = v on fresh objects) go through the
// key's lookup cache: only where no object on the chain holds the key, on extensible objects, and
// a setter or read-only property put on a prototype later is obeyed.
TEST(Vm, PropertyAddsThroughCachesFollowChanges) {
  const Case cases[] = {
      {"function P(x) { this.x = x; this.y = x + 1; } var s = ''; for (var i = 0; i < 3; i++) { var p = new P(i); s += p.x + p.y; } "
       "s + Object.keys(p).join()",
       "\"135x,y\""},
      {"var log = '', s = ''; for (var i = 0; i < 4; i++) { var o = {}; o.k = i; s += o.k; if (i == 1) "
       "Object.defineProperty(Object.prototype, 'k', { set(v) { log += v; }, get() { return 'g'; }, configurable: true }); } "
       "delete Object.prototype.k; s + ':' + log",
       "\"01gg:23\""},
      {"var s = ''; for (var i = 0; i < 4; i++) { var o = {}; o.r = i; s += o.r; if (i == 1) "
       "Object.defineProperty(Object.prototype, 'r', { value: 'ro', writable: false, configurable: true }); } "
       "delete Object.prototype.r; s",
       "\"01roro\""},
      {"var s = ''; for (var i = 0; i < 3; i++) { var o = {}; if (i == 1) Object.preventExtensions(o); o.z = i; s += o.z; } s",
       "\"0undefined2\""},
      {"'use strict'; var r = ''; for (var i = 0; i < 3; i++) { var o = {}; if (i == 2) Object.freeze(o); "
       "try { o.z = i; r += o.z; } catch (e) { r += e.constructor.name; } } r",
       "\"01TypeError\""},
  };
  CHECK_TABLE_BOTH_TIERS(cases);
}

// Stores through a property reference (an assignment whose value is used, compound assignment,
// ++) write an existing own data property inline: a property made read-only, frozen or turned
// into an accessor after the cache filled is obeyed, and objects of two shapes share the site.
TEST(Vm, ReferenceStoresThroughCachesFollowChanges) {
  const Case cases[] = {
      {"var r = '', o = { p: 0 }; for (var i = 0; i < 4; i++) { var v = (o.p = i); r += v + ':' + o.p + ','; "
       "if (i == 1) Object.defineProperty(o, 'p', { writable: false }); } r",
       "\"0:0,1:1,2:1,3:1,\""},
      {"'use strict'; var r = '', o = { p: 0 }; for (var i = 0; i < 4; i++) { try { var v = (o.p = i); r += v + ':' + o.p + ','; } "
       "catch (e) { r += e.constructor.name + ','; } if (i == 1) Object.freeze(o); } r",
       "\"0:0,1:1,TypeError,TypeError,\""},
      {"function C() { this.n = 0; } C.prototype.inc = function () { this.n += 2; this.n++; return this.n; }; var c = new C(), s = ''; "
       "for (var i = 0; i < 4; i++) { s += c.inc() + ','; if (i == 1) Object.defineProperty(c, 'n', { get() { return 100; }, "
       "set(v) { s += 'set' + v + ','; } }); } s",
       "\"3,6,100,100,\""},
      {"function f() { var a = { x: 1 }, b = { y: 2, x: 3 }, s = ''; for (var i = 0; i < 6; i++) { var o = i % 2 ? a : b; "
       "s += (o.x += i) + ','; } return s + a.x + ':' + b.x; } f()",
       "\"3,2,5,5,9,10,10:9\""},
  };
  CHECK_TABLE_BOTH_TIERS(cases);
}

// `this.x` reads and method reads for a call (`o.m()`) take the key's cache at once: a property
// turned into an inherited getter, a sloppy function's global this, a primitive this, a method
// replaced on the prototype, shadowed and made a getter, and receivers of other kinds (strings,
// numbers, proxies) at the same site all answer as the general read.
TEST(Vm, ThisAndMethodReadsThroughCachesFollowChanges) {
  const Case cases[] = {
      {"function P() { this.v = 1; } P.prototype.get = function () { return this.v; }; var p = new P(), s = ''; "
       "for (var i = 0; i < 4; i++) { s += p.get(); if (i == 1) Object.defineProperty(P.prototype, 'v', "
       "{ get() { return 'g'; } }), delete p.v; } s",
       "\"11gg\""},
      {"var v = 'global'; function f() { return this.v; } var o = { v: 'own', f: f }, s = ''; "
       "for (var i = 0; i < 3; i++) s += f() + o.f() + ','; s",
       "\"globalown,globalown,globalown,\""},
      {"function f() { 'use strict'; return this.toFixed; } var s = ''; "
       "for (var i = 0; i < 3; i++) s += typeof f.call(5) + (f.call({ toFixed: 1 })) + ','; s",
       "\"function1,function1,function1,\""},
      {"var proto = { m() { return 'a'; } }, o = Object.create(proto), s = ''; for (var i = 0; i < 5; i++) { s += o.m(); "
       "if (i == 1) proto.m = function () { return 'b'; }; if (i == 2) o.m = function () { return 'c'; }; "
       "if (i == 3) Object.defineProperty(proto, 'm', { get() { return function () { return 'd'; }; } }), delete o.m; } s",
       "\"aabcd\""},
      {"var s = ''; var objs = [{ m() { return 1; } }, 'str', 7, new Proxy({ m() { return 2; } }, {})]; "
       "for (var i = 0; i < 8; i++) { var o = objs[i % 4]; s += typeof o === 'object' ? o.m() : o.toString().length; } s",
       "\"13121312\""},
  };
  CHECK_TABLE_BOTH_TIERS(cases);
}

// A method whose body is only `return this.name` answers with arguments as without them, as its
// frame would: the arguments are evaluated once (their effects kept), and a getter put on the
// prototype, a missing property, a primitive or undefined this, an arrow's this and a spread,
// call or apply call all answer as the general read.
TEST(Vm, ThisPropertyBodiesCalledWithArguments) {
  const Case cases[] = {
      {"function P() { this.v = 1; } P.prototype.get = function (a) { return this.v; }; var p = new P(), s = '', n = 0; "
       "for (var i = 0; i < 4; i++) { s += p.get(n++, i); if (i == 1) Object.defineProperty(P.prototype, 'v', "
       "{ get() { return 'g'; } }), delete p.v; } s + n",
       "\"11gg4\""},
      {"var o = { v: 'own', m: function (x) { return this.v; } }, s = ''; "
       "for (var i = 0; i < 3; i++) s += o.m(...[i, i]) + o.m.call(o, i) + o.m.apply({ v: 'a' }, [i, i]) + ','; s",
       "\"ownowna,ownowna,ownowna,\""},
      {"var o = { m: function (a, b, c) { return this.w; } }, s = ''; "
       "for (var i = 0; i < 3; i++) s += o.m() + o.m(1, 2, 3, 4, 5) + ','; o.w = 5; s + o.m(1)",
       "\"NaN,NaN,NaN,5\""},
      {"String.prototype.m = function (x) { return this.length; }; var s = 0; for (var i = 0; i < 3; i++) s += 'abc'.m(i); s",
       "9"},
      {"var f = function (a) { 'use strict'; return this.v; }, s = ''; "
       "for (var i = 0; i < 3; i++) { try { s += f(i); } catch (e) { s += e.constructor.name + ','; } } s",
       "\"TypeError,TypeError,TypeError,\""},
      {"var o = { v: 1, m() { var g = (a) => this.v; return g(1) + g(2); } }, s = 0; for (var i = 0; i < 3; i++) s += o.m(); s",
       "6"},
  };
  CHECK_TABLE_BOTH_TIERS(cases);
}

// The read of a compound assignment or update of a member keeps its reference for the store:
// bases of two shapes at one site, a property made read-only or frozen in both modes, a proxy
// and a primitive at the site, and this.n turned into an accessor.
TEST(Vm, MemberCompoundAssignmentsThroughCaches) {
  const Case cases[] = {
      {"function f() { var a = { x: 1 }, b = { y: 0, x: 10 }, s = ''; for (var i = 0; i < 6; i++) { var o = i % 2 ? a : b; "
       "o.x -= i; o.x++; s += o.x + ','; if (i == 3) Object.defineProperty(a, 'x', { writable: false }); } return s; } f()",
       "\"11,1,10,-1,7,-1,\""},
      {"function f() { 'use strict'; var o = { x: 1 }, s = ''; for (var i = 0; i < 4; i++) { try { o.x *= 2; s += o.x + ','; } "
       "catch (e) { s += e.constructor.name + ','; } if (i == 1) Object.freeze(o); } return s; } f()",
       "\"2,4,TypeError,TypeError,\""},
      {"function f() { var log = '', p = new Proxy({ x: 1 }, { get(t, k) { log += 'g' + String(k); return t[k]; }, "
       "set(t, k, v) { log += 's' + v; t[k] = v; return true; } }), objs = [{ x: 1 }, p, 'str']; "
       "for (var i = 0; i < 6; i++) { var o = objs[i % 3]; o.x += 1; } return log + objs[0].x + p.x; } f()",
       "\"gxs2gxs333\""},
      {"function C() { this.n = 1; } C.prototype.step = function () { this.n <<= 1; this.m |= this.n; return this.n; }; "
       "function f() { var c = new C(), s = ''; for (var i = 0; i < 4; i++) { s += c.step() + ':' + c.m + ','; "
       "if (i == 1) Object.defineProperty(c, 'n', { get() { return 3; }, set(v) { s += 'set' + v; } }); } return s; } f()",
       "\"2:2,4:6,3:7,3:7,\""},
  };
  CHECK_TABLE_BOTH_TIERS(cases);
}

// Member stores whose value is not needed keep their base and key on the value stack instead of
// a reference: evaluation order (base, key, value, then the key's conversion), the TypeError of
// a null or undefined base after the value, a base slot the value overwrites, setters, frozen
// objects in both modes, primitive bases, array growth and throws from the value.
TEST(Vm, MemberStoresWithoutTheirValue) {
  const Case cases[] = {
      {"function f() { var log = [], o = {}; var k = { toString() { log.push('key'); return 'p' } }; function base() { log.push('base'); return o } function val() { log.push('val'); return 1 } base()[k] = val(); return log.join() + ':' + o.p } f()",
       "\"base,val,key:1\""},
      {"function f() { var log = ''; try { null[(log += 'k', 'x')] = (log += 'v', 1) } catch (e) { log += e.constructor.name } return log } f()",
       "\"kvTypeError\""},
      {"function f() { var log = ''; try { undefined.x = (log += 'v', 1) } catch (e) { log += e.constructor.name } return log } f()",
       "\"vTypeError\""},
      {"function f() { var o = {}, p = o; o.x = (o = { y: 1 }, 2); return [p.x, o.x, o.y].join() } f()",
       "\"2,,1\""},
      {"function f() { var o = {}, p = o; o[0] = (o = { y: 1 }, 2); return [p[0], o[0], o.y].join() } f()",
       "\"2,,1\""},
      {"function f() { var log = '', proto = { set x(v) { log += v } }, o = Object.create(proto); o.x = 5; o['x'] = 6; return log + Object.keys(o).length } f()",
       "\"560\""},
      {"function f() { 'use strict'; var o = Object.freeze({ a: 1 }), r = ''; try { o.a = 2 } catch (e) { r += e.constructor.name } try { o['a'] = 2 } catch (e) { r += e.constructor.name } return r } f()",
       "\"TypeErrorTypeError\""},
      {"function f() { var o = Object.freeze({ a: 1 }); o.a = 2; o['a'] = 3; return o.a } f()",
       "1"},
      {"function f() { var s = 'abc'; s.x = 1; s[0] = 'z'; return s + s.x } f()",
       "\"abcundefined\""},
      // A primitive base is the receiver of [[Set]]: no property is made on it, strict code throws.
      {"function f() { 'use strict'; var s = 'abc', r = ''; try { s.x = 1 } catch (e) { r += e.constructor.name } try { s[0] = 'z' } catch (e) { r += e.constructor.name } return r + s } f()",
       "\"TypeErrorTypeErrorabc\""},
      {"function f() { 'use strict'; var n = 5; try { n.x = 1; return 'none' } catch (e) { return e.message } } f()",
       "\"Could not set property 'x'.\""},
      {"function f() { 'use strict'; var log = ''; Object.defineProperty(Number.prototype, 'w', { set(v) { log += typeof this + v }, configurable: true });"
       " (5).w = 1; var n = 6; n.w = 2; n['w'] = 3; delete Number.prototype.w; return log } f()",
       "\"number1number2number3\""},
      {"function f() { var a = []; for (var i = 0; i < 5; i++) a[i * 2] = i; return a.length + ':' + a.join() } f()",
       "\"9:0,,1,,2,,3,,4\""},
      {"function f() { var o = {}; function k() { return 'a' } function t() { throw 'T' } try { o[k()] = t() } catch (e) { return e + Object.keys(o).length } } f()",
       "\"T0\""},
      {"function f() { var o = {}, n = 0; for (var i = 0; i < 10000; i++) { try { o[i % 3] = g() } catch (e) { n++ } } function g() { throw 1 } return n } f()",
       "10000"},
  };
  CHECK_TABLE_BOTH_TIERS(cases);
}

// A closure that reads properties of a captured, never-assigned binding inside its loops keeps
// the binding in a slot of its own and reads the property through it (a `for (let ...)` in a
// switch case inside a closure ended the engine before). The kept value is read again while the
// binding holds undefined, whose property read then throws.
TEST(Vm, PropertyReadsOfKeptCaptures) {
  const Case cases[] = {
      {"function mk(o) { return function () { var s = 0; for (var i = 0; i < 3; i++) s += o.x + o.y; return s; }; }"
       "mk({x: 2, y: 3})()",
       "15"},
      {"function mk(o) { return function (v) { var s = 0; switch (v) { case 1: for (let i = 0; i < 3; i++) s += o.x + o.y; }"
       " return s; }; } mk({x: 2, y: 3})(1)",
       "15"},
      {"function mk(o) { return () => { var s = ''; for (var i = 0; i < 3; i++) { s += o.a + o.a.length; } return s; }; }"
       "mk({a: 'xy'})()",
       "\"xy2xy2xy2\""},
      {"var o = {x: 1}; function mk() { return function () { var s = 0; for (var i = 0; i < 3; i++) s += o.x + o.x; return s; }; }"
       "mk()()",
       "6"},
      {"function mk(o) { return function () { var s = 0; for (var i = 0; i < 2; i++) s += o.x + o.x; return s; }; }"
       "mk(undefined)()",
       "Uncaught TypeError: Cannot read property 'x' of undefined."},
      {"function mk() { let o = {get x() { return 4; }}; return function () { var s = 0; for (var i = 0; i < 2; i++) s += o.x + o.x; return s; }; }"
       "mk()()",
       "16"},
  };
  CHECK_TABLE_BOTH_TIERS(cases);
}

// Writes through global-object sites skip the descriptor lookup only while nothing in the object
// model changed: a global made read-only or an accessor after the site filled stops them.
TEST(Vm, GlobalSiteWritesFollowAttributeChanges) {
  const Case cases[] = {
      {"var g = 0; for (var i = 0; i < 5; i++) { g = i; if (i == 2) Object.defineProperty(this, 'g', {writable: false}); } g", "2"},
      {"'use strict'; var g = 0, e = ''; for (var i = 0; i < 5; i++) { try { g = i; } catch (x) { e += x.constructor.name; }"
       " if (i == 2) Object.defineProperty(globalThis, 'g', {writable: false}); } g + e",
       "\"2TypeErrorTypeError\""},
      {"var s = ''; globalThis.h = 1; for (var i = 0; i < 4; i++) { h = i;"
       " if (i == 1) Object.defineProperty(globalThis, 'h', {set(v) { s += v; }, get() { return 7; }}); } s + h",
       "\"237\""},
      {"var a = 0, b = 0; for (var i = 0; i < 6; i++) { a = a + i; b = a; if (i == 3) { globalThis.extra = 1; delete globalThis.extra; } }"
       " a * 100 + b",
       "1515"},
      // An assignment to a global that a delete removed in between: sloppy code makes it again,
      // strict code throws.
      {"globalThis.d = 1; var r = ''; for (var i = 0; i < 4; i++) { d = i; if (i == 1) delete globalThis.d; r += typeof d; } r",
       "\"numberundefinednumbernumber\""},
      {"'use strict'; globalThis.d = 1; var e = ''; for (var i = 0; i < 3; i++) { try { d = i; } catch (x) { e += x.constructor.name; }"
       " if (i == 0) delete globalThis.d; } e",
       "\"ReferenceErrorReferenceError\""},
  };
  CHECK_TABLE_BOTH_TIERS(cases);
}

// Reads and writes through global-object sites keep the slot's place from one hit to the next;
// each change of the global object, its values or the bindings in front of it lets go of that
// place. Each loop runs its sites hot before the change and after it.
TEST(Vm, GlobalSiteSlotsFollowTheGlobalObject) {
  const Case cases[] = {
      // A global defined in between, then many more: the values grow past their class twice.
      {"var a = 1, s = 0; for (var i = 0; i < 8; i++) { s += a; a = a + 1; if (i == 2) globalThis.b = 10; } s + ':' + a + ':' + b",
       "\"36:9:10\""},
      {"var a = 1, s = 0; for (var i = 0; i < 2000; i++) { s += a; globalThis['n' + i] = i; a = (s & 7) + 1; } s + ':' + n1999 + ':' + a",
       "\"15983:1999:8\""},
      // Deleted: a read throws, a sloppy write makes the global again.
      {"globalThis.d = 1; var r = ''; for (var i = 0; i < 4; i++) { try { r += d; } catch (e) { r += e.constructor.name; }"
       " if (i == 1) delete globalThis.d; } r",
       "\"11ReferenceErrorReferenceError\""},
      // Redefined as an accessor, and back to data.
      {"globalThis.g = 1; var r = ''; for (var i = 0; i < 6; i++) { r += g;"
       " if (i == 1) Object.defineProperty(globalThis, 'g', {get() { return 'x'; }, configurable: true});"
       " if (i == 3) Object.defineProperty(globalThis, 'g', {value: 'v', writable: true}); } r",
       "\"11xxvv\""},
      {"globalThis.g = 1; var r = ''; for (var i = 0; i < 5; i++) { g++; r += g;"
       " if (i == 1) Object.defineProperty(globalThis, 'g', {get() { return 7; }, set(v) { r += '!'; }}); } r",
       "\"23!7!7!7\""},
      // Frozen, and made non-extensible: sloppy writes are dropped, strict ones throw.
      {"var g = 0; let r = ''; for (let i = 0; i < 5; i++) { g = i; r += g; if (i == 1) Object.freeze(globalThis); } r", "\"01111\""},
      {"'use strict'; var g = 0; let r = ''; for (let i = 0; i < 4; i++) { try { g = 5 + i; r += g; } catch (e) { r += e.constructor.name; }"
       " if (i == 1) Object.freeze(globalThis); } r",
       "\"56TypeErrorTypeError\""},
      {"var g = 0, r = ''; for (var i = 0; i < 4; i++) { g = i; r += g + typeof q; if (i == 1) { Object.preventExtensions(globalThis); q = 1; } } r",
       "\"0undefined1undefined2undefined3undefined\""},
      // A with object that gains the name stands in front of the global.
      {"var a = 1, o = {}, r = ''; for (var i = 0; i < 4; i++) { with (o) { r += a; a = a; } if (i == 1) o.a = 'w'; } r + a", "\"11ww1\""},
      // A proxy put in the global object's prototype chain answers the names the global lacks.
      {"var a = 1, r = ''; for (var i = 0; i < 4; i++) { r += a + (typeof zz === 'undefined' ? '-' : zz);"
       " if (i == 1) Object.setPrototypeOf(globalThis, new Proxy({}, {has(t, k) { return k === 'zz'; }, get(t, k) { return 'p'; }})); } r",
       "\"1-1-1p1p\""},
      // Collections move the values between hits.
      {"var s = 0, t = 0; for (var i = 0; i < 200000; i++) { var o = {v: i, w: [i]}; s = (s + o.v) | 0; t += o.w.length; } s + ':' + t",
       "\"-1474936480:200000\""},
  };
  CHECK_TABLE_BOTH_TIERS(cases);
}

// A global lexical binding made by a later script shadows the global object's property for the
// sites that already read and wrote it.
TEST(Vm, GlobalLexicalBindingShadowsAHotGlobalObjectSite) {
  testing::Harness h;
  ASSERT_EQ(h.run("globalThis.x = 1; function rx() { return x; } function wx(v) { x = v; }"
                  " var s = 0; for (var i = 0; i < 10; i++) { wx(i); s += rx(); } s"),
            "45");
  EXPECT_EQ(h.run("let x = 100; var t = 0; for (var i = 0; i < 10; i++) { t += rx(); wx(x + 1); } t + ':' + globalThis.x"), "\"1045:9\"");
}

// Depth sites read and write the binding they were classified for, call after call: closures
// over fresh environments, a var that a later eval adds in between, a with object that gains
// the name, and block scopes entered again.
TEST(Vm, DepthSitesFollowTheirBindings) {
  const Case cases[] = {
      {"function adder(k) { return function (x) { return x + k; }; } var a = adder(1), b = adder(10);"
       " [a(1), b(1), a(2), b(2)].join()",
       "\"2,11,3,12\""},
      {"function f() { var x = 1; return function (s) { eval(s); return x; }; } var g = f();"
       " [g(''), g(''), g('var x = 2'), g('')].join()",
       "\"1,1,2,1\""},
      {"function h() { var y = 1; return function (s) { { let z = 0; eval(s); return y + z; } }; } var k = h();"
       " [k(''), k(''), k('var y = 5')].join()",
       "\"1,1,5\""},
      {"function m(o) { var q = 1; return function () { with (o) { return q; } }; } var o = {}; var f = m(o);"
       " var r = [f(), f()]; o.q = 9; r.push(f()); r.join()",
       "\"1,1,9\""},
      {"function c() { var n = 0; return function () { n = n + 1; return n; }; } var i = c(), j = c();"
       " i(); i(); j(); [i(), j()].join()",
       "\"3,2\""},
      {"var out = []; for (let i = 0; i < 3; i++) { let v = i * 2; out.push(function () { return v + i; }); }"
       " out.map(function (f) { return f(); }).join()",
       "\"0,3,6\""},
      {"let t = 1; function r() { return t; } var s = [r()]; t = 2; s.push(r()); s.join()", "\"1,2\""},
  };
  CHECK_TABLE_BOTH_TIERS(cases);
}

// A captured name read as a value and as an operand (pushed at once) answers on its own hit path
// while its depth site holds, and takes the shared steps otherwise: a read before the binding's
// declaration ran (each time, then its value), a with object and an eval's var standing in front,
// the steps that follow a read at once (an operator with a constant, a compare against a
// constant or a local) decided on the captured value, and the reads a frame keeps in a slot.
TEST(Vm, CapturedReadsOnTheirHitPaths) {
  const Case cases[] = {
      {"function mk() { var f = function () { return k; }, g = function (i) { return i + k; }, r = [];"
       " for (var i = 0; i < 3; i++) { try { r.push(f()); } catch (e) { r.push(e.name); }"
       " try { r.push(g(i)); } catch (e) { r.push(e.name); } } let k = 4; r.push(f(), g(1), f(), g(2)); return r.join(); } mk()",
       "\"ReferenceError,ReferenceError,ReferenceError,ReferenceError,ReferenceError,ReferenceError,4,5,4,6\""},
      {"function mk(o) { var k = 1; with (o) { return function (i) { var a = k; return a + (i + k); }; } }"
       " var o = {}, f = mk(o), r = []; for (var i = 0; i < 4; i++) { if (i == 2) o.k = 10; r.push(f(i)); } r.join()",
       "\"2,3,22,23\""},
      {"function mk(src) { var k = 2; return function () { eval(src); var a = k; return a * (k + 1); }; }"
       " var f = mk('var k = 5'), g = mk(''), r = []; for (var i = 0; i < 3; i++) r.push(f(), g()); r.join()",
       "\"30,6,30,6,30,6\""},
      {"function mk() { var k = 6, n = 3; return function () { var s = 0, c = 0; for (var i = 0; i < 10; i++) {"
       " if (i < n) c++; if (k < 7) s += k * 31; } return s + ':' + c; }; } var f = mk(); f() + ',' + f()",
       "\"1860:3,1860:3\""},
      {"function mk() { var k = 'a'; return [function () { return k + k; }, function (v) { k = v; }]; }"
       " var p = mk(), r = [p[0]()]; p[1](1.5); r.push(p[0]()); p[1](undefined); r.push(p[0]()); r.join()",
       "\"aa,3,NaN\""},
      // Reads kept in a slot once read: an undefined or null value (the slot then reads as not yet
      // filled, so every read asks the site), and a binding read before its declaration ran.
      {"function mk(v) { var k = v; return function (n) { var s = 0, r = []; for (var i = 0; i < n; i++) {"
       " s = s + k; r.push(k); } return s + ':' + r.join('/'); }; } [mk(undefined)(3), mk(null)(3), mk(2)(3)].join()",
       "\"NaN://,0://,6:2/2/2\""},
      {"function tdz() { var f = function (n) { var r = []; for (var i = 0; i < n; i++) { try { r.push(k + i); }"
       " catch (e) { r.push(e.name); } } return r.join(); }; var a = f(2); let k = 5; return a + ';' + f(3); } tdz()",
       "\"ReferenceError,ReferenceError;5,6,7\""},
  };
  CHECK_TABLE_BOTH_TIERS(cases);
}

// Keys of computed member expressions reach GetValue and PutValue unconverted: undefined, null,
// numbers and objects are converted there, never read as key words.
TEST(Vm, ComputedKeysOfEveryType) {
  const Case cases[] = {
      {"var o = {}; o[undefined] = 1; o.undefined", "1"},
      {"var o = {}; o[Symbol.nothing] = 2; o[undefined]", "2"},
      {"var o = {}; o[null] = 3; o['null']", "3"},
      {"var o = {}; o[1.5] = 4; o['1.5']", "4"},
      {"var o = {}; o[-0] = 5; o[0]", "5"},
      {"var o = {a: 7}; var k = {toString: function () { return 'a'; }}; o[k]", "7"},
      {"var o = {}; o[true] += 'x'; o['true']", "\"undefinedx\""},
      {"var o = {}; o[undefined]++; o.undefined", "NaN"},
      {"var o = {undefined: 8}; delete o[undefined]; 'undefined' in o", "false"},
  };
  CHECK_TABLE(cases);
}

// String keys that no named read uses (so no lookup cache) read by computed member expressions:
// own and inherited data properties, long keys, absent keys, keys whose text is an index or no
// index, getters on the object and on its prototypes, a proxy on the chain, a null prototype,
// and properties that change between reads of a warm loop.
TEST(Vm, ComputedStringKeysWithoutLookupCaches) {
  const Case cases[] = {
      {"var o = {}, r = 0; for (var i = 0; i < 50; i++) o['key number ' + i] = i; for (var j = 0; j < 50; j++) r += o['key number ' + j]; r",
       "1225"},
      {"var p = {inheritedLongKeyName: 'p'}, o = Object.create(p), k = 'inheritedLongKeyName', r = []; for (var i = 0; i < 3; i++) {"
       " r.push(o[k]); if (i == 0) o[k] = 'own'; if (i == 1) delete o[k], delete p[k]; } r.join()",
       "\"p,own,\""},
      {"var o = {'01': 'a', '1': 'b'}, ks = ['01', '1', '1.0', 'missingKeyText'], r = []; for (var i = 0; i < ks.length; i++) r.push(o[ks[i]]); r.join()",
       "\"a,b,,\""},
      {"var n = 0, o = {get someGetterKey() { return ++n; }}, k = 'someGetterKey'; o[k] + o[k]", "3"},
      {"var p = Object.create(null, {inheritedGetterKey: {get: function () { return this.v; }}}), o = Object.create(p);"
       " o.v = 'me'; o['inheritedGetterKey']", "\"me\""},
      {"var log = [], o = Object.create(new Proxy({}, {get: function (t, k, r) { log.push(k); return r === o; }})); var k = 'throughTheProxy';"
       " o[k] + ':' + log.join()", "\"true:throughTheProxy\""},
      {"var o = Object.create(null), k = 'toString'; o[k] === undefined", "true"},
      {"var o = {}, k = 'hasOwnProperty'; typeof o[k] + ':' + (o[k] === Object.prototype.hasOwnProperty)", "\"function:true\""},
      {"var o = {}, k = 'lateAddedKeyName', r = []; for (var i = 0; i < 3; i++) { r.push(o[k]); if (i == 0) Object.prototype[k] = 'proto';"
       " if (i == 1) Object.defineProperty(o, k, {get: function () { return 'getter'; }}); } delete Object.prototype[k]; r.join()",
       "\",proto,getter\""},
  };
  CHECK_TABLE_BOTH_TIERS(cases);
}

TEST(Vm, TryFinallyExits) {
  const Case cases[] = {
      // Function bodies: the normal path, return, break, continue and throw through finally.
      {"function f() { try {} finally {} return 2 } f()", "2"},
      {"function f() { try {} catch (e) {} finally {} return 4 } f()", "4"},
      {"(() => { try {} finally {} return 6 })()", "6"},
      {"function f() { try { return 1 } finally {} } f()", "1"},
      {"var s = ''; function f() { try { return 'a' } finally { s += 'f' } } f() + s", "\"af\""},
      {"function f() { var s = ''; for (;;) { try { break } finally { s += 'f' } } return s + 'x' } f()",
       "\"fx\""},
      {"function f() { var s = ''; for (var i = 0; i < 3; i++) { try { if (i == 1) continue; s += i }"
       " finally { s += '.' } } return s } f()",
       "\"0..2.\""},
      {"var s = ''; function f() { try { throw 'e' } finally { s += 'f' } } try { f() } catch (e) { s += e } s",
       "\"fe\""},
      {"function f() { try { throw 1 } catch (e) { return e + 1 } finally {} } f()", "2"},
      {"function f() { var s = ''; outer: for (;;) { for (;;) { try { try { break outer } finally { s += 'a' } }"
       " finally { s += 'b' } } } return s } f()",
       "\"ab\""},
      // Nested finally blocks run innermost first; the value returned is fixed before they run.
      {"var s = ''; function f() { try { try { s += 'r'; return 5 } finally { s += '1' } } finally { s += '2' } }"
       " f() + s",
       "\"5r12\""},
      {"function f() { var n = 0; try { try {} finally { n++ } } finally { n++ } return n } f()", "2"},
      // A finally block that itself ends abruptly replaces the pending completion.
      {"function f() { try { return 1 } finally { return 2 } } f()", "2"},
      {"function f() { try { throw 1 } finally { return 3 } } f()", "3"},
      {"function f() { try {} finally { return 7 } } f()", "7"},
      {"var s = ''; function f() { try { try { throw 1 } finally { return 'in' } } finally { s += 'o' } } f() + s",
       "\"ino\""},
      {"function f() { for (;;) { try { return 1 } finally { break } } return 2 } f()", "2"},
      {"function f() { var n = 0; for (var i = 0; i < 3; i++) { try { throw i } finally { n++; continue } }"
       " return n } f()",
       "3"},
      // Scripts: the try statement's completion value, and the same exits at top level.
      {"try {} finally {}", "undefined"},
      {"1; try {} finally {}", "undefined"},
      {"try { 5 } finally { 6 }", "5"},
      {"try { throw 1 } catch (e) { 8 } finally { 9 }", "8"},
      {"var s = ''; for (var i = 0; i < 2; i++) { try { if (i) break; s += 'a' } finally { s += 'f' } } s",
       "\"aff\""},
      {"var s = ''; for (var i = 0; i < 3; i++) { try { if (i == 1) continue; s += i } finally { s += '.' } } s",
       "\"0..2.\""},
      {"var s = ''; try { try { throw 'e' } finally { s += 'f' } } catch (e) { s += e } s", "\"fe\""},
      {"var s = ''; try { try { s += 'a' } finally { s += 'b' } } finally { s += 'c' } s", "\"abc\""},
      {"var u; try { u() } finally { 1 }", "Uncaught TypeError: not a function"},
  };
  CHECK_TABLE(cases);
}

// The budget counts instruction bytes: a loop of 18 bytes a turn (LoadReplace, the slot
// compare-and-jump, StepIndex, Jump) polls once per 2048 / 18 turns.
TEST(Vm, PollsEveryBudgetOfInstructionBytes) {
  testing::Harness h;
  const uint64_t before = h.polls();
  EXPECT_EQ(h.run("{ let i = 0; while (i < 100000) i++; }"), "99999");
  const uint64_t polls = h.polls() - before;
  const uint64_t expected = 100000u * 18u / 2048u;
  EXPECT_GE(polls, expected - 2) << polls;
  EXPECT_LE(polls, expected + 2) << polls;
}

// A forward jump over a large block costs nothing: skipped bytes are not counted.
TEST(Vm, ForwardJumpsDoNotSpendTheBudget) {
  std::string skipped = "if (false) {";
  for (int i = 0; i < 2000; ++i) skipped += "x" + std::to_string(i) + " = 1;";
  skipped += "} 1";
  testing::Harness h;
  const uint64_t before = h.polls();
  EXPECT_EQ(h.run(skipped), "1");
  EXPECT_EQ(h.polls() - before, 0u);
}

// Entries into bytecode poll once per 256 (a countdown of 2048, 8 per entry).
TEST(Vm, EntriesPoll) {
  testing::Harness h;
  const uint64_t before = h.polls();
  for (int i = 0; i < 257; ++i) ASSERT_EQ(h.run("1"), "1");
  EXPECT_GE(h.polls() - before, 1u);
}

std::string traced(std::string_view source) {
  std::FILE* f = std::tmpfile();
  testing::HarnessOptions options;
  options.print_internals = true;
  options.trace = f;
  std::string answer = testing::run_script(source, options);
  std::rewind(f);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return answer + "\n" + out;
}

TEST(Vm, TraceLines) {
  std::string t = traced("var x = 0; while (x < 2) x++; x");
  EXPECT_EQ(t.rfind("2\n\n=== Executing Executable ===\nConstants: ", 0), 0u) << t;
  EXPECT_NE(t.find("Instructions:\n  0: "), std::string::npos) << t;
  EXPECT_NE(t.find("Executing: GetGlobalAtSite\n"), std::string::npos) << t;
  EXPECT_NE(t.find("Jumping to "), std::string::npos) << t;
  EXPECT_NE(t.find("Exiting function with result\n\n"), std::string::npos) << t;
  std::string e = traced("undeclared");
  EXPECT_NE(e.find("Exiting function with error\n\n"), std::string::npos) << e;
}

TEST(Vm, Termination) {
  testing::HarnessOptions options;
  options.interrupt_after_polls = 3;
  testing::Harness h(options);
  EXPECT_EQ(h.run("while (true) {}"), "Uncaught Error: Script terminated: interrupted");
  EXPECT_GE(h.polls(), 3u);
  // A stop is not catchable and is the answer of every later run until the host enters again.
  testing::HarnessOptions once;
  once.interrupt_after_polls = 1;
  EXPECT_EQ(testing::run_script("var n = 0; for (;;) n++;", once), "Uncaught Error: Script terminated: interrupted");
}

// A doubling string stops at the length cap (lowered to 2^20 units to keep the test small): the
// join that reaches it is refused, the one before it was not.
TEST(Vm, StringLengthCap) {
  testing::HarnessOptions options;
  options.max_string_length = 1u << 20;
  EXPECT_EQ(testing::run_script("var s = 'abcdefghijklmnop'; for (var i = 0; i < 40; i++) s = s + s; s.length",
                                options),
            "Uncaught RangeError: Invalid string length");
  EXPECT_EQ(testing::run_script("var s = 'abcdefghijklmnop', n = 0; try { for (;;) { s = s + s; n++; } } catch (e) {} "
                                "n + ':' + s.length", options),
            "\"15:524288\"");
}

}  // namespace
}  // namespace vemla::bytecode
