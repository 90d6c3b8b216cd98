// Data only: the property rows of the intrinsic objects the realm filler builds itself, in
// insertion order, and the names and lengths of the builtin-function block.
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsic_tables.h"

#include <array>

namespace vemla::realm_tables {
namespace {

// Well-known symbol indexes (the heap's order).
constexpr uint8_t kAsyncIterator = 0, kHasInstance = 1, kIterator = 3, kMatch = 4, kMatchAll = 5, kReplace = 6,
                  kSearch = 7, kSpecies = 8, kSplit = 9, kToPrimitive = 10, kToStringTag = 11, kUnscopables = 12;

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
constexpr Row fixed_num(std::string_view k, double x) { return {k, kNoSymbol, RowKind::FixedNumber, 0, 0, {}, x}; }
constexpr Row proto_obj(uint16_t offset) { return {"prototype", kNoSymbol, RowKind::FixedObject, 0, offset, {}}; }
constexpr Row proto_prim(uint16_t offset) { return {"prototype", kNoSymbol, RowKind::FixedPrimitive, 0, offset, {}}; }
constexpr Row fixed_sym(std::string_view k, uint8_t sym) { return {k, kNoSymbol, RowKind::FixedSymbol, 0, sym, {}}; }
constexpr Row species() { return {"[Symbol.species]", kSpecies, RowKind::Getter, 0, 0, {}}; }
constexpr Row ro_sm(std::string_view k, uint8_t sym, uint8_t len) { return {k, sym, RowKind::ReadOnlyMethod, len, kNoSlot, {}}; }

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

constexpr Row kMath[] = {
    fixed_num("E", 2.718281828459045),   fixed_num("LN10", 2.302585092994046),
    fixed_num("LN2", 0.6931471805599453), fixed_num("LOG10E", 0.4342944819032518),
    fixed_num("LOG2E", 1.4426950408889634), fixed_num("PI", 3.141592653589793),
    fixed_num("SQRT1_2", 0.7071067811865476), fixed_num("SQRT2", 1.4142135623730951),
    m("abs", 1),    m("acos", 1),  m("acosh", 1), m("asin", 1),   m("asinh", 1), m("atan", 1),
    m("atanh", 1),  m("atan2", 2), m("cbrt", 1),  m("ceil", 1),   m("clz32", 1), m("cos", 1),
    m("cosh", 1),   m("exp", 1),   m("expm1", 1), m("floor", 1),  m("fround", 1), m("hypot", 2),
    m("imul", 2),   m("log", 1),   m("log1p", 1), m("log10", 1),  m("log2", 1),  m("max", 2),
    m("min", 2),    m("pow", 2),   m("random", 0), m("round", 1), m("sign", 1),  m("sin", 1),
    m("sinh", 1),   m("sqrt", 1),  m("tan", 1),   m("tanh", 1),   m("trunc", 1), tag("Math")};
constexpr Row kDatePrototype[] = {
    ctor(8),                      m("getDate", 0),           m("getDay", 0),            m("getFullYear", 0),
    m("getHours", 0),             m("getMilliseconds", 0),   m("getMinutes", 0),        m("getMonth", 0),
    m("getSeconds", 0),           m("getTime", 0),           m("getTimezoneOffset", 0), m("getUTCDate", 0),
    m("getUTCDay", 0),            m("getUTCFullYear", 0),    m("getUTCHours", 0),       m("getUTCMilliseconds", 0),
    m("getUTCMinutes", 0),        m("getUTCMonth", 0),       m("getUTCSeconds", 0),     m("getYear", 0),
    m("setDate", 1),              m("setFullYear", 3),       m("setHours", 4),          m("setMilliseconds", 1),
    m("setMinutes", 3),           m("setMonth", 2),          m("setSeconds", 2),        m("setTime", 1),
    m("setUTCDate", 1),           m("setUTCFullYear", 3),    m("setUTCHours", 4),       m("setUTCMilliseconds", 1),
    m("setUTCMinutes", 3),        m("setUTCMonth", 2),       m("setUTCSeconds", 2),     m("setYear", 1),
    m("toDateString", 0),         m("toISOString", 0),       m("toJSON", 1),            m("toLocaleDateString", 0),
    m("toLocaleString", 0),       m("toLocaleTimeString", 0), m("toString", 0),         m("toTimeString", 0),
    m("toUTCString", 0, 49),      same("toGMTString", kNoSymbol, 44), m("valueOf", 0),
    ro_sm("[Symbol.toPrimitive]", kToPrimitive, 1)};
static_assert(kDatePrototype[44].key == "toUTCString");
constexpr Row kStringPrototype[] = {
    m("at", 1),            m("charAt", 1),          m("charCodeAt", 1),   m("codePointAt", 1),
    m("concat", 1),        ctor(9),                 m("endsWith", 1),     m("includes", 1),
    m("indexOf", 1),       m("isWellFormed", 0),    m("lastIndexOf", 1),  m("localeCompare", 1),
    m("match", 1),         m("matchAll", 1),        m("normalize", 0),    m("padEnd", 1),
    m("padStart", 1),      m("repeat", 1),          m("replace", 2),      m("replaceAll", 2),
    m("search", 1),        m("slice", 2),           m("split", 2),        m("startsWith", 1),
    m("substring", 2),     m("toLocaleLowerCase", 0), m("toLocaleUpperCase", 0), m("toLowerCase", 0),
    m("toString", 0),      m("toUpperCase", 0),     m("toWellFormed", 0), m("trim", 0),
    m("trimEnd", 0, 65),   m("trimStart", 0, 66),   m("valueOf", 0),      sm("[Symbol.iterator]", kIterator, 0),
    m("substr", 2),        m("anchor", 1),          m("big", 0),          m("blink", 0),
    m("bold", 0),          m("fixed", 0),           m("fontcolor", 1),    m("fontsize", 1),
    m("italics", 0),       m("link", 1),            m("small", 0),        m("strike", 0),
    m("sub", 0),           m("sup", 0),             same("trimLeft", kNoSymbol, 33), same("trimRight", kNoSymbol, 32)};
static_assert(kStringPrototype[32].key == "trimEnd" && kStringPrototype[33].key == "trimStart");
constexpr Row kArrayPrototype[] = {
    m("at", 1),            m("concat", 1),          m("copyWithin", 2),   ctor(11),
    m("entries", 0),       m("every", 1),           m("fill", 1),         m("filter", 1),
    m("find", 1),          m("findIndex", 1),       m("findLast", 1),     m("findLastIndex", 1),
    m("flat", 0),          m("flatMap", 1),         m("forEach", 1),      m("includes", 1),
    m("indexOf", 1),       m("join", 1),            m("keys", 0),         m("lastIndexOf", 1),
    m("map", 1),           m("pop", 0),             m("push", 1),         m("reduce", 1),
    m("reduceRight", 1),   m("reverse", 0),         m("shift", 0),        m("slice", 2),
    m("some", 1),          m("sort", 1, 46),        m("splice", 2),       m("toLocaleString", 0),
    m("toReversed", 0),    m("toSorted", 1),        m("toSpliced", 2),    m("toString", 0, 47),
    m("unshift", 1),       m("values", 0, 48),      m("with", 2),         same("[Symbol.iterator]", kIterator, 37),
    {"[Symbol.unscopables]", kUnscopables, RowKind::Unscopables, 0, 0,
     "at copyWithin entries fill find findIndex findLast findLastIndex flat flatMap includes keys toReversed "
     "toSorted toSpliced values"}};
static_assert(kArrayPrototype[37].key == "values");
constexpr Row kTypedArrayPrototype[] = {
    get("buffer"),         get("byteLength"),       get("byteOffset"),    get("length"),
    m("at", 1),            ctor(12),                m("copyWithin", 2),   m("entries", 0),
    m("every", 1),         m("fill", 1),            m("filter", 1),       m("find", 1),
    m("findIndex", 1),     m("findLast", 1),        m("findLastIndex", 1), m("forEach", 1),
    m("includes", 1),      m("indexOf", 1),         m("join", 1),         m("keys", 0),
    m("lastIndexOf", 1),   m("map", 1),             m("reduce", 1),       m("reduceRight", 1),
    m("reverse", 0),       m("set", 1),             m("slice", 2),        m("some", 1),
    m("sort", 1),          m("subarray", 2),        m("toLocaleString", 0), m("toReversed", 0),
    m("toSorted", 1),      m("toString", 0, 47),    m("values", 0, 68),   m("with", 2),
    same("[Symbol.iterator]", kIterator, 34),        {"[Symbol.toStringTag]", kToStringTag, RowKind::Getter, 0, 0, {}}};
static_assert(kTypedArrayPrototype[34].key == "values");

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
    {4, O, 0, kMath, "Math"},
    {5, O, 0, kDatePrototype, "Date.prototype"},
    {52, O, 0, kStringPrototype, "String.prototype"},
    {7, O, 0, kArrayPrototype, "Array.prototype"},
    {8, O, 0, kTypedArrayPrototype, "%TypedArray.prototype%"},
};

// Constructors' static properties, after "length" and "name".
constexpr Row kObjectStatics[] = {
    m("assign", 2),        m("create", 2),        m("defineProperties", 2), m("defineProperty", 3),
    m("entries", 1),       m("freeze", 1),        m("fromEntries", 1),      m("getOwnPropertyDescriptor", 2),
    m("getOwnPropertyDescriptors", 1), m("getOwnPropertyNames", 1), m("getOwnPropertySymbols", 1),
    m("getPrototypeOf", 1), m("groupBy", 2),      m("hasOwn", 2),           m("is", 2),
    m("isExtensible", 1),  m("isFrozen", 1),      m("isSealed", 1),         m("keys", 1),
    m("preventExtensions", 1), proto_obj(0),      m("seal", 1),             m("setPrototypeOf", 2),
    m("values", 1)};
constexpr Row kFunctionStatics[] = {{"prototype", kNoSymbol, RowKind::FixedFunction, 0, 2, {}}};
constexpr Row kFunctionPrototypeRows[] = {
    {"caller", kNoSymbol, RowKind::ThrowerAccessor, 0, 67, {}},
    {"arguments", kNoSymbol, RowKind::ThrowerAccessor, 0, 67, {}},
    m("apply", 2), m("bind", 1), m("call", 1), ctor(1), m("toString", 0),
    {"[Symbol.hasInstance]", kHasInstance, RowKind::FixedMethod, 1, kNoSlot, {}}};
constexpr Row kBooleanStatics[] = {proto_prim(0)};
constexpr Row kSymbolStatics[] = {
    fixed_sym("asyncIterator", 0), m("for", 1),                 fixed_sym("hasInstance", 1),
    fixed_sym("isConcatSpreadable", 2), fixed_sym("iterator", 3), m("keyFor", 1),
    fixed_sym("match", 4),         fixed_sym("matchAll", 5),    proto_obj(1),
    fixed_sym("replace", 6),       fixed_sym("search", 7),      fixed_sym("species", 8),
    fixed_sym("split", 9),         fixed_sym("toPrimitive", 10), fixed_sym("toStringTag", 11),
    fixed_sym("unscopables", 12)};
constexpr Row kErrorStatics[] = {proto_obj(2)};
constexpr Row kNumberStatics[] = {
    fixed_num("EPSILON", 2.220446049250313e-16), m("isFinite", 1), m("isInteger", 1), m("isNaN", 1),
    m("isSafeInteger", 1), fixed_num("MAX_SAFE_INTEGER", 9007199254740991.0),
    fixed_num("MAX_VALUE", 1.7976931348623157e308), fixed_num("MIN_SAFE_INTEGER", -9007199254740991.0),
    fixed_num("MIN_VALUE", 5e-324), fixed_num("NaN", __builtin_nan("")),
    fixed_num("NEGATIVE_INFINITY", -__builtin_inf()), m("parseFloat", 1, 61), m("parseInt", 2, 62),
    fixed_num("POSITIVE_INFINITY", __builtin_inf()), proto_prim(1)};
constexpr Row kBigIntStatics[] = {m("asIntN", 2), m("asUintN", 2), proto_obj(3)};
constexpr Row kDateStatics[] = {m("now", 0), m("parse", 1), proto_obj(5), m("UTC", 7)};
constexpr Row kStringStatics[] = {m("fromCharCode", 1), m("fromCodePoint", 1), proto_prim(2), m("raw", 1)};
constexpr Row kRegExpStatics[] = {proto_obj(6), m("escape", 1), species()};
constexpr Row kArrayStatics[] = {m("from", 1), m("isArray", 1), m("of", 0),
                                 {"prototype", kNoSymbol, RowKind::FixedArray, 0, 0, {}}, species()};
constexpr Row kTypedArrayStatics[] = {m("from", 1), m("of", 0), proto_obj(8), species()};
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
constexpr Row kMapStatics[] = {m("groupBy", 2), proto_obj(20), species()};
constexpr Row kSetStatics[] = {proto_obj(21), species()};
constexpr Row kWeakMapStatics[] = {proto_obj(22)};
constexpr Row kWeakSetStatics[] = {proto_obj(23)};
constexpr Row kArrayBufferStatics[] = {m("isView", 1), proto_obj(24), species()};
constexpr Row kDataViewStatics[] = {proto_obj(25)};
constexpr Row kWeakRefStatics[] = {proto_obj(27)};
constexpr Row kFinalizationRegistryStatics[] = {proto_obj(28)};
constexpr Row kIteratorStatics[] = {proto_obj(29)};
constexpr Row kPromiseStatics[] = {m("all", 1),     m("allSettled", 1), m("any", 1),     proto_obj(34),
                                   m("race", 1),    m("reject", 1),     m("resolve", 1), m("try", 1),
                                   m("withResolvers", 0), species()};
constexpr Row kGeneratorFunctionStatics[] = {proto_obj(36)};
constexpr Row kAsyncGeneratorFunctionStatics[] = {proto_obj(37)};
constexpr Row kAsyncFunctionStatics[] = {proto_obj(40)};
constexpr Row kProxyStatics[] = {m("revocable", 2)};
constexpr Row kAggregateErrorStatics[] = {proto_obj(42)};
constexpr Row kEvalErrorStatics[] = {proto_obj(43)};
constexpr Row kRangeErrorStatics[] = {proto_obj(44)};
constexpr Row kReferenceErrorStatics[] = {proto_obj(45)};
constexpr Row kSyntaxErrorStatics[] = {proto_obj(46)};
constexpr Row kTypeErrorStatics[] = {proto_obj(47)};
constexpr Row kUriErrorStatics[] = {proto_obj(48)};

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
static_assert(std::size(kConstructorTables) == 45);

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
std::span<const ConstructorTable> constructor_tables() { return kConstructorTables; }
std::span<const SlotRow> slot_rows() { return kSlotRows; }
std::span<const uint16_t> global_function_slots() { return kGlobalFunctionSlots; }

}  // namespace vemla::realm_tables
