// Data only: the property rows of the intrinsic objects the realm filler builds itself, in
// insertion order, and the names and lengths of the builtin-function block.
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsic_tables.h"

#include <array>

namespace vemla::realm_tables {
namespace {

// Well-known symbol indexes (the heap's order).
constexpr uint8_t kAsyncIterator = 0, kIterator = 3, kMatch = 4, kMatchAll = 5, kReplace = 6, kSearch = 7,
                  kSplit = 9, kToPrimitive = 10, kToStringTag = 11;

constexpr Row m(std::string_view k, uint8_t len, uint16_t slot = kNoSlot) {
  return {k, kNoSymbol, RowKind::Method, len, slot, {}};
}
constexpr Row sm(std::string_view k, uint8_t sym, uint8_t len) { return {k, sym, RowKind::Method, len, kNoSlot, {}}; }
constexpr Row ctor(uint16_t slot) { return {"constructor", kNoSymbol, RowKind::Constructor, 0, slot, {}}; }
constexpr Row ro_ctor(uint16_t slot) { return {"constructor", kNoSymbol, RowKind::ReadOnlyConstructor, 0, slot, {}}; }
constexpr Row ro_obj(std::string_view k, uint16_t offset) { return {k, kNoSymbol, RowKind::ReadOnlyObject, 0, offset, {}}; }
constexpr Row str(std::string_view k, std::string_view v) { return {k, kNoSymbol, RowKind::String, 0, 0, v}; }
constexpr Row tag(std::string_view v) { return {"[Symbol.toStringTag]", kToStringTag, RowKind::Tag, 0, 0, v}; }
constexpr Row get(std::string_view k) { return {k, kNoSymbol, RowKind::Getter, 0, 0, {}}; }
constexpr Row same(std::string_view k, uint8_t sym, uint16_t row) { return {k, sym, RowKind::SameFunction, 0, row, {}}; }
constexpr Row fixed_int(std::string_view k, uint16_t n) { return {k, kNoSymbol, RowKind::FixedInteger, 0, n, {}}; }

// Constructor slots.
enum : uint16_t {
  kObject = 0, kBoolean = 3, kSymbol = 4, kError = 5, kNumber = 6, kBigInt = 7, kRegExp = 10, kInt8Array = 13,
  kMap = 24, kSet = 25, kWeakMap = 26, kWeakSet = 27, kArrayBuffer = 28, kDataView = 29, kWeakRef = 30,
  kFinalizationRegistry = 31, kPromise = 33, kGeneratorFunction = 34, kAsyncGeneratorFunction = 35,
  kAsyncFunction = 36, kAggregateError = 38, kEvalError = 39,
};

constexpr Row kObjectPrototype[] = {ctor(kObject), m("hasOwnProperty", 1), m("isPrototypeOf", 1),
                                    m("propertyIsEnumerable", 1), m("toLocaleString", 0), m("toString", 0, 60),
                                    m("valueOf", 0)};
constexpr Row kBooleanPrototype[] = {ctor(kBoolean), m("toString", 0), m("valueOf", 0)};
constexpr Row kNumberPrototype[] = {ctor(kNumber),        m("toExponential", 1), m("toFixed", 1),
                                    m("toLocaleString", 0), m("toPrecision", 1),   m("toString", 1),
                                    m("valueOf", 0)};
constexpr Row kSymbolPrototype[] = {
    ctor(kSymbol), get("description"), m("toString", 0), m("valueOf", 0),
    {"[Symbol.toPrimitive]", kToPrimitive, RowKind::ReadOnlyMethod, 1, kNoSlot, {}}, tag("Symbol")};
constexpr Row kBigIntPrototype[] = {ctor(kBigInt), m("toLocaleString", 0), m("toString", 0), m("valueOf", 0),
                                    tag("BigInt")};
constexpr Row kErrorPrototype[] = {ctor(kError), str("message", ""), str("name", "Error"), m("toString", 0)};
constexpr Row kEvalErrorPrototype[] = {ctor(kEvalError), str("message", ""), str("name", "EvalError")};
constexpr Row kRangeErrorPrototype[] = {ctor(kEvalError + 1), str("message", ""), str("name", "RangeError")};
constexpr Row kReferenceErrorPrototype[] = {ctor(kEvalError + 2), str("message", ""), str("name", "ReferenceError")};
constexpr Row kSyntaxErrorPrototype[] = {ctor(kEvalError + 3), str("message", ""), str("name", "SyntaxError")};
constexpr Row kTypeErrorPrototype[] = {ctor(kEvalError + 4), str("message", ""), str("name", "TypeError")};
constexpr Row kUriErrorPrototype[] = {ctor(kEvalError + 5), str("message", ""), str("name", "URIError")};
constexpr Row kAggregateErrorPrototype[] = {ctor(kAggregateError), str("message", ""), str("name", "AggregateError")};
constexpr Row kRegExpPrototype[] = {
    ctor(kRegExp),      m("exec", 1, 63),   get("dotAll"),      get("flags"),
    get("global"),      get("hasIndices"),  get("ignoreCase"),  get("source"),
    get("sticky"),      m("test", 1),       m("toString", 0),   get("unicode"),
    get("unicodeSets"), sm("[Symbol.match]", kMatch, 1),        sm("[Symbol.matchAll]", kMatchAll, 1),
    get("multiline"),   sm("[Symbol.replace]", kReplace, 2),    sm("[Symbol.search]", kSearch, 1),
    sm("[Symbol.split]", kSplit, 2),        m("compile", 2)};
constexpr Row kStringIteratorPrototype[] = {m("next", 0), tag("String Iterator")};
constexpr Row kRegExpStringIteratorPrototype[] = {m("next", 0), tag("RegExp String Iterator")};
constexpr Row kArrayIteratorPrototype[] = {m("next", 0, 45), tag("Array Iterator")};
constexpr Row kMapIteratorPrototype[] = {m("next", 0), tag("Map Iterator")};
constexpr Row kSetIteratorPrototype[] = {m("next", 0), tag("Set Iterator")};
constexpr Row kInt8ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 1), ctor(kInt8Array)};
constexpr Row kUint8ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 1), ctor(kInt8Array + 1)};
constexpr Row kUint8ClampedArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 1), ctor(kInt8Array + 2)};
constexpr Row kInt16ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 2), ctor(kInt8Array + 3)};
constexpr Row kUint16ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 2), ctor(kInt8Array + 4)};
constexpr Row kInt32ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 4), ctor(kInt8Array + 5)};
constexpr Row kUint32ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 4), ctor(kInt8Array + 6)};
constexpr Row kBigInt64ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 8), ctor(kInt8Array + 7)};
constexpr Row kBigUint64ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 8), ctor(kInt8Array + 8)};
constexpr Row kFloat32ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 4), ctor(kInt8Array + 9)};
constexpr Row kFloat64ArrayPrototype[] = {fixed_int("BYTES_PER_ELEMENT", 8), ctor(kInt8Array + 10)};
constexpr Row kMapPrototype[] = {m("clear", 0),  ctor(kMap),     m("delete", 1), m("entries", 0, 59),
                                 m("forEach", 1), m("get", 1),    m("has", 1),    m("keys", 0),
                                 m("set", 2),     get("size"),    m("values", 0), same("[Symbol.iterator]", kIterator, 3),
                                 tag("Map")};
