// Data only: the property rows of the intrinsic objects the realm filler builds itself, in
// insertion order, and the names and lengths of the builtin-function block.
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsic_tables.h"

#include <array>

namespace vemla::realm_tables {
namespace {

// Well-known symbol indexes (the heap's order).
constexpr uint8_t kAsyncIterator = 0, kHasInstance = 1, kIterator = 3, kMatch = 4, kMatchAll = 5, kReplace = 6,
                  kSearch = 7, kSpecies = 8, kSplit = 9, kToPrimitive = 10, kToStringTag = 11, kUnscopables = 12;

using B = Behaviour;

// The builtin-function block: name, length and behaviour per slot.
constexpr SlotRow kSlotRows[] = {
    {"Object", 1, B::ObjectConstructor},  // 0
    {"Function", 1, B::FunctionConstructor},  // 1
    {"", 0, B::FunctionPrototype},  // 2 %Function.prototype%
    {"Boolean", 1, B::BooleanConstructor},  // 3
    {"Symbol", 0, B::SymbolConstructor},  // 4
    {"Error", 1, B::ErrorConstructor},  // 5
    {"Number", 1, B::NumberConstructor},  // 6
    {"BigInt", 1, B::BigIntConstructor},  // 7
    {"Date", 7, B::DateConstructor},  // 8
    {"String", 1, B::StringConstructor},  // 9
    {"RegExp", 2, B::RegExpConstructor},  // 10
    {"Array", 1, B::ArrayConstructor},  // 11
    {"TypedArray", 0, B::TypedArrayConstructor},  // 12
    {"Int8Array", 3, B::Int8ArrayConstructor},  // 13
    {"Uint8Array", 3, B::Uint8ArrayConstructor},  // 14
    {"Uint8ClampedArray", 3, B::Uint8ClampedArrayConstructor},  // 15
    {"Int16Array", 3, B::Int16ArrayConstructor},  // 16
    {"Uint16Array", 3, B::Uint16ArrayConstructor},  // 17
    {"Int32Array", 3, B::Int32ArrayConstructor},  // 18
    {"Uint32Array", 3, B::Uint32ArrayConstructor},  // 19
    {"BigInt64Array", 3, B::BigInt64ArrayConstructor},  // 20
    {"BigUint64Array", 3, B::BigUint64ArrayConstructor},  // 21
    {"Float32Array", 3, B::Float32ArrayConstructor},  // 22
    {"Float64Array", 3, B::Float64ArrayConstructor},  // 23
    {"Map", 0, B::MapConstructor},  // 24
    {"Set", 0, B::SetConstructor},  // 25
    {"WeakMap", 0, B::WeakMapConstructor},  // 26
    {"WeakSet", 0, B::WeakSetConstructor},  // 27
    {"ArrayBuffer", 1, B::ArrayBufferConstructor},  // 28
    {"DataView", 1, B::DataViewConstructor},  // 29
    {"WeakRef", 1, B::WeakRefConstructor},  // 30
    {"FinalizationRegistry", 1, B::FinalizationRegistryConstructor},  // 31
    {"Iterator", 0, B::IteratorConstructor},  // 32
    {"Promise", 1, B::PromiseConstructor},  // 33
    {"GeneratorFunction", 1, B::GeneratorFunctionConstructor},  // 34
    {"AsyncGeneratorFunction", 1, B::AsyncGeneratorFunctionConstructor},  // 35
    {"AsyncFunction", 1, B::AsyncFunctionConstructor},  // 36
    {"Proxy", 2, B::ProxyConstructor},  // 37
    {"AggregateError", 2, B::AggregateErrorConstructor},  // 38
    {"EvalError", 1, B::EvalErrorConstructor},  // 39
    {"RangeError", 1, B::RangeErrorConstructor},  // 40
    {"ReferenceError", 1, B::ReferenceErrorConstructor},  // 41
    {"SyntaxError", 1, B::SyntaxErrorConstructor},  // 42
    {"TypeError", 1, B::TypeErrorConstructor},  // 43
    {"URIError", 1, B::URIErrorConstructor},  // 44
    {"next", 0, B::ArrayIteratorPrototypeNext},  // 45
    {"sort", 1, B::ArrayPrototypeSort},  // 46
    {"toString", 0, B::ArrayPrototypeToString},  // 47
    {"values", 0, B::ArrayPrototypeValues},  // 48
    {"toUTCString", 0, B::DatePrototypeToUTCString},  // 49
    {"decodeURI", 1, B::GlobalDecodeURI},  // 50
    {"decodeURIComponent", 1, B::GlobalDecodeURIComponent},  // 51
    {"encodeURI", 1, B::GlobalEncodeURI},  // 52
    {"encodeURIComponent", 1, B::GlobalEncodeURIComponent},  // 53
    {"escape", 1, B::GlobalEscape},  // 54
    {"eval", 1, B::GlobalEval},  // 55
    {"next", 1, B::GeneratorPrototypeNext},  // 56
    {"isFinite", 1, B::GlobalIsFinite},  // 57
    {"isNaN", 1, B::GlobalIsNaN},  // 58
    {"entries", 0, B::MapPrototypeEntries},  // 59
    {"toString", 0, B::ObjectPrototypeToString},  // 60
    {"parseFloat", 1, B::GlobalParseFloat},  // 61
    {"parseInt", 2, B::GlobalParseInt},  // 62
    {"exec", 1, B::RegExpPrototypeExec},  // 63
    {"values", 0, B::SetPrototypeValues},  // 64
    {"trimEnd", 0, B::StringPrototypeTrimEnd},  // 65
    {"trimStart", 0, B::StringPrototypeTrimStart},  // 66
    {"", 0, B::ThrowTypeError},  // 67 %ThrowTypeError%
    {"values", 0, B::TypedArrayPrototypeValues},  // 68
    {"unescape", 1, B::GlobalUnescape},  // 69
};
// A slot number is a position in this array; the trailing numbers are only notes. The enum below,
// the im() rows, kConstructorTables and kGlobalFunctionSlots all refer to slots by number, so a
// row put in the middle shifts the later ones: an entry added above slot 60 would make
// im("parseFloat", 1, 61) name "toString". Adding at the end, as slot 70, leaves the others alone,
// and this count then becomes 71. The count does not notice two swapped rows.
static_assert(std::size(kSlotRows) == 70);

// A method: a new function of behaviour `b`.
constexpr Row m(std::string_view k, uint8_t len, B b) {
  // The fifth field is read according to the kind: a slot, an object index, a row number, a small
  // integer or a symbol index. For a method it is kNoSlot unless the realm already owns the
  // function, and then im() puts the slot there. The eighth field is the behaviour and the ninth a
  // setter, which only a GetterSetter row gives.
  return {k, kNoSymbol, RowKind::Method, len, kNoSlot, {}, 0, b};
}
// A method that is the realm's intrinsic function in `slot` (its behaviour is the slot's).
constexpr Row im(std::string_view k, uint8_t len, uint16_t slot) {
  // Taking the behaviour from kSlotRows keeps a property and its slot from naming different code.
  // Name and length are still typed twice and have to be kept in step by hand: im("parseInt", 2,
  // 62) repeats slot 62's "parseInt" and 2. The tables are constexpr, so a slot past 69 does not
  // compile, because reading beyond kSlotRows is not a constant expression.
  return {k, kNoSymbol, RowKind::Method, len, slot, {}, 0, kSlotRows[slot].behaviour};
}
// A method keyed by the well-known symbol with index `sym`; the bracketed text goes with it as a
// name and makes no string property. Rows that carry kNoSymbol are keyed by their text instead.
constexpr Row sm(std::string_view k, uint8_t sym, uint8_t len, B b) {
  return {k, sym, RowKind::Method, len, kNoSlot, {}, 0, b};
}
// Points back at a constructor that lives in a slot, so no function is made for the row. It is one
// half of a pair: ctor(24) in Map.prototype answers proto_obj(20) in Map's statics.
constexpr Row ctor(uint16_t slot) { return {"constructor", kNoSymbol, RowKind::Constructor, 0, slot, {}}; }
// For the prototypes of generator, async generator and async functions, whose "constructor" the
// standard makes read-only, while an ordinary one can be reassigned.
constexpr Row ro_ctor(uint16_t slot) { return {"constructor", kNoSymbol, RowKind::ReadOnlyConstructor, 0, slot, {}}; }
// `offset` is an object index, the first number of a row in kObjectTables, and not a slot. The two
// ranges overlap: object 38 is %GeneratorPrototype%, slot 38 is AggregateError.
constexpr Row ro_obj(std::string_view k, uint16_t offset) { return {k, kNoSymbol, RowKind::ReadOnlyObject, 0, offset, {}}; }
constexpr Row str(std::string_view k, std::string_view v) { return {k, kNoSymbol, RowKind::String, 0, 0, v}; }
// The text is what Object.prototype.toString puts between the brackets, so tag("Map") leads to
// "[object Map]".
constexpr Row tag(std::string_view v) { return {"[Symbol.toStringTag]", kToStringTag, RowKind::Tag, 0, 0, v}; }
// Getter rows hold 0, not kNoSlot, in the fifth field. That 0 does not refer to slot 0, the Object
// constructor: a getter is described by its behaviour alone.
constexpr Row get(std::string_view k, B b) { return {k, kNoSymbol, RowKind::Getter, 0, 0, {}, 0, b}; }
constexpr Row sget(std::string_view k, uint8_t sym, B b) { return {k, sym, RowKind::Getter, 0, 0, {}, 0, b}; }
// `row` counts from 0 within the table that holds this row, and constructor and getter rows count
// too, so it must be changed when a row is inserted above its target. Both properties then hold
// one function object, which keeps the target's name: Date.prototype.toGMTString.name is
// "toUTCString".
constexpr Row same(std::string_view k, uint8_t sym, uint16_t row) { return {k, sym, RowKind::SameFunction, 0, row, {}}; }
// The value travels in the 16-bit fifth field, so it has to be a whole number from 0 to 65535.
// Other constants go through fixed_num, which has a double of its own.
constexpr Row fixed_int(std::string_view k, uint16_t n) { return {k, kNoSymbol, RowKind::FixedInteger, 0, n, {}}; }
constexpr Row fixed_num(std::string_view k, double x) { return {k, kNoSymbol, RowKind::FixedNumber, 0, 0, {}, x}; }
// proto_obj(n) names the object whose row in kObjectTables starts with n, and that object's table
// must name the same constructor back. Promise is slot 33 and its prototype object 34, so slot 33
// lists proto_obj(34) and object 34 lists ctor(33).
constexpr Row proto_obj(uint16_t offset) { return {"prototype", kNoSymbol, RowKind::FixedObject, 0, offset, {}}; }
// Counts within the wrapper prototypes, which stand at the end of the object indexes: 0, 1 and 2
// are Boolean.prototype, Number.prototype and String.prototype, listed below as objects 50, 51 and
// 52. They need a kind of their own because each one is itself a wrapper around a primitive.
constexpr Row proto_prim(uint16_t offset) { return {"prototype", kNoSymbol, RowKind::FixedPrimitive, 0, offset, {}}; }
// Here the symbol is the value and not the key, so its index goes into the fifth field and the
// second stays kNoSymbol: fixed_sym("iterator", 3) is the string-keyed property Symbol.iterator.
constexpr Row fixed_sym(std::string_view k, uint8_t sym) { return {k, kNoSymbol, RowKind::FixedSymbol, 0, sym, {}}; }
// Every constructor's [Symbol.species] getter answers its this value: one shared behaviour.
constexpr Row species() { return {"[Symbol.species]", kSpecies, RowKind::Getter, 0, 0, {}, 0, B::SpeciesGetter}; }
// Serves [Symbol.toPrimitive], which the standard makes non-writable but still configurable.
// Function.prototype's [Symbol.hasInstance] is neither, and so uses FixedMethod.
constexpr Row ro_sm(std::string_view k, uint8_t sym, uint8_t len, B b) {
  return {k, sym, RowKind::ReadOnlyMethod, len, kNoSlot, {}, 0, b};
}

// Constructor slots.
enum : uint16_t {
  // kInt8Array and kEvalError are also bases: the eleven typed arrays fill slots 13 to 23 and six
  // error types slots 39 to 44, and the tables reach them as base plus distance. Function, Date,
  // String, Array and TypedArray have no constant; their rows use the bare slots 1, 8, 9, 11 and
  // 12. The values repeat positions in kSlotRows and have to follow it.
  kObject = 0, kBoolean = 3, kSymbol = 4, kError = 5, kNumber = 6, kBigInt = 7, kRegExp = 10, kInt8Array = 13,
  kMap = 24, kSet = 25, kWeakMap = 26, kWeakSet = 27, kArrayBuffer = 28, kDataView = 29, kWeakRef = 30,
  kFinalizationRegistry = 31, kPromise = 33, kGeneratorFunction = 34, kAsyncGeneratorFunction = 35,
  kAsyncFunction = 36, kAggregateError = 38, kEvalError = 39,
};

// Prototype chains end at this object, whose row in kObjectTables has ProtoFrom::None. Its
// toString is the function of slot 60, while the other methods get functions of their own.
constexpr Row kObjectPrototype[] = {
    ctor(kObject), m("hasOwnProperty", 1, B::ObjectPrototypeHasOwnProperty),
    m("isPrototypeOf", 1, B::ObjectPrototypeIsPrototypeOf),
    m("propertyIsEnumerable", 1, B::ObjectPrototypePropertyIsEnumerable),
    m("toLocaleString", 0, B::ObjectPrototypeToLocaleString), im("toString", 0, 60),
    m("valueOf", 0, B::ObjectPrototypeValueOf)};
constexpr Row kBooleanPrototype[] = {
    ctor(kBoolean), m("toString", 0, B::BooleanPrototypeToString), m("valueOf", 0, B::BooleanPrototypeValueOf)};
// The numbers are what a script reads as the function's "length". toString reports 1 here for its
// optional radix, while the toString rows of the other prototypes report 0.
constexpr Row kNumberPrototype[] = {
    ctor(kNumber), m("toExponential", 1, B::NumberPrototypeToExponential), m("toFixed", 1, B::NumberPrototypeToFixed),
    m("toLocaleString", 0, B::NumberPrototypeToLocaleString), m("toPrecision", 1, B::NumberPrototypeToPrecision),
    m("toString", 1, B::NumberPrototypeToString), m("valueOf", 0, B::NumberPrototypeValueOf)};
// [Symbol.toPrimitive] runs the same behaviour as valueOf but is a separate function, since its
// name, its length (1 against 0) and its read-only attribute differ. A same() row could not
// express that.
constexpr Row kSymbolPrototype[] = {
    ctor(kSymbol), get("description", B::SymbolPrototypeDescriptionGetter),
    m("toString", 0, B::SymbolPrototypeToString), m("valueOf", 0, B::SymbolPrototypeValueOf),
    ro_sm("[Symbol.toPrimitive]", kToPrimitive, 1, B::SymbolPrototypeValueOf), tag("Symbol")};
constexpr Row kBigIntPrototype[] = {
    ctor(kBigInt), m("toLocaleString", 0, B::BigIntPrototypeToLocaleString),
    m("toString", 0, B::BigIntPrototypeToString), m("valueOf", 0, B::BigIntPrototypeValueOf), tag("BigInt")};
// toString stands here once for all error types. The prototypes that follow list only
// "constructor", "message" and "name" and inherit it, because kObjectTables gives them object 2,
// this one, as their prototype.
constexpr Row kErrorPrototype[] = {
    ctor(kError), str("message", ""), str("name", "Error"), m("toString", 0, B::ErrorPrototypeToString)};
// The distance added to kEvalError must match the slot order EvalError, RangeError,
// ReferenceError, SyntaxError, TypeError, URIError: kEvalError + 4 is 43, TypeError. The prototype
// objects run in the same order from 43 to 48, four above their slots.
constexpr Row kEvalErrorPrototype[] = {ctor(kEvalError), str("message", ""), str("name", "EvalError")};
constexpr Row kRangeErrorPrototype[] = {ctor(kEvalError + 1), str("message", ""), str("name", "RangeError")};
constexpr Row kReferenceErrorPrototype[] = {ctor(kEvalError + 2), str("message", ""), str("name", "ReferenceError")};
constexpr Row kSyntaxErrorPrototype[] = {ctor(kEvalError + 3), str("message", ""), str("name", "SyntaxError")};
constexpr Row kTypeErrorPrototype[] = {ctor(kEvalError + 4), str("message", ""), str("name", "TypeError")};
constexpr Row kUriErrorPrototype[] = {ctor(kEvalError + 5), str("message", ""), str("name", "URIError")};
// AggregateError comes before the run that starts at kEvalError, at slot 38 and object 42, and so
// has a constant of its own.
constexpr Row kAggregateErrorPrototype[] = {ctor(kAggregateError), str("message", ""), str("name", "AggregateError")};
constexpr Row kRegExpPrototype[] = {
    ctor(kRegExp), im("exec", 1, 63), get("dotAll", B::RegExpPrototypeDotAllGetter),
    get("flags", B::RegExpPrototypeFlagsGetter), get("global", B::RegExpPrototypeGlobalGetter),
    get("hasIndices", B::RegExpPrototypeHasIndicesGetter), get("ignoreCase", B::RegExpPrototypeIgnoreCaseGetter),
    get("source", B::RegExpPrototypeSourceGetter), get("sticky", B::RegExpPrototypeStickyGetter),
    m("test", 1, B::RegExpPrototypeTest), m("toString", 0, B::RegExpPrototypeToString),
    get("unicode", B::RegExpPrototypeUnicodeGetter), get("unicodeSets", B::RegExpPrototypeUnicodeSetsGetter),
    sm("[Symbol.match]", kMatch, 1, B::RegExpPrototypeSymbolMatch),
    sm("[Symbol.matchAll]", kMatchAll, 1, B::RegExpPrototypeSymbolMatchAll),
    get("multiline", B::RegExpPrototypeMultilineGetter),
    sm("[Symbol.replace]", kReplace, 2, B::RegExpPrototypeSymbolReplace),
    sm("[Symbol.search]", kSearch, 1, B::RegExpPrototypeSymbolSearch),
    sm("[Symbol.split]", kSplit, 2, B::RegExpPrototypeSymbolSplit), m("compile", 2, B::RegExpPrototypeCompile)};
// An iterator prototype needs only "next" and a tag. [Symbol.iterator], forEach, find and the
// other helpers are inherited from Iterator.prototype, object 29, named as the prototype in
// kObjectTables; a row for one of them here would shadow the inherited one.
constexpr Row kStringIteratorPrototype[] = {
    m("next", 0, B::StringIteratorPrototypeNext), tag("String Iterator")};
constexpr Row kRegExpStringIteratorPrototype[] = {
    m("next", 0, B::RegExpStringIteratorPrototypeNext), tag("RegExp String Iterator")};
// "next" is slot 45's function, whereas the string, RegExp string, map and set iterators each get
// a new one.
constexpr Row kArrayIteratorPrototype[] = {
    im("next", 0, 45), tag("Array Iterator")};
constexpr Row kMapIteratorPrototype[] = {
    m("next", 0, B::MapIteratorPrototypeNext), tag("Map Iterator")};
constexpr Row kSetIteratorPrototype[] = {
    m("next", 0, B::SetIteratorPrototypeNext), tag("Set Iterator")};
// The concrete typed array prototypes own just these two properties and inherit the methods from
// %TypedArray.prototype%, object 8. The element size in bytes is repeated in the constructor's
// statics further down, so the two tables must agree. The distance follows the slots: kInt8Array +
// 4 is 17, Uint16Array.
constexpr Row kInt8ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 1), ctor(kInt8Array)};
constexpr Row kUint8ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 1), ctor(kInt8Array + 1)};
constexpr Row kUint8ClampedArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 1), ctor(kInt8Array + 2)};
constexpr Row kInt16ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 2), ctor(kInt8Array + 3)};
constexpr Row kUint16ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 2), ctor(kInt8Array + 4)};
constexpr Row kInt32ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 4), ctor(kInt8Array + 5)};
constexpr Row kUint32ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 4), ctor(kInt8Array + 6)};
// Both BigInt arrays come before both float arrays in the slots, which is why the distances here
// are 7 and 8, and Float32Array and Float64Array take 9 and 10, slots 22 and 23.
constexpr Row kBigInt64ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 8), ctor(kInt8Array + 7)};
constexpr Row kBigUint64ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 8), ctor(kInt8Array + 8)};
constexpr Row kFloat32ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 4), ctor(kInt8Array + 9)};
constexpr Row kFloat64ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 8), ctor(kInt8Array + 10)};
// The 3 in the [Symbol.iterator] row is "entries", counting clear 0, constructor 1, delete 2,
// entries 3, so a for-of loop over a map yields its pairs. A row put before "entries" means
// raising the 3.
constexpr Row kMapPrototype[] = {
    m("clear", 0, B::MapPrototypeClear), ctor(kMap), m("delete", 1, B::MapPrototypeDelete), im("entries", 0, 59),
    m("forEach", 1, B::MapPrototypeForEach), m("get", 1, B::MapPrototypeGet), m("has", 1, B::MapPrototypeHas),
    m("keys", 0, B::MapPrototypeKeys), m("set", 2, B::MapPrototypeSet), get("size", B::MapPrototypeSizeGetter),
    m("values", 0, B::MapPrototypeValues), same("[Symbol.iterator]", kIterator, 3), tag("Map")};
