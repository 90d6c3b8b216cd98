/*
 * Expands one X-macro list three times, giving an enum, a count and a table of names and kinds
 * that agree with each other. Position in the list is what ties them together: the nth row becomes
 * the enumerator with value n, counted from zero, and also the nth element of the table. The small
 * functions at the end turn an enumerator into that position and read its row. Everything is a
 * compile-time constant, so there is no start-up order to respect and no shared state that
 * changes. A new row therefore reaches the enum, the count and the table together, and nothing
 * below the list is edited by hand.
 */
#pragma once
// Behaviours: the one list of what every intrinsic function does when called. Each function a
// realm's tables make (constructors, methods, getters and setters, the global functions) names
// its behaviour here; the built-in modules hand in the entry point of a behaviour when it lands
// (behaviour_entries.cpp), and until then the function throws TypeError
// "<name> is not available yet" with the behaviour's name below.
//
// X(Name, text, kind): the text is the built-in's name as the language's documentation writes it
// ("Map.prototype.entries", "get Map.prototype.size", "%ThrowTypeError%"); the kind says whether
// the function is a constructor. Constructors come first in builtin-function slot order, then the
// other intrinsic functions of the slots, then every other function in table order. A getter and
// a method that do the same thing share one behaviour (the species getters; Symbol.prototype's
// valueOf and [Symbol.toPrimitive]).

#include <cstdint>
#include <string_view>

