#pragma once
// The backward two-way search of lastIndexOf: the forward two-way algorithm (Crochemore and
// Perrin) run over the reversed needle and the reversed window, without copying either. Linear
// in the window and the needle, constant space; over WTF-8 bytes or UTF-16 code units.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/types/string_search.h"

namespace vemla::string_search {

// The start of the last occurrence of `needle` that lies wholly inside `window`.
template <typename Unit>
std::optional<size_t> last_index(std::span<const Unit> window, std::span<const Unit> needle) {
  const size_t n = needle.size(), m = window.size();
  if (n == 0) return m;
  if (n > m) return std::nullopt;
  // Reversed views: rx(i) is needle[n - 1 - i], rh(i) is window[m - 1 - i].
  auto rx = [&](size_t i) { return needle[n - 1 - i]; };
  auto rh = [&](size_t i) { return window[m - 1 - i]; };
  // 1. The mask of the needle's units (by their low 6 bits).
  uint64_t mask = 0;
  for (Unit u : needle) mask |= uint64_t{1} << (static_cast<uint64_t>(u) & 0x3F);
  // 2. The critical factorisation of the reversed needle: the larger of the two maximal suffixes.
  const Suffix a = maximal_suffix(needle, false, true), b = maximal_suffix(needle, true, true);
  const Suffix s = a.position > b.position ? a : b;
  const size_t crit = s.position;
  // 3. Periodic when the part before the critical point repeats one period later.
  bool periodic = crit + s.period <= n;
  for (size_t i = 0; periodic && i < crit; ++i) periodic = rx(i) == rx(s.period + i);
  const size_t period = periodic ? s.period : (crit > n - crit ? crit : n - crit) + 1;
  // 4. The forward search over the reversed window.
  size_t pos = 0, memory = 0;
  while (pos + n <= m) {
    // A candidate whose last reversed unit is not in the needle is skipped whole.
    if (!((mask >> (static_cast<uint64_t>(rh(pos + n - 1)) & 0x3F)) & 1)) {
      pos += n;
      memory = 0;
      continue;
    }
    // The right part, from the critical point on.
    size_t i = periodic && memory > crit ? memory : crit;
    while (i < n && rx(i) == rh(pos + i)) ++i;
    if (i < n) {
      pos += i - crit + 1;
      memory = 0;
      continue;
    }
    // The left part, back from the critical point (a periodic needle skips what it remembers).
    size_t j = crit;
    const size_t stop = periodic ? memory : 0;
    while (j > stop && rx(j - 1) == rh(pos + j - 1)) --j;
    if (j <= stop) return m - pos - n;
    pos += period;
    memory = periodic ? n - period : 0;
  }
  return std::nullopt;
}

}  // namespace vemla::string_search
