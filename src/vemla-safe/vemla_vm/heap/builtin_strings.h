#pragma once
// The heap strings that every heap holds from its creation at fixed handles (1-based), and the
// well-known symbols, which take the first 13 symbol handles in this order.

#include <cstdint>
#include <string_view>

namespace vemla {

inline constexpr uint32_t kBuiltinStringCount = 260;
extern const std::string_view kBuiltinStrings[kBuiltinStringCount];

// Handles of the built-in strings that engine code names directly.
namespace builtin_string {
inline constexpr uint32_t kDefault = 1;             // "*default*"
inline constexpr uint32_t kObjectArguments = 2;     // "[object Arguments]"
inline constexpr uint32_t kObjectArray = 3;         // "[object Array]"
inline constexpr uint32_t kObjectError = 6;         // "[object Error]"
inline constexpr uint32_t kObjectFunction = 7;      // "[object Function]"
inline constexpr uint32_t kObjectModule = 8;        // "[object Module]"
inline constexpr uint32_t kObjectObject = 11;       // "[object Object]"
inline constexpr uint32_t kObjectRegExp = 12;       // "[object RegExp]"
inline constexpr uint32_t kConfigurable = 42;       // "configurable"
inline constexpr uint32_t kConstructor = 44;        // "constructor"
inline constexpr uint32_t kEnumerable = 57;         // "enumerable"
inline constexpr uint32_t kPrototype = 166;         // "prototype"
inline constexpr uint32_t kSymbolEmpty = 207;       // "Symbol()"
inline constexpr uint32_t kSymbolAsyncIterator = 208;
inline constexpr uint32_t kToString = 236;          // "toString"
inline constexpr uint32_t kUndefined = 253;         // "undefined"
inline constexpr uint32_t kWritable = 260;          // "writable"
}  // namespace builtin_string

enum class WellKnownSymbol : uint8_t {
  AsyncIterator,
  HasInstance,
  IsConcatSpreadable,
  Iterator,
  Match,
  MatchAll,
  Replace,
  Search,
  Species,
  Split,
  ToPrimitive,
  ToStringTag,
  Unscopables,
};
inline constexpr uint32_t kWellKnownSymbolCount = 13;

}  // namespace vemla