// Both same() rows name row 9, "values": add 0, clear 1, constructor 2, delete 3, entries 4,
// forEach 5, has 6, keys 7, size 8, values 9. "keys" thus points forward to a row that comes after
// it, so code that walks the table cannot count on the target having been met already. Keeping
// "keys" in its place preserves the insertion order, and a row added before "values" changes both
// nines.
constexpr Row kSetPrototype[] = {
    m("add", 1, B::SetPrototypeAdd), m("clear", 0, B::SetPrototypeClear), ctor(kSet),
    m("delete", 1, B::SetPrototypeDelete), m("entries", 0, B::SetPrototypeEntries),
    m("forEach", 1, B::SetPrototypeForEach), m("has", 1, B::SetPrototypeHas), same("keys", kNoSymbol, 9),
    get("size", B::SetPrototypeSizeGetter), im("values", 0, 64), same("[Symbol.iterator]", kIterator, 9), tag("Set")};
// The weak collections have no "size", "clear", "forEach" or iterator rows, since the standard
// gives scripts no way to list what they hold.
constexpr Row kWeakMapPrototype[] = {
    ctor(kWeakMap), m("delete", 1, B::WeakMapPrototypeDelete), m("get", 1, B::WeakMapPrototypeGet),
    m("has", 1, B::WeakMapPrototypeHas), m("set", 2, B::WeakMapPrototypeSet), tag("WeakMap")};
