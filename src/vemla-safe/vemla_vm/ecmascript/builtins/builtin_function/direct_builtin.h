#pragma once
// DirectBuiltin: the number of a built-in whose core the interpreter may call directly, without a
// call frame or an argument list; 255 is none. One row per number names the realm behaviour it
// stands for and whether its core reads the call's receiver (a receiver-reading row runs only for
// a call whose this value is a property's base). `of` answers a behaviour's number, giving the
// String, Number, Date and Object constructors' numbers only to constructor behaviours and every other number
// only to regular ones. The realm's behaviour table carries each landed behaviour's number, so a
// call reads it from the function's entry.
//
// Rows are numbered 0, 1, 2, ... in list order; a new row takes the next number at the end.
// Rows 44-62 are the Date getters (getTime, valueOf, the local and UTC fields and
// getTimezoneOffset): a Date receiver, no arguments read, no script run. Rows 67-81 are setTime
// and the Date field setters, local then UTC, each group in the setters' field order.
// Rows 82-97 are DataView's Number getters, then its Number setters, each in ViewType's order.
// The Date constructor's row (114) serves `new Date(...)` (direct_builtins::construct); a call of
// Date without new goes the generic way. The Object constructor's row (116) serves a call of
// Object without new; `new Object(...)` goes the generic way. Rows 117-124 are Object statics
// over ordinary objects (object_constructor.h's direct cores), served for the running realm's own.

#include <array>
#include <cstdint>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/execution/realm/behaviours.h"

