// The loop's inline element reads and writes (typed arrays, Arrays, strings) and a primitive
// string's method reads: each case runs with every tier on and again with them off, and both
// must give the general path's answer. The reads sit in loops so the caches are warm when the
// state changes under them.

#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/builtins/array_buffer/array_buffer.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/keyed_named_access.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

namespace vemla::bytecode {
namespace {

struct ElementAccessCase {
  const char* source;
  const char* answer;
};

testing::HarnessOptions tiers_off() {
  testing::HarnessOptions o;
  o.tiers = VmTiers{false, false, false, false};
  return o;
}

void check_both_ways(const ElementAccessCase& c) {
  EXPECT_EQ(testing::run_script(c.source), c.answer) << c.source;
  EXPECT_EQ(testing::run_script(c.source, tiers_off()), c.answer) << "tiers off: " << c.source;
}

// Reads and writes of every kind: conversions on write (wrapping, clamping, rounding), values on
// read (-0, NaN, floats), BigInt kinds, and keys that are no valid index, which never reach the
// prototype.
TEST(ElementAccess, TypedArrayElementsOfEveryKind) {
  const ElementAccessCase cases[] = {
      {"var a = new Int8Array(2), r = []; for (var i = 0; i < 3; i++) { a[0] = 127 + i; a[1] = -129 - i; r.push(a[0], a[1]); } r.join()",
       "\"127,127,-128,126,-127,125\""},
      {"var a = new Uint8Array(2); a[0] = 257; a[1] = -1; a[0] + ',' + a[1]", "\"1,255\""},
      {"var a = new Uint8ClampedArray(4); a[0] = 300; a[1] = -5; a[2] = 1.5; a[3] = 2.5; a.join()", "\"255,0,2,2\""},
      {"var a = new Int16Array(2); a[0] = 70000; a[1] = 32768; a.join()", "\"4464,-32768\""},
      {"var a = new Uint16Array(1); a[0] = -1; a[0]", "65535"},
      {"var a = new Int32Array(2); a[0] = 4294967295; a[1] = 2147483648; a.join()", "\"-1,-2147483648\""},
      {"var a = new Uint32Array(2); a[0] = -1; a[1] = 9007199254740991; a.join()", "\"4294967295,4294967295\""},
      {"var a = new Float32Array(2); a[0] = 1.1; a[1] = 16777217; a.join()", "\"1.100000023841858,16777216\""},
      {"var a = new Float64Array(3); a[0] = -0; a[1] = NaN; a[2] = 0.1; [1 / a[0], a[1], a[2]].join()", "\"-Infinity,NaN,0.1\""},
      {"var a = new Int8Array(1); a[0] = 3.9; a[0] = a[0] + 0.5; a[0]", "3"},
      {"var a = new BigInt64Array(2); a[0] = 5n; a[1] = 2n ** 63n; a[0] + a[1]", "-9223372036854775803n"},
      {"var a = new BigUint64Array(1); a[0] = -1n; a[0]", "18446744073709551615n"},
      {"var a = new BigInt64Array(1); a[0] = 1", "Uncaught TypeError: Cannot convert Number to BigInt"},
      {"var a = new Uint8Array(2); a[0] = '7'; a[1] = {valueOf() { return 9; }}; a.join()", "\"7,9\""},
      {"Object.prototype[5] = 1; Object.prototype[-1] = 2; var a = new Uint8Array(2), r = [];"
       "for (var i = 0; i < 2; i++) { a[5] = 4; a[-1] = 4; r.push(a[5], a[-1], a[2], Object.prototype[5]); } r.join()",
       "\",,,1,,,,1\""},
      {"var a = new Uint8Array(3), b = [1, 2, 3], s = 'ab', r = 0; for (var i = 0; i < 4; i++) { a[i] += 200; b[i] += 1; a[i]++; b[i]--; }"
       "for (var j = 0; j < 3; j++) r += s[j] += 'x'; [a.join(), b.join(), r, s].join(';')",
       "\"201,201,201;1,2,3,NaN;0axbxundefinedx;ab\""},
      {"var a = new Uint8Array(2); a[1.5] = 3; a['-0'] = 3; [a[1.5], a['-0'], a.length].join()", "\",,2\""},
      // Doubles (inline ones and a heap one, 1.1) written in a loop into every Number kind: wrap,
      // clamp with ties to even, truncation, -0, NaN and the infinities (node's answers).
      {"var ks = [Int8Array, Uint8Array, Uint8ClampedArray, Int16Array, Uint16Array, Int32Array, Uint32Array, Float32Array,"
       " Float64Array], vs = [0.5, -1.5, 2.5, 255.5, -129.5, 65535.5, 4294967296.5, -0, NaN, Infinity, -Infinity, 1e20,"
       " 2 ** 64, -(2 ** 63), 1.1], r = []; for (var k = 0; k < ks.length; k++) { var a = new ks[k](vs.length);"
       " for (var i = 0; i < vs.length; i++) a[i] = vs[i];"
       " r.push(Array.prototype.map.call(a, function (x) { return Object.is(x, -0) ? '-0' : x; }).join(' ')); } r.join(';')",
       "\"0 -1 2 -1 127 -1 0 0 0 0 0 0 0 0 1;0 255 2 255 127 255 0 0 0 0 0 0 0 0 1;"
       "0 0 2 255 0 255 255 0 0 255 0 255 255 0 1;0 -1 2 255 -129 -1 0 0 0 0 0 0 0 0 1;"
       "0 65535 2 255 65407 65535 0 0 0 0 0 0 0 0 1;0 -1 2 255 -129 65535 0 0 0 0 0 1661992960 0 0 1;"
       "0 4294967295 2 255 4294967167 65535 0 0 0 0 0 1661992960 0 0 1;"
       "0.5 -1.5 2.5 255.5 -129.5 65535.5 4294967296 -0 NaN Infinity -Infinity 100000002004087730000"
       " 18446744073709552000 -9223372036854776000 1.100000023841858;"
       "0.5 -1.5 2.5 255.5 -129.5 65535.5 4294967296.5 -0 NaN Infinity -Infinity 100000000000000000000"
       " 18446744073709552000 -9223372036854776000 1.1\""},
  };
  for (const ElementAccessCase& c : cases) check_both_ways(c);
}

// `length` and the elements follow the buffer: a resizable buffer that shrinks and grows again,
// a fixed-length view that goes out of bounds, and a length getter that is shadowed or replaced.
TEST(ElementAccess, TypedArrayViewsFollowTheirBuffers) {
  const ElementAccessCase cases[] = {
      {"var b = new ArrayBuffer(4, {maxByteLength: 8}), u = new Uint8Array(b), r = [];"
       "for (var k = 0; k < 3; k++) { for (var i = 0; i < u.length; i++) u[i] = i + 1;"
       "  r.push(u.length, u[3]); b.resize(k == 0 ? 2 : 8); r.push(u.length, u[3]); } r.join()",
       "\"4,4,2,,2,,8,0,8,4,8,4\""},
      {"var b = new ArrayBuffer(4, {maxByteLength: 8}), u = new Uint8Array(b, 0, 4), r = [];"
       "for (var k = 0; k < 2; k++) { u[1] = 5; r.push(u.length, u[1]); b.resize(2); r.push(u.length, u[1]); u[1] = 6; b.resize(4); } r.join()",
       "\"4,5,0,,4,5,0,\""},
      {"var u = new Uint8Array(3), r = []; for (var i = 0; i < 3; i++) { r.push(u.length);"
       " if (i == 0) Object.defineProperty(u, 'length', {value: 9}); } r.join()",
       "\"3,9,9\""},
      {"var u = new Uint8Array(3), r = []; for (var i = 0; i < 3; i++) { r.push(u.length);"
       " if (i == 0) Object.defineProperty(Uint8Array.prototype, 'length', {value: 7}); } r.join()",
       "\"3,7,7\""},
      {"var u = new Int16Array(3), r = [], p = Object.getPrototypeOf(Int8Array.prototype);"
       "for (var i = 0; i < 3; i++) { r.push(u.length);"
       " if (i == 0) Object.defineProperty(p, 'length', {get() { return 'g'; }}); } r.join()",
       "\"3,g,g\""},
      {"var u = new Float64Array(2), r = []; for (var i = 0; i < 3; i++) { r.push(u.length);"
       " if (i == 0) Object.setPrototypeOf(Float64Array.prototype, {length: 'p'}); } r.join()",
       "\"2,p,p\""},
  };
  for (const ElementAccessCase& c : cases) check_both_ways(c);
}

// A buffer detached by the host while a loop's view cache entry still names it: reads answer
// undefined, writes are dropped and `length` is 0.
TEST(ElementAccess, DetachedBufferUnderAWarmCache) {
  for (const bool on : {true, false}) {
    testing::Harness h(on ? testing::HarnessOptions{} : tiers_off());
    EXPECT_EQ(h.run("var b = new ArrayBuffer(16), u = new Float64Array(b);"
                    "function pass() { var s = 0; for (var i = 0; i < 2; i++) { u[i] = i + 0.5; s += u[i]; } return s + ',' + u.length + ',' + u[0]; }"
                    "pass() + ';' + pass()"),
              "\"2,2,0.5;2,2,0.5\"");
    Agent& agent = h.agent();
    Heap& heap = agent.heap();
    agent.push_execution_context(ExecutionContext::realm_only(h.realm()));
    const Object global = realm::global_object(heap, h.realm());
    const PropertyKey key = PropertyKey::from(heap, *String::try_from_text("b"));
    const Value buffer = ordinary::get(heap, OrdinaryObject::from_id(global.id()), key).value;
    ASSERT_EQ(buffer.tag(), ValueTag::ArrayBuffer);
    EXPECT_TRUE(array_buffer::detach(agent, ArrayBuffer::from_id(buffer.heap_id())));
    agent.pop_execution_context();
    EXPECT_EQ(h.run("pass()"), "\"NaN,0,undefined\"") << on;
  }
}

// Arrays answer their data elements inline; holes, appends, accessors, frozen arrays and the
// prototype's indexed properties take the general path.
TEST(ElementAccess, ArrayElementsAndWhatTheGeneralPathKeeps) {
  const ElementAccessCase cases[] = {
      {"var a = [1, 2, 3], s = 0; for (var k = 0; k < 3; k++) for (var i = 0; i < a.length; i++) { a[i] = a[i] * 2; s += a[i]; } s",
       "84"},
      {"var a = [1, , 3], r = []; for (var i = 0; i < 2; i++) { r.push(a[1]); Array.prototype[1] = 'p'; } delete Array.prototype[1]; r.join()",
       "\",p\""},
      {"var log = [], a = [0, , 2]; Object.defineProperty(Array.prototype, 1, {set(v) { log.push(v); }, configurable: true});"
       "for (var i = 0; i < 3; i++) a[i] = 'x'; delete Array.prototype[1]; log.join() + '/' + a.join() + '/' + a.hasOwnProperty(1)",
       "\"x/x,,x/false\""},
      {"var a = Object.freeze([1, 2]); for (var i = 0; i < 2; i++) a[i] = 9; a.join()", "\"1,2\""},
      {"'use strict'; var a = Object.freeze([1, 2]); a[0] = 9", "Uncaught TypeError: Could not set property '0'."},
      {"var a = [1, 2], r = []; Object.defineProperty(a, 1, {get() { return 'g'; }}); for (var i = 0; i < 2; i++) r.push(a[0], a[1]); r.join()",
       "\"1,g,1,g\""},
      {"var a = []; for (var i = 0; i < 4; i++) a[i] = i; a[10] = 1; a.length + ',' + a[9] + ',' + a[-1]", "\"11,undefined,undefined\""},
  };
  for (const ElementAccessCase& c : cases) check_both_ways(c);
}

// Element reads keyed by a local, a constant or `local OP constant` right before the read (the
// forms the loop reads at once): a data element, a hole that a prototype's element fills, an
// accessor element, an index past the length, a negative or 2^32 - 1 key, a double and a -0 key,
// and bases that are no Array (a typed array, a string, an object with integer keys), each warm
// in a loop and again after the array changes under it.
TEST(ElementAccess, ArrayReadsRightAfterTheirKey) {
  // Each program runs as a function body (its locals are the frame's slots) and as global code.
#define BOTH_SCOPES(decls, expr) "(function () { " decls " return " expr "; })()", decls " " expr
  const char* const programs[][3] = {
      {BOTH_SCOPES("var v = [0.5, 1.5, 2.5], s = 0; for (var i = 0; i < 3; i++) s += v[0] * v[1] - v[2];", "s"), "-5.25"},
      {BOTH_SCOPES("var x = [1, 2, 3, 4], s = 0; for (var at = 1; at < 3; at++) s += x[at - 1] * 10 + x[at + 1] + x[at];", "s"),
       "42"},
      {BOTH_SCOPES("var a = [1, , 3], r = []; for (var i = 0; i < 2; i++) { r.push(a[1], a[0]); Array.prototype[1] = 'p'; } "
                   "delete Array.prototype[1];",
                   "r.join()"),
       "\",1,p,1\""},
      {BOTH_SCOPES("var a = [1, 2], r = []; Object.defineProperty(a, 1, {get() { return 'g'; }}); "
                   "for (var i = 0; i < 2; i++) { var k = 1; r.push(a[1], a[k], a[k + 0]); }",
                   "r.join()"),
       "\"g,g,g,g,g,g\""},
      {BOTH_SCOPES("var a = [7, 8], r = []; for (var i = 0; i < 3; i++) { var k = i + 1; "
                   "r.push(a[2], a[k], a[k - 3], a[4294967295]); }",
                   "r.join()"),
       "\",8,,,,,,,,,7,\""},
      {BOTH_SCOPES("var a = [7, 8], r = []; for (var i = 0; i < 2; i++) r.push(a[0.5], a[-0], a[1 / 1]);", "r.join()"),
       "\",7,8,,7,8\""},
      {BOTH_SCOPES("var t = new Float64Array([0.25, 0.5]), s = 'ab', o = {0: 'o', 1: 'p'}, r = []; "
                   "for (var i = 0; i < 2; i++) { var k = i; r.push(t[0], t[k], s[1], s[k + 0], o[0], o[k - 0]); }",
                   "r.join()"),
       "\"0.25,0.25,b,a,o,o,0.25,0.5,b,b,o,p\""},
      {BOTH_SCOPES("var a = [1, 2, 3], s = 0; for (var i = 0; i < 4; i++) { s += a[2]; if (i === 1) a.length = 1; }", "s"),
       "NaN"},
      // A key made from two locals (`x[at - row]`), read as an operand and as a call's argument:
      // holes, a getter element, keys past either end and a prototype element added under it.
      {BOTH_SCOPES("var x = [1.5, 2.5, , 4.5], r = []; Object.defineProperty(x, 4, {get() { return 'g'; }}); "
                   "for (var i = 0; i < 2; i++) { var row = 2 - i; for (var at = 1; at < 4; at++) { "
                   "r.push(x[at - row], x[at + row]); var e = x[at + row] + x[at - row]; r.push(e); } "
                   "if (i === 0) Array.prototype[2] = 'p'; } delete Array.prototype[2];",
                   "r.join()"),
       "\",4.5,NaN,1.5,g,g1.5,2.5,,NaN,1.5,p,p1.5,2.5,4.5,7,p,g,gp\""},
      // Keys whose operands are no pair of Integers (a double local, a double constant) or whose
      // sum leaves the safe range, beside the Integer keys that the same loop reads.
      {BOTH_SCOPES("var x = [1, 2], r = []; for (var i = 0; i < 2; i++) { var at = i + 0.5, big = 9007199254740991, n = i; "
                   "r.push(x[at - 0.5], x[at + 0.5], x[big + 1], x[big - big], x[n + 1], x[n - big]); }",
                   "r.join()"),
       "\"1,2,,1,2,,2,,,1,,\""},
      {BOTH_SCOPES("var t = new Float64Array([0.5, -0, NaN]), s = 'abc', o = {0: 'o', 2: 'q'}, r = []; "
                   "for (var i = 0; i < 3; i++) { var k = 1; r.push(t[k - i], s[k + i], o[k + i], t[i - k], 1 / t[k + 0]); }",
                   "r.join()"),
       "\"0,b,,,-Infinity,0.5,c,q,0.5,-Infinity,,,,0,-Infinity\""},
  };
#undef BOTH_SCOPES
  for (const auto& p : programs) {
    check_both_ways({p[0], p[2]});
    check_both_ways({p[1], p[2]});
  }
}

// Holes filled and appends in place: each must be what [[Set]] does, so a prototype that gains an
// integer key (a setter, a read-only element, a plain value) under a warm loop, a non-extensible,
// sealed or frozen array, a read-only length, an array with a changed prototype and an array used
// as a prototype all take the general path, and the strict forms throw there.
TEST(ElementAccess, ArrayHolesAndAppendsInPlace) {
  const ElementAccessCase cases[] = {
      {"var a = new Array(6); for (var i = 0; i < 6; i++) a[i] = i * 0.5; a.length + ':' + a.join() + ':' + a.hasOwnProperty(5)",
       "\"6:0,0.5,1,1.5,2,2.5:true\""},
      {"var a = []; for (var i = 0; i < 100; i++) a[a.length] = i; a.length + ',' + a[0] + ',' + a[99]", "\"100,0,99\""},
      {"var a = [1, , 3, , 5]; for (var i = 0; i < 5; i++) if (!(i in a)) a[i] = 'h'; a.join()", "\"1,h,3,h,5\""},
      // A setter appears on %Array.prototype% and on %Object.prototype% after the loop warmed up.
      {"var log = [], a = new Array(4); for (var i = 0; i < 4; i++) { if (i == 2) Object.defineProperty(Array.prototype, 3,"
       " {set(v) { log.push(v); }, configurable: true}); a[i] = i; } delete Array.prototype[3]; log.join() + '/' + a.join()",
       "\"3/0,1,2,\""},
      {"var log = [], a = []; for (var i = 0; i < 4; i++) { if (i == 2) Object.defineProperty(Object.prototype, 2,"
       " {set(v) { log.push(v); }, configurable: true}); a[i] = i; } delete Object.prototype[2]; log.join() + '/' + a.length",
       "\"2/4\""},
      {"Object.defineProperty(Object.prototype, 1, {value: 'ro', writable: false, configurable: true}); var a = [];"
       " for (var i = 0; i < 3; i++) a[i] = i; var r = a.length + ',' + a.hasOwnProperty(1); delete Object.prototype[1]; r",
       "\"3,false\""},
      {"Array.prototype[2] = 'p'; var a = []; for (var i = 0; i < 4; i++) a[i] = i; delete Array.prototype[2]; a.join() + ',' + a.hasOwnProperty(2)",
       "\"0,1,2,3,true\""},
      {"var a = [1, 2]; Object.preventExtensions(a); for (var i = 0; i < 4; i++) a[i] = 'x'; a.length + ':' + a.join()", "\"2:x,x\""},
      {"var a = [1, , 3]; Object.seal(a); for (var i = 0; i < 3; i++) a[i] = 'x'; a.join()", "\"x,,x\""},
      {"'use strict'; var a = [1]; Object.preventExtensions(a); a[1] = 2", "Uncaught TypeError: Could not set property '1'."},
      {"var a = [1, 2]; Object.defineProperty(a, 'length', {writable: false}); for (var i = 0; i < 4; i++) a[i] = 'x'; a.length + ':' + a.join()",
       "\"2:x,x\""},
      {"var proto = {}; Object.defineProperty(proto, 1, {set(v) { this.seen = v; }}); var a = [0];"
       " Object.setPrototypeOf(a, proto); for (var i = 0; i < 3; i++) a[i] = i; a.length + ',' + a.seen",
       "\"3,1\""},
      {"var p = [], o = Object.create(p); for (var i = 0; i < 3; i++) p[i] = i; o[1] + ',' + p.length", "\"1,3\""},
      // Appends that grow the storage: first elements of empty arrays, classes moved up, a
      // separately grown vector past 4096 elements, and the same refused by a setter that appears
      // on %Array.prototype% at a growing index, a read-only length, a frozen or non-extensible array.
      {"var s = 0; for (var k = 0; k < 50; k++) { var b = []; b[0] = k; b[1] = k; s += b[0] + b.length; } var a = [];"
       " for (var i = 0; i < 10000; i++) a[i] = i; s + ',' + a.length + ',' + a[4095] + a[4096] + ',' + a[9999]",
       "\"1325,10000,40954096,9999\""},
      {"var log = [], a = []; for (var i = 0; i < 6000; i++) { if (i == 4500) Object.defineProperty(Array.prototype, 5000,"
       " {set: function (v) { log.push(v); }, configurable: true}); a[i] = i; } delete Array.prototype[5000];"
       " log.join() + ',' + a.length + ',' + a.hasOwnProperty(5000) + a[5001]",
       "\"5000,6000,false5001\""},
      {"var a = []; for (var i = 0; i < 16; i++) a[i] = i; Object.defineProperty(a, 'length', {writable: false});"
       " var b = [1]; Object.preventExtensions(b); var c = Object.freeze([]); for (var i = 16; i < 40; i++) { a[i] = b[i - 15] = c[i - 16] = i; }"
       " [a.length, a[16], b.length, b[1], c.length, c[0]].join()",
       "\"16,,1,,0,\""},
  };
  for (const ElementAccessCase& c : cases) check_both_ways(c);
}

// An Array's length read by key: the compile-time word of "length" is the run-time one, and the
// read follows pushes, length stores and truncation in a warm loop; other texts, other bases and
// an array-like object's own "length" still read their properties. A string's length by key too.
TEST(ElementAccess, ArrayLengthByKey) {
  EXPECT_EQ(keyed_named_access::kLengthTextWord, Value::try_from_str("length")->raw());
  EXPECT_EQ(keyed_named_access::inline_text_word(""), Value::try_from_str("")->raw());
  EXPECT_EQ(keyed_named_access::inline_text_word("abcdefg"), Value::try_from_str("abcdefg")->raw());
  const ElementAccessCase cases[] = {
      {"var a = [], k = 'length', r = []; for (var i = 0; i < 4; i++) { r.push(a[k]); a.push(i); if (i == 2) a[k] = 10; } a.length = 1; r.push(a[k]); r.join()",
       "\"0,1,2,10,1\""},
      {"var things = [[1, 2], 'abc', {length: 7}, function (x, y) {}, new Uint8Array(5), {}], k = 'length', r = [];"
       " for (var i = 0; i < things.length; i++) r.push(things[i][k]); r.join()",
       "\"2,3,7,2,5,\""},
      {"var a = [1, 2, 3], ks = ['lengt', 'length', 'lengths', 'Length'], r = []; for (var i = 0; i < ks.length; i++) r.push(a[ks[i]]); r.join()",
       "\",3,,\""},
      {"var a = [], k = 'length'; a.length = 100000; a[99999] = 1; a[k]", "100000"},
      // A primitive string's own length by key: inline and heap texts, surrogate pairs, and a
      // getter of that name on %Object.prototype% that never reaches it.
      {"var k = 'length', ts = ['', 'abc', 'a long heap text of letters', '\\ud83d\\ude00x', 'abcdefg'], r = [];"
       " Object.defineProperty(Object.prototype, k, {get: function () { return 'no'; }, configurable: true});"
       " for (var j = 0; j < 2; j++) for (var i = 0; i < ts.length; i++) r.push(ts[i][k], (ts[i] + 'z')[k]); delete Object.prototype[k]; r.join()",
       "\"0,1,3,4,27,28,3,4,7,8,0,1,3,4,27,28,3,4,7,8\""},
  };
  for (const ElementAccessCase& c : cases) check_both_ways(c);
}

// The length of a local's primitive string, read into the result or pushed as an operand, while
// the local holds other kinds of values with a "length" in turn (the cached read answers those).
TEST(ElementAccess, StringLengthOfLocals) {
  const ElementAccessCase cases[] = {
      {"function f(t) { var n = 0; for (var i = 0; i < t.length; i++) n++; return n; } f('') + ',' + f('abc') + ',' + f('a\\u00e9\\ud83d\\ude00')",
       "\"0,3,4\""},
      {"function f(t, u) { return [t.length, u.length]; } var r = []; var vs = ['', 'xy', 'a long text of many letters', [1, 2, 3], {length: 'own'},"
       " new String('wrapped'), function (a, b) {}, Object.create({length: 9})];"
       " for (var i = 0; i < vs.length; i++) r.push(f(vs[i], 'q' + vs[i]).join('/')); r.join()",
       "\"0/1,2/3,27/28,3/6,own/16,7/8,2/19,9/16\""},
      {"function g(a, b) { return a * 10 + b; } function f(t) { return g(t.length, 1); } f('abcd') + f('')", "42"},
      {"String.prototype.length = 5; function f(t) { return t.length; } f('abc')", "3"},
      {"function f(t) { return t.length; } var r = []; try { f(undefined); } catch (e) { r.push(e instanceof TypeError); } r.push(f('z')); r.join()",
       "\"true,1\""},
  };
  for (const ElementAccessCase& c : cases) check_both_ways(c);
}

// Reads by a key held in a variable (`table[name]`) whose key no named access uses: after the
// second read the key has a cache and the loop answers from it, while the object and its chain
// change under it (own and inherited additions, deletions, accessors, a new prototype, many keys).
TEST(ElementAccess, KeyedReadsOfNamesReadAgain) {
  const ElementAccessCase cases[] = {
      {"var t = {}, ks = ['fib', 'tak', 'map'], r = []; for (var i = 0; i < 3; i++) t[ks[i]] = i;"
       " for (var i = 0; i < 6; i++) { r.push(t[ks[i % 3]]); if (i == 3) t[ks[1]] = 'x'; } r.join()",
       "\"0,1,2,0,x,2\""},
      {"var p = {}, t = Object.create(p), k = 'name', r = [];"
       " for (var i = 0; i < 8; i++) { r.push(t[k]); if (i == 1) p[k] = 'p'; if (i == 3) t[k] = 't'; if (i == 5) delete t[k]; } r.join()",
       "\",,p,p,t,t,p,p\""},
      {"var t = {v: 1}, k = 'v', r = []; for (var i = 0; i < 6; i++) { r.push(t[k]);"
       " if (i == 2) Object.defineProperty(t, k, {get: function () { return 'g' + i; }}); } r.join()",
       "\"1,1,1,g3,g4,g5\""},
      {"var a = {w: 'a'}, b = {w: 'b'}, t = Object.create(a), k = 'w', r = [];"
       " for (var i = 0; i < 6; i++) { r.push(t[k]); if (i == 2) Object.setPrototypeOf(t, b); } r.join()",
       "\"a,a,a,b,b,b\""},
      {"var t = {}, r = [], k = 'zz'; for (var i = 0; i < 40; i++) t['k' + i] = i; for (var i = 0; i < 30; i++) delete t['k' + i];"
       " for (var i = 0; i < 5; i++) { r.push(t[k], t['k35']); if (i == 2) { t[k] = i; delete t['k35']; } } r.join()",
       "\",35,,35,,35,2,,2,\""},
      {"var protos = [{f: 1}, {f: 2}, {f: 3}, {f: 4}, {f: 5}, {f: 6}], k = 'f', s = 0;"
       " for (var n = 0; n < 3; n++) for (var i = 0; i < protos.length; i++) s += Object.create(protos[i])[k]; s",
       "63"},
      {"var t = {}, s = 0; for (var i = 0; i < 3000; i++) t['q' + i] = i; for (var j = 0; j < 2; j++)"
       " for (var i = 0; i < 3000; i++) s += t['q' + i]; s",
       "8997000"},
      {"var o = {}, k = 'm', r = []; Object.prototype.m = 'op'; for (var i = 0; i < 4; i++) { r.push(o[k]);"
       " if (i == 1) delete Object.prototype.m; } r.join()",
       "\"op,op,,\""},
  };
  for (const ElementAccessCase& c : cases) check_both_ways(c);
}

// Plain objects by Integer keys and integer texts (`t[i]`, `t['12']`, `t[i]++`): reads, stores
// and additions answered without the general path, in warm loops, while the object and its chain
// change under them: inherited setters, getters and read-only properties appearing, frozen and
// non-extensible objects, deletion, a new prototype, and links of other kinds (an Array, a
// proxy, a String wrapper) whose own rules answer.
TEST(ElementAccess, IndexKeysOfPlainObjects) {
  const ElementAccessCase cases[] = {
      {"var t = {}, s = 0; for (var i = 0; i < 64; i++) t[i] = i * 2; for (var j = 0; j < 3; j++) for (var i = 0; i < 64; i++) s += t[i];"
       " t[-1] = 'm'; t[9007199254740991] = 'b'; s + ',' + Object.keys(t).length + ',' + t['-1'] + t[9007199254740991] + t[64]",
       "\"12096,66,mbundefined\""},
      {"var c = {}, r = []; for (var i = 0; i < 20; i++) { var k = '' + (i % 5); if (!c.hasOwnProperty(k)) c[k] = 0; c[k]++; c[i % 5 + 10]++; }"
       " for (var k in c) r.push(k + '=' + c[k]); r.join()",
       "\"0=4,1=4,2=4,3=4,4=4,10=NaN,11=NaN,12=NaN,13=NaN,14=NaN\""},
      {"var t = {b: 1}; for (var i = 3; i >= 0; i--) t[i] = i; t.a = 2; Object.keys(t).join()", "\"0,1,2,3,b,a\""},
      // A setter, then a read-only property, on %Object.prototype% after the stores warmed up (the
      // setter takes the log's Array element 7 too).
      {"var log = [], r = []; for (var i = 0; i < 6; i++) { var o = {}; if (i == 2) Object.defineProperty(Object.prototype, 7,"
       " {set: function (v) { log.push(v); }, get: function () { return 'g'; }, configurable: true}); o[7] = i; r.push(o[7], o.hasOwnProperty(7)); }"
       " delete Object.prototype[7]; log.join() + '/' + r.join()",
       "\"2,3,false,4,5/0,true,1,true,g,false,g,,g,false,g,false\""},
      {"var r = ''; for (var i = 0; i < 4; i++) { var o = {}; if (i == 2) Object.defineProperty(Object.prototype, 3, {value: 'ro', configurable: true});"
       " o[3] = i; r += o[3] + ':' + o.hasOwnProperty(3) + ','; } delete Object.prototype[3]; r",
       "\"0:true,1:true,ro:false,ro:false,\""},
      {"'use strict'; Object.defineProperty(Object.prototype, 3, {value: 'ro', configurable: true}); var o = {}; try { o[3] = 1; } catch (e) { o.e = e.name; }"
       " delete Object.prototype[3]; o.e + ',' + o.hasOwnProperty(3)",
       "\"TypeError,false\""},
      {"var t = {0: 'a', 1: 'b'}, r = []; for (var i = 0; i < 6; i++) { if (i == 2) Object.freeze(t); t[i % 3] = i; r.push(t[i % 3]); } r.join() + ',' + Object.keys(t).length",
       "\"0,1,,0,1,,2\""},
      {"'use strict'; var t = Object.freeze({0: 1}); var r = []; try { t[0] = 2; } catch (e) { r.push(e.name); } try { t[1] = 2; } catch (e) { r.push(e.name); } r.join() + t[0]",
       "\"TypeError,TypeError1\""},
      {"var t = {}, r = []; for (var i = 0; i < 6; i++) { if (i == 3) Object.preventExtensions(t); t[i] = i; r.push(t[i]); } r.join() + ',' + Object.keys(t).length",
       "\"0,1,2,,,,3\""},
      {"var t = {}, r = []; for (var i = 0; i < 6; i++) { t[1] = i; r.push(t[1]); if (i == 1) delete t[1];"
       " if (i == 3) Object.defineProperty(t, 1, {get: function () { return 'own'; }, set: function (v) { r.push('set' + v); }}); } r.join()",
       "\"0,1,2,3,set4,own,set5,own\""},
      {"var a = {5: 'a'}, b = {}, t = Object.create(a), r = []; Object.defineProperty(b, 5, {get: function () { return 'b'; }});"
       " for (var i = 0; i < 6; i++) { r.push(t[5]); if (i == 2) Object.setPrototypeOf(t, b); } t[5] = 'x'; r.join() + ',' + t.hasOwnProperty(5)",
       "\"a,a,a,b,b,b,false\""},
      {"var t = Object.create([7, 8, 9]), u = Object.create(new String('str')), r = []; for (var i = 0; i < 4; i++) { r.push(t[i], u[i]); t[i] = u[i] = 'w'; }"
       " r.join() + ',' + t.hasOwnProperty(0) + u[0] + u.hasOwnProperty(0)",
       "\"7,s,8,t,9,r,,,truesfalse\""},
      {"var seen = [], p = new Proxy({}, {get: function (o, k) { seen.push('g' + k); return k; },"
       " set: function (o, k, v, rc) { seen.push('s' + k); return true; }}), t = Object.create(p), r = [];"
       " for (var i = 0; i < 3; i++) { r.push(t[i]); t[i] = i; } r.join() + ';' + seen.join() + ';' + Object.keys(t).length",
       "\"0,1,2;g0,s0,g1,s1,g2,s2;0\""},
  };
  for (const ElementAccessCase& c : cases) check_both_ways(c);
}

// A primitive string's code units by index and its methods through the key's lookup cache, while
// %String.prototype% and %Object.prototype% change under a warm cache.
TEST(ElementAccess, StringIndexesAndMethods) {
  const ElementAccessCase cases[] = {
      {"var s = 'h\\u00e9\\ud800x', r = []; for (var i = -1; i <= s.length; i++) r.push(s[i] === undefined ? 'u' : s[i].charCodeAt(0)); r.join()",
       "\"u,104,233,55296,120,u\""},
      {"String.prototype[2] = 'p'; var s = 'ab', r = []; for (var i = 0; i < 4; i++) r.push(s[i]); r.join()", "\"a,b,p,\""},
      {"var s = 'abc', r = []; for (var i = 0; i < 4; i++) { try { r.push(s.charAt(1)); } catch (e) { r.push(e.name); }"
       " if (i == 1) String.prototype.charAt = function () { return 'mine'; }; if (i == 2) delete String.prototype.charAt; }"
       " r.join()",
       "\"b,b,mine,TypeError\""},
      {"var r = []; for (var i = 0; i < 3; i++) { r.push('x'.foo); if (i == 0) Object.prototype.foo = 1;"
       " if (i == 1) Object.defineProperty(String.prototype, 'foo', {get() { return typeof this; }}); } r.join()",
       "\",1,object\""},
      {"var r = []; for (var i = 0; i < 2; i++) r.push('abc'.length, 'x'.hasOwnProperty('length'), 'x'.toUpperCase()); r.join()",
       "\"3,true,X,3,true,X\""},
  };
  for (const ElementAccessCase& c : cases) check_both_ways(c);
}

// Primitive wrappers as instanceof and getPrototypeOf see them: each primitive kind's prototype,
// then a wrapper that took own properties and another prototype.
TEST(ElementAccess, PrimitiveWrapperPrototypes) {
  const ElementAccessCase cases[] = {
      {"var s = ''; for (var i = 0; i < 2; i++) s += [Object(true) instanceof Boolean, Object(1) instanceof Number, "
       "Object('s') instanceof String, Object(Symbol()) instanceof Symbol, Object(1n) instanceof BigInt, "
       "Object(true) instanceof Number].join(); s",
       "\"true,true,true,true,true,falsetrue,true,true,true,true,false\""},
      // A wrapper that took own properties, then another prototype.
      {"var w = Object(false); w.x = 1; var before = w instanceof Boolean; Object.setPrototypeOf(w, Array.prototype); "
       "[before, w instanceof Boolean, w instanceof Array, Object.getPrototypeOf(Object(2)) === Number.prototype].join()",
       "\"true,false,true,true\""},
      {"var w = Object('ab'); Object.setPrototypeOf(w, null); [w instanceof String, Object.getPrototypeOf(w)].join()",
       "\"false,\""},
  };
  for (const ElementAccessCase& c : cases) check_both_ways(c);
}

}  // namespace
}  // namespace vemla::bytecode