constexpr Row kSetPrototype[] = {m("add", 1),    m("clear", 0),  ctor(kSet),        m("delete", 1),
                                 m("entries", 0), m("forEach", 1), m("has", 1),     same("keys", kNoSymbol, 9),
                                 get("size"),     m("values", 0, 64), same("[Symbol.iterator]", kIterator, 9),
                                 tag("Set")};
constexpr Row kWeakMapPrototype[] = {ctor(kWeakMap), m("delete", 1), m("get", 1), m("has", 1), m("set", 2),
                                     tag("WeakMap")};
constexpr Row kWeakSetPrototype[] = {m("add", 1), ctor(kWeakSet), m("delete", 1), m("has", 1), tag("WeakSet")};
constexpr Row kArrayBufferPrototype[] = {get("byteLength"), ctor(kArrayBuffer), get("detached"),
                                         get("maxByteLength"), get("resizable"), m("resize", 1),
                                         m("slice", 2), m("transfer", 0), m("transferToFixedLength", 0),
                                         tag("ArrayBuffer")};
constexpr Row kDataViewPrototype[] = {
    get("buffer"),         get("byteLength"),      get("byteOffset"),     ctor(kDataView),
    m("getBigInt64", 1),   m("getBigUint64", 1),   m("getFloat32", 1),    m("getFloat64", 1),
    m("getInt8", 1),       m("getInt16", 1),       m("getInt32", 1),      m("getUint8", 1),
    m("getUint16", 1),     m("getUint32", 1),      m("setBigInt64", 2),   m("setBigUint64", 2),
    m("setFloat32", 2),    m("setFloat64", 2),     m("setInt8", 2),       m("setInt16", 2),
    m("setInt32", 2),      m("setUint8", 2),       m("setUint16", 2),     m("setUint32", 2),
    tag("DataView")};
constexpr Row kJson[] = {m("parse", 2), m("stringify", 3), tag("JSON")};
constexpr Row kWeakRefPrototype[] = {ctor(kWeakRef), m("deref", 0), tag("WeakRef")};
constexpr Row kFinalizationRegistryPrototype[] = {ctor(kFinalizationRegistry), m("register", 2), m("unregister", 1),
                                                  tag("FinalizationRegistry")};
constexpr Row kIteratorPrototype[] = {
    sm("[Symbol.iterator]", kIterator, 0), m("every", 1), m("find", 1), m("forEach", 1), m("some", 1),
    m("reduce", 1), m("toArray", 0),
    {"[Symbol.toStringTag]", kToStringTag, RowKind::GetterSetter, 0, 0, {}}};
