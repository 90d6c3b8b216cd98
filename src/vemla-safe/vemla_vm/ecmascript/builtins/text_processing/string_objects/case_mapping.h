#pragma once
// Unicode default case conversion over WTF-8 text (Unicode 17.0, no locale): every code point
// takes its full mapping (SpecialCasing's unconditional mappings, else the simple mapping), and
// lower-casing maps U+03A3 to U+03C2 where it ends a word (Final_Sigma). Lone surrogates are code
// points without a mapping and stay as they are.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vemla::case_mapping {

enum class Direction : uint8_t { Lower, Upper };

// The full mapping of `c` (at most 3 code points) written to `out`; returns the count. Final_Sigma
// is not applied here.
size_t map(Direction d, uint32_t c, uint32_t out[3]);

// The one-code-point mappings of every code point below kDirect, indexed by code point: the
// mapped code point, or kSpecial where the full mapping has several (map() answers those).
// U+03A3 reads as its simple mapping here; Final_Sigma is the caller's.
constexpr uint32_t kDirect = 0x800, kSpecial = UINT32_MAX;
const uint32_t* direct_table(Direction d);

bool is_cased(uint32_t c);
bool is_case_ignorable(uint32_t c);

// Whether the U+03A3 at byte offset `at` of `text` (WTF-8) ends a word: the nearest code point
// before it that is not case-ignorable is cased, and the nearest after it that is not
// case-ignorable is not cased (or there is none).
bool final_sigma(std::string_view text, size_t at);

}  // namespace vemla::case_mapping
