// The bulk methods' raw loops from script: the search value converted once against the element
// type (fractions, -0, NaN, values outside the kind's range, BigInts), fill's pattern at every
// element size, and filter's kept raw elements written into a species result of another kind,
// with elements that a shrinking callback turned into undefined.
#include <gtest/gtest.h>

#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/typed_array_test_support.h"

namespace vemla {
namespace {

using testing_support::ScriptCase;

class TypedArrayBulkMethods : public testing_support::TypedArrayScriptTest {
 protected:
  TypedArrayBulkMethods()
      : TypedArrayScriptTest(
            "function resizable(C, n, max) { var b = new ArrayBuffer(n * C.BYTES_PER_ELEMENT, {maxByteLength: max * "
            "C.BYTES_PER_ELEMENT}); var t = new C(b); var big = C === BigInt64Array; "
            "for (var i = 0; i < n; i++) t[i] = big ? BigInt(i + 1) : i + 1; return t; }\n"
            "function species(Base, S) { return class extends Base { static get [Symbol.species]() { return S; } }; }\n") {}
};

TEST_F(TypedArrayBulkMethods, SearchComparesTheConvertedValueWithRawElements) {
  const ScriptCase cases[] = {
      {"var f = new Float64Array([1, -0, NaN, 2.5, 0]); [f.indexOf(0), f.lastIndexOf(-0), f.indexOf(NaN), f.includes(NaN), "
       "f.lastIndexOf(NaN)].join()",
       "1,4,-1,true,-1"},
      {"var i = new Int8Array([1, -1, 127, -128]); [i.indexOf(-1), i.indexOf(255), i.indexOf(-128), i.includes(1.5), "
       "i.indexOf('1'), i.includes(NaN)].join()",
       "1,-1,3,false,-1,false"},
      {"var u = new Uint32Array([4294967295, 0]); [u.indexOf(-1), u.indexOf(4294967295), u.indexOf(-0), "
       "u.lastIndexOf(2 ** 32)].join()",
       "-1,0,1,-1"},
      // A Float32 element matches only a double that a float holds exactly.
      {"var f = new Float32Array([0.1, 1.5, 1e38]); [f.indexOf(0.1), f.indexOf(Math.fround(0.1)), f.indexOf(1.5), "
       "f.includes(1e39)].join()",
       "-1,0,1,false"},
      {"var c = new Uint8ClampedArray([0, 255, 300]); [c.indexOf(255, 2), c.lastIndexOf(255), c.indexOf(300)].join()",
       "2,2,-1"},
      {"var b = new BigInt64Array([1n, -1n, 2n ** 63n - 1n]); [b.indexOf(-1n), b.indexOf(2n ** 63n - 1n), b.indexOf(1), "
       "b.includes(2n ** 64n), new BigUint64Array([2n ** 64n - 1n]).indexOf(2n ** 64n - 1n)].join()",
       "1,2,-1,false,0"},
      // fromIndex's valueOf shrinks the buffer: indexOf skips the indexes past the view,
      // includes reads them as undefined.
      {"var t = resizable(Uint8Array, 8, 16); [t.indexOf(0, {valueOf() { t.buffer.resize(4); return 0; }}), "
       "resizable(Uint8Array, 8, 16).includes(undefined), (t = resizable(Uint8Array, 8, 16)).includes(undefined, "
       "{valueOf() { t.buffer.resize(4); return 0; }})].join()",
       "-1,false,true"},
      {"var t = resizable(Int16Array, 4, 8); String(t.lastIndexOf(1, {valueOf() { t.buffer.resize(0); return 3; }}))", "-1"},
  };
  check(cases);
}

TEST_F(TypedArrayBulkMethods, FillRepeatsTheEncodedElement) {
  const ScriptCase cases[] = {
      {"String(new Uint16Array(5).fill(0x12345, 1, 4))", "0,9029,9029,9029,0"},
      {"var f = new Float64Array(9).fill(-0, 2); [Object.is(f[1], 0), Object.is(f[2], -0), Object.is(f[8], -0)].join()",
       "true,true,true"},
      {"String(new Float32Array(3).fill(1.1))", "1.100000023841858,1.100000023841858,1.100000023841858"},
      {"String(new BigInt64Array(4).fill(-2n, -3, -1))", "0,-2,-2,0"},
      {"String(new Uint8ClampedArray(4).fill(300, 1))", "0,255,255,255"},
  };
  check(cases);
}

TEST_F(TypedArrayBulkMethods, FilterWritesKeptElementsAsSetWould) {
  const ScriptCase cases[] = {
      {"String(new (species(Float64Array, Int8Array))([300.5, -1.5, NaN, 7]).filter(x => true))", "44,-1,0,7"},
      {"String(new (species(Int16Array, Uint8ClampedArray))([-5, 300, 7]).filter(x => true))", "0,255,7"},
      // Elements past a shrunk view were undefined: NaN in a float result, 0 in an integer one.
      {"var t = resizable(Int8Array, 4, 8); var F = species(Int8Array, Float32Array); "
       "String(new F(t.buffer, 0, 4).filter((x, i) => { if (i == 1) t.buffer.resize(2); return true; }))",
       "1,2,NaN,NaN"},
      {"var t = resizable(Int8Array, 4, 8); "
       "String(new Int8Array(t.buffer, 0, 4).filter((x, i) => { if (i == 1) t.buffer.resize(2); return true; }))",
       "1,2,0,0"},
      // A BigInt kind throws at the first such element, after the ones before it are written.
      {"var t = resizable(BigInt64Array, 4, 8); var kept; var S = class extends BigInt64Array { constructor(n) { "
       "super(n); kept = this; } }; var B = species(BigInt64Array, S); "
       "try { new B(t.buffer, 0, 4).filter((x, i) => { if (i == 1) t.buffer.resize(16); return true; }); } "
       "catch (e) { String(kept) + ' ' + e.constructor.name; }",
       "1,2,0,0 TypeError"},
      {"var n = 0; String(new Float64Array(1000).map((x, i) => i).filter(x => x % 100 == 99))",
       "99,199,299,399,499,599,699,799,899,999"},
  };
  check(cases);
}

TEST_F(TypedArrayBulkMethods, MapSetsEachValueThroughTheResultsConversion) {
  const ScriptCase cases[] = {
      {"String(new Uint8ClampedArray([1, 200]).map(x => ({valueOf() { return x * 2; }})))", "2,255"},
      {"String(new Int16Array([1, 2, 3]).map(x => x % 2 ? 'x' : '7'))", "0,7,0"},
      {"String(new BigInt64Array([1n, -2n]).map(x => x * 3n))", "3,-6"},
      {"new Float64Array([1]).map(() => 1n)", "TypeError: cannot convert bigint to number"},
      {"String(new (species(Float64Array, Int8Array))([1.5, 2.5]).map(x => x * 100))", "-106,-6"},
      // -0, fractions, values past the kind's range and NaN into each kind (node's answers).
      {"var ks = [Int8Array, Uint8ClampedArray, Uint16Array, Int32Array, Float32Array, Float64Array], r = []; "
       "for (var k = 0; k < ks.length; k++) r.push(new ks[k]([1, 2, 300, -7]).map((x, i) => i == 0 ? -0 : "
       "i == 1 ? x * 0.5 + 0.25 : i == 2 ? x * 1e10 + 0.5 : NaN).join(' ')); r.join(';')",
       "0 1 0 0;0 1 255 0;0 1 12288 0;0 1 2112827392 0;0 1.25 3000000053248 NaN;0 1.25 3000000000000.5 NaN"},
  };
  check(cases);
}

}  // namespace
}  // namespace vemla
