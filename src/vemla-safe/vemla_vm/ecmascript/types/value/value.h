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

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/small_string/small_string.h"
#include "vemla-safe/vemla_vm/heap/handle.h"

namespace vemla {

// The value tags: one row per tag, the only place their numbers appear.
//   X(name, number, storage, type, gc)
//   storage  Inline: the word holds the whole value; Heap: bytes 4-7 name a record;
//            NoRecords: a kind whose records are not built yet (no value of it is ever made,
//            tracing one ends the process)
//   type     the value's class for the predicates: Undefined, Null, Boolean, String, Symbol,
//            Number, BigInt, Object, Function (an object that is callable)
//   gc       the collector's record kind (GcKind) of a heap tag, None otherwise
#define VEMLA_VALUE_TAGS(X)                                                      \
  X(Undefined, 1, Inline, Undefined, None)                                       \
  X(Null, 2, Inline, Null, None)                                                 \
  X(Boolean, 3, Inline, Boolean, None)                                           \
  X(String, 4, Heap, String, String)                                             \
  X(SmallString, 5, Inline, String, None)                                        \
  X(Symbol, 6, Heap, Symbol, Symbol)                                             \
  X(Number, 7, Heap, Number, Number)                                             \
  X(Integer, 8, Inline, Number, None)                                            \
  X(SmallF64, 9, Inline, Number, None)                                           \
  X(BigInt, 10, Heap, BigInt, BigInt)                                            \
  X(SmallBigInt, 11, Inline, BigInt, None)                                       \
  X(Object, 12, Heap, Object, Object)                                            \
  X(BoundFunction, 13, Heap, Function, BoundFunction)                            \
  X(BuiltinFunction, 14, Heap, Function, BuiltinFunction)                        \
  X(ECMAScriptFunction, 15, Heap, Function, ECMAScriptFunction)                  \
  X(BuiltinConstructorFunction, 16, Heap, Function, BuiltinConstructor)          \
  X(BuiltinPromiseResolvingFunction, 17, Heap, Function, PromiseResolvingFunction) \
  X(BuiltinPromiseFinallyFunction, 18, Heap, Function, PromiseFinallyFunction)   \
  X(BuiltinProxyRevokerFunction, 19, NoRecords, Function, None)                  \
  X(PrimitiveObject, 20, Heap, Object, PrimitiveObject)                          \
  X(Arguments, 21, Heap, Object, Object)                                         \
  X(Array, 22, Heap, Object, Array)                                              \
  X(Date, 23, Heap, Object, Date)                                                \
  X(Error, 27, Heap, Object, Error)                                              \
  X(FinalizationRegistry, 28, Heap, Object, FinalizationRegistry)                \
  X(Map, 29, Heap, Object, Map)                                                  \
  X(Promise, 30, Heap, Object, Promise)                                          \
  X(Proxy, 31, Heap, Object, Proxy)                                              \
  X(RegExp, 32, Heap, Object, RegExp)                                            \
  X(Set, 33, Heap, Object, Set)                                                  \
  X(WeakMap, 34, Heap, Object, WeakMap)                                          \
  X(WeakRef, 35, Heap, Object, WeakRef)                                          \
  X(WeakSet, 36, Heap, Object, WeakSet)                                          \
  X(ArrayBuffer, 37, Heap, Object, ArrayBuffer)                                  \
  X(DataView, 39, Heap, Object, DataView)                                        \
  X(Int8Array, 41, Heap, Object, TypedArray)                                     \
  X(Uint8Array, 42, Heap, Object, TypedArray)                                    \
  X(Uint8ClampedArray, 43, Heap, Object, TypedArray)                             \
  X(Int16Array, 44, Heap, Object, TypedArray)                                    \
  X(Uint16Array, 45, Heap, Object, TypedArray)                                   \
  X(Int32Array, 46, Heap, Object, TypedArray)                                    \
  X(Uint32Array, 47, Heap, Object, TypedArray)                                   \
  X(BigInt64Array, 48, Heap, Object, TypedArray)                                 \
  X(BigUint64Array, 49, Heap, Object, TypedArray)                                \
  X(Float32Array, 51, Heap, Object, TypedArray)                                  \
  X(Float64Array, 52, Heap, Object, TypedArray)                                  \
  X(AsyncGenerator, 65, Heap, Object, AsyncGenerator)                            \
  X(ArrayIterator, 66, Heap, Object, ArrayIterator)                              \
  X(SetIterator, 67, Heap, Object, SetIterator)                                  \
  X(MapIterator, 68, Heap, Object, MapIterator)                                  \
  X(StringIterator, 69, Heap, Object, StringIterator)                            \
  X(RegExpStringIterator, 70, Heap, Object, RegExpStringIterator)                \
  X(Generator, 71, Heap, Object, Generator)                                      \
  X(Module, 72, Heap, Object, Module)                                            \
  X(EmbedderObject, 127, Heap, Object, EmbedderObject)

enum class ValueTag : uint8_t {
#define VEMLA_TAG_ENUM(name, number, storage, type, gc) name = number,
  VEMLA_VALUE_TAGS(VEMLA_TAG_ENUM)
#undef VEMLA_TAG_ENUM
};

// The tag byte of a tag, for building words.
constexpr uint64_t tag_bits(ValueTag t) { return static_cast<uint8_t>(t); }

namespace value_tags {

enum class Storage : uint8_t { Inline, Heap, NoRecords };
enum class Type : uint8_t { None, Undefined, Null, Boolean, String, Symbol, Number, BigInt, Object, Function };

// One entry per byte value, made from the tag table (two bytes each, so the whole table is a few
// cache lines for the collector's hot loops). Bytes that name no tag have Type::None and count as
// heap storage, so a stray word reaches the collector's "no heap vector" check rather than
// passing as a self-contained value.
struct TagInfo {
  Type type = Type::None;
  Storage storage = Storage::Heap;
};
struct TagTable {
  TagInfo tags[256];
  const char* names[256];
};
constexpr TagTable make_tag_table() {
  TagTable t{};
  for (const char*& n : t.names) n = "unknown tag";
#define VEMLA_TAG_INFO(tag_name, number, storage_kind, type_kind, gc) \
  t.tags[number] = TagInfo{Type::type_kind, Storage::storage_kind};   \
  t.names[number] = #tag_name;
  VEMLA_VALUE_TAGS(VEMLA_TAG_INFO)
#undef VEMLA_TAG_INFO
  return t;
}
inline constexpr TagTable kTags = make_tag_table();

constexpr const TagInfo& info(uint8_t t) { return kTags.tags[t]; }
constexpr Type type_of(uint8_t t) { return info(t).type; }
// Whether a byte names an existing kind.
constexpr bool exists(uint8_t t) { return type_of(t) != Type::None; }
// Whether the word alone is the value (no record behind it). True for the kinds without records.
constexpr bool is_inline(uint8_t t) { return info(t).storage != Storage::Heap; }
constexpr bool is_string(uint8_t t) { return type_of(t) == Type::String; }
constexpr bool is_symbol(uint8_t t) { return type_of(t) == Type::Symbol; }
constexpr bool is_number(uint8_t t) { return type_of(t) == Type::Number; }
constexpr bool is_bigint(uint8_t t) { return type_of(t) == Type::BigInt; }
constexpr bool is_numeric(uint8_t t) { return is_number(t) || is_bigint(t); }
constexpr bool is_object(uint8_t t) { return type_of(t) == Type::Object || type_of(t) == Type::Function; }
constexpr bool is_function(uint8_t t) { return type_of(t) == Type::Function; }
constexpr bool is_primitive(uint8_t t) { return exists(t) && !is_object(t); }
// The kind whose records are not built yet.
constexpr bool has_no_records(uint8_t t) { return info(t).storage == Storage::NoRecords; }
// The tag's name ("Integer", "Object", ...), or "unknown tag".
constexpr const char* name(uint8_t t) { return kTags.names[t]; }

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
  static constexpr Value undefined() { return from_raw(tag_bits(ValueTag::Undefined)); }
  static constexpr Value null() { return from_raw(tag_bits(ValueTag::Null)); }
  static constexpr Value boolean(bool b) { return from_raw(tag_bits(ValueTag::Boolean) | (uint64_t{b} << 8)); }
  // SmallF64 words: the double's bits with the tag in the (zero) lowest byte.
  static constexpr Value nan() { return from_raw(0x7FF8000000000000ull | tag_bits(ValueTag::SmallF64)); }
  static constexpr Value pos_inf() { return from_raw(0x7FF0000000000000ull | tag_bits(ValueTag::SmallF64)); }
  static constexpr Value neg_inf() { return from_raw(0xFFF0000000000000ull | tag_bits(ValueTag::SmallF64)); }
  static constexpr Value neg_zero() { return from_raw(0x8000000000000000ull | tag_bits(ValueTag::SmallF64)); }
  static constexpr Value pos_zero() { return from_raw(tag_bits(ValueTag::Integer)); }

