#pragma once
// PropertyKey: the name of a property, one 64-bit word laid out like a Value. An integer name
// within +-(2^53 - 1) is an Integer key (so "5" and 5 are one key), a text of at most 7 bytes
// that is no integer text an inline string key, a longer text a heap string key, a symbol a
// symbol key, and a class private element a private name (never a script value). Two keys are
// the same key exactly when their words are equal.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla {

// The kinds of property keys: X(name, tag byte). All but PrivateName share their tag with the
// value of the same kind.
#define VEMLA_PROPERTY_KEY_KINDS(X)                   \
  X(String, static_cast<uint8_t>(ValueTag::String))   \
  X(SmallString, static_cast<uint8_t>(ValueTag::SmallString)) \
  X(Symbol, static_cast<uint8_t>(ValueTag::Symbol))   \
  X(Integer, static_cast<uint8_t>(ValueTag::Integer)) \
  X(PrivateName, 0x86)

enum class PropertyKeyKind : uint8_t {
#define VEMLA_PROPERTY_KEY_KIND_ENUM(name, tag) name = tag,
  VEMLA_PROPERTY_KEY_KINDS(VEMLA_PROPERTY_KEY_KIND_ENUM)
#undef VEMLA_PROPERTY_KEY_KIND_ENUM
};
static_assert(!value_tags::exists(static_cast<uint8_t>(PropertyKeyKind::PrivateName)),
              "a private name's tag must be no value tag");

// The kind's name ("Integer", "PrivateName", ...), or "unknown key kind".
const char* property_key_kind_name(uint8_t tag);

// The integer of an integer-key text: "0", or an optional "-" then a digit 1-9 and more digits,
// within +-(2^53 - 1). Every other text (empty, "-0", "01", "+1", "1e3", out of range) is none.
std::optional<int64_t> integer_key_of_text(std::string_view text);

class PropertyKey {
 public:
  // From host text: an Integer key for an integer-key text, else the string (inline or heap).
  static PropertyKey from_str(Heap& heap, std::string_view text);
  static PropertyKey from_string(Heap& heap, std::string text);
  static PropertyKey from_static_str(Heap& heap, std::string_view text);
  // From a string: a heap string stays a String key unread (debug builds check that it is no
  // integer-key text); an inline string is tested by the integer-key rule.
  static PropertyKey from(const Heap& heap, String s);
  static PropertyKey from(Symbol s) { return PropertyKey(Value::heap(ValueTag::Symbol, s.id()).raw()); }
  static constexpr PropertyKey private_name(uint32_t number) {
    return PropertyKey((uint64_t{number} << 32) | static_cast<uint8_t>(PropertyKeyKind::PrivateName));
  }
  // The Integer key within +-(2^53 - 1), else none.
  static std::optional<PropertyKey> try_from(int64_t n);
  static std::optional<PropertyKey> try_from_u64(uint64_t n);
  // A word known to be a key (key arrays, key sets). Any other word ends the process.
  static PropertyKey from_raw(uint64_t word);

  constexpr uint64_t raw() const { return word_; }
  constexpr uint8_t tag() const { return static_cast<uint8_t>(word_ & 0xFF); }
  constexpr PropertyKeyKind kind() const { return static_cast<PropertyKeyKind>(tag()); }
  constexpr bool is_integer() const { return kind() == PropertyKeyKind::Integer; }
  constexpr bool is_string() const {
    return kind() == PropertyKeyKind::String || kind() == PropertyKeyKind::SmallString;
  }
  constexpr bool is_symbol() const { return kind() == PropertyKeyKind::Symbol; }
  constexpr bool is_private_name() const { return kind() == PropertyKeyKind::PrivateName; }
  // Only for the matching kinds.
  constexpr int64_t integer() const { return static_cast<int64_t>(word_) >> 8; }
  constexpr uint32_t private_number() const { return static_cast<uint32_t>(word_ >> 32); }
  Symbol symbol() const { return Symbol::from_id(static_cast<uint32_t>(word_ >> 32)); }
  String string() const;

  // The array index of an Integer key within 0 .. 2^32 - 2, else none.
  std::optional<uint32_t> into_u32() const;
  // The key as a language value: an Integer key gives its decimal text as a string.
  Value convert_to_value(Heap& heap) const;
  // The same word as a value (an Integer key gives a number).
  Value to_value() const;
  // An inline key unchanged; any other key ends the process (it needs rooting).
  PropertyKey scope_static() const;
  // Equal words, or an Integer key and a string key holding exactly its decimal text.
  static bool equals(const Heap& heap, PropertyKey a, PropertyKey b);
  // The keyed hash the key sets, lookup caches and heap tables use.
  uint64_t hash(const Heap& heap) const;
  // The key's text for messages (see displayable_text).
  std::string display(const Heap& heap) const;

  friend constexpr bool operator==(PropertyKey a, PropertyKey b) { return a.word_ == b.word_; }

 private:
  constexpr explicit PropertyKey(uint64_t word) : word_(word) {}
  static PropertyKey from_text_string(String s);
  uint64_t word_;
};

}  // namespace vemla