constexpr Row kWeakSetPrototype[] = {
    m("add", 1, B::WeakSetPrototypeAdd), ctor(kWeakSet), m("delete", 1, B::WeakSetPrototypeDelete),
    m("has", 1, B::WeakSetPrototypeHas), tag("WeakSet")};
// transfer and transferToFixedLength report length 0 because their new length is optional; resize
// needs one and reports 1.
constexpr Row kArrayBufferPrototype[] = {
    get("byteLength", B::ArrayBufferPrototypeByteLengthGetter), ctor(kArrayBuffer),
    get("detached", B::ArrayBufferPrototypeDetachedGetter),
    get("maxByteLength", B::ArrayBufferPrototypeMaxByteLengthGetter),
    get("resizable", B::ArrayBufferPrototypeResizableGetter), m("resize", 1, B::ArrayBufferPrototypeResize),
    m("slice", 2, B::ArrayBufferPrototypeSlice), m("transfer", 0, B::ArrayBufferPrototypeTransfer),
    m("transferToFixedLength", 0, B::ArrayBufferPrototypeTransferToFixedLength), tag("ArrayBuffer")};
// The optional little-endian flag is not counted in the lengths: each get method reports 1 for the
// offset, and each set method 2 for offset and value.
constexpr Row kDataViewPrototype[] = {
    get("buffer", B::DataViewPrototypeBufferGetter), get("byteLength", B::DataViewPrototypeByteLengthGetter),
    get("byteOffset", B::DataViewPrototypeByteOffsetGetter), ctor(kDataView),
    m("getBigInt64", 1, B::DataViewPrototypeGetBigInt64), m("getBigUint64", 1, B::DataViewPrototypeGetBigUint64),
    m("getFloat32", 1, B::DataViewPrototypeGetFloat32), m("getFloat64", 1, B::DataViewPrototypeGetFloat64),
    m("getInt8", 1, B::DataViewPrototypeGetInt8), m("getInt16", 1, B::DataViewPrototypeGetInt16),
    m("getInt32", 1, B::DataViewPrototypeGetInt32), m("getUint8", 1, B::DataViewPrototypeGetUint8),
    m("getUint16", 1, B::DataViewPrototypeGetUint16), m("getUint32", 1, B::DataViewPrototypeGetUint32),
    m("setBigInt64", 2, B::DataViewPrototypeSetBigInt64), m("setBigUint64", 2, B::DataViewPrototypeSetBigUint64),
    m("setFloat32", 2, B::DataViewPrototypeSetFloat32), m("setFloat64", 2, B::DataViewPrototypeSetFloat64),
    m("setInt8", 2, B::DataViewPrototypeSetInt8), m("setInt16", 2, B::DataViewPrototypeSetInt16),
    m("setInt32", 2, B::DataViewPrototypeSetInt32), m("setUint8", 2, B::DataViewPrototypeSetUint8),
    m("setUint16", 2, B::DataViewPrototypeSetUint16), m("setUint32", 2, B::DataViewPrototypeSetUint32),
    tag("DataView")};
