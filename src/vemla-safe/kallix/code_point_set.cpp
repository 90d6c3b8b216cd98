/*
 * Keeps a set of code points as one sorted vector of intervals and combines sets by walking such
 * vectors in step. Intervals that overlap or touch are merged as they are added, and the other
 * operations depend on that form. Subtraction is built from inversion and intersection, while
 * lookup is a binary search.
 */
#include "vemla-safe/kallix/code_point_set.h"

#include <algorithm>

namespace kallix {

CodePointSet CodePointSet::from_sorted(const Interval* data, size_t count) {
  CodePointSet s;
  s.ivs_.assign(data, data + count);
  return s;
}

// Reversed input is ignored and the upper end is cut to the largest code point. Adding 4-6 to
// {1-3, 7-9, 20-30} absorbs both neighbours and gives {1-9, 20-30}.
void CodePointSet::add(Interval iv) {
  if (iv.lo > iv.hi) return;
  if (iv.hi > kMaxCodePoint) iv.hi = kMaxCodePoint;
  if (iv.lo > kMaxCodePoint) return;
  // Fast path: appending after the last interval (sets are mostly built in order).
  if (ivs_.empty() || iv.lo > uint64_t{ivs_.back().hi} + 1) {
    ivs_.push_back(iv);
    return;
  }
  // First interval that could touch iv: the first whose hi + 1 >= iv.lo.
  auto first = std::lower_bound(ivs_.begin(), ivs_.end(), iv.lo,
                                [](const Interval& a, uint32_t lo) { return uint64_t{a.hi} + 1 < lo; });
  auto last = first;
  while (last != ivs_.end() && uint64_t{last->lo} <= uint64_t{iv.hi} + 1) {
    iv.lo = std::min(iv.lo, last->lo);
    iv.hi = std::max(iv.hi, last->hi);
    ++last;
  }
  // Nothing touches `iv`, so inserting it before `first` keeps the order.
  if (first == last) {
    ivs_.insert(first, iv);
  } else {
    *first = iv;
    ivs_.erase(first + 1, last);
  }
}

void CodePointSet::add_set(const CodePointSet& other) {
  if (ivs_.empty()) {
    ivs_ = other.ivs_;
    return;
  }
  // Linear merge of two sorted lists.
  std::vector<Interval> out;
  out.reserve(ivs_.size() + other.ivs_.size());
  size_t i = 0, j = 0;
  auto push = [&](Interval iv) {
    // The +1 also joins neighbours that merely touch: 0-4 and 5-9 become 0-9.
    if (!out.empty() && uint64_t{out.back().hi} + 1 >= iv.lo) {
      out.back().hi = std::max(out.back().hi, iv.hi);
    } else {
      out.push_back(iv);
    }
  };
  while (i < ivs_.size() || j < other.ivs_.size()) {
    if (j == other.ivs_.size() || (i < ivs_.size() && ivs_[i].lo <= other.ivs_[j].lo)) push(ivs_[i++]);
    else push(other.ivs_[j++]);
  }
  ivs_ = std::move(out);
}

CodePointSet CodePointSet::inverted() const {
  CodePointSet r;
  // `next` is the lowest code point not yet handled. {0-9, 20-0x10FFFF} gives {10-19}, and the
  // empty set gives the full range.
  uint32_t next = 0;
  bool done = false;
  for (const Interval& iv : ivs_) {
    if (iv.lo > next) r.ivs_.push_back({next, iv.lo - 1});
    if (iv.hi >= kMaxCodePoint) {
      done = true;
      break;
    }
    next = iv.hi + 1;
  }
  if (!done) r.ivs_.push_back({next, kMaxCodePoint});
  return r;
}

CodePointSet CodePointSet::intersected(const CodePointSet& other) const {
  CodePointSet r;
  size_t i = 0, j = 0;
  while (i < ivs_.size() && j < other.ivs_.size()) {
    const Interval& a = ivs_[i];
    const Interval& b = other.ivs_[j];
    uint32_t lo = std::max(a.lo, b.lo), hi = std::min(a.hi, b.hi);
    if (lo <= hi) r.ivs_.push_back({lo, hi});
    // The interval that ends first can't meet anything further, so its side advances.
    if (a.hi < b.hi) ++i;
    else ++j;
  }
  return r;
}

CodePointSet CodePointSet::subtracted(const CodePointSet& other) const {
  return intersected(other.inverted());
}

bool CodePointSet::contains(uint32_t c) const {
  // Finds the first interval starting after `c`; only the one before it can contain `c`.
  auto it = std::upper_bound(ivs_.begin(), ivs_.end(), c, [](uint32_t v, const Interval& a) { return v < a.lo; });
  if (it == ivs_.begin()) return false;
  --it;
  return c <= it->hi;
}

uint64_t CodePointSet::size() const {
  uint64_t n = 0;
  for (const Interval& iv : ivs_) n += uint64_t{iv.hi} - iv.lo + 1;
  return n;
}

}  // namespace kallix
