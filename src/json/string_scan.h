#pragma once
// Eight bytes at a time through the plain stretches of JSON strings: the bytes a quoted string
// stops at are the control bytes (below 0x20), the quote and the backslash; the engine's
// strings also stop at 0xED, the lead byte of an encoded surrogate (which may need joining or an
// escape). Readers use these to skip plain bytes and handle stop bytes one by one.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zwidget_json {

static_assert(std::endian::native == std::endian::little, "byte lanes are read little-endian");

// A mask with the high bit of each byte of `w` (little-endian lanes) that is a stop byte set; a
// lane above a true stop byte may be set as well (a borrow), so the lowest set lane is always the
// first stop byte.
inline uint64_t stop_lanes(uint64_t w, bool with_surrogate_lead) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  auto zero_lanes = [](uint64_t x) { return (x - kOnes) & ~x & kHigh; };
  uint64_t m = ((w - kOnes * 0x20) & ~w & kHigh) | zero_lanes(w ^ (kOnes * '"')) | zero_lanes(w ^ (kOnes * '\\'));
  if (with_surrogate_lead) m |= zero_lanes(w ^ (kOnes * 0xED));
  return m;
}

// The index of the first stop byte in [p, p + n), or n when there is none.
inline size_t first_stop(const char* p, size_t n, bool with_surrogate_lead) {
  size_t i = 0;
  for (; n - i >= 8; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (const uint64_t m = stop_lanes(w, with_surrogate_lead)) return i + static_cast<size_t>(std::countr_zero(m)) / 8;
  }
  for (; i < n; ++i) {
    const auto b = static_cast<uint8_t>(p[i]);
    if (b < 0x20 || b == '"' || b == '\\' || (with_surrogate_lead && b == 0xED)) return i;
  }
  return n;
}

}  // namespace zwidget_json