// JSON is a plain namespace object. It has no "constructor" row and no constructor's statics refer
// to its index, 26; Reflect and Math are built the same way.
constexpr Row kJson[] = {
    m("parse", 2, B::JSONParse), m("stringify", 3, B::JSONStringify), tag("JSON")};
constexpr Row kWeakRefPrototype[] = {
    ctor(kWeakRef), m("deref", 0, B::WeakRefPrototypeDeref), tag("WeakRef")};
constexpr Row kFinalizationRegistryPrototype[] = {
    ctor(kFinalizationRegistry), m("register", 2, B::FinalizationRegistryPrototypeRegister),
    m("unregister", 1, B::FinalizationRegistryPrototypeUnregister), tag("FinalizationRegistry")};
// [Symbol.toStringTag] is an accessor pair here and not a tag() row, and it is written out in full
// because no helper takes two behaviours. Getter and setter must both be given, or the check at
// the end of the tables fails. What stands in this table reaches the iterator prototypes that name
// object 29 as their prototype.
constexpr Row kIteratorPrototype[] = {
    sm("[Symbol.iterator]", kIterator, 0, B::IteratorPrototypeSymbolIterator),
    m("every", 1, B::IteratorPrototypeEvery), m("find", 1, B::IteratorPrototypeFind),
    m("forEach", 1, B::IteratorPrototypeForEach), m("some", 1, B::IteratorPrototypeSome),
    m("reduce", 1, B::IteratorPrototypeReduce), m("toArray", 0, B::IteratorPrototypeToArray),
    {"[Symbol.toStringTag]", kToStringTag, RowKind::GetterSetter, 0, 0, {}, 0,
     B::IteratorPrototypeSymbolToStringTagGetter, B::IteratorPrototypeSymbolToStringTagSetter}};
// %AsyncGeneratorPrototype%, object 39, names this object, 31, as its prototype and inherits the
// method, so its own table has no row for it.
constexpr Row kAsyncIteratorPrototype[] = {
    sm("[Symbol.asyncIterator]", kAsyncIterator, 0, B::AsyncIteratorPrototypeSymbolAsyncIterator)};
constexpr Row kPromisePrototype[] = {
    m("catch", 1, B::PromisePrototypeCatch), ctor(kPromise), m("finally", 1, B::PromisePrototypeFinally),
    m("then", 2, B::PromisePrototypeThen), tag("Promise")};
// Generator functions have a chain of three: constructor in slot 34, this object 36, and object
// 38, the prototype behind the generators themselves. The "prototype" row leads from 36 to 38, and
// kGeneratorPrototype's "constructor" leads back from 38 to 36.
constexpr Row kGeneratorFunctionPrototype[] = {ro_ctor(kGeneratorFunction), ro_obj("prototype", 38),
                                               tag("GeneratorFunction")};
// The same chain for async generators, with slot 35, object 37 and object 39.
constexpr Row kAsyncGeneratorFunctionPrototype[] = {ro_ctor(kAsyncGeneratorFunction), ro_obj("prototype", 39),
                                                    tag("AsyncGeneratorFunction")};
// There is no "prototype" row, unlike in the two generator tables: calling an async function gives
// a promise, so there is no instance prototype to link to.
constexpr Row kAsyncFunctionPrototype[] = {ro_ctor(kAsyncFunction), tag("AsyncFunction")};
// "constructor" is object 36 here and not a function in a slot, which is why the row is ro_obj and
// not ro_ctor. "next" is slot 56's function; the async version below makes a new one.
constexpr Row kGeneratorPrototype[] = {
    ro_obj("constructor", 36), im("next", 1, 56), m("return", 1, B::GeneratorPrototypeReturn),
    m("throw", 1, B::GeneratorPrototypeThrow), tag("Generator")};
constexpr Row kAsyncGeneratorPrototype[] = {
    ro_obj("constructor", 37), m("next", 1, B::AsyncGeneratorPrototypeNext),
    m("return", 1, B::AsyncGeneratorPrototypeReturn), m("throw", 1, B::AsyncGeneratorPrototypeThrow),
    tag("AsyncGenerator")};
// Optional trailing arguments are left out of the lengths: get reports 2 and set 3 without the
// receiver, and construct 2 without the new target.
constexpr Row kReflect[] = {
    m("apply", 3, B::ReflectApply), m("construct", 2, B::ReflectConstruct),
    m("defineProperty", 3, B::ReflectDefineProperty), m("deleteProperty", 2, B::ReflectDeleteProperty),
    m("get", 2, B::ReflectGet), m("getOwnPropertyDescriptor", 2, B::ReflectGetOwnPropertyDescriptor),
    m("getPrototypeOf", 1, B::ReflectGetPrototypeOf), m("has", 2, B::ReflectHas),
    m("isExtensible", 1, B::ReflectIsExtensible), m("ownKeys", 1, B::ReflectOwnKeys),
    m("preventExtensions", 1, B::ReflectPreventExtensions), m("set", 3, B::ReflectSet),
    m("setPrototypeOf", 2, B::ReflectSetPrototypeOf), tag("Reflect")};

// The constants carry enough digits to round to the nearest double, so shortening one may change
// the value a script sees. Two-argument functions such as atan2, imul and pow report 2, and so do
// max, min and hypot, which take any number of arguments.
constexpr Row kMath[] = {
    fixed_num("E", 2.718281828459045), fixed_num("LN10", 2.302585092994046), fixed_num("LN2", 0.6931471805599453),
    fixed_num("LOG10E", 0.4342944819032518), fixed_num("LOG2E", 1.4426950408889634),
    fixed_num("PI", 3.141592653589793), fixed_num("SQRT1_2", 0.7071067811865476),
    fixed_num("SQRT2", 1.4142135623730951), m("abs", 1, B::MathAbs), m("acos", 1, B::MathAcos),
    m("acosh", 1, B::MathAcosh), m("asin", 1, B::MathAsin), m("asinh", 1, B::MathAsinh), m("atan", 1, B::MathAtan),
    m("atanh", 1, B::MathAtanh), m("atan2", 2, B::MathAtan2), m("cbrt", 1, B::MathCbrt), m("ceil", 1, B::MathCeil),
    m("clz32", 1, B::MathClz32), m("cos", 1, B::MathCos), m("cosh", 1, B::MathCosh), m("exp", 1, B::MathExp),
    m("expm1", 1, B::MathExpm1), m("floor", 1, B::MathFloor), m("fround", 1, B::MathFround),
    m("hypot", 2, B::MathHypot), m("imul", 2, B::MathImul), m("log", 1, B::MathLog), m("log1p", 1, B::MathLog1p),
    m("log10", 1, B::MathLog10), m("log2", 1, B::MathLog2), m("max", 2, B::MathMax), m("min", 2, B::MathMin),
    m("pow", 2, B::MathPow), m("random", 0, B::MathRandom), m("round", 1, B::MathRound), m("sign", 1, B::MathSign),
    m("sin", 1, B::MathSin), m("sinh", 1, B::MathSinh), m("sqrt", 1, B::MathSqrt), m("tan", 1, B::MathTan),
    m("tanh", 1, B::MathTanh), m("trunc", 1, B::MathTrunc), tag("Math"),
    m("sumPrecise", 1, B::MathSumPrecise)};
