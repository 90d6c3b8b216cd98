#pragma once
// Value: the script engine's universal value, one 64-bit word copied freely.
//   byte 0      the tag (ValueTag)
//   bytes 1-7   inline payload: booleans, strings of at most 7 bytes, integers within
//               +-(2^53 - 1), doubles whose lowest byte is zero, BigInts within -2^55..2^55-1
//   bytes 4-7   for heap kinds: the 1-based 32-bit index of a record (bytes 1-3 zero)
// Canonical forms are invariants that word equality relies on, and every constructor here keeps
// them: an integral number within the safe range other than -0 is always an Integer; otherwise a
// double whose lowest byte is zero is a SmallF64 (any NaN as the quiet NaN); a BigInt in the
// small range is always a SmallBigInt; a string of at most 7 bytes is always a SmallString.
// The all-zero word is never a value: optional value fields use it for "absent".

#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/fatal.h"
#include "vemla-safe/small_string/small_string.h"
#include "vemla-safe/vemla_vm/heap/handle.h"

namespace vemla {

enum class ValueTag : uint8_t {
  Undefined = 1,
  Null = 2,
  Boolean = 3,
  String = 4,
  SmallString = 5,
  Symbol = 6,
  Number = 7,
  Integer = 8,
  SmallF64 = 9,
  BigInt = 10,
  SmallBigInt = 11,
  Object = 12,
  BoundFunction = 13,
  BuiltinFunction = 14,
  ECMAScriptFunction = 15,
  BuiltinConstructorFunction = 16,
  BuiltinPromiseResolvingFunction = 17,
  BuiltinPromiseFinallyFunction = 18,
  BuiltinProxyRevokerFunction = 19,
  PrimitiveObject = 20,
  Arguments = 21,
  Array = 22,
  Date = 23,
  Error = 27,
  FinalizationRegistry = 28,
  Map = 29,
  Promise = 30,
  Proxy = 31,
  RegExp = 32,
  Set = 33,
  WeakMap = 34,
  WeakRef = 35,
  WeakSet = 36,
  ArrayBuffer = 37,
  DataView = 39,
  Int8Array = 41,
  Uint8Array = 42,
  Uint8ClampedArray = 43,
  Int16Array = 44,
  Uint16Array = 45,
  Int32Array = 46,
  Uint32Array = 47,
  BigInt64Array = 48,
  BigUint64Array = 49,
  Float32Array = 51,
  Float64Array = 52,
  AsyncGenerator = 65,
  ArrayIterator = 66,
  SetIterator = 67,
  MapIterator = 68,
  StringIterator = 69,
  RegExpStringIterator = 70,
  Generator = 71,
  Module = 72,
  EmbedderObject = 127,
};

namespace value_tags {
// Whether a byte names an existing kind.
constexpr bool exists(uint8_t t) {
  if (t >= 1 && t <= 23) return true;
  if (t >= 27 && t <= 37) return true;
  if (t == 39 || (t >= 41 && t <= 49) || t == 51 || t == 52) return true;
  if (t >= 65 && t <= 72) return true;
  return t == 127;
}
constexpr bool is_inline(uint8_t t) { return t == 1 || t == 2 || t == 3 || t == 5 || t == 8 || t == 9 || t == 11 || t == 19; }
}  // namespace value_tags

inline constexpr int64_t kMaxSafeInteger = (int64_t{1} << 53) - 1;
inline constexpr int64_t kSmallBigIntMin = -(int64_t{1} << 55);
inline constexpr int64_t kSmallBigIntMax = (int64_t{1} << 55) - 1;

// Whether a double is an integer within +-(2^53 - 1) other than -0 (the Integer form).
constexpr bool is_canonical_integer(double x) {
  if (!(x >= -double(kMaxSafeInteger) && x <= double(kMaxSafeInteger))) return false;
  int64_t i = static_cast<int64_t>(x);
  if (static_cast<double>(i) != x) return false;
  return !(i == 0 && std::bit_cast<uint64_t>(x) != 0);
}

class Value {
 public:
  // The all-zero word: "no value" in optional fields. Not a script value.
  constexpr Value() : bits_(0) {}

  static constexpr Value from_raw(uint64_t bits) {
    Value v;
    v.bits_ = bits;
    return v;
  }
  static constexpr Value undefined() { return from_raw(1); }
  static constexpr Value null() { return from_raw(2); }
  static constexpr Value boolean(bool b) { return from_raw(3 | (uint64_t{b} << 8)); }
  static constexpr Value nan() { return from_raw(0x7FF8000000000009ull); }
  static constexpr Value pos_inf() { return from_raw(0x7FF0000000000009ull); }
  static constexpr Value neg_inf() { return from_raw(0xFFF0000000000009ull); }
  static constexpr Value neg_zero() { return from_raw(0x8000000000000009ull); }
  static constexpr Value pos_zero() { return from_raw(8); }