  // An Integer; the integer must lie within +-(2^53 - 1).
  static constexpr Value integer(int64_t n) {
    VEMLA_CHECK(n >= -kMaxSafeInteger && n <= kMaxSafeInteger, "Integer outside the safe range");
    return from_raw((static_cast<uint64_t>(n) << 8) | tag_bits(ValueTag::Integer));
  }
  // A SmallBigInt; the integer must lie within -2^55 .. 2^55 - 1.
  static constexpr Value small_bigint(int64_t n) {
    VEMLA_CHECK(n >= kSmallBigIntMin && n <= kSmallBigIntMax, "SmallBigInt outside its range");
    return from_raw((static_cast<uint64_t>(n) << 8) | tag_bits(ValueTag::SmallBigInt));
  }
  static constexpr Value small_string(SmallString s) { return from_raw((s.payload() << 8) | tag_bits(ValueTag::SmallString)); }
  // A heap reference of a heap kind (a tag whose storage is Heap).
  static constexpr Value heap(ValueTag tag, uint32_t id) {
    VEMLA_CHECK(id != 0 && !value_tags::is_inline(uint8_t(tag)) && value_tags::exists(uint8_t(tag)),
              "heap value needs a heap kind and an index");
    return from_raw((uint64_t{id} << 32) | uint8_t(tag));
  }