// Setters that cover several fields count their optional arguments too: setHours reports 4 for
// hours, minutes, seconds and milliseconds, and setMinutes 3. toGMTString is the function of row
// 44, and toUTCString in that row is in turn slot 49's, so both properties lead to one function.
constexpr Row kDatePrototype[] = {
    ctor(8), m("getDate", 0, B::DatePrototypeGetDate), m("getDay", 0, B::DatePrototypeGetDay),
    m("getFullYear", 0, B::DatePrototypeGetFullYear), m("getHours", 0, B::DatePrototypeGetHours),
    m("getMilliseconds", 0, B::DatePrototypeGetMilliseconds), m("getMinutes", 0, B::DatePrototypeGetMinutes),
    m("getMonth", 0, B::DatePrototypeGetMonth), m("getSeconds", 0, B::DatePrototypeGetSeconds),
    m("getTime", 0, B::DatePrototypeGetTime), m("getTimezoneOffset", 0, B::DatePrototypeGetTimezoneOffset),
    m("getUTCDate", 0, B::DatePrototypeGetUTCDate), m("getUTCDay", 0, B::DatePrototypeGetUTCDay),
    m("getUTCFullYear", 0, B::DatePrototypeGetUTCFullYear), m("getUTCHours", 0, B::DatePrototypeGetUTCHours),
    m("getUTCMilliseconds", 0, B::DatePrototypeGetUTCMilliseconds),
    m("getUTCMinutes", 0, B::DatePrototypeGetUTCMinutes), m("getUTCMonth", 0, B::DatePrototypeGetUTCMonth),
    m("getUTCSeconds", 0, B::DatePrototypeGetUTCSeconds), m("getYear", 0, B::DatePrototypeGetYear),
    m("setDate", 1, B::DatePrototypeSetDate), m("setFullYear", 3, B::DatePrototypeSetFullYear),
    m("setHours", 4, B::DatePrototypeSetHours), m("setMilliseconds", 1, B::DatePrototypeSetMilliseconds),
    m("setMinutes", 3, B::DatePrototypeSetMinutes), m("setMonth", 2, B::DatePrototypeSetMonth),
    m("setSeconds", 2, B::DatePrototypeSetSeconds), m("setTime", 1, B::DatePrototypeSetTime),
    m("setUTCDate", 1, B::DatePrototypeSetUTCDate), m("setUTCFullYear", 3, B::DatePrototypeSetUTCFullYear),
    m("setUTCHours", 4, B::DatePrototypeSetUTCHours), m("setUTCMilliseconds", 1, B::DatePrototypeSetUTCMilliseconds),
    m("setUTCMinutes", 3, B::DatePrototypeSetUTCMinutes), m("setUTCMonth", 2, B::DatePrototypeSetUTCMonth),
    m("setUTCSeconds", 2, B::DatePrototypeSetUTCSeconds), m("setYear", 1, B::DatePrototypeSetYear),
    m("toDateString", 0, B::DatePrototypeToDateString), m("toISOString", 0, B::DatePrototypeToISOString),
    m("toJSON", 1, B::DatePrototypeToJSON), m("toLocaleDateString", 0, B::DatePrototypeToLocaleDateString),
    m("toLocaleString", 0, B::DatePrototypeToLocaleString),
    m("toLocaleTimeString", 0, B::DatePrototypeToLocaleTimeString), m("toString", 0, B::DatePrototypeToString),
    m("toTimeString", 0, B::DatePrototypeToTimeString), im("toUTCString", 0, 49), same("toGMTString", kNoSymbol, 44),
    m("valueOf", 0, B::DatePrototypeValueOf),
    ro_sm("[Symbol.toPrimitive]", kToPrimitive, 1, B::DatePrototypeSymbolToPrimitive)};
// Guards the 44 in the toGMTString row. A method inserted higher up moves toUTCString to row 45
// and stops the build, until both that row and this check say 45.
static_assert(kDatePrototype[44].key == "toUTCString");
// The two old names at the end share functions with the new ones, and their numbers run crosswise,
// because trimEnd stands before trimStart: trimLeft takes row 33 and trimRight row 32. A script
// therefore sees "trimStart" as the name of trimLeft. Rows 32 and 33 themselves hold the functions
// of slots 65 and 66.
constexpr Row kStringPrototype[] = {
    m("at", 1, B::StringPrototypeAt), m("charAt", 1, B::StringPrototypeCharAt),
    m("charCodeAt", 1, B::StringPrototypeCharCodeAt), m("codePointAt", 1, B::StringPrototypeCodePointAt),
    m("concat", 1, B::StringPrototypeConcat), ctor(9), m("endsWith", 1, B::StringPrototypeEndsWith),
    m("includes", 1, B::StringPrototypeIncludes), m("indexOf", 1, B::StringPrototypeIndexOf),
    m("isWellFormed", 0, B::StringPrototypeIsWellFormed), m("lastIndexOf", 1, B::StringPrototypeLastIndexOf),
    m("localeCompare", 1, B::StringPrototypeLocaleCompare), m("match", 1, B::StringPrototypeMatch),
    m("matchAll", 1, B::StringPrototypeMatchAll), m("normalize", 0, B::StringPrototypeNormalize),
    m("padEnd", 1, B::StringPrototypePadEnd), m("padStart", 1, B::StringPrototypePadStart),
    m("repeat", 1, B::StringPrototypeRepeat), m("replace", 2, B::StringPrototypeReplace),
    m("replaceAll", 2, B::StringPrototypeReplaceAll), m("search", 1, B::StringPrototypeSearch),
    m("slice", 2, B::StringPrototypeSlice), m("split", 2, B::StringPrototypeSplit),
    m("startsWith", 1, B::StringPrototypeStartsWith), m("substring", 2, B::StringPrototypeSubstring),
    m("toLocaleLowerCase", 0, B::StringPrototypeToLocaleLowerCase),
    m("toLocaleUpperCase", 0, B::StringPrototypeToLocaleUpperCase),
    m("toLowerCase", 0, B::StringPrototypeToLowerCase), m("toString", 0, B::StringPrototypeToString),
    m("toUpperCase", 0, B::StringPrototypeToUpperCase), m("toWellFormed", 0, B::StringPrototypeToWellFormed),
    m("trim", 0, B::StringPrototypeTrim), im("trimEnd", 0, 65), im("trimStart", 0, 66),
    m("valueOf", 0, B::StringPrototypeValueOf),
    sm("[Symbol.iterator]", kIterator, 0, B::StringPrototypeSymbolIterator), m("substr", 2, B::StringPrototypeSubstr),
    m("anchor", 1, B::StringPrototypeAnchor), m("big", 0, B::StringPrototypeBig),
    m("blink", 0, B::StringPrototypeBlink), m("bold", 0, B::StringPrototypeBold),
    m("fixed", 0, B::StringPrototypeFixed), m("fontcolor", 1, B::StringPrototypeFontcolor),
    m("fontsize", 1, B::StringPrototypeFontsize), m("italics", 0, B::StringPrototypeItalics),
    m("link", 1, B::StringPrototypeLink), m("small", 0, B::StringPrototypeSmall),
    m("strike", 0, B::StringPrototypeStrike), m("sub", 0, B::StringPrototypeSub), m("sup", 0, B::StringPrototypeSup),
    same("trimLeft", kNoSymbol, 33), same("trimRight", kNoSymbol, 32)};
// Checks both targets at once. Sorting trimStart before trimEnd keeps the table's size but would
// exchange the aliases, and this assertion catches it.
static_assert(kStringPrototype[32].key == "trimEnd" && kStringPrototype[33].key == "trimStart");
// [Symbol.iterator] shares row 37, "values", which is slot 48's function. The names for
// [Symbol.unscopables] are one text separated by single spaces. It is split over two literals that
// the compiler joins, so the space at the end of the first is needed: without it, toReversed and
// toSorted would run together into one name.
constexpr Row kArrayPrototype[] = {
    m("at", 1, B::ArrayPrototypeAt), m("concat", 1, B::ArrayPrototypeConcat),
    m("copyWithin", 2, B::ArrayPrototypeCopyWithin), ctor(11), m("entries", 0, B::ArrayPrototypeEntries),
    m("every", 1, B::ArrayPrototypeEvery), m("fill", 1, B::ArrayPrototypeFill),
    m("filter", 1, B::ArrayPrototypeFilter), m("find", 1, B::ArrayPrototypeFind),
    m("findIndex", 1, B::ArrayPrototypeFindIndex), m("findLast", 1, B::ArrayPrototypeFindLast),
    m("findLastIndex", 1, B::ArrayPrototypeFindLastIndex), m("flat", 0, B::ArrayPrototypeFlat),
    m("flatMap", 1, B::ArrayPrototypeFlatMap), m("forEach", 1, B::ArrayPrototypeForEach),
    m("includes", 1, B::ArrayPrototypeIncludes), m("indexOf", 1, B::ArrayPrototypeIndexOf),
    m("join", 1, B::ArrayPrototypeJoin), m("keys", 0, B::ArrayPrototypeKeys),
    m("lastIndexOf", 1, B::ArrayPrototypeLastIndexOf), m("map", 1, B::ArrayPrototypeMap),
    m("pop", 0, B::ArrayPrototypePop), m("push", 1, B::ArrayPrototypePush), m("reduce", 1, B::ArrayPrototypeReduce),
    m("reduceRight", 1, B::ArrayPrototypeReduceRight), m("reverse", 0, B::ArrayPrototypeReverse),
    m("shift", 0, B::ArrayPrototypeShift), m("slice", 2, B::ArrayPrototypeSlice), m("some", 1, B::ArrayPrototypeSome),
    im("sort", 1, 46), m("splice", 2, B::ArrayPrototypeSplice),
    m("toLocaleString", 0, B::ArrayPrototypeToLocaleString), m("toReversed", 0, B::ArrayPrototypeToReversed),
    m("toSorted", 1, B::ArrayPrototypeToSorted), m("toSpliced", 2, B::ArrayPrototypeToSpliced), im("toString", 0, 47),
    m("unshift", 1, B::ArrayPrototypeUnshift), im("values", 0, 48), m("with", 2, B::ArrayPrototypeWith),
    same("[Symbol.iterator]", kIterator, 37),
    {"[Symbol.unscopables]", kUnscopables, RowKind::Unscopables, 0, 0,
     "at copyWithin entries fill find findIndex findLast findLastIndex flat flatMap includes keys toReversed "
     "toSorted toSpliced values"}};