  // An Integer; the integer must lie within +-(2^53 - 1).
  static constexpr Value integer(int64_t n) {
    ZW_ASSERT(n >= -kMaxSafeInteger && n <= kMaxSafeInteger, "Integer outside the safe range");
    return from_raw((static_cast<uint64_t>(n) << 8) | 8);
  }
  // A SmallBigInt; the integer must lie within -2^55 .. 2^55 - 1.
  static constexpr Value small_bigint(int64_t n) {
    ZW_ASSERT(n >= kSmallBigIntMin && n <= kSmallBigIntMax, "SmallBigInt outside its range");
    return from_raw((static_cast<uint64_t>(n) << 8) | 11);
  }
  static constexpr Value small_string(SmallString s) { return from_raw((s.payload() << 8) | 5); }
  // A heap reference of a heap kind (tag 4, 6, 7, 10, 12 and up, except 19).
  static constexpr Value heap(ValueTag tag, uint32_t id) {
    ZW_ASSERT(id != 0 && !value_tags::is_inline(uint8_t(tag)) && value_tags::exists(uint8_t(tag)),
              "heap value needs a heap kind and an index");
    return from_raw((uint64_t{id} << 32) | uint8_t(tag));
  }

  // The number x without touching the heap: Integer, else SmallF64, else nullopt.
  static constexpr std::optional<Value> try_from_f64(double x) {
    if (is_canonical_integer(x)) return integer(static_cast<int64_t>(x));
    uint64_t bits = std::bit_cast<uint64_t>(x);
    if ((bits & 0xFF) != 0) return std::nullopt;
    if (x != x) return nan();
    return from_raw(bits | 9);
  }
  static constexpr std::optional<Value> try_from_i64(int64_t n) {
    if (n < -kMaxSafeInteger || n > kMaxSafeInteger) return std::nullopt;
    return integer(n);
  }
  static std::optional<Value> try_from_str(std::string_view s) {
    auto small = SmallString::try_from(s);
    if (!small) return std::nullopt;
    return small_string(*small);
  }

  constexpr uint64_t raw() const { return bits_; }
  constexpr ValueTag tag() const { return static_cast<ValueTag>(bits_ & 0xFF); }
  constexpr uint8_t tag_byte() const { return static_cast<uint8_t>(bits_ & 0xFF); }
  constexpr bool is_some() const { return bits_ != 0; }

  // Payload readers; each requires the matching tag.
  constexpr uint32_t heap_id() const { return static_cast<uint32_t>(bits_ >> 32); }
  constexpr int64_t integer_value() const { return static_cast<int64_t>(bits_) >> 8; }
  constexpr int64_t small_bigint_value() const { return static_cast<int64_t>(bits_) >> 8; }
  constexpr double small_f64_value() const { return std::bit_cast<double>(bits_ & ~uint64_t{0xFF}); }
  constexpr bool boolean_value() const { return ((bits_ >> 8) & 0xFF) != 0; }
  constexpr SmallString small_string_value() const { return SmallString::from_payload(bits_ >> 8); }

  // Predicates on the word.
  constexpr bool is_undefined() const { return tag() == ValueTag::Undefined; }
  constexpr bool is_null() const { return tag() == ValueTag::Null; }
  constexpr bool is_boolean() const { return tag() == ValueTag::Boolean; }
  constexpr bool is_string() const { return tag() == ValueTag::String || tag() == ValueTag::SmallString; }
  constexpr bool is_symbol() const { return tag() == ValueTag::Symbol; }
  constexpr bool is_number() const { return tag_byte() >= 7 && tag_byte() <= 9; }
  constexpr bool is_bigint() const { return tag() == ValueTag::BigInt || tag() == ValueTag::SmallBigInt; }
  constexpr bool is_numeric() const { return tag_byte() >= 7 && tag_byte() <= 11; }
  constexpr bool is_primitive() const { return tag_byte() >= 1 && tag_byte() <= 11; }
  constexpr bool is_object() const { return tag_byte() >= 12 && value_tags::exists(tag_byte()); }
  constexpr bool is_function() const { return tag_byte() >= 13 && tag_byte() <= 19; }
  constexpr bool is_heap() const { return !value_tags::is_inline(tag_byte()); }

  friend constexpr bool operator==(Value a, Value b) { return a.bits_ == b.bits_; }

 private:
  uint64_t bits_;
};

static_assert(sizeof(Value) == 8);
static_assert(Value::try_from_f64(9007199254740992.0)->raw() == 0x4340000000000009ull);
static_assert(Value::try_from_f64(-0.0)->raw() == 0x8000000000000009ull);
static_assert(Value::try_from_f64(0.0)->raw() == 8);

}  // namespace vemla
