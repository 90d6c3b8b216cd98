#pragma once
// Generated Unicode 17.0 case data (tools/gen/unicode/case_tables.mjs) behind the String case
// methods: simple mappings of non-ASCII code points, the unconditional full mappings of
// SpecialCasing, and the Cased and Case_Ignorable ranges of the Final_Sigma rule. Read through
// case_mapping.h.

#include <cstddef>
#include <cstdint>

namespace vemla::case_tables {

struct CasePair {
  uint32_t from;
  uint32_t to;
};
struct CaseSpecial {
  uint32_t from;
  uint8_t length;
  uint32_t to[3];
};
struct CaseRange {
  uint32_t first;
  uint32_t last;
};

extern const CasePair kLowerSimple[];
extern const size_t kLowerSimple_count;
extern const CasePair kUpperSimple[];
extern const size_t kUpperSimple_count;
extern const CaseSpecial kLowerSpecial[];
extern const size_t kLowerSpecial_count;
extern const CaseSpecial kUpperSpecial[];
extern const size_t kUpperSpecial_count;
extern const CaseRange kCased[];
extern const size_t kCased_count;
extern const CaseRange kCaseIgnorable[];
extern const size_t kCaseIgnorable_count;

}  // namespace vemla::case_tables