static_assert(kArrayPrototype[37].key == "values");
// The tag is a getter here, since one prototype serves eleven array types and the answer depends
// on the receiver. toString names slot 47, the same slot as in Array.prototype, so both prototypes
// share one function object. "values" has its own slot, 68, as typed arrays do not share Array's
// version.
constexpr Row kTypedArrayPrototype[] = {
    m("at", 1, B::TypedArrayPrototypeAt), get("buffer", B::TypedArrayPrototypeBufferGetter),
    get("byteLength", B::TypedArrayPrototypeByteLengthGetter), get("byteOffset", B::TypedArrayPrototypeByteOffsetGetter),
    ctor(12), m("copyWithin", 2, B::TypedArrayPrototypeCopyWithin),
    m("entries", 0, B::TypedArrayPrototypeEntries), m("every", 1, B::TypedArrayPrototypeEvery),
    m("fill", 1, B::TypedArrayPrototypeFill), m("filter", 1, B::TypedArrayPrototypeFilter),
    m("find", 1, B::TypedArrayPrototypeFind), m("findIndex", 1, B::TypedArrayPrototypeFindIndex),
    m("findLast", 1, B::TypedArrayPrototypeFindLast), m("findLastIndex", 1, B::TypedArrayPrototypeFindLastIndex),
    m("forEach", 1, B::TypedArrayPrototypeForEach), m("includes", 1, B::TypedArrayPrototypeIncludes),
    m("indexOf", 1, B::TypedArrayPrototypeIndexOf), m("join", 1, B::TypedArrayPrototypeJoin),
    m("keys", 0, B::TypedArrayPrototypeKeys), m("lastIndexOf", 1, B::TypedArrayPrototypeLastIndexOf),
    get("length", B::TypedArrayPrototypeLengthGetter), m("map", 1, B::TypedArrayPrototypeMap),
    m("reduce", 1, B::TypedArrayPrototypeReduce), m("reduceRight", 1, B::TypedArrayPrototypeReduceRight),
    m("reverse", 0, B::TypedArrayPrototypeReverse), m("set", 1, B::TypedArrayPrototypeSet),
    m("slice", 2, B::TypedArrayPrototypeSlice), m("some", 1, B::TypedArrayPrototypeSome),
    m("sort", 1, B::TypedArrayPrototypeSort), m("subarray", 2, B::TypedArrayPrototypeSubarray),
    m("toLocaleString", 0, B::TypedArrayPrototypeToLocaleString), m("toReversed", 0, B::TypedArrayPrototypeToReversed),
    m("toSorted", 1, B::TypedArrayPrototypeToSorted), im("toString", 0, 47), im("values", 0, 68),
    m("with", 2, B::TypedArrayPrototypeWith),
    sget("[Symbol.toStringTag]", kToStringTag, B::TypedArrayPrototypeSymbolToStringTagGetter),
    same("[Symbol.iterator]", kIterator, 34)};
// Guards the 34 in the [Symbol.iterator] row in the same way: buffer, byteLength, byteOffset and
// length count as rows too, although they are getters.
static_assert(kTypedArrayPrototype[34].key == "values");

// With O, the number after it in a table row is the index of the prototype object: {43, O, 2, ...}
// gives EvalError.prototype the prototype Error.prototype. The prototype's own row may come much
// later; rows for objects 9 to 19 name object 8, which is the last row. Code that walks the table
// therefore has to know an object by its index before that object's row is reached.
constexpr ProtoFrom O = ProtoFrom::Object;
// With F, the prototype is the function in slot 2, which has no object index, and the number after
// it is a plain 0. The three function-kind prototypes, objects 36, 37 and 40, use it.
constexpr ProtoFrom F = ProtoFrom::FunctionPrototype;

// In creation order.
constexpr ObjectTable kObjectTables[] = {
    {0, ProtoFrom::None, 0, kObjectPrototype, "Object.prototype"},
    {50, O, 0, kBooleanPrototype, "Boolean.prototype"},
    {1, O, 0, kSymbolPrototype, "Symbol.prototype"},
    {2, O, 0, kErrorPrototype, "Error.prototype"},
    {43, O, 2, kEvalErrorPrototype, "EvalError.prototype"},
    {44, O, 2, kRangeErrorPrototype, "RangeError.prototype"},
    {45, O, 2, kReferenceErrorPrototype, "ReferenceError.prototype"},
    {46, O, 2, kSyntaxErrorPrototype, "SyntaxError.prototype"},
    {47, O, 2, kTypeErrorPrototype, "TypeError.prototype"},
    {48, O, 2, kUriErrorPrototype, "URIError.prototype"},
    {42, O, 2, kAggregateErrorPrototype, "AggregateError.prototype"},
    {51, O, 0, kNumberPrototype, "Number.prototype"},
    {3, O, 0, kBigIntPrototype, "BigInt.prototype"},
    {35, O, 29, kStringIteratorPrototype, "%StringIteratorPrototype%"},
    {6, O, 0, kRegExpPrototype, "RegExp.prototype"},
    {49, O, 29, kRegExpStringIteratorPrototype, "%RegExpStringIteratorPrototype%"},
    {30, O, 29, kArrayIteratorPrototype, "%ArrayIteratorPrototype%"},
    {9, O, 8, kInt8ArrayPrototype, "Int8Array.prototype"},
    {10, O, 8, kUint8ArrayPrototype, "Uint8Array.prototype"},
    {11, O, 8, kUint8ClampedArrayPrototype, "Uint8ClampedArray.prototype"},
    {12, O, 8, kInt16ArrayPrototype, "Int16Array.prototype"},
    {13, O, 8, kUint16ArrayPrototype, "Uint16Array.prototype"},
    {14, O, 8, kInt32ArrayPrototype, "Int32Array.prototype"},
    {15, O, 8, kUint32ArrayPrototype, "Uint32Array.prototype"},
    {16, O, 8, kBigInt64ArrayPrototype, "BigInt64Array.prototype"},
    {17, O, 8, kBigUint64ArrayPrototype, "BigUint64Array.prototype"},
    {18, O, 8, kFloat32ArrayPrototype, "Float32Array.prototype"},
    {19, O, 8, kFloat64ArrayPrototype, "Float64Array.prototype"},
    {20, O, 0, kMapPrototype, "Map.prototype"},
    {32, O, 29, kMapIteratorPrototype, "%MapIteratorPrototype%"},
    {21, O, 0, kSetPrototype, "Set.prototype"},
    {33, O, 29, kSetIteratorPrototype, "%SetIteratorPrototype%"},
    {22, O, 0, kWeakMapPrototype, "WeakMap.prototype"},
    {23, O, 0, kWeakSetPrototype, "WeakSet.prototype"},
    {24, O, 0, kArrayBufferPrototype, "ArrayBuffer.prototype"},
    {25, O, 0, kDataViewPrototype, "DataView.prototype"},
    {26, O, 0, kJson, "JSON"},
    {27, O, 0, kWeakRefPrototype, "WeakRef.prototype"},
    {28, O, 0, kFinalizationRegistryPrototype, "FinalizationRegistry.prototype"},
    {29, O, 0, kIteratorPrototype, "Iterator.prototype"},
    {31, O, 0, kAsyncIteratorPrototype, "%AsyncIteratorPrototype%"},
    {34, O, 0, kPromisePrototype, "Promise.prototype"},
    {36, F, 0, kGeneratorFunctionPrototype, "GeneratorFunction.prototype"},
    {37, F, 0, kAsyncGeneratorFunctionPrototype, "AsyncGeneratorFunction.prototype"},
    {38, O, 29, kGeneratorPrototype, "%GeneratorPrototype%"},
    {39, O, 31, kAsyncGeneratorPrototype, "%AsyncGeneratorPrototype%"},
    {40, F, 0, kAsyncFunctionPrototype, "AsyncFunction.prototype"},
    {41, O, 0, kReflect, "Reflect"},
    {4, O, 0, kMath, "Math"},
    {5, O, 0, kDatePrototype, "Date.prototype"},
    {52, O, 0, kStringPrototype, "String.prototype"},
    {7, O, 0, kArrayPrototype, "Array.prototype"},
    {8, O, 0, kTypedArrayPrototype, "%TypedArray.prototype%"},
};

