// Typed arrays driven from script: the constructors' argument forms and their errors, the
// exotic object's answers for numeric keys, the order of conversions fixed by logging valueOf
// and getters, views that a resize leaves out of bounds, and the prototype's property table.
#include <gtest/gtest.h>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/script_case_test_support.h"

namespace vemla {
namespace {

using testing_support::ScriptCase;

// Runs short scripts and compares the text of each result with an expected string, where an
// uncaught error appears as its name and message. Cases are source and expected pairs grouped in
// tables, and the fixture's prelude gives them a shared vocabulary: an array called log and a
// helper that records when a value is converted. Since the expected logs hold one case's entries
// only, each case has to start with an empty log. Arrays are turned into text by joining, so
// undefined shows up as nothing between two commas.
class TypedArrays : public testing_support::ScriptCaseTest {
 protected:
  // The name is pushed when valueOf runs, not when logged is called, so the log gives the order in
  // which the engine converts its arguments. An argument that is never converted leaves no entry.
  TypedArrays() : ScriptCaseTest("var log = []; function logged(v, name) { return {valueOf() { log.push(name); return v; }}; }\n") {}
};

// Covers a length, an iterable, an array-like, another typed array and a buffer with optional
// offset and length, then the static of and from. A view without a length takes the rest of the
// buffer: 8 bytes from offset 4 make (8 - 4) / 4 = 1 Int32 element.
TEST_F(TypedArrays, ConstructorsTakeEveryArgumentForm) {
  // Integer kinds wrap: 300 - 256 = 44, -1 becomes 255, and 65537.5 truncates to 65537, which is 1
  // modulo 65536. The clamped kind limits instead and rounds ties to even, so 1.5 and 2.5 both
  // give 2. A missing index reads as undefined, which is NaN in a Float32Array and 0 in an
  // Int8Array. In the mapped from, the second element is 2 * 10 + 1 + 100 = 121.
  const ScriptCase cases[] = {
      {"String(new Int8Array(3))", "0,0,0"},
      {"String(new Uint8Array([1, 2, 300, -1]))", "1,2,44,255"},
      {"String(new Uint8ClampedArray([1.5, 2.5, -3, 300]))", "2,2,0,255"},
      {"String(new Int16Array(new Float64Array([65537.5, -1])))", "1,-1"},
      {"String(new Float32Array({length: 2, 0: 0.1}))", "0.10000000149011612,NaN"},
      {"var b = new ArrayBuffer(8); String(new Uint16Array(b, 2, 2).length)", "2"},
      {"String(new Int32Array(new ArrayBuffer(8), 4).length)", "1"},
      {"String(new BigInt64Array([1n, -1n]))", "1,-1"},
      {"String(new BigUint64Array([-1n]))", "18446744073709551615"},
      {"String(Int8Array.of(1, 2, 300))", "1,2,44"},
      {"String(Int8Array.from('123'))", "1,2,3"},
      {"String(Int8Array.from({length: 3, 0: 7}))", "7,0,0"},
      {"String(Uint8Array.from([1, 2], function (v, k) { return v * 10 + k + this.d; }, {d: 100}))", "110,121"},
      {"String(Object.getPrototypeOf(Int8Array) === Object.getPrototypeOf(Uint8Array))", "true"},
  };
  check(cases);
}

// The whole message is compared, so changing a text in the engine means changing it here too.
// Neighbouring cases separate checks that are easily merged, such as a misaligned offset, a
// misaligned buffer and a range that does not fit.
TEST_F(TypedArrays, ConstructorErrorsHaveTheirTexts) {
  // 2 ** 29 Float64 elements would need 2 ** 32 bytes. Offset 8 in a 4-byte buffer leaves 4 - 8
  // bytes, a negative length, while offset 2 with length 3 ends at 5, past 4. For a resizable
  // buffer the current size counts, not the maximum, so offset 6 fails although maxByteLength is
  // 8. A map function of null is an error, unlike undefined. The last two cases check what a
  // custom constructor returns: it must be a typed array and have room for all the arguments.
  const ScriptCase cases[] = {
      {"Int8Array(1)", "TypeError: calling a builtin TypedArray constructor without new is forbidden"},
      {"new Int8Array(-1)", "RangeError: Index is out of range"},
      {"new Float64Array(2 ** 29)", "RangeError: Allocation too large"},
      {"new Int16Array(new ArrayBuffer(4), 1)", "RangeError: offset is not a multiple of the element size"},
      {"new Int16Array(new ArrayBuffer(3))", "RangeError: buffer length is not a multiple of the element size"},
      {"new Int8Array(new ArrayBuffer(4), 8)", "RangeError: new byte length is negative"},
      {"new Int8Array(new ArrayBuffer(4), 2, 3)", "RangeError: offset is outside the bounds of the buffer"},
      {"new Int8Array(new ArrayBuffer(4, {maxByteLength: 8}), 6)", "RangeError: offset is outside the bounds of the buffer"},
      {"new BigInt64Array(new Int8Array(1))", "TypeError: bigint elements are incompatible with number elements"},
      {"new BigInt64Array([1])", "TypeError: Cannot convert Number to BigInt"},
      {"new Int8Array(Symbol())", "TypeError: cannot convert symbol to number"},
      {"Object.getPrototypeOf(Int8Array)()", "TypeError: Abstract class TypedArray not directly constructable"},
      {"Int8Array.of.call({}, 1)", "TypeError: Not a constructor"},
      {"Int8Array.from.call(Int8Array, [], null)", "TypeError: The map function of Array.from is not callable"},
      {"Int8Array.of.call(Array, 1)", "TypeError: Expected this to be TypedArray"},
      {"Int8Array.of.call(function () { return new Int8Array(1); }, 1, 2)", "TypeError: TypedArray out of bounds"},
  };
  check(cases);
}

// A key that is the canonical text of a number is settled by the view alone and does not go on to
// the prototype chain, even when no such element exists. That is why the 'p' stored on
// Int8Array.prototype stays invisible. The text '01' is not canonical, because 1 prints as "1", so
// it is an ordinary property name that happens to be absent.
TEST_F(TypedArrays, NumericKeysAreAnsweredByTheView) {
  // Writes to '-0' and 1.5 are dropped without creating a property, whereas x becomes a normal own
  // key after the indices. With a typed array as prototype, o[0] = 9 creates an own property on o
  // and leaves t[0] at 0, but o[3] = 9 is swallowed because index 3 is invalid in t. Preventing
  // extensions is refused for a view that tracks a resizable buffer, since its indices can still
  // appear later.
  const ScriptCase cases[] = {
      {"var t = new Int8Array(2); Int8Array.prototype[5] = 'p'; String(t[5])", "undefined"},
      {"var t = new Int8Array(2); String(['1' in t, '2' in t, '-0' in t, '1.5' in t, '01' in t])", "true,false,false,false,false"},
      {"var t = new Int8Array(2); t['-0'] = 1; t[1.5] = 1; t.x = 3; String([t['-0'], t.x, Object.keys(t)])", ",3,0,1,x"},
      {"var t = new Int8Array(2); String([delete t[0], delete t[2], delete t['-0']])", "false,true,true"},
      {"var t = new Int8Array(2); String([Reflect.defineProperty(t, 0, {value: 5}), t[0], "
       "Reflect.defineProperty(t, 0, {value: 1, writable: false}), Reflect.defineProperty(t, 2, {value: 1})])",
       "true,5,false,false"},
      {"var t = new Uint8Array(1); var o = Object.create(t); o[0] = 9; String([t[0], Object.keys(o)])", "0,0"},
      {"var t = new Uint8Array(1); var o = Object.create(t); o[3] = 9; String([t[3], o.hasOwnProperty(3)])", ",false"},
      {"var t = new Float64Array(1); t[0] = logged(2.5, 'v'); String([t[0], log])", "2.5,v"},
      {"var t = new Int8Array(1); Object.preventExtensions(t); String(Object.isExtensible(t))", "false"},
      {"var b = new ArrayBuffer(4, {maxByteLength: 8}); var t = new Int8Array(b); "
       "String([Reflect.preventExtensions(t), Object.isExtensible(t)])", "false,true"},
      {"String(Reflect.ownKeys(new Int8Array(2)).length)", "2"},
  };
  check(cases);
}

// A view made without a length follows its buffer, and one made with a length keeps it and goes
// out of bounds as soon as the buffer is too short for it. Lengths therefore have to be worked out
// from the buffer's current size.
TEST_F(TypedArrays, ResizedBuffersMoveTheViews) {
  // After the resize to 4 bytes, a has 4 / 2 = 2 elements, while f needs 8 bytes and reports
  // length 0, byteLength 0 and an undefined element. Growing to 16 with offset 2 gives (16 - 2) /
  // 2 = 7. In the fill cases the resize happens inside an argument conversion, after the first
  // validation: the tracking view goes on with its 2 remaining elements, and the fixed one throws
  // with a text different from the one join gives on entry.
  const ScriptCase cases[] = {
      {"var b = new ArrayBuffer(8, {maxByteLength: 16}); var a = new Int16Array(b); var f = new Int16Array(b, 0, 4); "
       "b.resize(4); String([a.length, f.length, f.byteLength, f[0], a[1]])", "2,0,0,,0"},
      {"var b = new ArrayBuffer(8, {maxByteLength: 16}); var a = new Int16Array(b, 2); b.resize(16); String(a.length)", "7"},
      {"var b = new ArrayBuffer(8, {maxByteLength: 16}); var f = new Int16Array(b, 0, 4); b.resize(4); f.join()",
       "TypeError: TypedArray out of bounds"},
      {"var b = new ArrayBuffer(8, {maxByteLength: 16}); var t = new Int8Array(b); "
       "t.fill(1, {valueOf() { b.resize(2); return 0; }}); String(t)", "1,1"},
      {"var b = new ArrayBuffer(8, {maxByteLength: 16}); var t = new Int8Array(b, 0, 8); "
       "t.fill(1, {valueOf() { b.resize(2); return 0; }})", "TypeError: TypedArray is out of bounds"},
  };
  check(cases);
}

TEST_F(TypedArrays, MethodsFollowTheStandardsOrder) {
  // The map after the Float64 sort turns -0 into -1e9, because both zeros print as "0" and their
  // order would not show. The comparator case pins the exact calls, since script can observe them.
  // In the map case 200 - 256 = -56 and 300 - 256 = 44. A subarray shares memory: s[0] = 7 changes
  // t[1], and one Int16 element makes byteOffset 2. lastIndexOf(1, -2) starts at 3 - 2 = 1 and so
  // finds index 0, not 2.
  const ScriptCase cases[] = {
      {"String(new Int32Array([5, 1, 4, 3]).sort())", "1,3,4,5"},
      {"String(new Float64Array([NaN, 1, -0, 0, -Infinity]).sort().map(x => Object.is(x, -0) ? -1e9 : x))",
       "-Infinity,-1000000000,0,1,NaN"},
      {"var calls = []; new Int8Array([3, 1, 2]).sort((a, b) => { calls.push(a + '' + b); return a - b; }); String(calls)",
       "31,32,12"},
      {"String(new Int8Array([1, 2, 3, 4, 5]).copyWithin(0, 3))", "4,5,3,4,5"},
      {"String(new Int8Array([1, 2, 3]).reverse())", "3,2,1"},
      {"var t = new Int8Array([1, 2, 3, 4]); t.set([9, 8], 1); String(t)", "1,9,8,4"},
      {"var t = new Uint8Array(4); t.set(new Float64Array([1.5, 257]), 2); String(t)", "0,0,1,1"},
      {"new Int8Array(2).set([1], Infinity)", "RangeError: targetOffset must be less than infinity"},
      {"new Int8Array(2).set([1, 2, 3])", "RangeError: source length out of target bounds"},
      {"new Int8Array(2).set(new BigInt64Array(1))", "TypeError: source elements are incompatible with target"},
      {"var t = new Int16Array([1, 2, 3, 4]); var s = t.subarray(1, 3); s[0] = 7; String([t, s.byteOffset])", "1,7,3,4,2"},
      {"String(new Int8Array([1, 2, 3]).slice(-2))", "2,3"},
      {"String(new Int8Array([1, 2, 3]).filter(x => x & 1))", "1,3"},
      {"String(new Int8Array([1, 2, 3]).map(x => x * 100))", "100,-56,44"},
      {"String([new Int8Array([1, 2, 3]).indexOf(2), new Float32Array([NaN]).includes(NaN), "
       "new Int8Array([1, 2, 1]).lastIndexOf(1, -2)])", "1,true,0"},
      {"String(new Int8Array([1, 2]).with(-1, 9))", "1,9"},
      {"new Int8Array(2).with(2, 0)", "RangeError: Index out of bounds"},
      {"new Int8Array(0).reduce((a, b) => a)", "TypeError: Array length is 0 and no initial value provided"},
      {"new Int8Array(1).some(1)", "TypeError: not a function"},
      {"new Int8Array(1).find(1)", "TypeError: Predicate is not a function"},
      {"new Int8Array(1).forEach(1)", "TypeError: Callback is not callable"},
      {"new Int8Array(1).sort(1)", "TypeError: The comparison function must be either a function or undefined"},
      {"String(new Int8Array([1, 2]).toLocaleString())", "1, 2"},
      {"String([...new Int8Array([4, 5]).entries()])", "0,4,1,5"},
  };
  check(cases);
}

// Logging getters, proxies and valueOf fix the order of GetPrototypeFromConstructor, the argument
// conversions, the source's reads, the constructor call of from and of and the element stores.
TEST_F(TypedArrays, CreationAndInitializationOrder) {
  // A bound function has no own prototype property yet can still serve as new.target, so a logging
  // getter can be installed on it; an ordinary function's prototype is not configurable. The proxy
  // logs each key read from the source, and C logs the count it is called with.
  const char* const nt = "var nt = function () {}.bind(); Object.defineProperty(nt, 'prototype', "
                         "{get() { log.push('proto'); return Int8Array.prototype; }});\n"
                         "var src = new Proxy({length: 2, 0: 1, 1: 2}, {get(t, k) { log.push(String(k)); return t[k]; }});\n"
                         "function C(n) { log.push('C' + n); return new Int8Array(n); }\n";
  // The array-like is read lazily, giving C2 before 0 and 1, but an iterator is drained first,
  // giving y1 and y2 before C2. Mapping and storing alternate element by element, so v0 is
  // converted before map1 runs. The this argument is passed on unconverted, hence no 'this' entry.
  // In the error cases the missing entries matter: a negative offset stops before length is
  // converted, and a map function that is not callable stops before the source's length is read.
  const ScriptCase cases[] = {
      // A buffer's offset and length convert after the prototype is read.
      {"Reflect.construct(Int8Array, [new ArrayBuffer(8), logged(1, 'offset'), logged(2, 'length')], nt); String(log)",
       "proto,offset,length"},
      // An array-like: the prototype, @@iterator, length, then each index; the stores convert in order.
      {"Reflect.construct(Int8Array, [src], nt); String(log)", "proto,Symbol(Symbol.iterator),length,0,1"},
      {"new Int8Array({length: 2, 0: logged(1, 'a'), 1: logged(2, 'b')}); String(log)", "a,b"},
      {"new Int8Array([logged(1, 'a'), logged(2, 'b')]); String(log)", "a,b"},
      // from: the source is read (an iterator to its end) before the constructor runs, then each
      // mapped value is stored.
      {"Int8Array.from.call(C, src); String(log)", "Symbol(Symbol.iterator),length,C2,0,1"},
      {"function* g() { log.push('y1'); yield 1; log.push('y2'); yield 2; } Int8Array.from.call(C, g()); String(log)",
       "y1,y2,C2"},
      {"Int8Array.from({length: 2, 0: logged(1, 'v0'), 1: logged(2, 'v1')}, function (v, k) { log.push('map' + k); return v; }); "
       "String(log)", "map0,v0,map1,v1"},
      {"Int8Array.from([logged(1, 'v0')], function (v) { log.push('map'); return v; }, logged(0, 'this')); String(log)",
       "map,v0"},
      // of: the constructor with the count, then the stores.
      {"Int8Array.of.call(C, logged(1, 'a'), logged(2, 'b')); String(log)", "C2,a,b"},
      // Errors stop the order where they arise.
      {"try { Reflect.construct(Int8Array, [new ArrayBuffer(8), logged(-1, 'offset'), logged(2, 'length')], nt); } "
       "catch (e) { log.push(e.name); } String(log)", "proto,offset,RangeError"},
      {"try { Int8Array.from.call(C, {length: logged(2, 'len')}, 1); } catch (e) { log.push(e.name); } String(log)",
       "TypeError"},
  };
  // The helpers are put in front of each source, so the loop calls run itself. EXPECT_EQ lets the
  // later cases run after a failure, and the source is printed to identify the one that failed.
  for (const ScriptCase& c : cases) EXPECT_EQ(run(std::string(nt) + c.source), c.expected) << c.source;
}

// The property tables: %TypedArray.prototype%'s keys in their order, the shared functions, the
// constructors' and prototypes' own keys.
TEST_F(TypedArrays, PropertyTablesKeepTheirOrder) {
  // Key order is visible to script, so adding or moving a property in the tables changes these
  // strings. Symbols come after all string keys. An accessor without a setter shows as an empty
  // field for d.set. In sloppy code deleting BYTES_PER_ELEMENT answers false and assigning length
  // is ignored; strict code throws instead.
  const ScriptCase cases[] = {
      {"Object.getOwnPropertyNames(Object.getPrototypeOf(Int8Array.prototype)).join()",
       "at,buffer,byteLength,byteOffset,constructor,copyWithin,entries,every,fill,filter,find,findIndex,findLast,"
       "findLastIndex,forEach,includes,indexOf,join,keys,lastIndexOf,length,map,reduce,reduceRight,reverse,set,slice,"
       "some,sort,subarray,toLocaleString,toReversed,toSorted,toString,values,with"},
      {"Object.getOwnPropertySymbols(Object.getPrototypeOf(Int8Array.prototype)).map(String).join()",
       "Symbol(Symbol.toStringTag),Symbol(Symbol.iterator)"},
      {"Reflect.ownKeys(Object.getPrototypeOf(Int8Array)).map(String).join()", "length,name,from,of,prototype,Symbol(Symbol.species)"},
      {"Reflect.ownKeys(Float64Array).join() + ';' + Reflect.ownKeys(Float64Array.prototype).join()",
       "length,name,BYTES_PER_ELEMENT,prototype;BYTES_PER_ELEMENT,constructor"},
      {"var T = Object.getPrototypeOf(Int8Array); String([T.length, T.name, T.from.length, T.of.length, "
       "Object.getPrototypeOf(T) === Function.prototype, 'TypedArray' in globalThis])", "0,TypedArray,1,0,true,false"},
      {"var P = Object.getPrototypeOf(Int8Array.prototype); var d = Object.getOwnPropertyDescriptor(P, 'buffer'); "
       "String([d.get.name, d.set, d.enumerable, d.configurable, P.copyWithin.length, P.slice.length, P.with.length])",
       "get buffer,,false,true,2,2,2"},
      {"var d = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(Int8Array), Symbol.species); d.get.name",
       "get [Symbol.species]"},
      {"var d = Object.getOwnPropertyDescriptor(Int16Array.prototype, 'BYTES_PER_ELEMENT'); "
       "String([d.value, d.writable, d.enumerable, d.configurable, delete Int16Array.BYTES_PER_ELEMENT])",
       "2,false,false,false,false"},
      {"(function () { 'use strict'; Int8Array.BYTES_PER_ELEMENT = 3; })()",
       "TypeError: Could not set property 'BYTES_PER_ELEMENT'."},
      {"var t = new Int8Array(2); t.length = 5; String(t.length)", "2"},
  };
  check(cases);
}

TEST_F(TypedArrays, PrototypeTableKeepsItsIdentities) {
  // The first two cases require the very same function object, not an equal copy.
  // Object.prototype.toString reads the tag through the accessor on the shared prototype, which
  // yields the kind's name from the receiver.
  const ScriptCase cases[] = {
      {"var P = Object.getPrototypeOf(Int8Array.prototype); String(P[Symbol.iterator] === P.values)", "true"},
      {"var P = Object.getPrototypeOf(Int8Array.prototype); String(P.toString === Array.prototype.toString)", "true"},
      {"var P = Object.getPrototypeOf(Int8Array.prototype); "
       "Object.getOwnPropertyDescriptor(P, Symbol.toStringTag).get.name", "get [Symbol.toStringTag]"},
      {"String([Int8Array.length, Int8Array.BYTES_PER_ELEMENT, Float64Array.prototype.BYTES_PER_ELEMENT])", "3,1,8"},
      {"(function () { 'use strict'; new Int8Array(1).length = 3; })()", "TypeError: Could not set property 'length'."},
      {"String(Object.prototype.toString.call(new BigUint64Array(0)))", "[object BigUint64Array]"},
  };
  check(cases);
}

}  // namespace
}  // namespace vemla
