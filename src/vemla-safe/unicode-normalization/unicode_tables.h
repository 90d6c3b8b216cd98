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

// NFC and NFKC quick checks, two-level like the combining classes: bits 0-1 NFC, bits 2-3 NFKC
// (0 Yes, 1 Maybe, 2 No).
extern const uint16_t kQuickCheck_stage1[0x110000 / 256];
extern const uint8_t kQuickCheck_stage2[];

// Pair map: keys are (first << 21 | second), sorted.
extern const uint64_t kComposition_keys[];
extern const uint32_t kComposition_values[];
extern const size_t kComposition_count;

}  // namespace vemla::unicode_tables