  // The number x without touching the heap: Integer, else SmallF64, else nullopt.
  static constexpr std::optional<Value> try_from_f64(double x) {
    if (is_canonical_integer(x)) return integer(static_cast<int64_t>(x));
    uint64_t bits = std::bit_cast<uint64_t>(x);
    if ((bits & 0xFF) != 0) return std::nullopt;
    if (x != x) return nan();
    return from_raw(bits | tag_bits(ValueTag::SmallF64));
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
  constexpr bool is_string() const { return value_tags::is_string(tag_byte()); }
  constexpr bool is_symbol() const { return tag() == ValueTag::Symbol; }
  constexpr bool is_number() const { return value_tags::is_number(tag_byte()); }
  constexpr bool is_bigint() const { return value_tags::is_bigint(tag_byte()); }
  constexpr bool is_numeric() const { return value_tags::is_numeric(tag_byte()); }
  constexpr bool is_primitive() const { return value_tags::is_primitive(tag_byte()); }
  constexpr bool is_object() const { return value_tags::is_object(tag_byte()); }
  constexpr bool is_function() const { return value_tags::is_function(tag_byte()); }
  constexpr bool is_heap() const { return !value_tags::is_inline(tag_byte()); }

  friend constexpr bool operator==(Value a, Value b) { return a.bits_ == b.bits_; }

 private:
  uint64_t bits_;
};

static_assert(sizeof(Value) == 8);
static_assert(Value::try_from_f64(9007199254740992.0)->raw() == (0x4340000000000000ull | tag_bits(ValueTag::SmallF64)));
static_assert(Value::try_from_f64(-0.0)->raw() == (0x8000000000000000ull | tag_bits(ValueTag::SmallF64)));
static_assert(Value::try_from_f64(0.0)->raw() == tag_bits(ValueTag::Integer));
static_assert(Value::integer(1).is_number() && !Value::small_bigint(1).is_number() && Value::small_bigint(1).is_numeric());
static_assert(value_tags::is_function(tag_bits(ValueTag::BuiltinProxyRevokerFunction)) &&
              value_tags::is_inline(tag_bits(ValueTag::BuiltinProxyRevokerFunction)));

}  // namespace vemla
