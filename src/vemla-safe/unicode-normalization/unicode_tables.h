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

// Pair map: keys are (first << 21 | second), sorted.
extern const uint64_t kComposition_keys[];
extern const uint32_t kComposition_values[];
extern const size_t kComposition_count;

}  // namespace vemla::unicode_tables