constexpr Row kAsyncIteratorPrototype[] = {sm("[Symbol.asyncIterator]", kAsyncIterator, 0)};
constexpr Row kPromisePrototype[] = {m("catch", 1), ctor(kPromise), m("finally", 1), m("then", 2), tag("Promise")};
constexpr Row kGeneratorFunctionPrototype[] = {ro_ctor(kGeneratorFunction), ro_obj("prototype", 38),
                                               tag("GeneratorFunction")};
constexpr Row kAsyncGeneratorFunctionPrototype[] = {ro_ctor(kAsyncGeneratorFunction), ro_obj("prototype", 39),
                                                    tag("AsyncGeneratorFunction")};
constexpr Row kAsyncFunctionPrototype[] = {ro_ctor(kAsyncFunction), tag("AsyncFunction")};
constexpr Row kGeneratorPrototype[] = {ro_obj("constructor", 36), m("next", 1, 56), m("return", 1), m("throw", 1),
                                       tag("Generator")};
constexpr Row kAsyncGeneratorPrototype[] = {ro_obj("constructor", 37), m("next", 1), m("return", 1), m("throw", 1),
                                            tag("AsyncGenerator")};
constexpr Row kReflect[] = {m("apply", 3),   m("construct", 2),         m("defineProperty", 3),
                            m("deleteProperty", 2), m("get", 2),         m("getOwnPropertyDescriptor", 2),
                            m("getPrototypeOf", 1), m("has", 2),         m("isExtensible", 1),
                            m("ownKeys", 1), m("preventExtensions", 1),  m("set", 3),
                            m("setPrototypeOf", 2), tag("Reflect")};

constexpr ProtoFrom O = ProtoFrom::Object;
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
};

constexpr SlotRow kSlotRows[] = {
    {"Object", 1, true},          {"Function", 1, true},
    {"", 0, false},  // %Function.prototype%
    {"Boolean", 1, true},         {"Symbol", 0, true},
    {"Error", 1, true},           {"Number", 1, true},
    {"BigInt", 1, true},          {"Date", 7, true},
    {"String", 1, true},          {"RegExp", 2, true},
    {"Array", 1, true},           {"TypedArray", 0, true},
    {"Int8Array", 3, true},       {"Uint8Array", 3, true},
    {"Uint8ClampedArray", 3, true}, {"Int16Array", 3, true},
    {"Uint16Array", 3, true},     {"Int32Array", 3, true},
    {"Uint32Array", 3, true},     {"BigInt64Array", 3, true},
    {"BigUint64Array", 3, true},  {"Float32Array", 3, true},
    {"Float64Array", 3, true},    {"Map", 0, true},
    {"Set", 0, true},             {"WeakMap", 0, true},
    {"WeakSet", 0, true},         {"ArrayBuffer", 1, true},
    {"DataView", 1, true},        {"WeakRef", 1, true},
    {"FinalizationRegistry", 1, true}, {"Iterator", 0, true},
    {"Promise", 1, true},         {"GeneratorFunction", 1, true},
    {"AsyncGeneratorFunction", 1, true}, {"AsyncFunction", 1, true},
    {"Proxy", 2, true},           {"AggregateError", 2, true},
    {"EvalError", 1, true},       {"RangeError", 1, true},
    {"ReferenceError", 1, true},  {"SyntaxError", 1, true},
    {"TypeError", 1, true},       {"URIError", 1, true},
    {"next", 0, false},           {"sort", 1, false},  // 45, 46
    {"toString", 0, false},       {"values", 0, false},  // 47, 48
    {"toUTCString", 0, false},    {"decodeURI", 1, false},  // 49, 50
    {"decodeURIComponent", 1, false}, {"encodeURI", 1, false},  // 51, 52
    {"encodeURIComponent", 1, false}, {"escape", 1, false},  // 53, 54
    {"eval", 1, false},           {"next", 1, false},  // 55, 56
    {"isFinite", 1, false},       {"isNaN", 1, false},  // 57, 58
    {"entries", 0, false},        {"toString", 0, false},  // 59, 60
    {"parseFloat", 1, false},     {"parseInt", 2, false},  // 61, 62
    {"exec", 1, false},           {"values", 0, false},  // 63, 64
    {"trimEnd", 0, false},        {"trimStart", 0, false},  // 65, 66
    {"", 0, false},  // 67 %ThrowTypeError%
    {"values", 0, false},         {"unescape", 1, false},  // 68, 69
};
static_assert(std::size(kSlotRows) == 70);

constexpr uint16_t kGlobalFunctionSlots[] = {55, 57, 58, 61, 62, 50, 51, 52, 53, 54, 69};

}  // namespace

std::span<const ObjectTable> object_tables() { return kObjectTables; }
std::span<const SlotRow> slot_rows() { return kSlotRows; }
std::span<const uint16_t> global_function_slots() { return kGlobalFunctionSlots; }

}  // namespace vemla::realm_tables
