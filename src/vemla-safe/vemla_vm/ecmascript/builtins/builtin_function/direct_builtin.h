#pragma once
// DirectBuiltin: the number (0-62, 63 for none) of a built-in whose core the interpreter may call
// directly, without a call frame or an argument list. One row per number names the realm
// behaviour it stands for; `of` answers a behaviour's number, giving numbers 22 and 23 (the String
// and Number constructors) only to constructor behaviours and every other number only to regular
// ones. Rows 44-62 are the Date getters (getTime, valueOf, the local and UTC fields and
// getTimezoneOffset): a Date receiver, no arguments read, no script run. The realm's behaviour
// table carries each landed behaviour's number, so a call reads it from the function's entry.

#include <array>
#include <cstdint>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/execution/realm/behaviours.h"

namespace vemla::direct_builtin {

// X(Name, number, behaviour)
#define VEMLA_DIRECT_BUILTINS(X)                                                                             \
  X(MathAbs, 0, MathAbs) X(MathCeil, 1, MathCeil) X(MathFloor, 2, MathFloor) X(MathMax, 3, MathMax)          \
  X(MathMin, 4, MathMin) X(MathRound, 5, MathRound) X(MathSign, 6, MathSign) X(MathSqrt, 7, MathSqrt)        \
  X(MathTrunc, 8, MathTrunc) X(MathSin, 9, MathSin) X(MathCos, 10, MathCos) X(MathPow, 11, MathPow)          \
  X(MathRandom, 12, MathRandom) X(DateNow, 13, DateNow) X(IsNaN, 14, GlobalIsNaN)                            \
  X(IsFinite, 15, GlobalIsFinite) X(NumberIsFinite, 16, NumberIsFinite) X(NumberIsInteger, 17, NumberIsInteger) \
  X(NumberIsNaN, 18, NumberIsNaN) X(NumberIsSafeInteger, 19, NumberIsSafeInteger)                            \
  X(FunctionPrototypeCall, 20, FunctionPrototypeCall)                                                        \
  X(ObjectPrototypeHasOwnProperty, 21, ObjectPrototypeHasOwnProperty) X(String, 22, StringConstructor)        \
  X(Number, 23, NumberConstructor) X(NumberPrototypeToFixed, 24, NumberPrototypeToFixed)                     \
  X(StringPrototypeRepeat, 25, StringPrototypeRepeat) X(StringPrototypePadStart, 26, StringPrototypePadStart) \
  X(StringPrototypePadEnd, 27, StringPrototypePadEnd) X(StringPrototypeCharCodeAt, 28, StringPrototypeCharCodeAt) \
  X(StringPrototypeCharAt, 29, StringPrototypeCharAt) X(StringPrototypeSlice, 30, StringPrototypeSlice)      \
  X(StringPrototypeSubstring, 31, StringPrototypeSubstring)                                                  \
  X(StringPrototypeStartsWith, 32, StringPrototypeStartsWith) X(StringPrototypeEndsWith, 33, StringPrototypeEndsWith) \
  X(StringPrototypeIndexOf, 34, StringPrototypeIndexOf) X(StringPrototypeIncludes, 35, StringPrototypeIncludes) \
  X(ArrayPrototypePush, 36, ArrayPrototypePush) X(ArrayPrototypePop, 37, ArrayPrototypePop)                  \
  X(ArrayIsArray, 38, ArrayIsArray) X(MapPrototypeGet, 39, MapPrototypeGet) X(MapPrototypeHas, 40, MapPrototypeHas) \
  X(MapPrototypeSet, 41, MapPrototypeSet) X(SetPrototypeHas, 42, SetPrototypeHas) X(SetPrototypeAdd, 43, SetPrototypeAdd)  \
  X(DateGetTime, 44, DatePrototypeGetTime) X(DateValueOf, 45, DatePrototypeValueOf)                          \
  X(DateGetDate, 46, DatePrototypeGetDate) X(DateGetDay, 47, DatePrototypeGetDay)                            \
  X(DateGetFullYear, 48, DatePrototypeGetFullYear) X(DateGetHours, 49, DatePrototypeGetHours)                \
  X(DateGetMilliseconds, 50, DatePrototypeGetMilliseconds) X(DateGetMinutes, 51, DatePrototypeGetMinutes)    \
  X(DateGetMonth, 52, DatePrototypeGetMonth) X(DateGetSeconds, 53, DatePrototypeGetSeconds)                  \
  X(DateGetUTCDate, 54, DatePrototypeGetUTCDate) X(DateGetUTCDay, 55, DatePrototypeGetUTCDay)                \
  X(DateGetUTCFullYear, 56, DatePrototypeGetUTCFullYear) X(DateGetUTCHours, 57, DatePrototypeGetUTCHours)    \
  X(DateGetUTCMilliseconds, 58, DatePrototypeGetUTCMilliseconds)                                             \
  X(DateGetUTCMinutes, 59, DatePrototypeGetUTCMinutes) X(DateGetUTCMonth, 60, DatePrototypeGetUTCMonth)      \
  X(DateGetUTCSeconds, 61, DatePrototypeGetUTCSeconds)                                                       \
  X(DateGetTimezoneOffset, 62, DatePrototypeGetTimezoneOffset)

enum class DirectBuiltin : uint8_t {
#define VEMLA_DIRECT_BUILTIN_ENUM(name, number, behaviour) name = number,
  VEMLA_DIRECT_BUILTINS(VEMLA_DIRECT_BUILTIN_ENUM)
#undef VEMLA_DIRECT_BUILTIN_ENUM
  None = 63
};
inline constexpr uint8_t kNone = static_cast<uint8_t>(DirectBuiltin::None);

namespace detail {
constexpr std::array<uint8_t, kBehaviourCount> make_numbers() {
  std::array<uint8_t, kBehaviourCount> numbers{};
  for (uint8_t& n : numbers) n = kNone;
#define VEMLA_DIRECT_BUILTIN_ROW(name, number, behaviour) numbers[behaviour_index(Behaviour::behaviour)] = number;
  VEMLA_DIRECT_BUILTINS(VEMLA_DIRECT_BUILTIN_ROW)
#undef VEMLA_DIRECT_BUILTIN_ROW
  return numbers;
}
inline constexpr std::array<uint8_t, kBehaviourCount> kNumbers = make_numbers();

// The constructor numbers go to constructor behaviours only, the others to regular ones.
constexpr bool kinds_match() {
  for (uint16_t i = 0; i < kBehaviourCount; ++i) {
    uint8_t n = kNumbers[i];
    if (n == kNone) continue;
    bool constructor_number = n == static_cast<uint8_t>(DirectBuiltin::String) || n == static_cast<uint8_t>(DirectBuiltin::Number);
    if (constructor_number != (behaviour_kind(static_cast<Behaviour>(i)) == BehaviourKind::Constructor)) return false;
  }
  return true;
}
static_assert(kinds_match(), "a direct built-in number on a behaviour of the other kind");
}  // namespace detail

// DirectBuiltin::of: the behaviour's direct number, or 44.
constexpr uint8_t of(Behaviour b) { return detail::kNumbers[behaviour_index(b)]; }

}  // namespace vemla::direct_builtin
