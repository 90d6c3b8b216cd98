#pragma once
// Generated Unicode data tables (see tools/gen/unicode). Read through normalization.h.

#include <cstddef>
#include <cstdint>

namespace vemla::unicode_tables {

extern const uint16_t kCombiningClass_stage1[0x110000 / 256];
extern const uint8_t kCombiningClass_stage2[];

// Sequence maps: keys are (code point << 8 | length), sorted; offsets index the pool.
extern const uint32_t kCanonical_keys[];
extern const uint16_t kCanonical_offsets[];
extern const uint32_t kCanonical_pool[];
extern const size_t kCanonical_count;
extern const uint32_t kCompatibility_keys[];
extern const uint16_t kCompatibility_offsets[];
extern const uint32_t kCompatibility_pool[];
extern const size_t kCompatibility_count;

// Normalization flags, two-level like the combining classes: bits 0-1 the NFC and bits 2-3 the
// NFKC quick check (0 Yes, 1 Maybe, 2 No); bit 4 set when kCanonical has the code point, bit 5
// when kCompatibility has it (so most code points skip the searches of those maps).
extern const uint16_t kNormalizationFlags_stage1[0x110000 / 256];
extern const uint8_t kNormalizationFlags_stage2[];

// Pair map: keys are (first << 21 | second), sorted.
extern const uint64_t kComposition_keys[];
extern const uint32_t kComposition_values[];
extern const size_t kComposition_count;

}  // namespace vemla::unicode_tables