namespace vemla::direct_builtin {

// X(Name, number, behaviour, reads_receiver)
#define VEMLA_DIRECT_BUILTINS(X)                                            \
  X(MathAbs, 0, MathAbs, false)                                             \
  X(MathCeil, 1, MathCeil, false)                                           \
  X(MathFloor, 2, MathFloor, false)                                         \
  X(MathMax, 3, MathMax, false)                                             \
  X(MathMin, 4, MathMin, false)                                             \
  X(MathRound, 5, MathRound, false)                                         \
  X(MathSign, 6, MathSign, false)                                           \
  X(MathSqrt, 7, MathSqrt, false)                                           \
  X(MathTrunc, 8, MathTrunc, false)                                         \
  X(MathSin, 9, MathSin, false)                                             \
  X(MathCos, 10, MathCos, false)                                            \
  X(MathPow, 11, MathPow, false)                                            \
  X(MathRandom, 12, MathRandom, false)                                      \
  X(DateNow, 13, DateNow, false)                                            \
  X(IsNaN, 14, GlobalIsNaN, false)                                          \
  X(IsFinite, 15, GlobalIsFinite, false)                                    \
  X(NumberIsFinite, 16, NumberIsFinite, false)                              \
  X(NumberIsInteger, 17, NumberIsInteger, false)                            \
  X(NumberIsNaN, 18, NumberIsNaN, false)                                    \
  X(NumberIsSafeInteger, 19, NumberIsSafeInteger, false)                    \
  X(FunctionPrototypeCall, 20, FunctionPrototypeCall, true)                 \
  X(ObjectPrototypeHasOwnProperty, 21, ObjectPrototypeHasOwnProperty, true) \
  X(String, 22, StringConstructor, false)                                   \
  X(Number, 23, NumberConstructor, false)                                   \
  X(NumberPrototypeToFixed, 24, NumberPrototypeToFixed, true)               \
  X(StringPrototypeRepeat, 25, StringPrototypeRepeat, true)                 \
  X(StringPrototypePadStart, 26, StringPrototypePadStart, true)             \
  X(StringPrototypePadEnd, 27, StringPrototypePadEnd, true)                 \
  X(StringPrototypeCharCodeAt, 28, StringPrototypeCharCodeAt, true)         \
  X(StringPrototypeCharAt, 29, StringPrototypeCharAt, true)                 \
  X(StringPrototypeSlice, 30, StringPrototypeSlice, true)                   \
  X(StringPrototypeSubstring, 31, StringPrototypeSubstring, true)           \
  X(StringPrototypeStartsWith, 32, StringPrototypeStartsWith, true)         \
  X(StringPrototypeEndsWith, 33, StringPrototypeEndsWith, true)             \
  X(StringPrototypeIndexOf, 34, StringPrototypeIndexOf, true)               \
  X(StringPrototypeIncludes, 35, StringPrototypeIncludes, true)             \
  X(ArrayPrototypePush, 36, ArrayPrototypePush, true)                       \
  X(ArrayPrototypePop, 37, ArrayPrototypePop, true)                         \
  X(ArrayIsArray, 38, ArrayIsArray, false)                                  \
  X(MapPrototypeGet, 39, MapPrototypeGet, true)                             \
  X(MapPrototypeHas, 40, MapPrototypeHas, true)                             \
  X(MapPrototypeSet, 41, MapPrototypeSet, true)                             \
  X(SetPrototypeHas, 42, SetPrototypeHas, true)                             \
  X(SetPrototypeAdd, 43, SetPrototypeAdd, true)                             \
  X(DateGetTime, 44, DatePrototypeGetTime, true)                            \
  X(DateValueOf, 45, DatePrototypeValueOf, true)                            \
  X(DateGetDate, 46, DatePrototypeGetDate, true)                            \
  X(DateGetDay, 47, DatePrototypeGetDay, true)                              \
  X(DateGetFullYear, 48, DatePrototypeGetFullYear, true)                    \
  X(DateGetHours, 49, DatePrototypeGetHours, true)                          \
  X(DateGetMilliseconds, 50, DatePrototypeGetMilliseconds, true)            \
  X(DateGetMinutes, 51, DatePrototypeGetMinutes, true)                      \
  X(DateGetMonth, 52, DatePrototypeGetMonth, true)                          \
  X(DateGetSeconds, 53, DatePrototypeGetSeconds, true)                      \
  X(DateGetUTCDate, 54, DatePrototypeGetUTCDate, true)                      \
  X(DateGetUTCDay, 55, DatePrototypeGetUTCDay, true)                        \
  X(DateGetUTCFullYear, 56, DatePrototypeGetUTCFullYear, true)              \
  X(DateGetUTCHours, 57, DatePrototypeGetUTCHours, true)                    \
  X(DateGetUTCMilliseconds, 58, DatePrototypeGetUTCMilliseconds, true)      \
  X(DateGetUTCMinutes, 59, DatePrototypeGetUTCMinutes, true)                \
  X(DateGetUTCMonth, 60, DatePrototypeGetUTCMonth, true)                    \
  X(DateGetUTCSeconds, 61, DatePrototypeGetUTCSeconds, true)                \
  X(DateGetTimezoneOffset, 62, DatePrototypeGetTimezoneOffset, true)        \
  X(ParseInt, 63, GlobalParseInt, false)                                    \
  X(ParseFloat, 64, GlobalParseFloat, false)                                \
  X(MapPrototypeDelete, 65, MapPrototypeDelete, true)                       \
  X(SetPrototypeDelete, 66, SetPrototypeDelete, true)                       \
  X(DateSetTime, 67, DatePrototypeSetTime, true)                            \
  X(DateSetFullYear, 68, DatePrototypeSetFullYear, true)                    \
  X(DateSetMonth, 69, DatePrototypeSetMonth, true)                          \
  X(DateSetDate, 70, DatePrototypeSetDate, true)                            \
  X(DateSetHours, 71, DatePrototypeSetHours, true)                          \
  X(DateSetMinutes, 72, DatePrototypeSetMinutes, true)                      \
  X(DateSetSeconds, 73, DatePrototypeSetSeconds, true)                      \
  X(DateSetMilliseconds, 74, DatePrototypeSetMilliseconds, true)            \
  X(DateSetUTCFullYear, 75, DatePrototypeSetUTCFullYear, true)              \
  X(DateSetUTCMonth, 76, DatePrototypeSetUTCMonth, true)                    \
  X(DateSetUTCDate, 77, DatePrototypeSetUTCDate, true)                      \
  X(DateSetUTCHours, 78, DatePrototypeSetUTCHours, true)                    \
  X(DateSetUTCMinutes, 79, DatePrototypeSetUTCMinutes, true)                \
  X(DateSetUTCSeconds, 80, DatePrototypeSetUTCSeconds, true)                \
  X(DateSetUTCMilliseconds, 81, DatePrototypeSetUTCMilliseconds, true)      \
  X(DataViewGetInt8, 82, DataViewPrototypeGetInt8, true)                    \
  X(DataViewGetUint8, 83, DataViewPrototypeGetUint8, true)                  \
  X(DataViewGetInt16, 84, DataViewPrototypeGetInt16, true)                  \
  X(DataViewGetUint16, 85, DataViewPrototypeGetUint16, true)                \
  X(DataViewGetInt32, 86, DataViewPrototypeGetInt32, true)                  \
  X(DataViewGetUint32, 87, DataViewPrototypeGetUint32, true)                \
  X(DataViewGetFloat32, 88, DataViewPrototypeGetFloat32, true)              \
  X(DataViewGetFloat64, 89, DataViewPrototypeGetFloat64, true)              \
  X(DataViewSetInt8, 90, DataViewPrototypeSetInt8, true)                    \
  X(DataViewSetUint8, 91, DataViewPrototypeSetUint8, true)                  \
  X(DataViewSetInt16, 92, DataViewPrototypeSetInt16, true)                  \
  X(DataViewSetUint16, 93, DataViewPrototypeSetUint16, true)                \
  X(DataViewSetInt32, 94, DataViewPrototypeSetInt32, true)                  \
  X(DataViewSetUint32, 95, DataViewPrototypeSetUint32, true)                \
  X(DataViewSetFloat32, 96, DataViewPrototypeSetFloat32, true)              \
  X(DataViewSetFloat64, 97, DataViewPrototypeSetFloat64, true)              \
  X(RegExpPrototypeExec, 98, RegExpPrototypeExec, true)                     \
  X(RegExpPrototypeTest, 99, RegExpPrototypeTest, true)                     \
  X(ObjectPrototypeToString, 100, ObjectPrototypeToString, true)            \
  X(FunctionPrototypeApply, 101, FunctionPrototypeApply, true)             \
  X(SymbolFor, 102, SymbolFor, false)                                       \
  X(FunctionPrototypeBind, 103, FunctionPrototypeBind, true)                 \
  X(PromisePrototypeThen, 104, PromisePrototypeThen, true)               \
  X(NumberPrototypeToPrecision, 105, NumberPrototypeToPrecision, true)     \
  X(NumberPrototypeToExponential, 106, NumberPrototypeToExponential, true) \
  X(ReflectApply, 107, ReflectApply, false)                                \
  X(StringPrototypeToUpperCase, 108, StringPrototypeToUpperCase, true)     \
  X(StringPrototypeToLowerCase, 109, StringPrototypeToLowerCase, true)     \
  X(DateUTC, 110, DateUTC, false)                                          \
  X(DateParse, 111, DateParse, false)                                      \
  X(DateToISOString, 112, DatePrototypeToISOString, true)                  \
  X(DateToUTCString, 113, DatePrototypeToUTCString, true)                  \
  X(Date, 114, DateConstructor, false)                                     \
  X(BooleanPrototypeToString, 115, BooleanPrototypeToString, true)      \
  X(Object, 116, ObjectConstructor, false)                                 \
  X(ObjectCreate, 117, ObjectCreate, false)                                \
  X(ObjectDefineProperty, 118, ObjectDefineProperty, false)                \
  X(ObjectGetOwnPropertyDescriptor, 119, ObjectGetOwnPropertyDescriptor, false) \
  X(ObjectGetPrototypeOf, 120, ObjectGetPrototypeOf, false)                \
  X(ObjectFreeze, 121, ObjectFreeze, false)                                \
  X(ObjectIsFrozen, 122, ObjectIsFrozen, false)                            \
  X(ObjectKeys, 123, ObjectKeys, false)                                    \
  X(ObjectGetOwnPropertyNames, 124, ObjectGetOwnPropertyNames, false)

enum class DirectBuiltin : uint8_t {
#define VEMLA_DIRECT_BUILTIN_ENUM(name, number, behaviour, receiver) name = number,
  VEMLA_DIRECT_BUILTINS(VEMLA_DIRECT_BUILTIN_ENUM)
#undef VEMLA_DIRECT_BUILTIN_ENUM
  None = 255
};
inline constexpr uint8_t kNone = static_cast<uint8_t>(DirectBuiltin::None);

// The number of rows (numbers 0 to kRowCount - 1).
inline constexpr uint8_t kRowCount = 0
#define VEMLA_DIRECT_BUILTIN_COUNT(name, number, behaviour, receiver) +1
    VEMLA_DIRECT_BUILTINS(VEMLA_DIRECT_BUILTIN_COUNT)
#undef VEMLA_DIRECT_BUILTIN_COUNT
    ;
static_assert(kRowCount < kNone, "the direct built-in numbers are full");

namespace detail {
constexpr std::array<uint8_t, kBehaviourCount> make_numbers() {
  std::array<uint8_t, kBehaviourCount> numbers{};
  for (uint8_t& n : numbers) n = kNone;
#define VEMLA_DIRECT_BUILTIN_ROW(name, number, behaviour, receiver) numbers[behaviour_index(Behaviour::behaviour)] = number;
  VEMLA_DIRECT_BUILTINS(VEMLA_DIRECT_BUILTIN_ROW)
#undef VEMLA_DIRECT_BUILTIN_ROW
  return numbers;
}
inline constexpr std::array<uint8_t, kBehaviourCount> kNumbers = make_numbers();

// Rows numbered 0, 1, 2, ... in list order, so a number indexes the row tables.
constexpr bool numbered_in_order() {
  uint8_t expected = 0;
#define VEMLA_DIRECT_ORDER(name, number, behaviour, receiver) \
  if (number != expected++) return false;
  VEMLA_DIRECT_BUILTINS(VEMLA_DIRECT_ORDER)
#undef VEMLA_DIRECT_ORDER
  return expected == kRowCount;
}
static_assert(numbered_in_order(), "the direct built-in rows are numbered from 0 in list order");

// The constructor numbers go to constructor behaviours only, the others to regular ones.
constexpr bool kinds_match() {
  for (uint16_t i = 0; i < kBehaviourCount; ++i) {
    uint8_t n = kNumbers[i];
    if (n == kNone) continue;
    bool constructor_number = n == static_cast<uint8_t>(DirectBuiltin::String) || n == static_cast<uint8_t>(DirectBuiltin::Number) ||
                              n == static_cast<uint8_t>(DirectBuiltin::Date) || n == static_cast<uint8_t>(DirectBuiltin::Object);
    if (constructor_number != (behaviour_kind(static_cast<Behaviour>(i)) == BehaviourKind::Constructor)) return false;
  }
  return true;
}
static_assert(kinds_match(), "a direct built-in number on a behaviour of the other kind");

// Per number (none included): whether the row reads its receiver.
constexpr std::array<bool, 256> make_reads_receiver() {
  std::array<bool, 256> reads{};
#define VEMLA_DIRECT_BUILTIN_RECEIVER(name, number, behaviour, receiver) reads[number] = receiver;
  VEMLA_DIRECT_BUILTINS(VEMLA_DIRECT_BUILTIN_RECEIVER)
#undef VEMLA_DIRECT_BUILTIN_RECEIVER
  return reads;
}
inline constexpr std::array<bool, 256> kReadsReceiver = make_reads_receiver();
}  // namespace detail

// DirectBuiltin::of: the behaviour's direct number, or kNone.
constexpr uint8_t of(Behaviour b) { return detail::kNumbers[behaviour_index(b)]; }

// Whether row `n`'s core reads the call's receiver.
constexpr bool reads_receiver(uint8_t n) { return detail::kReadsReceiver[n]; }

}  // namespace vemla::direct_builtin
