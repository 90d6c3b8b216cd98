// The typed array sorts from script: the default order of every element type (NaN payloads keep
// their order), the comparator's call order across the run and merge boundaries, and what a
// comparator that throws, detaches, shrinks, grows or rewrites the array leaves in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/interruptible_sort.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/typed_array_test_support.h"

namespace vemla {
namespace {

using testing_support::ScriptCase;

class TypedArraySort : public testing_support::TypedArrayScriptTest {
 protected:
  TypedArraySort()
      : TypedArrayScriptTest(
            "var calls = 0;\n"
            "function reversed(C, n) { var t = new C(n); for (var i = 0; i < n; i++) t[i] = n - i; return t; }\n"
            "function counting(a, b) { calls++; return a - b; }\n"
            "function bits(t) { return String(new Uint32Array(t.buffer, t.byteOffset, t.byteLength / 4)); }\n") {}
};

TEST_F(TypedArraySort, DefaultOrderOfEveryElementType) {
  const ScriptCase cases[] = {
      {"String(new Float64Array([NaN, 1, -0, 0, -Infinity]).sort().map(x => Object.is(x, -0) ? -7 : x))",
       "-Infinity,-7,0,1,NaN"},
      {"String(new Float32Array([0, -0, 0, -0]).sort().map(x => Object.is(x, -0) ? -7 : x))", "-7,-7,0,0"},
      // Two NaN payloads keep their order at the end, short and long.
      {"var t = new Float32Array(new Uint32Array([0x7fc00002, 3, 0x7fc00001, 1]).buffer); t.sort(); bits(t)",
       "1,3,2143289346,2143289345"},
      {"var u = new Uint32Array(1000); for (var i = 0; i < 1000; i++) u[i] = i % 3 ? 0x7fc00000 + i : 0x3f800000; "
       "var t = new Float32Array(u.buffer).sort(); var ok = true; "
       "for (var i = 334; i < 999; i++) ok = ok && u[i] < u[i + 1]; String([ok, u[0], u[333], u[334] - 0x7fc00000])",
       "true,1065353216,1065353216,1"},
      {"var t = new Float64Array(new Uint32Array([5, 0x7ff80000, 0, 0x3ff00000, 9, 0x7ff80000]).buffer).sort(); bits(t)",
       "0,1072693248,5,2146959360,9,2146959360"},
      {"String(new Uint8ClampedArray([200, 3, 255, 0]).sort())", "0,3,200,255"},
      {"String(new Int8Array([-128, 127, -1, 0]).sort())", "-128,-1,0,127"},
      {"String(new BigInt64Array([1n, -1n, 2n ** 63n - 1n, -(2n ** 63n)]).sort())",
       "-9223372036854775808,-1,1,9223372036854775807"},
      {"String(new BigUint64Array([2n ** 64n - 1n, 1n]).sort())", "1,18446744073709551615"},
      {"String(new Int32Array([2147483647, 0, -2147483648]).sort())", "-2147483648,0,2147483647"},
      {"String(new Uint32Array(new Int32Array([2147483647, 0, -2147483648]).buffer).sort())", "0,2147483647,2147483648"},
      // A view in the middle of its buffer sorts only its own bytes.
      {"var b = new Int16Array([9, 8, 7, 6, 5, 4]); new Int16Array(b.buffer, 2, 3).sort(); String(b)", "9,6,7,8,5,4"},
      {"var t = new Int8Array(0); String([t.sort().length, t.toSorted().length])", "0,0"},
      {"var t = new Int8Array([3, 1, 2]); String([t.toSorted(), t])", "1,2,3,3,1,2"},
  };
  check(cases);
}

TEST_F(TypedArraySort, ComparatorCallsFollowTheRunsAndMerges) {
  // Reversed inputs: 120 comparisons sort each full run of 16 by insertion; each merge then
  // compares once per element of the left run placed before the right run is used up.
  const ScriptCase cases[] = {
      {"var c = []; new Int8Array([3, 1, 2]).sort((a, b) => { c.push(a + '' + b); return a - b; }); String(c)", "31,32,12"},
      {"var t = reversed(Int32Array, 16).sort(counting); String([calls, t[0], t[15]])", "120,1,16"},
      {"var t = reversed(Int32Array, 17).sort(counting); String([calls, t[0], t[16]])", "121,1,17"},
      {"var t = reversed(Int32Array, 32).sort(counting); String([calls, t[0], t[31]])", "256,1,32"},
      {"var t = reversed(Int32Array, 33).sort(counting); String([calls, t[0], t[32]])", "257,1,33"},
      {"var t = new Int8Array([1]).sort(counting); String([calls, new Int8Array(0).sort(counting).length])", "0,0"},
      // Equal answers (0, -0, NaN, and strings or objects through ToNumber) keep the order.
      {"var t = new Float64Array(new Uint32Array([1, 0x7ff80000, 2, 0x7ff80000]).buffer); t.sort(() => 0); bits(t)",
       "1,2146959360,2,2146959360"},
      {"String(new Int8Array([1, 2, 3]).sort(() => NaN))", "1,2,3"},
      {"String(new Int8Array([1, 2, 3]).sort((a, b) => String(b - a)))", "3,2,1"},
      {"var n = 0; String([new Int8Array([1, 2, 3]).sort((a, b) => ({valueOf() { n++; return b - a; }})), n])",
       "3,2,1,3"},
      {"String(new Int8Array([1, 2]).sort(() => 1n))", "TypeError: cannot convert bigint to number"},
      // The comparator receives the exact values.
      {"var s = []; new BigInt64Array([2n ** 63n - 1n, -(2n ** 63n)]).sort((a, b) => { s.push(a, b); return 0; }); "
       "String(s)", "9223372036854775807,-9223372036854775808"},
      {"var s = []; new Float32Array([0.1, 0.2]).sort((a, b) => { s.push(a); return 0; }); String(s)",
       "0.10000000149011612"},
  };
  check(cases);
}

TEST_F(TypedArraySort, ComparatorsThatChangeTheArray) {
  const ScriptCase cases[] = {
      // A throw at the fifth call: five calls, the method's error, the contents as before.
      {"var t = new Int8Array([5, 4, 3, 2, 1]); var e; "
       "try { t.sort(() => { if (++calls == 5) throw 'fifth'; return 1; }); } catch (x) { e = x; } String([e, calls, t])",
       "fifth,5,5,4,3,2,1"},
      // A detach at the first call: every remaining comparison still runs, nothing is written.
      {"var t = reversed(Int8Array, 5); t.sort((a, b) => { if (++calls == 1) detach(t.buffer); return a - b; }); "
       "String([calls, t.length, t.byteLength])", "10,0,0"},
      {"var t = reversed(Int8Array, 3); var r = t.toSorted((a, b) => { detach(t.buffer); return a - b; }); "
       "String([r, t.length])", "1,2,3,0"},
      // Shrinking a length-tracking view: its remaining elements get the smallest values.
      {"var b = new ArrayBuffer(8, {maxByteLength: 16}); var t = new Int8Array(b); t.set([8, 7, 6, 5, 4, 3, 2, 1]); "
       "t.sort((x, y) => { b.resize(4); return x - y; }); String(t)", "1,2,3,4"},
      // A fixed view left out of bounds receives nothing; growing writes only the first len.
      {"var b = new ArrayBuffer(4, {maxByteLength: 16}); var t = new Int8Array(b, 0, 4); t.set([4, 3, 2, 1]); "
       "t.sort((x, y) => { b.resize(2); return x - y; }); b.resize(4); String(t)", "4,3,0,0"},
      {"var b = new ArrayBuffer(4, {maxByteLength: 16}); var t = new Int8Array(b); t.set([4, 3, 2, 1]); "
       "t.sort((x, y) => { if (b.byteLength == 4) { b.resize(6); t[4] = 9; } return x - y; }); String(t)",
       "1,2,3,4,9,0"},
      // Writes during the sort are overwritten by the sorted snapshot.
      {"var t = new Int8Array([3, 1, 2]); t.sort((x, y) => { t.fill(0); return x - y; }); String(t)", "1,2,3"},
      // A comparator that answers at random still ends with a permutation.
      {"var t = reversed(Int16Array, 100); var n = 0; t.sort(() => { n++; return (n * 7919) % 3 - 1; }); "
       "String([Array.from(t).sort((a, b) => a - b).every((v, i) => v == i + 1), n < 1000])", "true,true"},
      // The same array sorted again from inside its comparator.
      {"var t = new Int8Array([3, 1, 2]); var inner = false; "
       "t.sort((x, y) => { if (!inner) { inner = true; t.sort((p, q) => q - p); } return x - y; }); String(t)", "1,2,3"},
  };
  check(cases);
}

// Arrays past a leaf range are split by the sort's own partitions (and heap-sorted where they
// split badly): every pattern gives the order the comparator sort gives, NaNs last and -0 first.
TEST_F(TypedArraySort, LargeArraysOfEveryShape) {
  const char* prelude =
      "function same(t) { var c = t.slice().sort((a, b) => a < b ? -1 : a > b ? 1 : Object.is(a, -0) && b === 0 ? -1 : 0);"
      " t.sort(); for (var i = 0; i < t.length; i++) if (!Object.is(t[i], c[i])) return 'differs at ' + i; return 'same'; }\n";
  const ScriptCase cases[] = {
      {"var t = new Float64Array(40000); for (var i = 0; i < t.length; i++) t[i] = (i * 7919) % 65536 - 30000; same(t)", "same"},
      {"var t = new Int32Array(40000); for (var i = 0; i < t.length; i++) t[i] = i; same(t)", "same"},
      {"var t = new Int32Array(40000); for (var i = 0; i < t.length; i++) t[i] = -i; same(t)", "same"},
      {"var t = new Uint8Array(40000).fill(7); same(t)", "same"},
      {"var t = new Int16Array(40000); for (var i = 0; i < t.length; i++) t[i] = i < 20000 ? i : 40000 - i; same(t)",
       "same"},
      {"var t = new Uint16Array(40000); for (var i = 0; i < t.length; i++) t[i] = i % 2 ? 1 : 65535 - (i & 1023); same(t)",
       "same"},
      {"var t = new Float32Array(40000); for (var i = 0; i < t.length; i++) t[i] = i % 3 == 0 ? -0 : i % 3 == 1 ? 0 : i % 5 ? -i : NaN;"
       " t.sort(); var nans = t.filter(isNaN).length; var ok = true;"
       " for (var i = 1; i < t.length - nans; i++) ok = ok && (t[i - 1] < t[i] || (t[i - 1] == t[i] && !(Object.is(t[i - 1], 0) && Object.is(t[i], -0))));"
       " String([ok, nans, isNaN(t[t.length - 1]), Object.is(t[t.length - nans - 1], 0)])",
       "true,2667,true,true"},
  };
  for (const ScriptCase& c : cases) EXPECT_EQ(run(std::string(prelude) + c.source), c.expected) << c.source;
}

// The heap sort that takes over a range that splits badly, and the whole sort, on plain vectors:
// ascending and a permutation of the input for random, sorted, reversed and few-valued data.
TEST_F(TypedArraySort, HeapSortFallbackAndWholeSortOnVectors) {
  for (uint32_t shape = 0; shape < 4; ++shape) {
    std::vector<uint32_t> v(70000);
    uint32_t x = 12345;
    for (size_t i = 0; i < v.size(); ++i) {
      x = x * 1103515245u + 12345u;
      v[i] = shape == 0 ? x : shape == 1 ? static_cast<uint32_t>(i) : shape == 2 ? static_cast<uint32_t>(v.size() - i) : x % 5;
    }
    std::vector<uint32_t> expected = v;
    std::sort(expected.begin(), expected.end());
    auto less = [](uint32_t a, uint32_t b) { return a < b; };
    std::vector<uint32_t> heap_sorted = v;
    ASSERT_TRUE(typed_array_objects::interruptible_sort_detail::heap_sort(agent, heap_sorted.data(), heap_sorted.size(), less));
    EXPECT_EQ(heap_sorted, expected) << shape;
    ASSERT_TRUE(typed_array_objects::interruptible_sort(agent, v.data(), v.size(), less));
    EXPECT_EQ(v, expected) << shape;
  }
}

}  // namespace
}  // namespace vemla
