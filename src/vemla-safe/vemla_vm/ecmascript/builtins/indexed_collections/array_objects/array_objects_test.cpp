// The Array built-ins called from script through the whole pipeline: each case's completion value
// (a string the script builds) or its uncaught error ("Kind: message"). The cases cover what the
// conformance suite leaves open: the engine's messages, its limits, its fast paths against the
// generic algorithms, and the decisions on faults (refuse-first length changes, iterative flat,
// cyclic joins, sort's untouched receiver).
#include <gtest/gtest.h>

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/script_case_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace vemla {
namespace {

using testing_support::RealmTest;

using Case = testing_support::ScriptCase;

class ArrayObjects : public testing_support::ScriptCaseTest {
 protected:
  // S(x) is String(x).
  ArrayObjects() : ScriptCaseTest("function S(x) { return '' + x; }\n") {}
};

TEST_F(ArrayObjects, Messages) {
  const Case cases[] = {
      {"new Array(-1)", "RangeError: Invalid array length"},
      {"Array(1.5)", "RangeError: Invalid array length"},
      {"var a = []; a.length = 2 ** 53", "RangeError: invalid array length"},
      {"Array.from([], 5)", "TypeError: The map function of Array.from is not callable"},
      {"[].forEach(1)", "TypeError: Callback function is not a function"},
      {"[].map(1)", "TypeError: Callback function is not a function"},
      {"[].filter(1)", "TypeError: Callback function is not callable"},
      {"[].some(1)", "TypeError: Callback function is not callable"},
      {"[].every(1)", "TypeError: Callback is not a function"},
      {"[].reduce(function () {})", "TypeError: Array length is 0 and no initial value provided"},
      {"[, ,].reduceRight(function () {})", "TypeError: Array length is 0 and no initial value provided"},
      {"[].find(1)", "TypeError: Predicate is not a function"},
      {"[].flatMap(1)", "TypeError: Mapper function is not callable"},
      {"[].sort(1)", "TypeError: "},
      {"[].toSorted(1)", "TypeError: The comparison function must be either a function or undefined"},
      {"[].with(0, 1)", "RangeError: invalid or out-of-range index"},
      {"[1].with(-2, 1)", "RangeError: invalid or out-of-range index"},
      {"Array.prototype.push.call({length: 2 ** 53 - 1}, 1)", "TypeError: Array length overflow"},
      {"Array.prototype.unshift.call({length: 2 ** 53 - 1}, 1)", "TypeError: Array length overflow"},
      {"Array.prototype.splice.call({length: 2 ** 53 - 1}, 0, 0, 1)", "TypeError: Target index overflowed"},
      {"Array.prototype.toSpliced.call({length: 2 ** 53 - 1}, 0, 0, 1)", "TypeError: Target index overflowed"},
      {"Array.prototype.toSorted.call({length: 2 ** 32})", "RangeError: invalid array length"},
      {"Array.prototype.values.call('abc')", "TypeError: Expected this to be an object"},
      {"[].keys().next.call({})", "TypeError: ArrayIterator expected"},
      {"var a = []; Object.freeze(a); a.pop()", "TypeError: Could not set property."},
      {"var a = [1]; Object.defineProperty(a, 'length', {writable: false}); a.pop()",
       "TypeError: Could not set property."},
  };
  check(cases);
}

TEST_F(ArrayObjects, ConstructorAndStatics) {
  const Case cases[] = {
      {"var a = Array(3); a.length + ':' + (0 in a)", "3:false"},
      {"var a = new Array('3'); a.length + ':' + a[0]", "1:3"},
      {"S(new Array(1, 2, 3))", "1,2,3"},
      {"S(Array.of(7, 8))", "7,8"},
      {"var o = Array.of.call(Object, 1); typeof o + ':' + o.length + ':' + o[0]", "object:1:1"},
      {"S(Array.from({length: 2}))", ","},
      {"S(Array.from([1, 2], function (x, i) { return x * 10 + i; }))", "10,21"},
      {"var closed = 0; var it = {[Symbol.iterator]() { return {next() { return {value: 1, done: false}; },"
       " return() { closed++; return {}; }}; }};"
       "try { Array.from(it, function (v, k) { if (k == 2) throw 'x'; return v; }); } catch (e) {} S(closed)",
       "1"},
      {"S(Array.isArray(new Proxy([], {})))", "true"},
      {"class X extends Array {}; var x = new X(); S(x instanceof X) + S(Array.isArray(x))", "truetrue"},
      {"S(Array[Symbol.species] === Array)", "true"},
  };
  check(cases);
}

TEST_F(ArrayObjects, FastPathsMatchTheGenericAlgorithms) {
  // Each method on an Array (fast paths), on an equal array-like and on a Proxy of the array
  // (generic paths): the same result and the same contents afterwards, dense and holey.
  struct Call {
    const char* method;
    const char* args;
  };
  const Call calls[] = {
      {"indexOf", "2"}, {"lastIndexOf", "2"}, {"includes", "NaN"}, {"includes", "undefined"}, {"at", "-1"},
      {"slice", "1, -1"}, {"join", "'-'"}, {"with", "1, 0"}, {"toReversed", ""}, {"toSpliced", "1, 1, 5"},
      {"fill", "0, 1, 3"}, {"copyWithin", "0, 2"}, {"reverse", ""}, {"push", "4, 5"}, {"pop", ""},
      {"shift", ""}, {"unshift", "0"}, {"splice", "1, 2, 'x'"}, {"sort", ""}, {"toSorted", ""}, {"flat", ""},
      {"map", "function (x) { return x * 2; }"}, {"filter", "function (x) { return x > 1; }"},
      {"reduce", "function (a, b) { return a + b; }"}, {"findLast", "function (x) { return x < 3; }"},
      {"every", "function (x) { return x > 0; }"}, {"keys().next", ""},
  };
  auto probe = [&](const std::string& make, const Call& c) {
    const std::string args = *c.args ? std::string(", ") + c.args : std::string();
    return run("var o = " + make + "; var r = Array.prototype." + c.method + ".call(o" + args + ");" +
               "var out = []; for (var i = 0; i < o.length; i++) out.push(i in o ? o[i] : 'hole');" +
               "(r !== null && typeof r === 'object' ? '[' + Array.prototype.join.call(r) + ']' : S(r))" +
               " + ' / ' + out.join()");
  };
  for (const Call& c : calls) {
    if (std::string(c.method) == "keys().next") continue;
    const std::string dense = probe("[3, 1, 2, 2, 7]", c);
    EXPECT_EQ(dense, probe("{0: 3, 1: 1, 2: 2, 3: 2, 4: 7, length: 5}", c)) << c.method << "(" << c.args << ")";
    EXPECT_EQ(dense, probe("new Proxy([3, 1, 2, 2, 7], {})", c)) << c.method << "(" << c.args << ")";
    const std::string holey = probe("[3, , 2, , 7]", c);
    EXPECT_EQ(holey, probe("{0: 3, 2: 2, 4: 7, length: 5}", c)) << c.method << "(" << c.args << ")";
    EXPECT_EQ(holey, probe("new Proxy([3, , 2, , 7], {})", c)) << c.method << "(" << c.args << ")";
  }
}

TEST_F(ArrayObjects, NaNsThatKeepTheirBitsAreNaNs) {
  // A NaN read from bytes keeps its bits (a heap number): still never equal to itself, and
  // SameValueZero finds it as it finds the inline NaN.
  const char* setup =
      "var b = new Uint8Array([1, 2, 3, 4, 5, 6, 0xf8, 0x7f]);"
      "var x = new Float64Array(b.buffer)[0];";
  const char* cases[][2] = {
      {"x !== x", "true"},
      {"x == x", "false"},
      {"[x].indexOf(x)", "-1"},
      {"[x].lastIndexOf(x)", "-1"},
      {"[x].includes(NaN)", "true"},
      {"[NaN].includes(x)", "true"},
      {"Object.is(x, NaN)", "true"},
      {"new Set([x, NaN]).size", "1"},
      {"[1, x].includes(NaN)", "true"},
      {"[1, NaN].includes(x)", "true"},
      {"[NaN, x].indexOf(NaN)", "-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(std::string(setup) + "S(" + c[0] + ")"), c[1]) << c[0];
}

TEST_F(ArrayObjects, HolesAndPrototypes) {
  const Case cases[] = {
      {"S([1, , 3].includes(undefined))", "true"},
      {"S([1, , 3].indexOf(undefined))", "-1"},
      {"Array.prototype[1] = 2; var r = S([1, , 3].indexOf(2)); delete Array.prototype[1]; r", "1"},
      {"S([NaN].includes(NaN)) + [NaN].indexOf(NaN) + [-0].indexOf(0)", "true-10"},
      {"[1, 2, 3].lastIndexOf(1, -10) + ':' + [1, 2, 3].lastIndexOf(3, undefined) + ':' + [1, 2, 3].lastIndexOf(3)",
       "-1:-1:2"},
      {"var a = [1, , 3]; a.shift(); (0 in a) + ':' + a[1] + ':' + a.length", "false:3:2"},
      {"Array.prototype[2] = 'p'; var a = [1, 2, , ]; a.length = 3; var v = a.pop(); delete Array.prototype[2];"
       " v + ':' + a.length",
       "p:2"},
      {"var a = [1, 2, 3]; Object.defineProperty(a, 'length', {writable: false});"
       "try { a.pop(); } catch (e) {} (2 in a) + ':' + a.length",
       "false:3"},
      {"var a = [1, , 3]; a.reverse(); (0 in a) + ':' + (1 in a) + ':' + a[0]", "true:false:3"},
      {"var r = [1, , 3].map(function (x) { return x; }); r.length + ':' + (1 in r)", "3:false"},
      {"var a = [3, undefined, , 1]; a.sort(); a.length + ':' + a[0] + a[1] + a[2] + ':' + (3 in a)",
       "4:13undefined:false"},
      {"S([, 2].toSorted())", "2,"},
  };
  check(cases);
}

TEST_F(ArrayObjects, LengthChangesRefuseFirst) {
  const Case cases[] = {
      // A non-writable length answers false (a TypeError in strict code), not the heap limit.
      {"(function () { 'use strict'; var a = []; Object.defineProperty(a, 'length', {writable: false});"
       " a.length = 1e9; })()",
       "TypeError: Could not set property 'length'."},
      {"var a = []; Object.defineProperty(a, 'length', {writable: false});"
       "S(Reflect.defineProperty(a, 'length', {value: 4294967295}))",
       "false"},
      {"var a = [1, 2, 3]; Object.defineProperty(a, 1, {value: 2, configurable: false});"
       "S(Reflect.defineProperty(a, 'length', {value: 0})) + a.length",
       "false2"},
  };
  check(cases);
}

TEST_F(ArrayObjects, HeapLimitStopsLargeGrowth) {
  agent.set_heap_limit(4u << 20);
  const Case cases[] = {
      {"var a = []; try { a[1e7] = 1; } catch (e) { a.length + ':' + e.name }", "0:RangeError"},
      {"try { new Array(2 ** 32 - 1); 'made' } catch (e) { e.name }", "RangeError"},
      {"var a = []; try { a.length = 1e7; } catch (e) { a.length + ':' + e.name }", "0:RangeError"},
      // 4,096 slots at once stay below the check; the array is made.
      {"var a = []; a.length = 4096; S(a.length)", "4096"},
  };
  check(cases);
}

// Element storage made and dropped counts toward the next collection as other allocations do:
// a loop that only makes arrays (slices, concatenations, grown copies) is collected as it goes
// instead of growing the process by the bytes of every array it ever made.
TEST_F(ArrayObjects, ElementStorageBringsCollectionsNearer) {
  const char* loops[] = {
      "for (var r = 0; r < 3000; r++) a.slice(0, 1000);",
      "for (var r = 0; r < 3000; r++) a.concat(a);",
      "for (var r = 0; r < 3000; r++) { var c = []; c.length = 1000; }",
      "for (var r = 0; r < 3000; r++) { var c = [1]; c[999] = 1; }",
  };
  for (const char* loop : loops) {
    const uint64_t before = heap.gc_count();
    EXPECT_EQ(run(std::string("var a = []; for (var i = 0; i < 1000; i++) a.push(i);") + loop + " 'done'"), "done") << loop;
    // About 24 MB made against an allowance of 2 to 4 MiB.
    EXPECT_GE(heap.gc_count() - before, 3u) << loop;
  }
}

// An array made with more than 256 elements at once (slice, map, concat) takes a
// separately grown array of its own length, as an array that grows past 4,096 does, not a flat
// vector of 1,024, 4,096 or 65,536 slots filled with holes past its length (512 KiB kept and
// charged for every array of 4,097 elements or more).
TEST_F(ArrayObjects, LargeArraysTakeRoomForTheirLength) {
  // The sources grow by push (through the flat classes) before the count is taken.
  EXPECT_EQ(run("var sources = [300, 2000, 5000].map(function (n) { var a = []; for (var i = 0; i < n; i++) a.push(i); "
                "return a; }); S(sources.length)"),
            "3");
  const ElementArrayKey keys[] = {ElementArrayKey::E10, ElementArrayKey::E12, ElementArrayKey::E16};
  uint64_t before[3];
  for (int i = 0; i < 3; ++i) before[i] = heap.elements().size_class(keys[i]).vector_count();
  EXPECT_EQ(run("var out = []; sources.forEach(function (a) { var n = a.length; "
                "var keep = [a.slice(), a.map(function (v) { return v; }), a.concat(), a.concat([n]), a.slice(1, n - 1)]; "
                "out.push(keep.map(function (k) { return k.length + ':' + "
                "k[k.length - 1]; }).join()); }); out.join(' ')"),
            "300:299,300:299,300:299,301:300,298:298 2000:1999,2000:1999,2000:1999,2001:2000,1998:1998 "
            "5000:4999,5000:4999,5000:4999,5001:5000,4998:4998");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(heap.elements().size_class(keys[i]).vector_count(), before[i]) << i;
}

TEST_F(ArrayObjects, DeepNestingEndsInRangeError) {
  const Case cases[] = {
      // Past 1,048,576 frames of flattening.
      {"var a = []; for (var i = 0; i < 11e5; i++) a = [a]; try { a.flat(Infinity); 'done' } catch (e) { e.name }",
       "RangeError"},
      {"var a = []; for (var i = 0; i < 1e6; i++) a = [a]; try { a.join(); 'done' } catch (e) { e.name }",
       "RangeError"},
      {"var a = []; for (var i = 0; i < 1e6; i++) a = [a]; try { S(a); 'done' } catch (e) { e.name }",
       "RangeError"},
      {"var a = []; for (var i = 0; i < 1000; i++) a = [a, 1]; S(a.flat(Infinity).length)", "1000"},
  };
  check(cases);
}

TEST_F(ArrayObjects, CyclicJoinsGiveNoText) {
  const Case cases[] = {
      {"var a = [1, 2]; a.push(a); a.join()", "1,2,"},
      {"var a = [1]; var b = [a, 2]; a.push(b); S(a)", "1,,2"},
      {"var a = [null, undefined]; a.toLocaleString()", ", "},
  };
  check(cases);
}

TEST_F(ArrayObjects, SortIsStableAndLeavesTheReceiverOnThrow) {
  const Case cases[] = {
      // Stability across run boundaries: equal keys keep their order.
      {"var a = []; for (var i = 0; i < 100; i++) a.push({k: i % 3, i: i});"
       "a.sort(function (x, y) { return x.k - y.k; });"
       "var ok = true; for (var i = 1; i < a.length; i++) if (a[i - 1].k == a[i].k && a[i - 1].i > a[i].i) ok = false;"
       "S(ok)",
       "true"},
      {"var a = [3, 2, 1]; var n = 0; try { a.sort(function () { if (++n == 3) throw 'x'; return 1; }); } catch (e) {}"
       " a.join()",
       "3,2,1"},
      {"S([10, 9, 1].sort())", "1,10,9"},
      // The default order's keys: texts alike in their first eight bytes, shorter and longer than
      // eight, ASCII and not, heap strings past the merge passes' first width.
      {"S(['abcdefgh', 'abcdefg', 'abcdefghi', 'abcdefgh\\u00e9', 'abcdefgha'].sort().join())",
       "abcdefg,abcdefgh,abcdefgha,abcdefghi,abcdefgh\u00e9"},
      {"var a = []; for (var i = 0; i < 40; i++) a.push('a common prefix ' + (i * 7) % 40 + (i % 2 ? '\\u00e9' : 'z'));"
       "a.sort(); var ok = true; for (var i = 1; i < a.length; i++) if (a[i - 1] > a[i]) ok = false; S(ok) + ':' + a[0]",
       "true:a common prefix 0z"},
      {"S([3, 1, 2].sort(function () { return NaN; }))", "3,1,2"},
      {"S(['\\ud83d\\ude00', '\\ue000'].sort()[0] === '\\ud83d\\ude00')", "true"},
      {"[Symbol(), 1].sort()", "TypeError: Cannot turn Symbol into string"},
      {"var a = [1, 2, 3, 4]; a.sort(function (x, y) { a.length = 0; return y - x; }); a.join()", "4,3,2,1"},
  };
  check(cases);
}

TEST_F(ArrayObjects, IteratorsSeeGrowthUntilDone) {
  const Case cases[] = {
      {"var a = [1]; var it = a.values(); var r = [it.next().value]; a.push(2); r.push(it.next().value);"
       "r.push(it.next().done); a.push(3); r.push(it.next().done); r.join()",
       "1,2,true,true"},
      {"var it = [5, 6].entries(); var e = it.next().value; e.join() + ':' + Array.isArray(e)", "0,5:true"},
      {"var it = Array.prototype.keys.call({length: 2}); it.next().value + ',' + it.next().value", "0,1"},
      {"Object.prototype.toString.call([].values())", "[object Array Iterator]"},
      {"S([1, , 3].values().next.call([1, , 3].values()).value)", "1"},
  };
  check(cases);
}

}  // namespace
}  // namespace vemla
