#pragma once
// The modifier words that may stand in front of a class element or a type member (`static`,
// `readonly`, `accessor`, ...), as one table: each row gives the modifier's name and its keyword.
// A ModifierSet is a set of them, used for what a list holds, what a construct allows and which
// modifiers must come earlier in a list.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "vemla-safe/jyr/jyr_syntax/kind.h"

namespace jyr_parser {

// X(Name, keyword): the row order is the order of the "must precede" checks and of help lines.
#define JYR_MODIFIER_LIST(X) \
  X(Declare, declare)        \
  X(Private, private)        \
  X(Protected, protected)    \
  X(Public, public)          \
  X(Static, static)          \
  X(Readonly, readonly)      \
  X(Abstract, abstract)      \
  X(Override, override)      \
  X(Async, async)            \
  X(Const, const)            \
  X(In, in)                  \
  X(Out, out)                \
  X(Default, default)        \
  X(Accessor, accessor)      \
  X(Export, export)

enum class Modifier : uint8_t {
#define JYR_MODIFIER_ENUM(name, keyword) name,
  JYR_MODIFIER_LIST(JYR_MODIFIER_ENUM)
#undef JYR_MODIFIER_ENUM
};

inline constexpr unsigned kModifierCount = 0
#define JYR_MODIFIER_COUNT(name, keyword) +1
    JYR_MODIFIER_LIST(JYR_MODIFIER_COUNT)
#undef JYR_MODIFIER_COUNT
    ;

// The keyword of a modifier; its length is the length of the modifier's token.
constexpr std::string_view modifier_keyword(Modifier m) {
  constexpr std::string_view kKeywords[] = {
#define JYR_MODIFIER_KEYWORD(name, keyword) #keyword,
      JYR_MODIFIER_LIST(JYR_MODIFIER_KEYWORD)
#undef JYR_MODIFIER_KEYWORD
  };
  return kKeywords[static_cast<unsigned>(m)];
}

// The modifier a token spells, if it spells one (the one mapping from tokens to modifiers).
constexpr std::optional<Modifier> modifier_of(jyr_syntax::Kind kind) {
  switch (kind) {
#define JYR_MODIFIER_CASE(name, keyword) \
  case jyr_syntax::Kind::name:           \
    return Modifier::name;
    JYR_MODIFIER_LIST(JYR_MODIFIER_CASE)
#undef JYR_MODIFIER_CASE
    default:
      return std::nullopt;
  }
}

// A set of modifiers, one bit per row of the table.
class ModifierSet {
 public:
  constexpr ModifierSet() = default;
  constexpr ModifierSet(std::initializer_list<Modifier> modifiers) {
    for (Modifier m : modifiers) bits_ = static_cast<uint16_t>(bits_ | bit(m));
  }

  constexpr bool empty() const { return bits_ == 0; }
  constexpr bool has(Modifier m) const { return (bits_ & bit(m)) != 0; }
  constexpr bool intersects(ModifierSet other) const { return (bits_ & other.bits_) != 0; }
  constexpr void add(Modifier m) { bits_ = static_cast<uint16_t>(bits_ | bit(m)); }
  constexpr void remove(Modifier m) { bits_ = static_cast<uint16_t>(bits_ & ~bit(m)); }
  constexpr ModifierSet operator&(ModifierSet other) const { return from_bits(bits_ & other.bits_); }
  constexpr ModifierSet without(ModifierSet other) const { return from_bits(bits_ & ~other.bits_); }
  constexpr unsigned size() const {
    unsigned n = 0;
    for (uint16_t b = bits_; b; b = static_cast<uint16_t>(b & (b - 1))) ++n;
    return n;
  }
  // The member that comes first in the table; the set must not be empty.
  constexpr Modifier first() const {
    unsigned i = 0;
    while (!(bits_ & (1u << i))) ++i;
    return static_cast<Modifier>(i);
  }
  constexpr bool operator==(const ModifierSet&) const = default;

 private:
  static constexpr uint16_t bit(Modifier m) { return static_cast<uint16_t>(1u << static_cast<unsigned>(m)); }
  static constexpr ModifierSet from_bits(unsigned bits) {
    ModifierSet s;
    s.bits_ = static_cast<uint16_t>(bits);
    return s;
  }
  uint16_t bits_ = 0;
};

static_assert(kModifierCount <= 16, "a ModifierSet holds one bit per modifier in 16 bits");

inline constexpr ModifierSet kAccessibilityModifiers = {Modifier::Private, Modifier::Protected, Modifier::Public};

}  // namespace jyr_parser
