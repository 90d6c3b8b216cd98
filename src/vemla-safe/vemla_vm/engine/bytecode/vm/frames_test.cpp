// Calls on inline frames: depth limit, unwinding across frames, arguments, this values, the
// budget carried into callees, and collections while frames are active. Every table also runs
// with inline calls off (the generic path through Call and a Vm of its own), which must agree.

#include <gtest/gtest.h>

#include <string>

#include "base/stack_thread.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

namespace vemla::bytecode {
namespace {

using testing::HarnessOptions;
using testing::run_script;

struct FrameCase {
  const char* source;
  const char* answer;
};

HarnessOptions generic_calls() {
  HarnessOptions o;
  o.tiers.inline_calls = false;
  return o;
}

void check_both(std::initializer_list<FrameCase> cases) {
  for (const FrameCase& c : cases) {
    EXPECT_EQ(run_script(c.source), c.answer) << c.source;
    EXPECT_EQ(run_script(c.source, generic_calls()), c.answer) << "(generic calls) " << c.source;
  }
}

TEST(VmFrames, DepthLimitAndUnwinding) {
  const char* deep = "function d(n) { return n == 0 ? 0 : 1 + d(n - 1) } ";
  // Under the host's realm context and the script's, 3499 frames of d make 3501 contexts, the
  // most a call may start from.
  EXPECT_EQ(run_script(std::string(deep) + "d(3498)"), "3498");  // 3499 frames of d
  EXPECT_EQ(run_script(std::string(deep) + "d(3499)"), "Uncaught RangeError: Maximum call stack size exceeded");
  // Caught by the outermost caller; the frames are unwound one by one and calls work again.
  EXPECT_EQ(run_script(std::string(deep) + "var m; try { d(100000) } catch (e) { m = e.message } m + d(10)"),
            "\"Maximum call stack size exceeded10\"");
  // A catch in a middle frame takes it; the frames below it are gone.
  EXPECT_EQ(run_script("var hits = 0; function d(n) { if (n == 0) throw 1; return d(n - 1) }"
                       "function mid() { try { return d(50) } catch (e) { hits++; return 'caught' } }"
                       "function top() { return mid() + hits } top()"),
            "\"caught1\"");
}

// On a thread whose stack is smaller than the run's allowance (the default 1 MiB), runaway
// recursion through native re-entries (getters, generic calls, constructors, conversions) ends
// in the RangeError at the thread's own stack end instead of overflowing it, and the run goes on.
TEST(VmFrames, RunawayRecursionStopsAtTheThreadsStackEnd) {
  const char* after = " var m; try { r() } catch (e) { m = e.message } m + [1, 2].map(function (x) { return x * 2 }).join()";
  const FrameCase cases[] = {
      {"var o = { get v() { return this.v } }; function r() { return o.v }", "\"Maximum call stack size exceeded2,4\""},
      {"function r() { return r.call(null) }", "\"Maximum call stack size exceeded2,4\""},
      {"class C { constructor() { new C } } function r() { new C }", "\"Maximum call stack size exceeded2,4\""},
      {"var o = { toString() { return '' + o } }; function r() { return '' + o }", "\"Maximum call stack size exceeded2,4\""},
  };
  for (const FrameCase& c : cases) {
    const std::string source = std::string(c.source) + after;
    std::string inline_answer, generic_answer;
    ASSERT_TRUE(zw::run_on_stack(256 * 1024, [&] {
      inline_answer = run_script(source);
      generic_answer = run_script(source, generic_calls());
    }));
    EXPECT_EQ(inline_answer, c.answer) << c.source;
    EXPECT_EQ(generic_answer, c.answer) << "(generic calls) " << c.source;
  }
}

TEST(VmFrames, ExceptionsAcrossFrames) {
  check_both({
      {"function g() { throw 7 } function f() { try { return g() } finally { } } try { f() } catch (e) { e }", "7"},
      {"var log = ''; function g() { try { throw 'x' } finally { log += 'g' } }"
       "function f() { try { g() } catch (e) { log += 'f' + e } return log } f()",
       "\"gfx\""},
      {"function g() { throw 'x' } var log = ''; try { g() } catch (e) { log += e } finally { log += '!' } log", "\"x!\""},
      // The callee's handlers are not consulted after its frame is popped.
      {"function g() { try { } catch (e) { return 'wrong' } throw 2 } function f() { try { return g() } catch (e) { return 'f' + e } } f()",
       "\"f2\""},
      {"function f(i) { if (i % 2) throw i; return i } var c = 0, s = 0;"
       "for (var i = 0; i < 100000; i++) { try { s += f(i) } catch (e) { c++ } } c + ',' + s",
       "\"50000,2499950000\""},
      // 10^5 caught throws through a property store of a call's result.
      {"var o = {}, n = 0; function f() { throw 1 } for (var i = 0; i < 100000; i++) { try { o['k'] = f() } catch (e) { n++ } } n",
       "100000"},
      {"function f() { return undefinedName } try { f() } catch (e) { e instanceof ReferenceError }", "true"},
  });
}

TEST(VmFrames, ArgumentsAndResults) {
  check_both({
      {"function f(a, b) { return a + ',' + b } f(1)", "\"1,undefined\""},
      {"function f(a) { return a } f(1, 2, 3)", "1"},
      {"function f() { return 5 } f(1, 2)", "5"},
      {"function f(a, b) { return arguments.length + ':' + b } f(1, 2, 3)", "\"3:2\""},
      {"function f(a, b = 10) { return a + b } f(1)", "11"},
      {"function f(a, ...r) { return r.length } f(1, 2, 3)", "2"},
      {"function f() { } f()", "undefined"},
      {"function f() { return } f()", "undefined"},
      {"function f(n) { var x = n * 2; { let y = x + 1; return y } } f(4)", "9"},
      {"function add(a) { return function (b) { return a + b } } add(2)(3)", "5"},
      {"function f(n) { return n < 2 ? n : f(n - 1) + f(n - 2) } f(20)", "6765"},
      {"var g = function (x) { return x * x }; [1, 2].length + g(3)", "11"},
  });
}

// A body's var slots start undefined however the call's arguments fall short or run over, in
// recursion as deep as the generic calls allow and in closures over a caller's slots.
TEST(VmFrames, VarSlotsOfEachCall) {
  check_both({
      {"function f(a) { var x, y; return [a, x, y].join() } f(1) + '|' + f() + '|' + f(1, 2, 3)",
       "\"1,,|,,|1,,\""},
      {"function f(a) { var x; var r = typeof x; x = a; return r + x } f(1) + f(2)", "\"undefined1undefined2\""},
      {"function f(n) { var a, b, c, d, e, g, h; if (n > 0) { a = n; return f(n - 1) + a + (b === undefined) } return 0 } f(100)",
       "5150"},
      {"function f() { var v = 1; return function () { var w; return w === undefined && v } } f()()", "1"},
      {"function f(a, b) { var t; t = a; a = b; b = t; return '' + a + b } var s = ''; "
       "for (var i = 0; i < 3; i++) s += f(i, i + 1); s",
       "\"102132\""},
  });
}

// A return goes back to its caller's code (its instructions, constants and sites), whichever
// way the frame was entered: a recursive call stays in one code block, other calls switch, and
// frames pushed by getters, setters, constructors and generator steps sit between them. Each
// function reads constants of its own, so a return into the wrong block shows in the answer.
TEST(VmFrames, ReturnsToTheCallersCode) {
  check_both({
      {"function even(n) { return n == 0 ? 'E' : odd(n - 1) + 'e' } function odd(n) { return n == 0 ? 'O' : even(n - 1) + 'o' }"
       "even(5) + '|' + odd(4)",
       "\"Oeoeoe|Oeoeo\""},
      {"function leaf(x) { return x + 0.5 } var o = { get v() { return leaf(this.k) + 'g' }, k: 1 };"
       "function f(n) { return n == 0 ? o.v : f(n - 1) + ':' + n } f(3)",
       "\"1.5g:1:2:3\""},
      {"function tag(x) { return '<' + x + '>' } var o = { set v(x) { this.s = tag(x) } };"
       "function f(n) { o.v = n; return o.s + (n > 0 ? f(n - 1) : '.') } f(2)",
       "\"<2><1><0>.\""},
      {"function P(x) { this.x = id(x) + 'p' } function id(x) { return x + 'i' }"
       "function f(n) { return n == 0 ? new P('z').x : f(n - 1) + new P(n).x } f(2)",
       "\"zip1ip2ip\""},
      {"function twice(x) { return x * 2 } function* g() { yield twice(1); yield twice(20) }"
       "function f() { var s = 0; for (var v of g()) s += twice(v) + 0.25; return s } f()",
       "84.5"},
      {"function thrower(n) { if (n == 2) throw 'at' + n; return n } function f(n) { try { return thrower(n) + 'k' } catch (e) { return e + '!' } }"
       "[f(1), f(2), f(3)].join()",
       "\"1k,at2!,3k\""},
  });
}

// Every frame is a window of one value stack: the caller's operands below a call, the callee's
// slots from its arguments up. Each table entry leaves values of both around the call and checks
// none is lost or overwritten, on the way in, on return and while an exception unwinds.
TEST(VmFrames, FramesShareOneValueStack) {
  check_both({
      {"function f(x) { var a = x + 1, b = a * 2; return [x, a, b].join('.') } 'p' + [1, f(2), 3, f(f(1).length)].join('|')",
       "\"p1|2.3.6|3|5.6.12\""},
      {"function f(a, b, c) { return a + b + c } [f(1, 2, 3, 4, 5), f(1), f(f(1, 1, 1), 0, 0)].join()",
       "\"6,NaN,3\""},
      {"function f(a, b = a * 10, ...r) { return [a, b, r.length].join() } 'x' + [f(1), f(1, 2, 3, 4)].join('/')",
       "\"x1,10,0/1,2,2\""},
      // A throw from deep operands, caught by a caller with operands of its own on the stack.
      {"function h() { throw 5 } function g() { return [1, 2, [3, h()]] }"
       "function f() { var r = [9, 8]; try { r.push([7, g()]) } catch (e) { r.push(e) } return r.join() } 'r' + f()",
       "\"r9,8,5\""},
      {"function g(n) { if (n == 0) throw 'deep'; return [n, g(n - 1)] } var s = [];"
       "for (var i = 0; i < 50; i++) { try { s.push(g(i % 7)) } catch (e) { s.push(e) } } s.length + s[0]",
       "\"50deep\""},
      // Callees entered from built-ins (a Vm of their own) and generators under an inline frame.
      {"function sq(x) { return x * x } function f(a) { return a.map(function (x) { return sq(x) + 1 }).join() } f([1, 2, 3])",
       "\"2,5,10\""},
      {"function* gen(n) { for (var i = 0; i < n; i++) yield i * 2 } function f(n) { var t = 0; for (var v of gen(n)) t += v; return t }"
       "[f(3), f(5)].join()",
       "\"6,20\""},
      {"function f(n) { let a = n, b = n + 1, c = n + 2, d = n + 3; return n == 0 ? a : a + b + c + d + f(n - 1) } f(60)",
       "7680"},
  });
}

// Bodies that only compute a value from this, their parameters and constants, called in loops
// (answered without a frame once their caches hold) with each kind of this: an object, a
// primitive (sloppy bodies see its wrapper, strict ones the primitive), none, and an arrow's,
// which is its maker's; an answer they cannot compute inline takes the frame.
TEST(VmFrames, ExpressionBodiesOfEachThis) {
  check_both({
      {"function P(v) { this.v = v } P.prototype.get = function (x) { return this.v + x };"
       "var p = new P(3), s = 0; for (var i = 0; i < 50; i++) s += p.get(i); s",
       "1375"},
      {"var o = { k: 2, mk: function () { return (x) => this.k * x } }; var f = o.mk(), s = 0;"
       "for (var i = 0; i < 30; i++) s += f(i); s",
       "870"},
      {"var o = { k: 2, mk: function () { return (x) => this.k * x } }; var f = o.mk.call({ k: 'a' }), r = [];"
       "for (var i = 0; i < 3; i++) r.push(f(i)); r.join()",
       "\"NaN,NaN,NaN\""},
      {"String.prototype.twice = function () { return this.length * 2 }; var s = 0;"
       "for (var i = 0; i < 20; i++) s += 'abc'.twice(); s",
       "120"},
      {"Number.prototype.plus = function (x) { 'use strict'; return this + x }; var s = 0;"
       "for (var i = 0; i < 20; i++) s += (5).plus(i); s",
       "290"},
      {"var o = { v: 1, get: function (x) { return this.v + x } }; var g = o.get, r = [];"
       "for (var i = 0; i < 3; i++) r.push(g(i)); r.join()",
       "\"NaN,NaN,NaN\""},
      {"var o = { v: 1.5, get: function (x) { return this.v * x } }; var s = 0;"
       "for (var i = 0; i < 40; i++) s += o.get(i); s",
       "1170"},
      {"var o = { v: 's', get: function (x) { return this.v + x } }; var r = '';"
       "for (var i = 0; i < 4; i++) r += o.get(i); r",
       "\"s0s1s2s3\""},
  });
}

// Expression bodies that read global names answer as the framed body would while the name is
// written, deleted, made an accessor or shadowed by `with` and by a var that eval declares.
TEST(VmFrames, ExpressionBodiesReadingGlobals) {
  check_both({
      {"var N = 4; function IX(i, j) { return i + (N + 2) * j } var s = 0; for (var i = 0; i < 30; i++) s += IX(i, 2); s",
       "795"},
      {"var N = 4; function f(i) { return N * i } var s = 0;"
       "for (var i = 0; i < 20; i++) { if (i == 10) N = 0.5; s += f(i) } s",
       "252.5"},
      {"var N = 1; function f(i) { return N - i } var r = [];"
       "for (var i = 0; i < 4; i++) { if (i == 2) N = 'n'; r.push(f(i)) } r.join()",
       "\"1,0,NaN,NaN\""},
      {"var N = 0.1; function f(i) { return N + i } var s = 0; for (var i = 0; i < 10; i++) s += f(i); s", "46"},
      {"M = 3; function f(i) { return M + i } var r = [];"
       "for (var i = 0; i < 4; i++) { if (i == 2) delete M; try { r.push(f(i)) } catch (e) { r.push(e.name) } } r.join()",
       "\"3,4,ReferenceError,ReferenceError\""},
      {"var g = 0; M = 2; function f(i) { return M * i } var s = 0;"
       "for (var i = 0; i < 10; i++) { if (i == 5) Object.defineProperty(this, 'M', { get: function () { g++; return 10 } });"
       " s += f(i) } s + ':' + g",
       "\"370:5\""},
      {"var N = 1, o = { N: 5 }; with (o) { var f = function (i) { return N + i } } var s = 0;"
       "for (var i = 0; i < 10; i++) { if (i == 5) delete o.N; s += f(i) } s",
       "75"},
      {"var N = 1; function mk() { eval('var N = 7'); return function (i) { return N * i } } var f = mk(), s = 0;"
       "for (var i = 0; i < 10; i++) s += f(i); s",
       "315"},
  });
}

// Expression bodies that read names their closure captured answer as the framed body would: a
// binding written between calls, one per loop iteration, one read before its declaration ran,
// one that a `with` object or a var declared by eval stands in front of, and the reads through
// nested functions' environments.
TEST(VmFrames, ExpressionBodiesReadingCapturedNames) {
  check_both({
      {"function mk() { var k = 2; return { f: function (i) { return i * k }, set: function (v) { k = v } } }"
       "var o = mk(), s = 0; for (var i = 0; i < 10; i++) { if (i == 5) o.set(0.5); s += o.f(i) } s",
       "37.5"},
      {"var fs = []; for (let i = 0; i < 5; i++) fs.push(function () { return i * 10 }); var r = [];"
       "for (var j = 0; j < 3; j++) for (var k = 0; k < 5; k++) r.push(fs[k]()); r.slice(0, 5).join()",
       "\"0,10,20,30,40\""},
      {"function mk() { var f = function (i) { return k + i }; var r = []; try { r.push(f(1)) } catch (e) { r.push(e.name) }"
       "let k = 3; for (var i = 0; i < 4; i++) r.push(f(i)); return r.join() } mk()",
       "\"ReferenceError,3,4,5,6\""},
      {"function mk(o) { var k = 1; with (o) { return function (i) { return k + i } } }"
       "var o = {}, f = mk(o), r = []; for (var i = 0; i < 6; i++) { if (i == 3) o.k = 100; r.push(f(i)) } r.join()",
       "\"1,2,3,103,104,105\""},
      {"function mk(src) { var k = 1; function inner() { return function (i) { return k * i } } var f = inner(); eval(src); return f }"
       "var f = mk('var z = 0'), g = mk('k = 5'), s = 0; for (var i = 0; i < 10; i++) s += f(i) + g(i); s",
       "270"},
      {"function mk(src) { var k = 1; function inner() { eval(src); return function (i) { return k * i } } return inner() }"
       "var f = mk('var k = 7'), g = mk('var z = 0'), s = 0; for (var i = 0; i < 10; i++) s += f(i) + g(i); s",
       "360"},
      {"function a(x) { return function (y) { return function (z) { return function (i) { return x + y * 10 + z * 100 + i } } } }"
       "var f = a(1)(2)(3), s = 0; for (var i = 0; i < 10; i++) s += f(i); s",
       "3255"},
      {"function mk(env, index) { return function () { return env[index] } } var e = [1, 2.5, 'x'], r = [];"
       "for (var i = 0; i < 3; i++) r.push(mk(e, 0)(), mk(e, 1)(), mk(e, 2)(), mk(e, 5)()); r.slice(0, 4).join()",
       "\"1,2.5,x,\""},
  });
}

// Closures that store into the names they captured: the binding is written where the read finds
// it while it is a mutable, initialised binding; a constant, a binding before its declaration and a
// name that an eval declared nearer store as the general path does (or throw as it does).
TEST(VmFrames, ClosuresStoringCapturedNames) {
  check_both({
      {"function mk() { var c = 0; return function (x) { c = c + x; return c } } var h = mk(), s = 0;"
       "for (var i = 0; i < 50; i++) s = h(i); s",
       "1225"},
      {"function mk() { var n = 0; return [function () { n++ }, function () { return n }] } var p = mk();"
       "for (var i = 0; i < 10; i++) p[0](); p[1]()",
       "10"},
      {"function mk() { const c = 1; return function () { c = 2 } } var f = mk(), r = [];"
       "for (var i = 0; i < 3; i++) { try { f() } catch (e) { r.push(e.name) } } r.join()",
       "\"TypeError,TypeError,TypeError\""},
      {"function mk() { var f = function (v) { k = v }; var r = []; try { f(1) } catch (e) { r.push(e.name) }"
       "let k = 0; for (var i = 0; i < 3; i++) f(i); r.push(k); return r.join() } mk()",
       "\"ReferenceError,2\""},
      {"function mk(src) { var k = 1; function inner() { eval(src); return function (v) { k = v } } return [inner(), function () { return k }] }"
       "var p = mk('var k = 7'), q = mk(''); for (var i = 0; i < 4; i++) { p[0](i); q[0](i) } p[1]() + ':' + q[1]()",
       "\"1:3\""},
  });
}

// Expression bodies over Integers answer as the framed body does at the edges of the Integer rule:
// a sum or difference past the safe range, a product that overflows or is -0, a remainder that is
// -0 and an inexact quotient all go on in doubles.
TEST(VmFrames, ExpressionBodiesOnIntegerEdges) {
  check_both({
      {"function add(a, b) { return a + b } var r = []; for (var i = 0; i < 20; i++) r.push(add(9007199254740990, i));"
       "r[0] + ':' + r[1] + ':' + r[2] + ':' + r[19]",
       "\"9007199254740990:9007199254740991:9007199254740992:9007199254741008\""},
      {"function sub(a, b) { return a - b } var r = []; for (var i = 0; i < 20; i++) r.push(sub(-9007199254740990, i));"
       "r[1] + ':' + r[2] + ':' + r[19]",
       "\"-9007199254740991:-9007199254740992:-9007199254741008\""},
      {"function mul(a, b) { return a * b } var r = []; for (var i = 0; i < 20; i++) r.push(1 / mul(0, i - 10), mul(4294967296, 4294967296 + i));"
       "r[0] + ':' + r[20] + ':' + r[1] + ':' + r[3]",
       "\"-Infinity:Infinity:18446744073709552000:18446744078004520000\""},
      {"function rem(a, b) { return a % b } var r = []; for (var i = 0; i < 20; i++) r.push(1 / rem(-i, 5));"
       "r[5] + ':' + r[10] + ':' + r[0] + ':' + r[7]",
       "\"-Infinity:-Infinity:-Infinity:-0.5\""},
      {"function div(a, b) { return a / b } var s = 0; for (var i = 1; i < 20; i++) s += div(i * 6, 4); s", "285"},
      {"function sh(a, b) { return (a << b) + (a >>> b) } var s = 0; for (var i = 0; i < 40; i++) s += sh(-3, i); s",
       "12851346646"},
  });
}

// Expression bodies that compare: numbers of every form decide at once (NaN answers false, -0 and 0
// are equal), and every pair that converts or compares contents (strings, an object whose
// valueOf runs, BigInts, heap doubles) answers as the framed body does.
TEST(VmFrames, ExpressionBodiesComparing) {
  check_both({
      {"function lt(a, b) { return a < b } function le(a, b) { return a <= b } function gt(a, b) { return a > b }"
       "function ge(a, b) { return a >= b } var n = 0, o = { valueOf: function () { n++; return 2 } };"
       "var pairs = [[1, 2], [2, 2], [3, 2], [0.5, 0.25], [0.1 + 0.2, 0.3], [NaN, 1], [1, 0 / 0], [2, 2.5], [-0, 0],"
       " ['a', 'b'], ['10', 9], [o, 2], [undefined, 1], [null, 0]], r = [];"
       "for (var k = 0; k < 3; k++) for (var i = 0; i < pairs.length; i++) {"
       " var p = pairs[i]; r.push('' + +lt(p[0], p[1]) + +le(p[0], p[1]) + +gt(p[0], p[1]) + +ge(p[0], p[1])) }"
       "r.slice(0, pairs.length).join() + ':' + n",
       "\"1100,0101,0011,0011,0011,0000,0000,1100,0101,1100,0011,0101,0000,0101:12\""},
      {"var NIL = {}; function isNil(p) { return p === NIL } function eq(a, b) { return a === b }"
       "function isK(x) { return x === 'k' } function isHalf(x) { return x === 0.5 }"
       "var o = {}, h = 0.1 + 0.2, big = 2 ** 60, s1 = 'ab', s2 = ['a', 'b'].join('');"
       "var pairs = [[o, o], [o, {}], [NaN, NaN], [0 / 0, 0 / 0], [h, h], [h, 0.1 + 0.2], [0, -0], [1, 1.0], [s1, s2],"
       " ['a', 'b'], [undefined, null], [null, null], [true, true], [true, 1], [1n, 1n], [big, 2 ** 60],"
       " [Symbol.iterator, Symbol.iterator]], r = [];"
       "for (var k = 0; k < 3; k++) for (var i = 0; i < pairs.length; i++) { var p = pairs[i]; r.push(+eq(p[0], p[1])) }"
       "r.push(isNil(NIL), isNil(o), isNil(null), isK('k'), isK(['k'].join('')), isK('j'), isHalf(0.25 * 2), isHalf(0.5), isHalf('0.5'));"
       "r.slice(0, pairs.length).join('') + ':' + r.slice(-9).join()",
       "\"10001111100110111:true,false,false,true,true,false,true,true,false\""},
  });
}

// Expression bodies over Array elements: heap double answers are records of their own (an
// operand's record is never written), and every element the data read does not answer (a hole,
// an index past the length, a getter, another kind of base) reads as the framed body reads it.
TEST(VmFrames, ExpressionBodiesReadingElements) {
  check_both({
      {"function dot(a, b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] } var v = [0.1, 0.2, 0.3], r = [];"
       "for (var i = 0; i < 20; i++) r.push(dot(v, v)); r[0] + ':' + (r[0] === r[19]) + ':' + v.join()",
       "\"0.14:true:0.1,0.2,0.3\""},
      {"function h(x) { return x * 3.3 + x } var x = 0.7, r = [];"
       "for (var i = 0; i < 20; i++) r.push(h(x)); r[19] + ':' + x + ':' + (r[3] === r[4])",
       "\"3.01:0.7:true\""},
      {"function mix(a, i) { return a[i] * 0.25 + a[i + 1] * 0.5 } var a = [1.5, 2.5, 4], s = 0;"
       "for (var i = 0; i < 20; i++) s += mix(a, 0); s",
       "32.5"},
      {"function f(a) { return a[1] * 2 } var p = [1.5, , 3.5], r = [];"
       "for (var i = 0; i < 4; i++) { if (i == 2) Array.prototype[1] = 10; r.push(f(p)) } delete Array.prototype[1]; r.join()",
       "\"NaN,NaN,20,20\""},
      {"function f(a) { return a[5] } function g(a) { return a[5] + 1 } var a = [1, 2], r = [];"
       "for (var i = 0; i < 3; i++) r.push(f(a), g(a)); r.join()",
       "\",NaN,,NaN,,NaN\""},
      {"function f(a) { return a[0] + a[1] } var r = [], bases = [[1, 2], new Float64Array([1.5, 2.5]), 'ab', { 0: 'x', 1: 'y' }];"
       "for (var i = 0; i < 12; i++) r.push(f(bases[i % 4])); r.slice(0, 4).join()",
       "\"3,4,ab,xy\""},
      {"function f(a) { return a[0] + a[1] } var q = [1, 2], s = 0;"
       "for (var i = 0; i < 10; i++) { if (i == 5) Object.defineProperty(q, 0, { get: function () { return 40 } }); s += f(q) } s",
       "225"},
      // A body read by the frame for 40 calls in a row, then answering at once, then both in turn.
      {"function f(o, k) { return o[k] } var obj = { a: 1, b: 2 }, arr = [5, 6, 7], s = 0;"
       "for (var i = 0; i < 100; i++) s += i < 40 ? f(obj, i % 2 ? 'a' : 'b') : i < 80 ? f(arr, i % 3) : (i % 2 ? f(obj, 'a') : f(arr, 2)); s",
       "380"},
      // Every read of an argument's elements, whichever arguments the body read before it: three
      // Arrays in turn, one Array as two arguments, a missing argument, keys past the end and
      // below 0, and an Array that grew or shrank between calls.
      {"function f(a, b, c) { return a[0] + b[0] * 10 + c[0] * 100 + a[1] + b[1] * 10 + c[1] * 100 + a[2] }"
       "var x = [1, 2, 3], y = [4, 5], z = [7, 8, 9], r = [];"
       "for (var i = 0; i < 4; i++) r.push(f(x, y, z), f(z, x, y), f(x, x, x)); r.slice(0, 3).join()",
       "\"1596,954,336\""},
      {"function f(a, b) { return a[1] - b[0] } var p = [1.5, 2.5], r = [];"
       "for (var i = 0; i < 3; i++) { r.push(f(p, p), f(p, 7), f(p, []), f([], p)); try { f(p) } catch (e) { r.push(e.name) } }"
       "r.slice(0, 5).join()",
       "\"1,NaN,NaN,NaN,TypeError\""},
      // An operator's right operand read from an argument's element in the same step: a hole, a
      // string, a getter, a proxy, -0 and an Integer sum past the safe range as the frame reads them.
      {"function f(a, b) { return a[0] * b[1] } function g(a, b) { return a[0] + b[1] } var n = 0, r = [];"
       "var bs = [[1, , 3], 'xyz', Object.defineProperty([], 1, { get: function () { return ++n } }),"
       "new Proxy([5, 6], { get: function (t, k) { return k === '1' ? 0.5 : t[k] } }), [9, -0], [0, 9007199254740991]];"
       "for (var i = 0; i < 18; i++) r.push(f([2], bs[i % 6]), g([i % 6 == 5 ? 2 : 1], bs[i % 6]));"
       "r.slice(0, 12).join() + ':' + n + ':' + (1 / f([3], bs[4])) + ':' + (g([2], bs[5]) === 9007199254740993)",
       "\"NaN,NaN,NaN,1y,2,3,1,1.5,0,1,18014398509481982,9007199254740992:6:-Infinity:true\""},
      // `slot OP result` with the slot as the step's right operand for + * | (-0, overflow to a
      // double, past the safe range), and in the code's order for a string or objects (whose
      // valueOf calls keep it).
      {"function f(a, b) { return a * (b + 0.5) } function g(s, x) { return s + (x + 1) } function w(n, m) { return n | (m + 0) }"
       "var log = [], p = { valueOf: function () { log.push('p'); return 2 } }, q = { valueOf: function () { log.push('q'); return 3 } }, r = [];"
       "for (var i = 0; i < 12; i++) r.push(f(3, 1), f(-0, 1) === 0 && 1 / f(-0, 1), f(1e300, 1e300), f(8388608, 1073741823.5),"
       "g('ab', 1), g(0.1, 0.2), g(p, q), w(5, 2), w(-1, 0.5), w(7, '8'));"
       "r.slice(0, 10).join() + ':' + log.slice(0, 4).join()",
       "\"4.5,-Infinity,Infinity,9007199254740992,ab2,1.3,6,7,-1,87:q,p,q,p\""},
      // Keys at the edge of those a step holds (255) and past it (256, 300, a fraction, a name).
      {"function f(a) { return a[255] - a[256] * a[300] } function g(a) { return a[1.5] + a.length + a['2'] }"
       "var p = []; for (var i = 0; i < 301; i++) p.push(i); p[1.5] = 0.25; var r = [];"
       "for (var i = 0; i < 4; i++) r.push(f(p), g(p), f([1])); r.slice(0, 3).join()",
       "\"-76545,303.25,NaN\""},
      {"function f(a) { return a[-1] } function g(a) { return a[3] * 2 } var p = [1, 2, 3], r = [];"
       "for (var i = 0; i < 6; i++) { if (i == 2) p.push(4); if (i == 4) p.length = 1; r.push(f(p), g(p)) } r.join()",
       "\",NaN,,NaN,,8,,8,,NaN,,NaN\""},
  });
}

// Expression bodies answering with a short Array literal make a new Array on every call, as the
// framed body's literal does.
TEST(VmFrames, ExpressionBodiesMakingArrays) {
  check_both({
      {"function add(a, b) { return [a[0] + b[0], a[1] + b[1], a[2] + b[2]] } var p = [0.1, 0.2, 0.3], r = [];"
       "for (var i = 0; i < 20; i++) r.push(add(p, p)); r[0][0] = 9;"
       "[r[0].join(), r[19].join(), r[3] !== r[4], Array.isArray(r[5]), Object.getPrototypeOf(r[6]) === Array.prototype, p.join()].join(' ')",
       "\"9,0.4,0.6 0.2,0.4,0.6 true true true 0.1,0.2,0.3\""},
      {"var o = {}; function vec(x, y, z) { return [x, y, z] } var last;"
       "for (var i = 0; i < 20; i++) last = vec(o, i, 'z'); [last[0] === o, last[1], last[2], last.length, last.map(String).length].join()",
       "\"true,19,z,3,3\""},
      {"function scale(a, s) { return [a[0] * s, a[1] * s] } var v = [1.5, , 3], r = [];"
       "for (var i = 0; i < 3; i++) r.push(scale(v, 2).join()); r.join(' ')",
       "\"3,NaN 3,NaN 3,NaN\""},
  });
}

TEST(VmFrames, ThisValues) {
  check_both({
      {"var o = { x: 3, m: function () { return this.x } }; o.m()", "3"},
      {"var o = { x: 3, m: function () { return this.x } }; var m = o.m; m()", "undefined"},
      {"var x = 'g'; function f() { return this.x } f()", "\"g\""},
      {"function f() { 'use strict'; return this } f()", "undefined"},
      {"function f() { 'use strict'; return this } var o = { f: f }; o.f() === o", "true"},
      {"var o = { m: function () { var self = this; return (function () { return this === self })() } }; o.m()",
       "false"},
      {"var o = { m: function () { return (() => this)() } }; o.m() === o", "true"},
      {"var o = { n: 1, m: function () { return this.n + (this.k ? this.k() : 0) }, k: function () { return this.n * 10 } }; o.m()",
       "11"},
      {"with ({ f: function () { return this.tag }, tag: 'w' }) f()", "\"w\""},
      // A sloppy body on a frame of its own wraps a primitive receiver, afresh on every call;
      // a strict one takes it as it is.
      {"function w() { var t = this; return typeof t + (t instanceof String) + ',' } String.prototype.w = w;"
       "Boolean.prototype.w = w; Number.prototype.w = w; 'x'.w() + true.w() + (1.5).w()",
       "\"objecttrue,objectfalse,objectfalse,\""},
      {"String.prototype.me = function () { var t = this; return t }; var s = 'a'; var m = s.me();"
       "[m !== s.me(), m == 'a', typeof m].join()",
       "\"true,true,object\""},
      {"Number.prototype.me = function () { 'use strict'; var t = this; return t }; var n = 7; [n.me() === 7, typeof n.me()].join()",
       "\"true,number\""},
  });
}

// The three listed call forms (a plain call, a call on this and a call through a popped
// reference) read their receiver before the frame is entered; callees the frame entry does not
// take (built-ins, bound functions, class constructors, generators, spread calls, bodies with a
// function environment) go on to the general steps with the receiver and reference intact.
TEST(VmFrames, ReceiversOfEachCallForm) {
  check_both({
      {"var o = { k: 1, m: function (a) { return this.k + a } }; o['m'](2) + o.m(o.k + 1)", "6"},
      {"var o = { k: 1, m: function (a) { return this.k + a } }, i = 'm'; function id(x) { return x } o[i](id(2))", "3"},
      {"var o = { k: 'w', m: function () { return this.k } }; with (o) { m() }", "\"w\""},
      {"var o = { k: 1, m: function (a, b) { return this.k + a + b } }; o.m(...[1, 2]) + o['m'](...[3, 4])", "12"},
      {"var o = { k: 'o', s: 'abc' }; o['s'].charAt(1) + o.s['slice'](2) + o.k.toUpperCase()", "\"bcO\""},
      {"var o = { k: 2 }; function f(a) { return this.k * a } var b = f.bind(o, 5); o['b'] = b; b() + o['b']() + o.b()", "30"},
      {"var o = { k: 3, f: function (a) { return this.k + a } }; o['f'].call({ k: 10 }, 1) + o.f.apply(o, [1])", "15"},
      {"class C { m() { return 'c' } } var o = { C: C }; try { o['C']() } catch (e) { e instanceof TypeError }", "true"},
      {"var o = { *g() { yield this.k }, k: 'y' }; o['g']().next().value + o.g().next().value", "\"yy\""},
      {"var o = { k: 4, m: function (a) { var f = function () { return a }; return this.k + f() + eval('a') } }; o['m'](1)", "6"},
      {"function s() { 'use strict'; return typeof this } var o = { s: s }; [s(), o['s'](), s.call(1), o.s()].join()",
       "\"undefined,object,number,object\""},
      {"function t() { return typeof this } [t.call(1), t.call('x'), t.call(null) === t.call(undefined)].join()",
       "\"object,object,true\""},
  });
}

// What `new` on a script constructor answers as its frame returns: an object result wins over
// the new object, any other result gives the new object, whether the body returns early, from a
// finally block, after calls of its own or under a function environment (eval, arguments).
TEST(VmFrames, ConstructResults) {
  check_both({
      {"function P(x) { this.x = x } var p = new P(3); p.x + (p instanceof P ? 'P' : '-')", "\"3P\""},
      {"var o = { k: 1 }; function P() { this.x = 1; return o } new P() === o", "true"},
      {"function P() { this.x = 2; return 5 } new P().x", "2"},
      {"function P() { this.x = 2; return 'str' } typeof new P()", "\"object\""},
      {"function P() { this.x = 2; return null } new P().x", "2"},
      {"function P(n) { this.x = n; if (n > 0) return; this.y = 1 } [new P(1).y, new P(0).y].join()", "\",1\""},
      {"function P() { try { this.x = 1; return 7 } finally { this.y = 2 } } var p = new P(); p.x + p.y", "3"},
      {"function P() { try { return [1] } finally { this.z = 0 } } new P().length", "1"},
      {"function f() { return function () { } } function P() { this.x = 1; return f() } typeof new P()", "\"function\""},
      {"function id(x) { return x } function P(n) { this.v = id(n) + (n > 0 ? new P(n - 1).v : 0) } new P(4).v", "10"},
      {"function P() { this.a = arguments.length; eval('this.b = 2') } var p = new P(1, 2); p.a + p.b", "4"},
      {"function P() { 'use strict'; this.x = 1 } var p = new P(); p.x + Object.getPrototypeOf(p).constructor.name", "\"1P\""},
      {"function P() { this.x = 1 } P.prototype = 5; Object.getPrototypeOf(new P()) === Object.prototype", "true"},
      {"function P() { throw 'no' } try { new P() } catch (e) { e }", "\"no\""},
      {"function P(a, b) { this.s = a + ',' + b } [new P().s, new P(1).s, new P(1, 2, 3).s, (new P).s].join('|')",
       "\"undefined,undefined|1,undefined|1,2|undefined,undefined\""},
      {"function P(a) { this.a = a; this.o = [new Q(a + 1)] } function Q(b) { this.b = b } var p = new P(1); p.a + p.o[0].b",
       "3"},
      // The prototype is read at every construction: a replaced one is seen at once.
      {"function P() { } var s = ''; for (var i = 0; i < 4; i++) { if (i == 2) P.prototype = { z: 'n' };"
       "  var p = new P(); s += (p.z || '-') + (Object.getPrototypeOf(p) === P.prototype ? 'y' : 'x') } s",
       "\"-y-ynyny\""},
      {"function P() { } new P(); Object.defineProperty(P, 'prototype', { value: Array.prototype }); new P() instanceof Array",
       "true"},
  });
}

// A callee's loop polls by the bytes it runs, whatever the caller's position: the remaining
// budget moves into the callee (inline) or into the Vm under the caller (generic).
TEST(VmFrames, CalleeLoopsPollEveryBudget) {
  const std::string callee = "function f() { let i = 0; while (i < 100000) i++; return i } var x0 = 0; ";
  std::string far = callee + "if (x0) {";
  for (int i = 0; i < 12000; ++i) far += "x0 = " + std::to_string(i) + ";";
  far += "} f()";
  ASSERT_GT(far.size(), 100000u);
  for (const HarnessOptions& o : {HarnessOptions{}, generic_calls()}) {
    uint64_t polls[2];
    int k = 0;
    for (const std::string& source : {callee + "f()", far}) {
      testing::Harness h(o);
      const uint64_t before = h.polls();
      EXPECT_EQ(h.run(source), "100000");
      polls[k++] = h.polls() - before;
    }
    // About one poll per 2048 bytes of the loop's turns (a turn is some 20 bytes), wherever the
    // call stands.
    EXPECT_GE(polls[0], 700u);
    EXPECT_LE(polls[0], 1100u);
    EXPECT_LE(polls[1], polls[0] + 1) << polls[0];
    EXPECT_GE(polls[1] + 1, polls[0]) << polls[0];
  }
}

// A body's var slots are charged to the budget as the loads that make them (three bytes each):
// four more slots a call over 20,000 calls are 240,000 bytes more, some 117 more polls at one per
// 2,048 bytes.
TEST(VmFrames, VarSlotsChargeTheBudget) {
  uint64_t polls[2];
  int k = 0;
  for (const char* slots : {"var b, c, d, e;", "var b, c, d, e, g, h, m, n;"}) {
    const std::string source = std::string("function f(a) { ") + slots +
                               " if (a < 0) return 0; return a } var s = 0; for (var i = 0; i < 20000; i++) s += f(i); s";
    testing::Harness h;
    const uint64_t before = h.polls();
    EXPECT_EQ(h.run(source), "199990000") << slots;
    polls[k++] = h.polls() - before;
  }
  EXPECT_GE(polls[1], polls[0] + 105) << polls[0];
  EXPECT_LE(polls[1], polls[0] + 130) << polls[0];
}

TEST(VmFrames, StopsInsideCalleesCannotBeCaught) {
  for (bool inline_calls : {true, false}) {
    HarnessOptions o;
    o.tiers.inline_calls = inline_calls;
    o.interrupt_after_polls = 3;
    EXPECT_EQ(run_script("function spin() { while (true) { } } function f() { try { spin() } catch (e) { return 'caught' } }"
                         "try { f() } catch (e) { 'caught' }",
                         o),
              "Uncaught Error: Script terminated: interrupted");
  }
}

// Deep enough that the generic path would meet the native stack budget first: inline only.
// A plain call's frame pushes no context: its realm, strictness, environments and function are
// answered from the frame until something needs the contexts themselves (a built-in, eval, a
// generator, a new scope), which pushes them in order. Every question must see the frame's own.
TEST(VmFrames, ContextsOfFramesThatPushNone) {
  check_both({
      // Direct eval three frames deep reads the innermost frame's variables.
      {"function a(x) { return b(x + 1) } function b(y) { return c(y + 1) } function c(z) { return eval('z * 2') } a(1)", "6"},
      // Each frame's own strictness, with a sloppy caller between two strict callees.
      {"function s() { 'use strict'; return this } function l() { return typeof this }"
       " function m() { return [typeof s(), l(), typeof s()].join() } m()",
       "\"undefined,object,undefined\""},
      // A block scope made after the call (its context pushed then) and closures over it.
      {"function f(n) { var r = []; for (let i = 0; i < 3; i++) r.push(function () { return i + n }); return r }"
       " function g() { var r = f(10), o = ''; for (var k = 0; k < r.length; k++) o += r[k](); return o } g()",
       "\"101112\""},
      // A built-in's error thrown in a callee is caught in its caller, whose frame runs on.
      {"function f(o) { return o.x } function g() { try { return f(null) } catch (e) { return (e instanceof TypeError) + h() } }"
       " function h() { return '!' } g()",
       "\"true!\""},
      // Built-in calls between plain calls, before and after the frames' contexts are pushed.
      {"function leaf(x) { return x + 1 } function f(n) { var s = Math.max(leaf(n), 0); return n == 0 ? s : f(n - 1) + leaf(s) }"
       " f(20)",
       "251"},
      // A generator run from a callee's loop, and a closure made in one frame called in another.
      {"function* gen() { yield 1; yield 2 } function h() { var s = 0; for (var v of gen()) s += v; return s }"
       " function outer(a) { return function () { return a + h() } } function mid() { return outer(5)() } mid()",
       "8"},
      // A private name read in a method called from plain frames.
      {"class C { #x = 3; get() { return this.#x } } function f(c) { return c.get() } function g() { return f(new C) + f(new C) } g()",
       "6"},
      // The running function as Function.prototype.caller-free code sees it: arguments and new.
      {"function P(v) { this.v = v } function mk(v) { return new P(arguments.length + v) } function g() { return mk(4).v } g()",
       "5"},
  });
  // The depth limit counts frames whose contexts were never pushed: the same 3500 as before.
  const char* deep = "function d(n) { return n == 0 ? 0 : 1 + d(n - 1) } ";
  EXPECT_EQ(run_script(std::string(deep) + "function w() { return d(3497) } w()"), "3497");
  EXPECT_EQ(run_script(std::string(deep) + "function w() { return d(3498) } w()"),
            "Uncaught RangeError: Maximum call stack size exceeded");
  // A built-in at the deepest frame pushes every waiting context and still meets the limit.
  EXPECT_EQ(run_script("function d(n) { return n == 0 ? Math.max(1, 2) : d(n - 1) } var m;"
                       " try { d(5000) } catch (e) { m = e.message } m + d(3000)"),
            "\"Maximum call stack size exceeded2\"");
}

TEST(VmFrames, CollectionsWhileFramesAreActive) {
  const FrameCase cases[] = {
      {"function f(n) { var o = [n]; var junk = null; for (var i = 0; i < 300; i++) junk = [i, junk];"
       " return n == 0 ? o[0] : o[0] + f(n - 1) } f(1000)",
       "500500"},
      {"function mk(n) { return n == 0 ? [] : [n, mk(n - 1)] } var l = mk(2000), s = 0;"
       " while (l.length) { s += l[0]; l = l[1] } s",
       "2001000"},
      // Environments made by calls whose contexts wait, held by those frames while their callees
      // collect (the dead closures of earlier calls lie below them): each frame reads its own
      // binding afterwards.
      {"function churn() { var junk = null; for (var i = 0; i < 3000; i++) { let t = i; junk = [function () { return t }, junk] } return 0 }"
       " function mk(n) { var v = n, g = function () { return v }; churn(); return (n == 0 ? 0 : mk(n - 1)) + g() + v }"
       " mk(30)",
       "930"},
  };
  for (const FrameCase& c : cases) EXPECT_EQ(run_script(c.source), c.answer) << c.source;
  // The generic path stops at the native stack budget with the RangeError, never a crash.
  EXPECT_EQ(run_script("function d(n) { return n == 0 ? 0 : 1 + d(n - 1) } d(3000)", generic_calls()),
            "Uncaught RangeError: Maximum call stack size exceeded");
}

}  // namespace
}  // namespace vemla::bytecode
