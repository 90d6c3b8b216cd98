// Case mapping lookups over the generated tables (binary searches of sorted rows) and the
// Final_Sigma context scan.
#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/case_mapping.h"

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/case_tables.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace vemla::case_mapping {

namespace {

using case_tables::CasePair;
using case_tables::CaseRange;
using case_tables::CaseSpecial;

bool in_ranges(const CaseRange* r, size_t n, uint32_t c) {
  const CaseRange* end = r + n;
  const CaseRange* it = std::upper_bound(r, end, c, [](uint32_t v, const CaseRange& x) { return v < x.first; });
  return it != r && c <= (it - 1)->last;
}

size_t map_by_tables(Direction d, uint32_t c, uint32_t out[3]);

// Code points below U+0800 (ASCII and the two-byte range: Latin, Greek, Cyrillic, ...) are mapped
// through two direct tables filled once from the sorted rows; kSpecial marks a full mapping of
// several code points, which the rows answer. Their Cased and Case_Ignorable properties (which
// the Final_Sigma scan reads around every capital sigma) are bits of a third.
constexpr uint8_t kCasedBit = 1, kCaseIgnorableBit = 2;
struct DirectTables {
  uint32_t lower[kDirect];
  uint32_t upper[kDirect];
  uint8_t properties[kDirect];
  DirectTables() {
    uint32_t out[3];
    for (uint32_t c = 0; c < kDirect; ++c) {
      lower[c] = map_by_tables(Direction::Lower, c, out) == 1 ? out[0] : kSpecial;
      upper[c] = map_by_tables(Direction::Upper, c, out) == 1 ? out[0] : kSpecial;
      properties[c] = static_cast<uint8_t>(
          (in_ranges(case_tables::kCased, case_tables::kCased_count, c) ? kCasedBit : 0) |
          (in_ranges(case_tables::kCaseIgnorable, case_tables::kCaseIgnorable_count, c) ? kCaseIgnorableBit : 0));
    }
  }
};

const DirectTables& direct_tables() {
  static const DirectTables tables;
  return tables;
}

}  // namespace

const uint32_t* direct_table(Direction d) {
  const DirectTables& tables = direct_tables();
  return d == Direction::Lower ? tables.lower : tables.upper;
}

size_t map(Direction d, uint32_t c, uint32_t out[3]) {
  if (c < kDirect) {
    const DirectTables& tables = direct_tables();
    const uint32_t m = d == Direction::Lower ? tables.lower[c] : tables.upper[c];
    if (m != kSpecial) {
      out[0] = m;
      return 1;
    }
  }
  return map_by_tables(d, c, out);
}

namespace {

size_t map_by_tables(Direction d, uint32_t c, uint32_t out[3]) {
  if (c < 0x80) {
    if (d == Direction::Lower && c >= 'A' && c <= 'Z') c += 0x20;
    if (d == Direction::Upper && c >= 'a' && c <= 'z') c -= 0x20;
    out[0] = c;
    return 1;
  }
  const bool lower = d == Direction::Lower;
  const CaseSpecial* sp = lower ? case_tables::kLowerSpecial : case_tables::kUpperSpecial;
  const CaseSpecial* sp_end = sp + (lower ? case_tables::kLowerSpecial_count : case_tables::kUpperSpecial_count);
  const CaseSpecial* s = std::lower_bound(sp, sp_end, c, [](const CaseSpecial& x, uint32_t v) { return x.from < v; });
  if (s != sp_end && s->from == c) {
    std::copy(s->to, s->to + s->length, out);
    return s->length;
  }
  const CasePair* p = lower ? case_tables::kLowerSimple : case_tables::kUpperSimple;
  const CasePair* p_end = p + (lower ? case_tables::kLowerSimple_count : case_tables::kUpperSimple_count);
  const CasePair* q = std::lower_bound(p, p_end, c, [](const CasePair& x, uint32_t v) { return x.from < v; });
  out[0] = q != p_end && q->from == c ? q->to : c;
  return 1;
}

}  // namespace

bool is_cased(uint32_t c) {
  if (c < kDirect) return (direct_tables().properties[c] & kCasedBit) != 0;
  return in_ranges(case_tables::kCased, case_tables::kCased_count, c);
}
bool is_case_ignorable(uint32_t c) {
  if (c < kDirect) return (direct_tables().properties[c] & kCaseIgnorableBit) != 0;
  return in_ranges(case_tables::kCaseIgnorable, case_tables::kCaseIgnorable_count, c);
}

bool final_sigma(std::string_view text, size_t at) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  // Before: back over case-ignorable code points to the first that is not; it must be cased.
  bool cased_before = false;
  for (size_t i = at; i > 0;) {
    size_t start = i - 1;
    while (start > 0 && wtf8::is_continuation(bytes[start])) --start;
    size_t len = 0;
    const uint32_t c = wtf8::decode(bytes + start, &len);
    i = start;
    if (is_case_ignorable(c)) continue;
    cased_before = is_cased(c);
    break;
  }
  if (!cased_before) return false;
  // After: forward over case-ignorable code points; the first other one must not be cased.
  size_t len = 0;
  wtf8::decode(bytes + at, &len);
  for (size_t i = at + len; i < text.size();) {
    const uint32_t c = wtf8::decode(bytes + i, &len);
    i += len;
    if (is_case_ignorable(c)) continue;
    return !is_cased(c);
  }
  return true;
}

}  // namespace vemla::case_mapping
