// Array and typed array callback loops and sort with a comparator run as frames of the calling
// loop, through the harness: the answers and the comparator's call order equal the built-ins' own (inline calls off), a stop at any poll ends the loop and everything around
// it, an endless callback and a loop over holes alone reach the poll, and an agent stopped inside
// a loop runs the same program whole afterwards.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/family_test_support.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

namespace vemla::bytecode {
namespace {

std::string run_with(const char* source, bool inline_calls) {
  testing::HarnessOptions options;
  options.tiers.inline_calls = inline_calls;
  return testing::run_script(source, options);
}

TEST(BuiltinLoops, AnswerAsTheBuiltIns) {
  struct Case {
    const char* source;
    const char* answer;
  };
  const Case cases[] = {
      {"[1, 2, 3].map(function (v, i, o) { return v * 10 + i + (o.length === 3); }).join()", "\"11,22,33\""},
      {"[1, , 3].filter(function (v) { return true; }).length + ',' + [1, , 3].map(function (v) { return v; }).length",
       "\"2,3\""},
      {"[4, 5].reduce(function (a, v, i, o) { return a + v + i + o.length; })", "12"},
      {"[4, 5].reduceRight(function (a, v) { return a + '' + v; }, 'x')", "\"x54\""},
      {"[1, 2, 3].findLast(function (v) { return v < 3; }) + ',' + [1, 2].findLastIndex(function (v) { return v > 5; })",
       "\"2,-1\""},
      {"[, 1].find(function (v) { return v === undefined; }) + ',' + [, 1].findIndex(function (v) { return v === undefined; })",
       "\"undefined,0\""},
      // A throw mid-loop leaves nothing behind for the caller's next loop.
      {"var n = 0; for (var i = 0; i < 5000; i++) { try { [1, 2, 3].some(function (v) { if (v == 2) throw v; }); } "
       "catch (e) { n += e; } } n + [1, 2].map(function (v) { return v; }).length",
       "10002"},
      // Thrown by the step between calls (a getter on the chain), after some calls.
      {"var a = [1, , 3]; Object.defineProperty(Array.prototype, 1, { get: function () { throw 'hole'; }, "
       "configurable: true }); var seen = ''; try { a.forEach(function (v) { seen += v; }); } catch (e) { seen += e; } "
       "delete Array.prototype[1]; seen",
       "\"1hole\""},
      // The sloppy this of a primitive is a new wrapper per call; the loop's own frame is reused.
      {"var w = [1, 2].map(function () { return this; }, 7); (w[0] === w[1]) + ',' + (w[0] == 7)", "\"false,true\""},
      // The this value every call takes: an object or a strict primitive as given, the global
      // object for a sloppy undefined or null, the arrow function's own.
      {"var o = {}; [1, 2].map(function () { return this === o; }, o).join() + [1].map(function () { 'use strict'; "
       "return typeof this + this; }, 5)[0]",
       "\"true,truenumber5\""},
      {"[1, 2].map(function () { return this === globalThis; }).join() + [1].map(function () { return this === "
       "globalThis; }, null)[0] + [1].map(function () { 'use strict'; return this; })[0]",
       "\"true,truetrueundefined\""},
      {"var self = this; [1, 2].map(() => this === self).join() + [1, 2].reduce(function (a) { 'use strict'; "
       "return a + typeof this; }, '')",
       "\"true,trueundefinedundefined\""},
      {"var fs = [1, 2].map(function (v) { let k = v; return () => k; }); fs[0]() + fs[1]()", "3"},
      {"function f(x) { return [x].map(f); } try { f(1); } catch (e) { e.constructor.name + ': ' + e.message }",
       "\"RangeError: Maximum call stack size exceeded\""},
      // sort: the merge sort's call order, undefined and holes last without a call, a throw or a
      // throwing ToNumber leaving the array as it was, the write-back's own errors.
      {"var c = []; [3, 1, 2].sort(function (p, q) { c.push(p + '' + q); return p - q; }).join() + ' ' + c.join()",
       "\"1,2,3 31,32,12\""},
      {"var c = 0; [undefined, 2, , 1, undefined].sort(function (p, q) { c++; return p - q; }).join() + c",
       "\"1,2,,,1\""},
      {"var a = [5, 4, 3, 2, 1], n = 0; try { a.sort(function () { if (++n == 5) throw 'x'; return 1; }); } catch (e) {} a.join()",
       "\"5,4,3,2,1\""},
      {"var a = [2, 1]; try { a.sort(function () { return { valueOf: function () { throw 'v'; } }; }); } catch (e) { e + a }",
       "\"v2,1\""},
      {"var a = Object.freeze([2, 1]); try { a.sort(function (p, q) { return p - q; }); } catch (e) { e.constructor.name + a }",
       "\"TypeError2,1\""},
      // The next call's arguments go into the finished call's window, which may be longer (locals,
      // a third parameter left undefined) or shorter (no parameters) than two, between answers
      // that are Integers and answers that take ToNumber; a body's own handlers go with its return.
      {"var c = ''; [3, 1, 2, 5, 4, 0, 9, 7, 8, 6, 11, 10, 13, 12, 15, 14, 17, 16, 19, 18].sort(function (p, q, r) { "
       "if (r !== undefined) c += 'x'; var a = p * 2, b = q * 2; return (a - b) / 4; }).join() + '|' + c",
       "\"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19|\""},
      {"[3, 1, 2].sort(function () { return 0; }).join()", "\"3,1,2\""},
      // A comparator that is `return p - q` or `return q - p` answers Integer pairs without a call;
      // any other pair (a double, a string, an object whose valueOf runs in the built-in's order)
      // is called.
      {"var log = '', o = { valueOf: function () { log += 'v'; return 4; } }; var a = [5, 3, o, 2.5, 9, 1, '7', 8, -0, 6, "
       "0, o, 12, 11, 10, 15, 14, 13, 16, 17]; a.sort(function (p, q) { return p - q; }); a.join() + '|' + log.length",
       "\"0,0,1,2.5,3,[object Object],[object Object],5,6,7,8,9,10,11,12,13,14,15,16,17|15\""},
      {"[3, 1, 2, 1, 10, 4].sort((p, q) => q - p).join() + [2, 1, 3].sort(function (p, q, r) { return p - q; }).join() + "
       "[2, 1, 3].sort(function (p, q) { return q - q; }).join()",
       "\"10,4,3,2,1,11,2,32,1,3\""},
      {"[5, 3, 4, 1, 2].sort(function (p, q) { try { if (p > q) throw 1; return -1; } catch (e) { return 1; } "
       "finally { q = 0; } }).join()",
       "\"1,2,3,4,5\""},
      // Typed arrays: every index below the length taken at entry, undefined once the view no
      // longer holds it; map's results converted on store (a valueOf in order between the calls);
      // the species' kind; reduce's first element; the built-in's own errors.
      {"var log = ''; var r = new Float64Array([1.5, 2, 3]).map(function (v, i) { log += 'c' + i; return i == 1 ? "
       "{ valueOf: function () { log += 'v'; return -v; } } : i == 2 ? '8' : v; }); log + ' ' + r.join()",
       "\"c0c1vc2 1.5,-2,8\""},
      {"var b = new ArrayBuffer(4, { maxByteLength: 8 }), t = new Int8Array(b), s = ''; t.set([1, 2, 3, 4]); "
       "var r = t.map(function (v, i) { s += v; if (i == 1) b.resize(2); return 9; }); s + ' ' + r.join() + ' ' + t.length",
       "\"12undefinedundefined 9,9,9,9 2\""},
      {"var b = new ArrayBuffer(2, { maxByteLength: 8 }), t = new Uint8Array(b), s = ''; "
       "t.forEach(function (v, i) { s += i; b.resize(8); }); s + t.length",
       "\"018\""},
      {"new Int16Array([5, 6, 7]).reduceRight(function (a, v, i) { return a + '|' + v + i; }) + "
       "new Int16Array([5]).reduce(function () { return 0; })",
       "\"7|61|505\""},
      {"try { new Int16Array(0).reduce(function () {}); } catch (e) { e.constructor.name }", "\"TypeError\""},
      {"class S extends Uint8Array {} var r = new S([1, 2]).map(function (v) { return v * 200; }); (r instanceof S) + r.join()",
       "\"true200,144\""},
      {"var a = new Float32Array([1, 2]); a.constructor = { [Symbol.species]: function (n) { return new Int8Array(n); } }; "
       "var r = a.map(function (v) { return v * 100; }); r.constructor.name + r.join()",
       "\"Int8Array100,-56\""},
      {"try { new BigInt64Array([1n]).map(function () { return 1; }); } catch (e) { e.constructor.name }", "\"TypeError\""},
      {"new BigUint64Array([1n, 2n]).map(function (v) { return -v; }).join() + ',' + "
       "new Uint32Array([3, 4]).findLast(function (v) { return v < 4; }) + new Uint32Array([3, 4]).findIndex(function () {})",
       "\"18446744073709551615,18446744073709551614,3-1\""},
      {"var n = 0; for (var i = 0; i < 3000; i++) { try { new Float64Array(4).every(function (v, j) { if (j == 2) throw j; "
       "return true; }); } catch (e) { n += e; } } n",
       "6000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_with(c.source, true), c.answer) << c.source;
    EXPECT_EQ(run_with(c.source, false), c.answer) << "inline calls off: " << c.source;
  }
}

// The comparator's calls, in order, are the built-in's for lengths around the insertion runs and
// the merge widths.
TEST(BuiltinLoops, SortCallsTheComparatorAsTheBuiltIn) {
  const char* program =
      "var out = ''; [2, 3, 15, 16, 17, 31, 32, 33, 48, 64, 65, 200].forEach(function (n) { var a = [], x = n; "
      "for (var i = 0; i < n; i++) { x = (x * 1103515245 + 12345) & 0x7fffffff; a.push(x % 17); } "
      "a.push(undefined); var calls = ''; a.sort(function (p, q) { calls += p + ':' + q + ' '; return p - q; }); "
      "out += n + '|' + a.join() + '|' + calls + '\\n'; }); out";
  const std::string answer = run_with(program, true);
  EXPECT_EQ(answer, run_with(program, false));
  EXPECT_GT(answer.size(), 10000u);
}

// A comparator that answers the difference of its two parameters sorts as one that computes the
// same difference in more steps (which is called): random mixes of Integers, doubles, ±0, NaN and
// infinities, ascending and descending, on Arrays (the loop), array-likes (the built-in), and
// Float64, Int16 and Uint8Clamped arrays; a BigInt difference still throws, strings still compare
// by their NaN differences.
TEST(BuiltinLoops, DifferenceComparatorsSortAsTheirCalls) {
  const char* program =
      "var out = [], x = 12345; function rnd(n) { x = (x * 1103515245 + 12345) & 0x7fffffff; return x % n; } "
      "var pools = [[0, -0, 1, -1, 2.5, -2.5, NaN, Infinity, -Infinity, 1e300, -1e300, 5e-324, 3, 4, 1e16, 2 ** 53], "
      "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10]]; var same = 0, total = 0; "
      "function s(v) { return Array.from(v, function (e) { return Object.is(e, -0) ? '-0' : String(e); }).join(); } "
      "for (var p = 0; p < pools.length; p++) for (var t = 0; t < 30; t++) { var n = 1 + rnd(70), a = []; "
      "for (var i = 0; i < n; i++) a.push(pools[p][rnd(pools[p].length)]); "
      "var asc = a.slice().sort(function (l, r) { return l - r; }), asc2 = a.slice().sort(function (l, r) { var d = l - r; return d; }); "
      "var desc = a.slice().sort((l, r) => r - l), desc2 = a.slice().sort((l, r) => { var d = r - l; return d; }); "
      "var like = Array.prototype.sort.call(Object.assign({ length: n }, a), (l, r) => l - r); "
      "var f = new Float64Array(a).sort((l, r) => r - l), f2 = new Float64Array(a).sort((l, r) => { var d = r - l; return d; }); "
      "var k = new Int16Array(a).sort((l, r) => l - r), k2 = new Int16Array(a).sort((l, r) => { var d = l - r; return d; }); "
      "var c = new Uint8ClampedArray(a).sort((l, r) => r - l), c2 = new Uint8ClampedArray(a).sort((l, r) => { var d = r - l; return d; }); "
      "total++; if (s(asc) === s(asc2) && s(desc) === s(desc2) && s(Array.from(like)) === s(asc2) && s(f) === s(f2) && "
      "s(k) === s(k2) && s(c) === s(c2)) same++; } out.push(same + '/' + total); "
      "try { new BigInt64Array([2n, 1n]).sort((l, r) => l - r); out.push('sorted'); } catch (e) { out.push(e.constructor.name); } "
      "out.push([3, 'b', 1, 'a', 2].sort((l, r) => l - r).join()); out.join(' ')";
  EXPECT_EQ(run_with(program, true), "\"60/60 TypeError 3,b,1,a,2\"");
  EXPECT_EQ(run_with(program, false), "\"60/60 TypeError 3,b,1,a,2\"");
}

// A stop at any poll of a program of nested loops (Array loops and sort, typed array loops with a
// valueOf per stored result) ends the run with the termination error: no catch sees it, and
// nothing after it runs.
TEST(BuiltinLoops, EveryPollIndexStops) {
  struct Case {
    const char* program;
    const char* answer;
  };
  const Case cases[] = {
      {"var r = 'done', n = 0; try { [1, 2, 3, 4].forEach(function (x) { try { n += [x, x, x].map(function (v) { "
       "for (var i = 0; i < 300; i++) n++; return v; }).reduce(function (a, b) { return a + b; }); } catch (e) { "
       "r = 'callback caught'; } }); [3, 1, 2].sort(function (p, q) { for (var i = 0; i < 200; i++) n++; return p - q; }); "
       "} catch (e) { r = 'caught'; } r + n",
       "\"done630\""},
      {"var r = 'done', n = 0; try { var a = []; for (var i = 0; i < 300; i++) a.push((i * 7919) % 301); "
       "a.sort(function (p, q) { return p - q; }); n = a[0] + a[299]; } catch (e) { r = 'caught'; } r + n",
       "\"done300\""},
      {"var r = 'done', n = 0; try { new Int8Array([1, 2, 3]).forEach(function (x) { try { n += new Float64Array([x, x])"
       ".map(function (v) { for (var i = 0; i < 200; i++) n++; return { valueOf: function () { n++; return v; } }; })"
       ".reduce(function (a, b) { return a + b; }); } catch (e) { r = 'callback caught'; } }); } catch (e) { r = 'caught'; } "
       "r + n",
       "\"done12\""},
  };
  // No catch ran: r is as the program set it first.
  for (const Case& c : cases) family_test::expect_every_poll_stops(c.program, c.answer, "r", "\"done\"");
}

TEST(BuiltinLoops, EndlessCallbackAndHoleWalksReachThePoll) {
  testing::HarnessOptions options;
  options.interrupt_after_polls = 3;
  EXPECT_EQ(testing::run_script("[1, 2].forEach(function () { for (;;) {} }); 'after'", options),
            "Uncaught Error: Script terminated: interrupted");
  EXPECT_EQ(testing::run_script("[1, 2].reduce(function (a) { while (true) a++; }, 0)", options),
            "Uncaught Error: Script terminated: interrupted");
  EXPECT_EQ(testing::run_script("[1, 2].sort(function () { for (;;) {} })", options),
            "Uncaught Error: Script terminated: interrupted");
  EXPECT_EQ(testing::run_script("new Uint8Array(2).map(function () { for (;;) {} })", options),
            "Uncaught Error: Script terminated: interrupted");
  // A loop over holes runs no bytecode: its own steps check the host.
  uint64_t checks = 0;
  testing::HarnessOptions counting;
  counting.on_interrupt_check = [&] { ++checks; };
  EXPECT_EQ(testing::run_script("var a = new Array(1 << 20); a.forEach(function () {}); a.some(function () {})",
                                counting),
            "false");
  EXPECT_GE(checks, 2u * (1u << 20) / Agent::kPollInterval);
  // A sort whose comparator's answers are taken without a call still takes a countdown unit
  // per comparison.
  checks = 0;
  EXPECT_EQ(testing::run_script("var a = []; for (var i = 0; i < 100000; i++) a.push((i * 7919) % 100003); "
                                "a.sort(function (p, q) { return p - q; })[99999]",
                                counting),
            "100002");
  EXPECT_GE(checks, 1000000u / Agent::kPollInterval);
}

}  // namespace
}  // namespace vemla::bytecode
