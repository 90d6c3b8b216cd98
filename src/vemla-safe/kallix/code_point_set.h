#pragma once
// Sets of code points as sorted, disjoint, non-adjacent inclusive intervals over 0..0x10FFFF.
// Every operation keeps that form, so two equal sets have equal interval vectors; the Unicode
// property tables are slices of the same `Interval` records.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kallix {

inline constexpr uint32_t kMaxCodePoint = 0x10FFFF;

struct Interval {
  uint32_t lo;
  uint32_t hi;
  friend bool operator==(const Interval& a, const Interval& b) { return a.lo == b.lo && a.hi == b.hi; }
};

class CodePointSet {
 public:
  CodePointSet() = default;
  // Copies a sorted, merged list (a property table slice) unchanged.
  static CodePointSet from_sorted(const Interval* data, size_t count);

  void add(uint32_t c) { add(Interval{c, c}); }
  void add(Interval iv);
  void add_set(const CodePointSet& other);

  CodePointSet inverted() const;
  CodePointSet intersected(const CodePointSet& other) const;
  CodePointSet subtracted(const CodePointSet& other) const;

  bool contains(uint32_t c) const;
  bool empty() const { return ivs_.empty(); }
  const std::vector<Interval>& intervals() const { return ivs_; }
  // Number of code points in the set.
  uint64_t size() const;
  friend bool operator==(const CodePointSet& a, const CodePointSet& b) { return a.ivs_ == b.ivs_; }

 private:
  std::vector<Interval> ivs_;
};

}  // namespace kallix
