#pragma once
// The lexer's keyword lookup by hash. Its tables are made with the keyword list in kind.cpp.
#include <array>
#include <cstddef>
#include <cstdint>

#include "vemla-safe/jyr/jyr_syntax/kind.h"

namespace jyr_syntax {

// The keyword lookup by hash, for the `size` bytes at `text` when 16 bytes from `text` may be read:
// the name's first word (zero-padded past its end) times kKeywordHashMultiplier has in its top
// byte the one slot of kKeywordByHash where a keyword with that first word can be, and the slot
// indexes kKeywordSlotWords, whose entry 0 matches no name. No two keywords share a first word
// (kind.cpp checks that the multiplier gives them distinct slots), so one comparison of both
// words settles every name, whatever its first letter or length.
inline constexpr uint64_t kKeywordHashMultiplier = 0x8f7dda8756005947ull;
extern const std::array<uint8_t, 256> kKeywordByHash;
extern const std::array<KeywordWords, kKeywordCount + 1> kKeywordSlotWords;
// The bytes of the two words that a name of 0 to 15 bytes fills.
struct NameWordMasks {
  uint64_t head;
  uint64_t tail;
};
extern const std::array<NameWordMasks, 16> kNameWordMasks;
inline Kind match_keyword_hashed_in_place(const char* text, size_t size) {
  if (size > 15) return Kind::Ident;
  uint64_t head;
  uint64_t tail;
  __builtin_memcpy(&head, text, 8);
  __builtin_memcpy(&tail, text + 8, 8);
  const NameWordMasks& masks = kNameWordMasks[size];
  head &= masks.head;
  tail &= masks.tail;
  const KeywordWords& k = kKeywordSlotWords[kKeywordByHash[(head * kKeywordHashMultiplier) >> 56]];
  return head == k.head && tail == k.tail ? k.kind : Kind::Ident;
}

}  // namespace jyr_syntax
