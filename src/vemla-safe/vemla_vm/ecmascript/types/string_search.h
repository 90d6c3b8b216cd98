#pragma once
// Two-way string matching (Crochemore-Perrin): linear time, constant space, over bytes of WTF-8
// or over UTF-16 code units. A searcher holds only the needle's critical factorisation and a
// 64-bit set of the needle's units (by their low 6 bits) that lets a window whose last unit is
// not in the needle be skipped whole.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace vemla::string_search {

struct Suffix {
  size_t position;
  size_t period;
};

// The maximal suffix of x under the unit order (less: a smaller unit ends the current period;
// greater: a larger one does). Reversed: the same over x read from its end.
template <typename Unit>
Suffix maximal_suffix(std::span<const Unit> x, bool order_greater, bool reversed = false) {
  size_t n = x.size();
  auto at = [&](size_t k) { return reversed ? x[n - 1 - k] : x[k]; };
  size_t left = 0, right = 1, offset = 0, period = 1;
  while (right + offset < n) {
    Unit a = at(right + offset), b = at(left + offset);
    if (order_greater ? a > b : a < b) {
      right += offset + 1;
      offset = 0;
      period = right - left;
    } else if (a == b) {
      if (offset + 1 == period) {
        right += offset + 1;
        offset = 0;
      } else {
        ++offset;
      }
    } else {
      left = right;
      right += 1;
      offset = 0;
      period = 1;
    }
  }
  return {left, period};
}

template <typename Unit>
class TwoWaySearcher {
 public:
  explicit TwoWaySearcher(std::span<const Unit> needle) : x_(needle) {
    size_t n = needle.size();
    for (Unit u : needle) byteset_ |= uint64_t{1} << (static_cast<uint64_t>(u) & 0x3F);
    Suffix a = maximal_suffix(needle, false), b = maximal_suffix(needle, true);
    Suffix s = a.position > b.position ? a : b;
    crit_ = s.position;
    bool short_period = crit_ + s.period <= n;
    if (short_period) {
      for (size_t i = 0; i < crit_; ++i) {
        if (needle[i] != needle[s.period + i]) {
          short_period = false;
          break;
        }
      }
    }
    if (short_period) {
      period_ = s.period;
      long_period_ = false;
    } else {
      period_ = (crit_ > n - crit_ ? crit_ : n - crit_) + 1;
      long_period_ = true;
    }
  }

  // The first occurrence at or after `start`.
  std::optional<size_t> find_from(std::span<const Unit> h, size_t start) const {
    size_t n = x_.size(), m = h.size(), s = start;
    if (n == 0) {
      if (s <= m) return s;
      return std::nullopt;
    }
    if (s > m || m - s < n) return std::nullopt;
    size_t memory = 0;
    while (true) {
      if constexpr (sizeof(Unit) == 1) {
        // Every match starts with the needle's first byte: jump to its next occurrence. A
        // remembered prefix means that byte is already at s, so no jump happens then.
        if (memory == 0) {
          const void* p = std::memchr(h.data() + s, x_[0], m - n - s + 1);
          if (!p) return std::nullopt;
          s = static_cast<size_t>(static_cast<const Unit*>(p) - h.data());
        }
      }
      bool shifted = false;
      if (!((byteset_ >> (static_cast<uint64_t>(h[s + n - 1]) & 0x3F)) & 1)) {
        s += n;
        memory = 0;
        shifted = true;
      }
      if (!shifted) {
        size_t i = long_period_ ? crit_ : (crit_ > memory ? crit_ : memory);
        for (; i < n; ++i) {
          if (x_[i] != h[s + i]) {
            s += i - crit_ + 1;
            memory = 0;
            shifted = true;
            break;
          }
        }
      }
      if (!shifted) {
        size_t stop = long_period_ ? 0 : memory;
        bool matched = true;
        for (size_t i = crit_; i > stop;) {
          --i;
          if (x_[i] != h[s + i]) {
            s += period_;
            if (!long_period_) memory = n - period_;
            matched = false;
            break;
          }
        }
        if (matched) return s;
      }
      if (s > m || m - s < n) return std::nullopt;
    }
  }

  size_t critical_position() const { return crit_; }
  size_t period() const { return period_; }
  bool long_period() const { return long_period_; }

 private:
  std::span<const Unit> x_;
  size_t crit_ = 0;
  size_t period_ = 1;
  uint64_t byteset_ = 0;
  bool long_period_ = false;
};

}  // namespace vemla::string_search