namespace vemla {

// X is the name of a macro taking three arguments, and the caller defines it just before expanding
// this list. Each row continues with a backslash except the last, so a row added at the end needs
// a backslash on the row above it. A // comment cannot sit between rows: lines are joined before
// comments are removed, so it would swallow every row after it. The block of constructors holds
// FunctionPrototype, which is Regular, so ask the kind column and not a row's position. An alias
// that the language defines as the same function object, such as String.prototype.trimLeft for
// trimStart, has no row of its own.
#define VEMLA_BUILTIN_BEHAVIOURS(X)                                                                            \
  X(ObjectConstructor, "Object", Constructor)                                                              \
  X(FunctionConstructor, "Function", Constructor)                                                          \
  X(FunctionPrototype, "Function.prototype", Regular)                                                      \
  X(BooleanConstructor, "Boolean", Constructor)                                                            \
  X(SymbolConstructor, "Symbol", Constructor)                                                              \
  X(ErrorConstructor, "Error", Constructor)                                                                \
  X(NumberConstructor, "Number", Constructor)                                                              \
  X(BigIntConstructor, "BigInt", Constructor)                                                              \
  X(DateConstructor, "Date", Constructor)                                                                  \
  X(StringConstructor, "String", Constructor)                                                              \
  X(RegExpConstructor, "RegExp", Constructor)                                                              \
  X(ArrayConstructor, "Array", Constructor)                                                                \
  X(TypedArrayConstructor, "%TypedArray%", Constructor)                                                    \
  X(Int8ArrayConstructor, "Int8Array", Constructor)                                                        \
  X(Uint8ArrayConstructor, "Uint8Array", Constructor)                                                      \
  X(Uint8ClampedArrayConstructor, "Uint8ClampedArray", Constructor)                                        \
  X(Int16ArrayConstructor, "Int16Array", Constructor)                                                      \
  X(Uint16ArrayConstructor, "Uint16Array", Constructor)                                                    \
  X(Int32ArrayConstructor, "Int32Array", Constructor)                                                      \
  X(Uint32ArrayConstructor, "Uint32Array", Constructor)                                                    \
  X(BigInt64ArrayConstructor, "BigInt64Array", Constructor)                                                \
  X(BigUint64ArrayConstructor, "BigUint64Array", Constructor)                                              \
  X(Float32ArrayConstructor, "Float32Array", Constructor)                                                  \
  X(Float64ArrayConstructor, "Float64Array", Constructor)                                                  \
  X(MapConstructor, "Map", Constructor)                                                                    \
  X(SetConstructor, "Set", Constructor)                                                                    \
  X(WeakMapConstructor, "WeakMap", Constructor)                                                            \
  X(WeakSetConstructor, "WeakSet", Constructor)                                                            \
  X(ArrayBufferConstructor, "ArrayBuffer", Constructor)                                                    \
  X(DataViewConstructor, "DataView", Constructor)                                                          \
  X(WeakRefConstructor, "WeakRef", Constructor)                                                            \
  X(FinalizationRegistryConstructor, "FinalizationRegistry", Constructor)                                  \
  X(IteratorConstructor, "Iterator", Constructor)                                                          \
  X(PromiseConstructor, "Promise", Constructor)                                                            \
  X(GeneratorFunctionConstructor, "GeneratorFunction", Constructor)                                        \
  X(AsyncGeneratorFunctionConstructor, "AsyncGeneratorFunction", Constructor)                              \
  X(AsyncFunctionConstructor, "AsyncFunction", Constructor)                                                \
  X(ProxyConstructor, "Proxy", Constructor)                                                                \
  X(AggregateErrorConstructor, "AggregateError", Constructor)                                              \
  X(EvalErrorConstructor, "EvalError", Constructor)                                                        \
  X(RangeErrorConstructor, "RangeError", Constructor)                                                      \
  X(ReferenceErrorConstructor, "ReferenceError", Constructor)                                              \
  X(SyntaxErrorConstructor, "SyntaxError", Constructor)                                                    \
  X(TypeErrorConstructor, "TypeError", Constructor)                                                        \
  X(URIErrorConstructor, "URIError", Constructor)                                                          \
  X(ArrayIteratorPrototypeNext, "%ArrayIteratorPrototype%.next", Regular)                                  \
  X(ArrayPrototypeSort, "Array.prototype.sort", Regular)                                                   \
  X(ArrayPrototypeToString, "Array.prototype.toString", Regular)                                           \
  X(ArrayPrototypeValues, "Array.prototype.values", Regular)                                               \
  X(DatePrototypeToUTCString, "Date.prototype.toUTCString", Regular)                                       \
  X(GlobalDecodeURI, "decodeURI", Regular)                                                                 \
  X(GlobalDecodeURIComponent, "decodeURIComponent", Regular)                                               \
  X(GlobalEncodeURI, "encodeURI", Regular)                                                                 \
  X(GlobalEncodeURIComponent, "encodeURIComponent", Regular)                                               \
  X(GlobalEscape, "escape", Regular)                                                                       \
  X(GlobalEval, "eval", Regular)                                                                           \
  X(GeneratorPrototypeNext, "%GeneratorPrototype%.next", Regular)                                          \
  X(GlobalIsFinite, "isFinite", Regular)                                                                   \
  X(GlobalIsNaN, "isNaN", Regular)                                                                         \
  X(MapPrototypeEntries, "Map.prototype.entries", Regular)                                                 \
  X(ObjectPrototypeToString, "Object.prototype.toString", Regular)                                         \
  X(GlobalParseFloat, "parseFloat", Regular)                                                               \
  X(GlobalParseInt, "parseInt", Regular)                                                                   \
  X(RegExpPrototypeExec, "RegExp.prototype.exec", Regular)                                                 \
  X(SetPrototypeValues, "Set.prototype.values", Regular)                                                   \
  X(StringPrototypeTrimEnd, "String.prototype.trimEnd", Regular)                                           \
  X(StringPrototypeTrimStart, "String.prototype.trimStart", Regular)                                       \
  X(ThrowTypeError, "%ThrowTypeError%", Regular)                                                           \
  X(TypedArrayPrototypeValues, "%TypedArray.prototype%.values", Regular)                                   \
  X(GlobalUnescape, "unescape", Regular)                                                                   \
  X(SpeciesGetter, "get [Symbol.species]", Regular)                                                        \
  X(ObjectPrototypeHasOwnProperty, "Object.prototype.hasOwnProperty", Regular)                             \
  X(ObjectPrototypeIsPrototypeOf, "Object.prototype.isPrototypeOf", Regular)                               \
  X(ObjectPrototypePropertyIsEnumerable, "Object.prototype.propertyIsEnumerable", Regular)                 \
  X(ObjectPrototypeToLocaleString, "Object.prototype.toLocaleString", Regular)                             \
  X(ObjectPrototypeValueOf, "Object.prototype.valueOf", Regular)                                           \
  X(BooleanPrototypeToString, "Boolean.prototype.toString", Regular)                                       \
  X(BooleanPrototypeValueOf, "Boolean.prototype.valueOf", Regular)                                         \
  X(NumberPrototypeToExponential, "Number.prototype.toExponential", Regular)                               \
  X(NumberPrototypeToFixed, "Number.prototype.toFixed", Regular)                                           \
  X(NumberPrototypeToLocaleString, "Number.prototype.toLocaleString", Regular)                             \
  X(NumberPrototypeToPrecision, "Number.prototype.toPrecision", Regular)                                   \
  X(NumberPrototypeToString, "Number.prototype.toString", Regular)                                         \
  X(NumberPrototypeValueOf, "Number.prototype.valueOf", Regular)                                           \
  X(SymbolPrototypeToString, "Symbol.prototype.toString", Regular)                                         \
  X(SymbolPrototypeValueOf, "Symbol.prototype.valueOf", Regular)                                           \
  X(SymbolPrototypeDescriptionGetter, "get Symbol.prototype.description", Regular)                         \
  X(BigIntPrototypeToLocaleString, "BigInt.prototype.toLocaleString", Regular)                             \
  X(BigIntPrototypeToString, "BigInt.prototype.toString", Regular)                                         \
  X(BigIntPrototypeValueOf, "BigInt.prototype.valueOf", Regular)                                           \
  X(ErrorPrototypeToString, "Error.prototype.toString", Regular)                                           \
  X(RegExpPrototypeTest, "RegExp.prototype.test", Regular)                                                 \
  X(RegExpPrototypeToString, "RegExp.prototype.toString", Regular)                                         \
  X(RegExpPrototypeCompile, "RegExp.prototype.compile", Regular)                                           \
  X(RegExpPrototypeSymbolMatch, "RegExp.prototype[Symbol.match]", Regular)                                 \
  X(RegExpPrototypeSymbolMatchAll, "RegExp.prototype[Symbol.matchAll]", Regular)                           \
  X(RegExpPrototypeSymbolReplace, "RegExp.prototype[Symbol.replace]", Regular)                             \
  X(RegExpPrototypeSymbolSearch, "RegExp.prototype[Symbol.search]", Regular)                               \
  X(RegExpPrototypeSymbolSplit, "RegExp.prototype[Symbol.split]", Regular)                                 \
  X(RegExpPrototypeDotAllGetter, "get RegExp.prototype.dotAll", Regular)                                   \
  X(RegExpPrototypeFlagsGetter, "get RegExp.prototype.flags", Regular)                                     \
  X(RegExpPrototypeGlobalGetter, "get RegExp.prototype.global", Regular)                                   \
  X(RegExpPrototypeHasIndicesGetter, "get RegExp.prototype.hasIndices", Regular)                           \
  X(RegExpPrototypeIgnoreCaseGetter, "get RegExp.prototype.ignoreCase", Regular)                           \
  X(RegExpPrototypeSourceGetter, "get RegExp.prototype.source", Regular)                                   \
  X(RegExpPrototypeStickyGetter, "get RegExp.prototype.sticky", Regular)                                   \
  X(RegExpPrototypeUnicodeGetter, "get RegExp.prototype.unicode", Regular)                                 \
  X(RegExpPrototypeUnicodeSetsGetter, "get RegExp.prototype.unicodeSets", Regular)                         \
  X(RegExpPrototypeMultilineGetter, "get RegExp.prototype.multiline", Regular)                             \
  X(StringIteratorPrototypeNext, "%StringIteratorPrototype%.next", Regular)                                \
  X(RegExpStringIteratorPrototypeNext, "%RegExpStringIteratorPrototype%.next", Regular)                    \
  X(MapIteratorPrototypeNext, "%MapIteratorPrototype%.next", Regular)                                      \
  X(SetIteratorPrototypeNext, "%SetIteratorPrototype%.next", Regular)                                      \
  X(MapPrototypeClear, "Map.prototype.clear", Regular)                                                     \
  X(MapPrototypeDelete, "Map.prototype.delete", Regular)                                                   \
  X(MapPrototypeForEach, "Map.prototype.forEach", Regular)                                                 \
  X(MapPrototypeGet, "Map.prototype.get", Regular)                                                         \
  X(MapPrototypeHas, "Map.prototype.has", Regular)                                                         \
  X(MapPrototypeKeys, "Map.prototype.keys", Regular)                                                       \
  X(MapPrototypeSet, "Map.prototype.set", Regular)                                                         \
  X(MapPrototypeValues, "Map.prototype.values", Regular)                                                   \
  X(MapPrototypeSizeGetter, "get Map.prototype.size", Regular)                                             \
  X(SetPrototypeAdd, "Set.prototype.add", Regular)                                                         \
  X(SetPrototypeClear, "Set.prototype.clear", Regular)                                                     \
  X(SetPrototypeDelete, "Set.prototype.delete", Regular)                                                   \
  X(SetPrototypeEntries, "Set.prototype.entries", Regular)                                                 \
  X(SetPrototypeForEach, "Set.prototype.forEach", Regular)                                                 \
  X(SetPrototypeHas, "Set.prototype.has", Regular)                                                         \
  X(SetPrototypeSizeGetter, "get Set.prototype.size", Regular)                                             \
  X(WeakMapPrototypeDelete, "WeakMap.prototype.delete", Regular)                                           \
  X(WeakMapPrototypeGet, "WeakMap.prototype.get", Regular)                                                 \
  X(WeakMapPrototypeHas, "WeakMap.prototype.has", Regular)                                                 \
  X(WeakMapPrototypeSet, "WeakMap.prototype.set", Regular)                                                 \
  X(WeakSetPrototypeAdd, "WeakSet.prototype.add", Regular)                                                 \
  X(WeakSetPrototypeDelete, "WeakSet.prototype.delete", Regular)                                           \
  X(WeakSetPrototypeHas, "WeakSet.prototype.has", Regular)                                                 \
  X(ArrayBufferPrototypeResize, "ArrayBuffer.prototype.resize", Regular)                                   \
  X(ArrayBufferPrototypeSlice, "ArrayBuffer.prototype.slice", Regular)                                     \
  X(ArrayBufferPrototypeTransfer, "ArrayBuffer.prototype.transfer", Regular)                               \
  X(ArrayBufferPrototypeTransferToFixedLength, "ArrayBuffer.prototype.transferToFixedLength", Regular)     \
  X(ArrayBufferPrototypeByteLengthGetter, "get ArrayBuffer.prototype.byteLength", Regular)                 \
  X(ArrayBufferPrototypeDetachedGetter, "get ArrayBuffer.prototype.detached", Regular)                     \
  X(ArrayBufferPrototypeMaxByteLengthGetter, "get ArrayBuffer.prototype.maxByteLength", Regular)           \
  X(ArrayBufferPrototypeResizableGetter, "get ArrayBuffer.prototype.resizable", Regular)                   \
  X(DataViewPrototypeGetBigInt64, "DataView.prototype.getBigInt64", Regular)                               \
  X(DataViewPrototypeGetBigUint64, "DataView.prototype.getBigUint64", Regular)                             \
  X(DataViewPrototypeGetFloat32, "DataView.prototype.getFloat32", Regular)                                 \
  X(DataViewPrototypeGetFloat64, "DataView.prototype.getFloat64", Regular)                                 \
  X(DataViewPrototypeGetInt8, "DataView.prototype.getInt8", Regular)                                       \
  X(DataViewPrototypeGetInt16, "DataView.prototype.getInt16", Regular)                                     \
  X(DataViewPrototypeGetInt32, "DataView.prototype.getInt32", Regular)                                     \
  X(DataViewPrototypeGetUint8, "DataView.prototype.getUint8", Regular)                                     \
  X(DataViewPrototypeGetUint16, "DataView.prototype.getUint16", Regular)                                   \
  X(DataViewPrototypeGetUint32, "DataView.prototype.getUint32", Regular)                                   \
  X(DataViewPrototypeSetBigInt64, "DataView.prototype.setBigInt64", Regular)                               \
  X(DataViewPrototypeSetBigUint64, "DataView.prototype.setBigUint64", Regular)                             \
  X(DataViewPrototypeSetFloat32, "DataView.prototype.setFloat32", Regular)                                 \
  X(DataViewPrototypeSetFloat64, "DataView.prototype.setFloat64", Regular)                                 \
  X(DataViewPrototypeSetInt8, "DataView.prototype.setInt8", Regular)                                       \
  X(DataViewPrototypeSetInt16, "DataView.prototype.setInt16", Regular)                                     \
  X(DataViewPrototypeSetInt32, "DataView.prototype.setInt32", Regular)                                     \
  X(DataViewPrototypeSetUint8, "DataView.prototype.setUint8", Regular)                                     \
  X(DataViewPrototypeSetUint16, "DataView.prototype.setUint16", Regular)                                   \
  X(DataViewPrototypeSetUint32, "DataView.prototype.setUint32", Regular)                                   \
  X(DataViewPrototypeBufferGetter, "get DataView.prototype.buffer", Regular)                               \
  X(DataViewPrototypeByteLengthGetter, "get DataView.prototype.byteLength", Regular)                       \
  X(DataViewPrototypeByteOffsetGetter, "get DataView.prototype.byteOffset", Regular)                       \
  X(JSONParse, "JSON.parse", Regular)                                                                      \
  X(JSONStringify, "JSON.stringify", Regular)                                                              \
  X(WeakRefPrototypeDeref, "WeakRef.prototype.deref", Regular)                                             \
  X(FinalizationRegistryPrototypeRegister, "FinalizationRegistry.prototype.register", Regular)             \
  X(FinalizationRegistryPrototypeUnregister, "FinalizationRegistry.prototype.unregister", Regular)         \
  X(IteratorPrototypeEvery, "Iterator.prototype.every", Regular)                                           \
  X(IteratorPrototypeFind, "Iterator.prototype.find", Regular)                                             \
  X(IteratorPrototypeForEach, "Iterator.prototype.forEach", Regular)                                       \
  X(IteratorPrototypeSome, "Iterator.prototype.some", Regular)                                             \
  X(IteratorPrototypeReduce, "Iterator.prototype.reduce", Regular)                                         \
  X(IteratorPrototypeToArray, "Iterator.prototype.toArray", Regular)                                       \
  X(IteratorPrototypeSymbolIterator, "Iterator.prototype[Symbol.iterator]", Regular)                       \
  X(AsyncIteratorPrototypeSymbolAsyncIterator, "%AsyncIteratorPrototype%[Symbol.asyncIterator]", Regular)  \
  X(PromisePrototypeCatch, "Promise.prototype.catch", Regular)                                             \
  X(PromisePrototypeFinally, "Promise.prototype.finally", Regular)                                         \
  X(PromisePrototypeThen, "Promise.prototype.then", Regular)                                               \
  X(GeneratorPrototypeReturn, "%GeneratorPrototype%.return", Regular)                                      \
  X(GeneratorPrototypeThrow, "%GeneratorPrototype%.throw", Regular)                                        \
  X(AsyncGeneratorPrototypeNext, "%AsyncGeneratorPrototype%.next", Regular)                                \
  X(AsyncGeneratorPrototypeReturn, "%AsyncGeneratorPrototype%.return", Regular)                            \
  X(AsyncGeneratorPrototypeThrow, "%AsyncGeneratorPrototype%.throw", Regular)                              \
  X(ReflectApply, "Reflect.apply", Regular)                                                                \
  X(ReflectConstruct, "Reflect.construct", Regular)                                                        \
  X(ReflectDefineProperty, "Reflect.defineProperty", Regular)                                              \
  X(ReflectDeleteProperty, "Reflect.deleteProperty", Regular)                                              \
  X(ReflectGet, "Reflect.get", Regular)                                                                    \
  X(ReflectGetOwnPropertyDescriptor, "Reflect.getOwnPropertyDescriptor", Regular)                          \
  X(ReflectGetPrototypeOf, "Reflect.getPrototypeOf", Regular)                                              \
  X(ReflectHas, "Reflect.has", Regular)                                                                    \
  X(ReflectIsExtensible, "Reflect.isExtensible", Regular)                                                  \
  X(ReflectOwnKeys, "Reflect.ownKeys", Regular)                                                            \
  X(ReflectPreventExtensions, "Reflect.preventExtensions", Regular)                                        \
  X(ReflectSet, "Reflect.set", Regular)                                                                    \
  X(ReflectSetPrototypeOf, "Reflect.setPrototypeOf", Regular)                                              \
  X(MathAbs, "Math.abs", Regular)                                                                          \
  X(MathAcos, "Math.acos", Regular)                                                                        \
  X(MathAcosh, "Math.acosh", Regular)                                                                      \
  X(MathAsin, "Math.asin", Regular)                                                                        \
  X(MathAsinh, "Math.asinh", Regular)                                                                      \
  X(MathAtan, "Math.atan", Regular)                                                                        \
  X(MathAtanh, "Math.atanh", Regular)                                                                      \
  X(MathAtan2, "Math.atan2", Regular)                                                                      \
  X(MathCbrt, "Math.cbrt", Regular)                                                                        \
  X(MathCeil, "Math.ceil", Regular)                                                                        \
  X(MathClz32, "Math.clz32", Regular)                                                                      \
  X(MathCos, "Math.cos", Regular)                                                                          \
  X(MathCosh, "Math.cosh", Regular)                                                                        \
  X(MathExp, "Math.exp", Regular)                                                                          \
  X(MathExpm1, "Math.expm1", Regular)                                                                      \
  X(MathFloor, "Math.floor", Regular)                                                                      \
  X(MathFround, "Math.fround", Regular)                                                                    \
  X(MathHypot, "Math.hypot", Regular)                                                                      \
  X(MathImul, "Math.imul", Regular)                                                                        \
  X(MathLog, "Math.log", Regular)                                                                          \
  X(MathLog1p, "Math.log1p", Regular)                                                                      \
  X(MathLog10, "Math.log10", Regular)                                                                      \
  X(MathLog2, "Math.log2", Regular)                                                                        \
  X(MathMax, "Math.max", Regular)                                                                          \
  X(MathMin, "Math.min", Regular)                                                                          \
  X(MathPow, "Math.pow", Regular)                                                                          \
  X(MathRandom, "Math.random", Regular)                                                                    \
  X(MathRound, "Math.round", Regular)                                                                      \
  X(MathSign, "Math.sign", Regular)                                                                        \
  X(MathSin, "Math.sin", Regular)                                                                          \
  X(MathSinh, "Math.sinh", Regular)                                                                        \
  X(MathSqrt, "Math.sqrt", Regular)                                                                        \
  X(MathTan, "Math.tan", Regular)                                                                          \
  X(MathTanh, "Math.tanh", Regular)                                                                        \
  X(MathTrunc, "Math.trunc", Regular)                                                                      \
  X(MathSumPrecise, "Math.sumPrecise", Regular)                                                            \
  X(DatePrototypeGetDate, "Date.prototype.getDate", Regular)                                               \
  X(DatePrototypeGetDay, "Date.prototype.getDay", Regular)                                                 \
  X(DatePrototypeGetFullYear, "Date.prototype.getFullYear", Regular)                                       \
  X(DatePrototypeGetHours, "Date.prototype.getHours", Regular)                                             \
  X(DatePrototypeGetMilliseconds, "Date.prototype.getMilliseconds", Regular)                               \
  X(DatePrototypeGetMinutes, "Date.prototype.getMinutes", Regular)                                         \
  X(DatePrototypeGetMonth, "Date.prototype.getMonth", Regular)                                             \
  X(DatePrototypeGetSeconds, "Date.prototype.getSeconds", Regular)                                         \
  X(DatePrototypeGetTime, "Date.prototype.getTime", Regular)                                               \
  X(DatePrototypeGetTimezoneOffset, "Date.prototype.getTimezoneOffset", Regular)                           \
  X(DatePrototypeGetUTCDate, "Date.prototype.getUTCDate", Regular)                                         \
  X(DatePrototypeGetUTCDay, "Date.prototype.getUTCDay", Regular)                                           \
  X(DatePrototypeGetUTCFullYear, "Date.prototype.getUTCFullYear", Regular)                                 \
  X(DatePrototypeGetUTCHours, "Date.prototype.getUTCHours", Regular)                                       \
  X(DatePrototypeGetUTCMilliseconds, "Date.prototype.getUTCMilliseconds", Regular)                         \
  X(DatePrototypeGetUTCMinutes, "Date.prototype.getUTCMinutes", Regular)                                   \
  X(DatePrototypeGetUTCMonth, "Date.prototype.getUTCMonth", Regular)                                       \
  X(DatePrototypeGetUTCSeconds, "Date.prototype.getUTCSeconds", Regular)                                   \
  X(DatePrototypeGetYear, "Date.prototype.getYear", Regular)                                               \
  X(DatePrototypeSetDate, "Date.prototype.setDate", Regular)                                               \
  X(DatePrototypeSetFullYear, "Date.prototype.setFullYear", Regular)                                       \
  X(DatePrototypeSetHours, "Date.prototype.setHours", Regular)                                             \
  X(DatePrototypeSetMilliseconds, "Date.prototype.setMilliseconds", Regular)                               \
  X(DatePrototypeSetMinutes, "Date.prototype.setMinutes", Regular)                                         \
  X(DatePrototypeSetMonth, "Date.prototype.setMonth", Regular)                                             \
  X(DatePrototypeSetSeconds, "Date.prototype.setSeconds", Regular)                                         \
  X(DatePrototypeSetTime, "Date.prototype.setTime", Regular)                                               \
  X(DatePrototypeSetUTCDate, "Date.prototype.setUTCDate", Regular)                                         \
  X(DatePrototypeSetUTCFullYear, "Date.prototype.setUTCFullYear", Regular)                                 \
  X(DatePrototypeSetUTCHours, "Date.prototype.setUTCHours", Regular)                                       \
  X(DatePrototypeSetUTCMilliseconds, "Date.prototype.setUTCMilliseconds", Regular)                         \
  X(DatePrototypeSetUTCMinutes, "Date.prototype.setUTCMinutes", Regular)                                   \
  X(DatePrototypeSetUTCMonth, "Date.prototype.setUTCMonth", Regular)                                       \
  X(DatePrototypeSetUTCSeconds, "Date.prototype.setUTCSeconds", Regular)                                   \
  X(DatePrototypeSetYear, "Date.prototype.setYear", Regular)                                               \
  X(DatePrototypeToDateString, "Date.prototype.toDateString", Regular)                                     \
  X(DatePrototypeToISOString, "Date.prototype.toISOString", Regular)                                       \
  X(DatePrototypeToJSON, "Date.prototype.toJSON", Regular)                                                 \
  X(DatePrototypeToLocaleDateString, "Date.prototype.toLocaleDateString", Regular)                         \
  X(DatePrototypeToLocaleString, "Date.prototype.toLocaleString", Regular)                                 \
  X(DatePrototypeToLocaleTimeString, "Date.prototype.toLocaleTimeString", Regular)                         \
  X(DatePrototypeToString, "Date.prototype.toString", Regular)                                             \
  X(DatePrototypeToTimeString, "Date.prototype.toTimeString", Regular)                                     \
  X(DatePrototypeValueOf, "Date.prototype.valueOf", Regular)                                               \
  X(DatePrototypeSymbolToPrimitive, "Date.prototype[Symbol.toPrimitive]", Regular)                         \
  X(StringPrototypeAt, "String.prototype.at", Regular)                                                     \
  X(StringPrototypeCharAt, "String.prototype.charAt", Regular)                                             \
  X(StringPrototypeCharCodeAt, "String.prototype.charCodeAt", Regular)                                     \
  X(StringPrototypeCodePointAt, "String.prototype.codePointAt", Regular)                                   \
  X(StringPrototypeConcat, "String.prototype.concat", Regular)                                             \
  X(StringPrototypeEndsWith, "String.prototype.endsWith", Regular)                                         \
  X(StringPrototypeIncludes, "String.prototype.includes", Regular)                                         \
  X(StringPrototypeIndexOf, "String.prototype.indexOf", Regular)                                           \
  X(StringPrototypeIsWellFormed, "String.prototype.isWellFormed", Regular)                                 \
  X(StringPrototypeLastIndexOf, "String.prototype.lastIndexOf", Regular)                                   \
  X(StringPrototypeLocaleCompare, "String.prototype.localeCompare", Regular)                               \
  X(StringPrototypeMatch, "String.prototype.match", Regular)                                               \
  X(StringPrototypeMatchAll, "String.prototype.matchAll", Regular)                                         \
  X(StringPrototypeNormalize, "String.prototype.normalize", Regular)                                       \
  X(StringPrototypePadEnd, "String.prototype.padEnd", Regular)                                             \
  X(StringPrototypePadStart, "String.prototype.padStart", Regular)                                         \
  X(StringPrototypeRepeat, "String.prototype.repeat", Regular)                                             \
  X(StringPrototypeReplace, "String.prototype.replace", Regular)                                           \
  X(StringPrototypeReplaceAll, "String.prototype.replaceAll", Regular)                                     \
  X(StringPrototypeSearch, "String.prototype.search", Regular)                                             \
  X(StringPrototypeSlice, "String.prototype.slice", Regular)                                               \
  X(StringPrototypeSplit, "String.prototype.split", Regular)                                               \
  X(StringPrototypeStartsWith, "String.prototype.startsWith", Regular)                                     \
  X(StringPrototypeSubstring, "String.prototype.substring", Regular)                                       \
  X(StringPrototypeToLocaleLowerCase, "String.prototype.toLocaleLowerCase", Regular)                       \
  X(StringPrototypeToLocaleUpperCase, "String.prototype.toLocaleUpperCase", Regular)                       \
  X(StringPrototypeToLowerCase, "String.prototype.toLowerCase", Regular)                                   \
  X(StringPrototypeToString, "String.prototype.toString", Regular)                                         \
  X(StringPrototypeToUpperCase, "String.prototype.toUpperCase", Regular)                                   \
  X(StringPrototypeToWellFormed, "String.prototype.toWellFormed", Regular)                                 \
  X(StringPrototypeTrim, "String.prototype.trim", Regular)                                                 \
  X(StringPrototypeValueOf, "String.prototype.valueOf", Regular)                                           \
  X(StringPrototypeSubstr, "String.prototype.substr", Regular)                                             \
  X(StringPrototypeAnchor, "String.prototype.anchor", Regular)                                             \
  X(StringPrototypeBig, "String.prototype.big", Regular)                                                   \
  X(StringPrototypeBlink, "String.prototype.blink", Regular)                                               \
  X(StringPrototypeBold, "String.prototype.bold", Regular)                                                 \
  X(StringPrototypeFixed, "String.prototype.fixed", Regular)                                               \
  X(StringPrototypeFontcolor, "String.prototype.fontcolor", Regular)                                       \
  X(StringPrototypeFontsize, "String.prototype.fontsize", Regular)                                         \
  X(StringPrototypeItalics, "String.prototype.italics", Regular)                                           \
  X(StringPrototypeLink, "String.prototype.link", Regular)                                                 \
  X(StringPrototypeSmall, "String.prototype.small", Regular)                                               \
  X(StringPrototypeStrike, "String.prototype.strike", Regular)                                             \
  X(StringPrototypeSub, "String.prototype.sub", Regular)                                                   \
  X(StringPrototypeSup, "String.prototype.sup", Regular)                                                   \
  X(StringPrototypeSymbolIterator, "String.prototype[Symbol.iterator]", Regular)                           \
  X(ArrayPrototypeAt, "Array.prototype.at", Regular)                                                       \
  X(ArrayPrototypeConcat, "Array.prototype.concat", Regular)                                               \
  X(ArrayPrototypeCopyWithin, "Array.prototype.copyWithin", Regular)                                       \
  X(ArrayPrototypeEntries, "Array.prototype.entries", Regular)                                             \
  X(ArrayPrototypeEvery, "Array.prototype.every", Regular)                                                 \
  X(ArrayPrototypeFill, "Array.prototype.fill", Regular)                                                   \
  X(ArrayPrototypeFilter, "Array.prototype.filter", Regular)                                               \
  X(ArrayPrototypeFind, "Array.prototype.find", Regular)                                                   \
  X(ArrayPrototypeFindIndex, "Array.prototype.findIndex", Regular)                                         \
  X(ArrayPrototypeFindLast, "Array.prototype.findLast", Regular)                                           \
  X(ArrayPrototypeFindLastIndex, "Array.prototype.findLastIndex", Regular)                                 \
  X(ArrayPrototypeFlat, "Array.prototype.flat", Regular)                                                   \
  X(ArrayPrototypeFlatMap, "Array.prototype.flatMap", Regular)                                             \
  X(ArrayPrototypeForEach, "Array.prototype.forEach", Regular)                                             \
  X(ArrayPrototypeIncludes, "Array.prototype.includes", Regular)                                           \
  X(ArrayPrototypeIndexOf, "Array.prototype.indexOf", Regular)                                             \
  X(ArrayPrototypeJoin, "Array.prototype.join", Regular)                                                   \
  X(ArrayPrototypeKeys, "Array.prototype.keys", Regular)                                                   \
  X(ArrayPrototypeLastIndexOf, "Array.prototype.lastIndexOf", Regular)                                     \
  X(ArrayPrototypeMap, "Array.prototype.map", Regular)                                                     \
  X(ArrayPrototypePop, "Array.prototype.pop", Regular)                                                     \
  X(ArrayPrototypePush, "Array.prototype.push", Regular)                                                   \
  X(ArrayPrototypeReduce, "Array.prototype.reduce", Regular)                                               \
  X(ArrayPrototypeReduceRight, "Array.prototype.reduceRight", Regular)                                     \
  X(ArrayPrototypeReverse, "Array.prototype.reverse", Regular)                                             \
  X(ArrayPrototypeShift, "Array.prototype.shift", Regular)                                                 \
  X(ArrayPrototypeSlice, "Array.prototype.slice", Regular)                                                 \
  X(ArrayPrototypeSome, "Array.prototype.some", Regular)                                                   \
  X(ArrayPrototypeSplice, "Array.prototype.splice", Regular)                                               \
  X(ArrayPrototypeToLocaleString, "Array.prototype.toLocaleString", Regular)                               \
  X(ArrayPrototypeToReversed, "Array.prototype.toReversed", Regular)                                       \
  X(ArrayPrototypeToSorted, "Array.prototype.toSorted", Regular)                                           \
  X(ArrayPrototypeToSpliced, "Array.prototype.toSpliced", Regular)                                         \
  X(ArrayPrototypeUnshift, "Array.prototype.unshift", Regular)                                             \
  X(ArrayPrototypeWith, "Array.prototype.with", Regular)                                                   \
  X(TypedArrayPrototypeAt, "%TypedArray.prototype%.at", Regular)                                           \
  X(TypedArrayPrototypeCopyWithin, "%TypedArray.prototype%.copyWithin", Regular)                           \
  X(TypedArrayPrototypeEntries, "%TypedArray.prototype%.entries", Regular)                                 \
  X(TypedArrayPrototypeEvery, "%TypedArray.prototype%.every", Regular)                                     \
  X(TypedArrayPrototypeFill, "%TypedArray.prototype%.fill", Regular)                                       \
  X(TypedArrayPrototypeFilter, "%TypedArray.prototype%.filter", Regular)                                   \
  X(TypedArrayPrototypeFind, "%TypedArray.prototype%.find", Regular)                                       \
  X(TypedArrayPrototypeFindIndex, "%TypedArray.prototype%.findIndex", Regular)                             \
  X(TypedArrayPrototypeFindLast, "%TypedArray.prototype%.findLast", Regular)                               \
  X(TypedArrayPrototypeFindLastIndex, "%TypedArray.prototype%.findLastIndex", Regular)                     \
  X(TypedArrayPrototypeForEach, "%TypedArray.prototype%.forEach", Regular)                                 \
  X(TypedArrayPrototypeIncludes, "%TypedArray.prototype%.includes", Regular)                               \
  X(TypedArrayPrototypeIndexOf, "%TypedArray.prototype%.indexOf", Regular)                                 \
  X(TypedArrayPrototypeJoin, "%TypedArray.prototype%.join", Regular)                                       \
  X(TypedArrayPrototypeKeys, "%TypedArray.prototype%.keys", Regular)                                       \
  X(TypedArrayPrototypeLastIndexOf, "%TypedArray.prototype%.lastIndexOf", Regular)                         \
  X(TypedArrayPrototypeMap, "%TypedArray.prototype%.map", Regular)                                         \
  X(TypedArrayPrototypeReduce, "%TypedArray.prototype%.reduce", Regular)                                   \
  X(TypedArrayPrototypeReduceRight, "%TypedArray.prototype%.reduceRight", Regular)                         \
  X(TypedArrayPrototypeReverse, "%TypedArray.prototype%.reverse", Regular)                                 \
  X(TypedArrayPrototypeSet, "%TypedArray.prototype%.set", Regular)                                         \
  X(TypedArrayPrototypeSlice, "%TypedArray.prototype%.slice", Regular)                                     \
  X(TypedArrayPrototypeSome, "%TypedArray.prototype%.some", Regular)                                       \
  X(TypedArrayPrototypeSort, "%TypedArray.prototype%.sort", Regular)                                       \
  X(TypedArrayPrototypeSubarray, "%TypedArray.prototype%.subarray", Regular)                               \
  X(TypedArrayPrototypeToLocaleString, "%TypedArray.prototype%.toLocaleString", Regular)                   \
  X(TypedArrayPrototypeToReversed, "%TypedArray.prototype%.toReversed", Regular)                           \
  X(TypedArrayPrototypeToSorted, "%TypedArray.prototype%.toSorted", Regular)                               \
  X(TypedArrayPrototypeWith, "%TypedArray.prototype%.with", Regular)                                       \
  X(TypedArrayPrototypeBufferGetter, "get %TypedArray.prototype%.buffer", Regular)                         \
  X(TypedArrayPrototypeByteLengthGetter, "get %TypedArray.prototype%.byteLength", Regular)                 \
  X(TypedArrayPrototypeByteOffsetGetter, "get %TypedArray.prototype%.byteOffset", Regular)                 \
  X(TypedArrayPrototypeLengthGetter, "get %TypedArray.prototype%.length", Regular)                         \
  X(ObjectAssign, "Object.assign", Regular)                                                                \
  X(ObjectCreate, "Object.create", Regular)                                                                \
  X(ObjectDefineProperties, "Object.defineProperties", Regular)                                            \
  X(ObjectDefineProperty, "Object.defineProperty", Regular)                                                \
  X(ObjectEntries, "Object.entries", Regular)                                                              \
  X(ObjectFreeze, "Object.freeze", Regular)                                                                \
  X(ObjectFromEntries, "Object.fromEntries", Regular)                                                      \
  X(ObjectGetOwnPropertyDescriptor, "Object.getOwnPropertyDescriptor", Regular)                            \
  X(ObjectGetOwnPropertyDescriptors, "Object.getOwnPropertyDescriptors", Regular)                          \
  X(ObjectGetOwnPropertyNames, "Object.getOwnPropertyNames", Regular)                                      \
  X(ObjectGetOwnPropertySymbols, "Object.getOwnPropertySymbols", Regular)                                  \
  X(ObjectGetPrototypeOf, "Object.getPrototypeOf", Regular)                                                \
  X(ObjectGroupBy, "Object.groupBy", Regular)                                                              \
  X(ObjectHasOwn, "Object.hasOwn", Regular)                                                                \
  X(ObjectIs, "Object.is", Regular)                                                                        \
  X(ObjectIsExtensible, "Object.isExtensible", Regular)                                                    \
  X(ObjectIsFrozen, "Object.isFrozen", Regular)                                                            \
  X(ObjectIsSealed, "Object.isSealed", Regular)                                                            \
  X(ObjectKeys, "Object.keys", Regular)                                                                    \
  X(ObjectPreventExtensions, "Object.preventExtensions", Regular)                                          \
  X(ObjectSeal, "Object.seal", Regular)                                                                    \
  X(ObjectSetPrototypeOf, "Object.setPrototypeOf", Regular)                                                \
  X(ObjectValues, "Object.values", Regular)                                                                \
  X(FunctionPrototypeApply, "Function.prototype.apply", Regular)                                           \
  X(FunctionPrototypeBind, "Function.prototype.bind", Regular)                                             \
  X(FunctionPrototypeCall, "Function.prototype.call", Regular)                                             \
  X(FunctionPrototypeToString, "Function.prototype.toString", Regular)                                     \
  X(SymbolFor, "Symbol.for", Regular)                                                                      \
  X(SymbolKeyFor, "Symbol.keyFor", Regular)                                                                \
  X(NumberIsFinite, "Number.isFinite", Regular)                                                            \
  X(NumberIsInteger, "Number.isInteger", Regular)                                                          \
  X(NumberIsNaN, "Number.isNaN", Regular)                                                                  \
  X(NumberIsSafeInteger, "Number.isSafeInteger", Regular)                                                  \
  X(BigIntAsIntN, "BigInt.asIntN", Regular)                                                                \
  X(BigIntAsUintN, "BigInt.asUintN", Regular)                                                              \
  X(DateNow, "Date.now", Regular)                                                                          \
  X(DateParse, "Date.parse", Regular)                                                                      \
  X(DateUTC, "Date.UTC", Regular)                                                                          \
  X(StringFromCharCode, "String.fromCharCode", Regular)                                                    \
  X(StringFromCodePoint, "String.fromCodePoint", Regular)                                                  \
  X(StringRaw, "String.raw", Regular)                                                                      \
  X(RegExpEscape, "RegExp.escape", Regular)                                                                \
  X(ArrayFrom, "Array.from", Regular)                                                                      \
  X(ArrayIsArray, "Array.isArray", Regular)                                                                \
  X(ArrayOf, "Array.of", Regular)                                                                          \
  X(TypedArrayFrom, "%TypedArray%.from", Regular)                                                          \
  X(TypedArrayOf, "%TypedArray%.of", Regular)                                                              \
  X(MapGroupBy, "Map.groupBy", Regular)                                                                    \
  X(ArrayBufferIsView, "ArrayBuffer.isView", Regular)                                                      \
  X(PromiseAll, "Promise.all", Regular)                                                                    \
  X(PromiseAllSettled, "Promise.allSettled", Regular)                                                      \
  X(PromiseAny, "Promise.any", Regular)                                                                    \
  X(PromiseRace, "Promise.race", Regular)                                                                  \
  X(PromiseReject, "Promise.reject", Regular)                                                              \
  X(PromiseResolve, "Promise.resolve", Regular)                                                            \
  X(PromiseTry, "Promise.try", Regular)                                                                    \
  X(PromiseWithResolvers, "Promise.withResolvers", Regular)                                                \
  X(ProxyRevocable, "Proxy.revocable", Regular)                                                            \
  X(IteratorPrototypeSymbolToStringTagGetter, "get Iterator.prototype[Symbol.toStringTag]", Regular)       \
  X(IteratorPrototypeSymbolToStringTagSetter, "set Iterator.prototype[Symbol.toStringTag]", Regular)       \
  X(TypedArrayPrototypeSymbolToStringTagGetter, "get %TypedArray.prototype%[Symbol.toStringTag]", Regular) \
  X(FunctionPrototypeSymbolHasInstance, "Function.prototype[Symbol.hasInstance]", Regular)

// Values run upward from 0 in list order: ObjectConstructor is 0, FunctionConstructor 1,
// FunctionPrototype 2, BooleanConstructor 3. Inserting or moving a row renumbers the rows after
// it, so a stored number means something only together with the list it was built from. The list
// has more than 256 rows, so an 8-bit underlying type would be too small. A value does not pick
// out a single function object either, since several functions can share one behaviour:
// SpeciesGetter stands for the species getter of every constructor that has one. Two rows with the
// same name fail to compile here, but two rows with the same text do not.
enum class Behaviour : uint16_t {
// Only the name is used, yet the macro must accept all three arguments because the list passes
// three for each row. The comma belongs to the replacement text, as the rows of the list have no
// separators of their own. The row X(MapConstructor, "Map", Constructor) becomes just
// "MapConstructor,", and the comma left after the last enumerator is legal. The macro is undefined
// straight after its one use, so the helper name does not leak into files that include this
// header, while the list macro itself stays defined for them to expand.
#define VEMLA_BEHAVIOUR_ENUM(name, text, kind) name,
  // The helper is passed by its bare name. A function-like macro with no parenthesis after it is
  // not expanded as an argument, so the name replaces X in each row, and the rescan that follows
  // finds it next to its arguments and expands it there. This is why the helper has to be defined
  // before this line and may be undefined only after it.
  VEMLA_BUILTIN_BEHAVIOURS(VEMLA_BEHAVIOUR_ENUM)
#undef VEMLA_BEHAVIOUR_ENUM
};

// The enumerators must be spelled exactly as the third column of the list spells them, because the
// table builder pastes that word after "BehaviourKind::". A row with a misspelled kind then fails
// to compile instead of getting a default. Renaming an enumerator means changing the column in
// every row that uses it, and adding one makes a new word available to the column. The list can
// come earlier in the file than this type because a macro body is not looked up until it is
// expanded, but the type must come before the table.
enum class BehaviourKind : uint8_t { Regular, Constructor };

// Each row contributes the text "+1", so the initializer reads 0 +1 +1 and so on, with the leading
// 0 as the first operand and the semicolon after the #undef closing the declaration. A list of
// three rows would give 0+1+1+1 = 3, with enumerator values 0, 1 and 2. The count is thus one more
// than the largest Behaviour value, and a number is a valid index exactly when it is less than the
// count. It is kept outside the enum so that Behaviour has no extra member that names no function
// and has no row in the table.
inline constexpr uint16_t kBehaviourCount = 0
#define VEMLA_BEHAVIOUR_COUNT(name, text, kind) +1
    VEMLA_BUILTIN_BEHAVIOURS(VEMLA_BEHAVIOUR_COUNT)
#undef VEMLA_BEHAVIOUR_COUNT
    ;

namespace behaviour_detail {
// One row of the table, holding what the list says about a behaviour apart from its enumerator,
// which is implied by the row's position. It is a plain aggregate filled by position, text first
// and kind second, so the order of the fields has to match the braces in the row macro below. Both
// members are types that can be used in constant expressions, which is what lets the whole table
// be constexpr.
struct BehaviourRow {
  // Views a string literal from the list. Literals last as long as the program, so the view owns
  // nothing, never dangles, and can be copied or kept freely. It is the qualified name and not the
  // value of the function's own JavaScript "name" property: for the size getter of Map this holds
  // "get Map.prototype.size", whereas the language gives that function the name "get size". A
  // shared behaviour has one text for all its functions, which is why the species getter's text
  // mentions no constructor.
  std::string_view text;
  // Says whether the function is a constructor in the language's sense, not whether "new" on it
  // succeeds. Symbol, BigInt and %TypedArray% are marked Constructor, although the language has
  // each of them throw a TypeError when used directly with "new". In the other direction,
  // Function.prototype is callable but Regular, even though its row sits among the constructors.
  BehaviourKind kind;
};
// Indexed by the enumerator's value, which works because the enum and this table expand the same
// list in the same order. The row X(FunctionPrototype, "Function.prototype", Regular) is third in
// the list, so its value is 2 and kRows[2] is {"Function.prototype", BehaviourKind::Regular}. The
// array bound is left for the compiler to deduce, so there are exactly kBehaviourCount elements
// and no padding rows with an empty name. Being inline as well as constexpr, it is one object
// shared by all the files that include this header, not a copy in each.
inline constexpr BehaviourRow kRows[] = {
#define VEMLA_BEHAVIOUR_ROW(name, text, kind) {text, BehaviourKind::kind},
    VEMLA_BUILTIN_BEHAVIOURS(VEMLA_BEHAVIOUR_ROW)
#undef VEMLA_BEHAVIOUR_ROW
};
}  // namespace behaviour_detail

// The cast is written out because a scoped enum does not convert to an integer by itself. No range
// check is made here or in the lookups that use the result: each named enumerator is in range, but
// a Behaviour made by casting a number must first be checked against kBehaviourCount. Otherwise
// the table is read past its end, which is undefined behaviour at run time and a compile error in
// a constant expression. For example, behaviour_index(Behaviour::BooleanConstructor) is 3, the
// fourth row.
constexpr uint16_t behaviour_index(Behaviour b) { return static_cast<uint16_t>(b); }
// The built-in's name ("Object.prototype.hasOwnProperty").
constexpr std::string_view behaviour_name(Behaviour b) { return behaviour_detail::kRows[behaviour_index(b)].text; }
// Reads the same row as behaviour_name, so the name and the kind of one behaviour cannot come from
// different rows. It is a single array access with no search, and it can be used in static_assert
// or as a template argument. The precondition is the same too: b must be one of the enumerators.
constexpr BehaviourKind behaviour_kind(Behaviour b) { return behaviour_detail::kRows[behaviour_index(b)].kind; }
// Decides from the kind column alone, not from the enumerator's name or from where the row stands.
// ObjectConstructor has index 0 and kind Constructor, giving true; FunctionPrototype has index 2
// and kind Regular, giving false, although constructors come both before and after it. A check
// such as "index below the last constructor" would get that case wrong. The comparison names one
// kind, so if BehaviourKind gains another enumerator, behaviours of that kind will answer false
// here until this line is changed.
constexpr bool is_constructor_behaviour(Behaviour b) { return behaviour_kind(b) == BehaviourKind::Constructor; }

}  // namespace vemla