// Constructors' static properties, after "length" and "name".
constexpr Row kObjectStatics[] = {
    m("assign", 2, B::ObjectAssign), m("create", 2, B::ObjectCreate),
    m("defineProperties", 2, B::ObjectDefineProperties), m("defineProperty", 3, B::ObjectDefineProperty),
    m("entries", 1, B::ObjectEntries), m("freeze", 1, B::ObjectFreeze), m("fromEntries", 1, B::ObjectFromEntries),
    m("getOwnPropertyDescriptor", 2, B::ObjectGetOwnPropertyDescriptor),
    m("getOwnPropertyDescriptors", 1, B::ObjectGetOwnPropertyDescriptors),
    m("getOwnPropertyNames", 1, B::ObjectGetOwnPropertyNames),
    m("getOwnPropertySymbols", 1, B::ObjectGetOwnPropertySymbols), m("getPrototypeOf", 1, B::ObjectGetPrototypeOf),
    m("groupBy", 2, B::ObjectGroupBy), m("hasOwn", 2, B::ObjectHasOwn), m("is", 2, B::ObjectIs),
    m("isExtensible", 1, B::ObjectIsExtensible), m("isFrozen", 1, B::ObjectIsFrozen),
    m("isSealed", 1, B::ObjectIsSealed), m("keys", 1, B::ObjectKeys),
    m("preventExtensions", 1, B::ObjectPreventExtensions), proto_obj(0), m("seal", 1, B::ObjectSeal),
    m("setPrototypeOf", 2, B::ObjectSetPrototypeOf), m("values", 1, B::ObjectValues)};
// Function.prototype is itself a function, so the row names slot 2 through FixedFunction;
// proto_obj(2) would be Error.prototype.
constexpr Row kFunctionStatics[] = {{"prototype", kNoSymbol, RowKind::FixedFunction, 0, 2, {}}};
// These belong to slot 2, which is %Function.prototype% and no constructor, though its rows go
// through the constructor tables. "caller" and "arguments" both name slot 67, %ThrowTypeError%,
// and so carry no behaviour of their own. [Symbol.hasInstance] is written out because its
// FixedMethod kind has no helper.
constexpr Row kFunctionPrototypeRows[] = {
    {"caller", kNoSymbol, RowKind::ThrowerAccessor, 0, 67, {}},
    {"arguments", kNoSymbol, RowKind::ThrowerAccessor, 0, 67, {}}, m("apply", 2, B::FunctionPrototypeApply),
    m("bind", 1, B::FunctionPrototypeBind), m("call", 1, B::FunctionPrototypeCall), ctor(1),
    m("toString", 0, B::FunctionPrototypeToString),
    {"[Symbol.hasInstance]", kHasInstance, RowKind::FixedMethod, 1, kNoSlot, {}, 0,
     B::FunctionPrototypeSymbolHasInstance}};
// Boolean, Number and String refer to their prototypes with proto_prim, here 0 for object 50.
// proto_obj(0) would be Object.prototype.
constexpr Row kBooleanStatics[] = {
    proto_prim(0)};
// The numbers are symbol indexes in the order of the constants at the top, from 0 for
// asyncIterator to 12 for unscopables; index 2, isConcatSpreadable, is used nowhere else in these
// tables. The 1 in proto_obj(1) is an object index, Symbol.prototype, and unrelated to
// hasInstance's 1.
constexpr Row kSymbolStatics[] = {
    fixed_sym("asyncIterator", 0), m("for", 1, B::SymbolFor), fixed_sym("hasInstance", 1),
    fixed_sym("isConcatSpreadable", 2), fixed_sym("iterator", 3), m("keyFor", 1, B::SymbolKeyFor),
    fixed_sym("match", 4), fixed_sym("matchAll", 5), proto_obj(1), fixed_sym("replace", 6), fixed_sym("search", 7),
    fixed_sym("species", 8), fixed_sym("split", 9), fixed_sym("toPrimitive", 10), fixed_sym("toStringTag", 11),
    fixed_sym("unscopables", 12)};
constexpr Row kErrorStatics[] = {proto_obj(2)};
// parseFloat and parseInt are slots 61 and 62, which kGlobalFunctionSlots lists as well, so
// Number.parseFloat === parseFloat holds. The safe-integer limits are 2^53 - 1 and its negative,
// both exact as doubles, and 5e-324 rounds to the smallest positive double. The compiler builtins
// give NaN and the infinities as constant expressions, which a constexpr table needs.
constexpr Row kNumberStatics[] = {
    fixed_num("EPSILON", 2.220446049250313e-16), m("isFinite", 1, B::NumberIsFinite),
    m("isInteger", 1, B::NumberIsInteger), m("isNaN", 1, B::NumberIsNaN),
    m("isSafeInteger", 1, B::NumberIsSafeInteger), fixed_num("MAX_SAFE_INTEGER", 9007199254740991.0),
    fixed_num("MAX_VALUE", 1.7976931348623157e308), fixed_num("MIN_SAFE_INTEGER", -9007199254740991.0),
    fixed_num("MIN_VALUE", 5e-324), fixed_num("NaN", __builtin_nan("")),
    fixed_num("NEGATIVE_INFINITY", -__builtin_inf()), im("parseFloat", 1, 61), im("parseInt", 2, 62),
    fixed_num("POSITIVE_INFINITY", __builtin_inf()), proto_prim(1)};
constexpr Row kBigIntStatics[] = {
    m("asIntN", 2, B::BigIntAsIntN), m("asUintN", 2, B::BigIntAsUintN), proto_obj(3)};
// UTC reports 7, one for each field from year to milliseconds, the same as the constructor in slot
// 8.
constexpr Row kDateStatics[] = {
    m("now", 0, B::DateNow), m("parse", 1, B::DateParse), proto_obj(5), m("UTC", 7, B::DateUTC)};
constexpr Row kStringStatics[] = {
    m("fromCharCode", 1, B::StringFromCharCode), m("fromCodePoint", 1, B::StringFromCodePoint), proto_prim(2),
    m("raw", 1, B::StringRaw)};
// species() is an accessor that answers its receiver, so a subclass that inherits it names itself
// without a row of its own.
constexpr Row kRegExpStatics[] = {
    proto_obj(6), m("escape", 1, B::RegExpEscape), species()};
// Array.prototype is itself an array, so it is named by the FixedArray kind with index 0 and not
// by proto_obj(7), although its properties are listed under object 7 in kObjectTables.
constexpr Row kArrayStatics[] = {
    m("from", 1, B::ArrayFrom), m("isArray", 1, B::ArrayIsArray), m("of", 0, B::ArrayOf),
    {"prototype", kNoSymbol, RowKind::FixedArray, 0, 0, {}}, species()};
// from, of and [Symbol.species] stand here once. The eleven concrete constructors below list only
// their element size and prototype.
constexpr Row kTypedArrayStatics[] = {
    m("from", 1, B::TypedArrayFrom), m("of", 0, B::TypedArrayOf), proto_obj(8), species()};
// From Int8Array to DataView a prototype's object index is its slot minus 4: Int8Array is slot 13
// and object 9, Float64Array slot 23 and object 19. The element sizes repeat those on the
// prototypes.
constexpr Row kInt8ArrayStatics[] = {fixed_int("BYTES_PER_ELEMENT", 1), proto_obj(9)};
constexpr Row kUint8ArrayStatics[] = {fixed_int("BYTES_PER_ELEMENT", 1), proto_obj(10)};
constexpr Row kUint8ClampedArrayStatics[] = {fixed_int("BYTES_PER_ELEMENT", 1), proto_obj(11)};
constexpr Row kInt16ArrayStatics[] = {fixed_int("BYTES_PER_ELEMENT", 2), proto_obj(12)};
constexpr Row kUint16ArrayStatics[] = {fixed_int("BYTES_PER_ELEMENT", 2), proto_obj(13)};
constexpr Row kInt32ArrayStatics[] = {fixed_int("BYTES_PER_ELEMENT", 4), proto_obj(14)};
constexpr Row kUint32ArrayStatics[] = {fixed_int("BYTES_PER_ELEMENT", 4), proto_obj(15)};
constexpr Row kBigInt64ArrayStatics[] = {fixed_int("BYTES_PER_ELEMENT", 8), proto_obj(16)};
constexpr Row kBigUint64ArrayStatics[] = {fixed_int("BYTES_PER_ELEMENT", 8), proto_obj(17)};
constexpr Row kFloat32ArrayStatics[] = {fixed_int("BYTES_PER_ELEMENT", 4), proto_obj(18)};
constexpr Row kFloat64ArrayStatics[] = {fixed_int("BYTES_PER_ELEMENT", 8), proto_obj(19)};
// groupBy creates a Map and so exists here and on Object, with length 2 in both places; Set has no
// counterpart.
constexpr Row kMapStatics[] = {
    m("groupBy", 2, B::MapGroupBy), proto_obj(20), species()};
