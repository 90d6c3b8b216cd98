#pragma once
// Texts of the syntax tree. Ident (identifier names) and Str (every other text) view bytes that live
// in the source text or in the parse's string store (jyr_allocator::Allocator); they own nothing
// and stay valid while both live. Equality is byte equality; hashing is keyed per process so that
// hash-map bucket placement cannot be steered by a widget's names.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace jyr_span {

using Str = std::string_view;

struct Ident {
  std::string_view text;

  constexpr Ident() = default;
  constexpr Ident(std::string_view t) : text(t) {}  // NOLINT: a view converts freely
  constexpr Ident(const char* t) : text(t) {}       // NOLINT
  constexpr const char* data() const { return text.data(); }
  constexpr size_t size() const { return text.size(); }
  constexpr bool empty() const { return text.empty(); }
  constexpr operator std::string_view() const { return text; }  // NOLINT

  friend constexpr bool operator==(Ident a, Ident b) { return a.text == b.text; }
  friend constexpr bool operator==(Ident a, std::string_view b) { return a.text == b; }
  friend constexpr bool operator==(Ident a, const char* b) { return a.text == std::string_view(b); }
};

namespace ident_hasher {

struct KeyPair {
  uint64_t k0;
  uint64_t k1;
};
// The process key pair, drawn once from the system random source on first use (thread-safe).
const KeyPair& process_state();
// SipHash-1-3 of the bytes followed by the byte 0xFF, keyed with the given pair.
uint64_t sip13(const KeyPair& keys, std::string_view bytes);

}  // namespace ident_hasher

// Hash functor for maps keyed by identifier text.
struct IdentHash {
  size_t operator()(Ident id) const {
    return static_cast<size_t>(ident_hasher::sip13(ident_hasher::process_state(), id.text));
  }
  size_t operator()(std::string_view s) const {
    return static_cast<size_t>(ident_hasher::sip13(ident_hasher::process_state(), s));
  }
};

namespace edit_distance {
// Levenshtein distance over Unicode scalar values (insert, delete, substitute cost one each).
// Text that is not valid UTF-8 is compared byte by byte where it is broken.
size_t min_edit_distance(std::string_view a, std::string_view b);
}  // namespace edit_distance

}  // namespace jyr_span