constexpr Row kSetStatics[] = {proto_obj(21), species()};
constexpr Row kWeakMapStatics[] = {proto_obj(22)};
constexpr Row kWeakSetStatics[] = {proto_obj(23)};
constexpr Row kArrayBufferStatics[] = {
    m("isView", 1, B::ArrayBufferIsView), proto_obj(24), species()};
constexpr Row kDataViewStatics[] = {proto_obj(25)};
// From here to Iterator the distance between slot and object is 3, not 4, because JSON takes
// object 26: WeakRef is slot 30 and object 27. Promise breaks the pattern with slot 33 and object
// 34, so look each index up in kObjectTables rather than computing it.
constexpr Row kWeakRefStatics[] = {proto_obj(27)};
constexpr Row kFinalizationRegistryStatics[] = {proto_obj(28)};
constexpr Row kIteratorStatics[] = {proto_obj(29)};
// The combinators report 1, for the iterable. withResolvers takes nothing, and try counts only its
// callback, not the arguments passed on to it.
constexpr Row kPromiseStatics[] = {
    m("all", 1, B::PromiseAll), m("allSettled", 1, B::PromiseAllSettled), m("any", 1, B::PromiseAny), proto_obj(34),
    m("race", 1, B::PromiseRace), m("reject", 1, B::PromiseReject), m("resolve", 1, B::PromiseResolve),
    m("try", 1, B::PromiseTry), m("withResolvers", 0, B::PromiseWithResolvers), species()};
// proto_obj(36) is GeneratorFunction.prototype. Object 38, the prototype of the generators, is
// reached from there and not from the constructor.
constexpr Row kGeneratorFunctionStatics[] = {proto_obj(36)};
constexpr Row kAsyncGeneratorFunctionStatics[] = {proto_obj(37)};
constexpr Row kAsyncFunctionStatics[] = {proto_obj(40)};
// Proxy has no "prototype" row, as the standard gives the constructor none, and for the same
// reason kObjectTables has no Proxy entry.
constexpr Row kProxyStatics[] = {
    m("revocable", 2, B::ProxyRevocable)};
// From AggregateError to URIError the prototype's object index is the slot plus 4, from 38 and 42
// up to 44 and 48.
constexpr Row kAggregateErrorStatics[] = {proto_obj(42)};
constexpr Row kEvalErrorStatics[] = {proto_obj(43)};
constexpr Row kRangeErrorStatics[] = {proto_obj(44)};
constexpr Row kReferenceErrorStatics[] = {proto_obj(45)};
constexpr Row kSyntaxErrorStatics[] = {proto_obj(46)};
constexpr Row kTypeErrorStatics[] = {proto_obj(47)};
constexpr Row kUriErrorStatics[] = {proto_obj(48)};

// Pairs a slot with the rows added to the function in it. The pairs stand in slot order without
// gaps, and the array's length is also used below as the number of leading slots that hold
// constructors, slot 2 excepted. A new constructor thus needs a slot directly after 44, which
// moves the method slots behind it.
constexpr ConstructorTable kConstructorTables[] = {
    {0, kObjectStatics},        {1, kFunctionStatics},        {2, kFunctionPrototypeRows},
    {3, kBooleanStatics},       {4, kSymbolStatics},          {5, kErrorStatics},
    {6, kNumberStatics},        {7, kBigIntStatics},          {8, kDateStatics},
    {9, kStringStatics},        {10, kRegExpStatics},         {11, kArrayStatics},
    {12, kTypedArrayStatics},   {13, kInt8ArrayStatics},      {14, kUint8ArrayStatics},
    {15, kUint8ClampedArrayStatics}, {16, kInt16ArrayStatics}, {17, kUint16ArrayStatics},
    {18, kInt32ArrayStatics},   {19, kUint32ArrayStatics},    {20, kBigInt64ArrayStatics},
    {21, kBigUint64ArrayStatics}, {22, kFloat32ArrayStatics}, {23, kFloat64ArrayStatics},
    {24, kMapStatics},          {25, kSetStatics},            {26, kWeakMapStatics},
    {27, kWeakSetStatics},      {28, kArrayBufferStatics},    {29, kDataViewStatics},
    {30, kWeakRefStatics},      {31, kFinalizationRegistryStatics}, {32, kIteratorStatics},
    {33, kPromiseStatics},      {34, kGeneratorFunctionStatics}, {35, kAsyncGeneratorFunctionStatics},
    {36, kAsyncFunctionStatics}, {37, kProxyStatics},         {38, kAggregateErrorStatics},
    {39, kEvalErrorStatics},    {40, kRangeErrorStatics},     {41, kReferenceErrorStatics},
    {42, kSyntaxErrorStatics},  {43, kTypeErrorStatics},      {44, kUriErrorStatics},
};
// One entry for each of the slots 0 to 44. Only the number is checked, so a slot entered twice in
// place of another would pass.
static_assert(std::size(kConstructorTables) == 45);


// Slot numbers of the functions that are properties of the global object, from eval (55) to
// unescape (69). Their names and lengths come from kSlotRows, so a shift in that table silently
// changes what is listed here.
constexpr uint16_t kGlobalFunctionSlots[] = {55, 57, 58, 61, 62, 50, 51, 52, 53, 54, 69};

// Every row that makes a function names its behaviour (a getter and setter row both), and the
// slots hold constructors exactly below the constructor count.
constexpr bool rows_name_behaviours(std::span<const Row> rows) {
  for (const Row& r : rows) {
    // A kind not named in a case falls to the default, which demands that the row has no
    // behaviour. If a new RowKind makes functions, it must be added to a case above; otherwise its
    // rows fail the check as soon as they name one.
    switch (r.kind) {
      case RowKind::Method:
      case RowKind::ReadOnlyMethod:
      case RowKind::FixedMethod:
      case RowKind::Getter:
        if (!r.behaviour) return false;
        break;
      case RowKind::GetterSetter:
        if (!r.behaviour || !r.setter) return false;
        break;
      default:
        // These rows hold a value or point at something defined elsewhere. A ctor() row, for
        // example, takes its function from a slot, so a behaviour on it would name a second
        // function for the same property.
        if (r.behaviour || r.setter) return false;
    }
  }
  return true;
}
// Runs over the tables at compile time through the assertion below, so it costs nothing when a
// realm is created.
constexpr bool tables_name_behaviours() {
  for (const ObjectTable& t : kObjectTables) {
    if (!rows_name_behaviours(t.rows)) return false;
  }
  for (const ConstructorTable& t : kConstructorTables) {
    if (!rows_name_behaviours(t.rows)) return false;
  }
  for (size_t slot = 0; slot < std::size(kSlotRows); ++slot) {
    // Both sides must agree. Slot 5, Error, is a constructor and lies below 45; slot 2,
    // %Function.prototype%, lies below 45 but is excepted and must not count as a constructor;
    // slot 46, "sort", lies beyond the limit and must not either. A constructor placed in slot 70,
    // or a method in slot 10, makes the check fail.
    if (is_constructor_behaviour(kSlotRows[slot].behaviour) != (slot < std::size(kConstructorTables) && slot != 2)) {
      return false;
    }
  }
  return true;
}
// The check yields a single bool, so this one message also covers a constructor in the wrong slot
// and a behaviour on a row that must have none.
static_assert(tables_name_behaviours(), "an intrinsic function row without its behaviour");

}  // namespace

// The spans of these four functions view constexpr arrays with static storage, so they stay valid
// for the whole run, and the callers get read-only access without copying. The arrays are
// constants, so they can be read even while other static objects are still being initialised.
std::span<const ObjectTable> object_tables() { return kObjectTables; }
std::span<const ConstructorTable> constructor_tables() { return kConstructorTables; }
std::span<const SlotRow> slot_rows() { return kSlotRows; }
std::span<const uint16_t> global_function_slots() { return kGlobalFunctionSlots; }

}  // namespace vemla::realm_tables
