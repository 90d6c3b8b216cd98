/*
 * Searches bytes and 16-bit units for the places where a match may begin, and lists byte sets or
 * prints them for debugging. SubstrFinder jumps between occurrences of the needle's first byte and
 * compares the rest there, while find_unit tests eight units at a time against three values. They
 * report a miss differently: nullopt from the first, n from the second.
 */
#include "vemla-safe/kallix/byte_search.h"

#include <cstring>

namespace kallix {
namespace {

// Maximal runs of members among 0..limit-1, "first-last" or "value", separated by one space.
template <class Contains>
std::string runs_text(const char* name, unsigned limit, Contains contains) {
  std::string out = name;
  out += '[';
  bool first = true;
  for (unsigned v = 0; v < limit;) {
    if (!contains(v)) {
      ++v;
      continue;
    }
    unsigned end = v;
    while (end + 1 < limit && contains(end + 1)) ++end;
    if (!first) out += ' ';
    first = false;
    out += std::to_string(v);
    // Members 1, 2, 3 and 7 print as name[1-3 7].
    if (end != v) out += '-' + std::to_string(end);
    v = end + 1;
  }
  out += ']';
  return out;
}

}  // namespace

ByteBitmap ByteBitmap::of(const std::vector<uint8_t>& bytes) {
  ByteBitmap m;
  for (uint8_t b : bytes) m.add(b);
  return m;
}

uint32_t ByteBitmap::count_bits() const {
  uint32_t n = 0;
  for (uint16_t w : words_) n += static_cast<uint32_t>(__builtin_popcount(w));
  return n;
}

std::vector<uint8_t> ByteBitmap::members() const {
  std::vector<uint8_t> out;
  // The counter is wider than a byte: a uint8_t would wrap from 255 to 0 and never end the loop.
  for (unsigned b = 0; b < 256; ++b) {
    if (contains(static_cast<uint8_t>(b))) out.push_back(static_cast<uint8_t>(b));
  }
  return out;
}

std::string ByteBitmap::debug() const {
  return runs_text("ByteBitmap", 256, [this](unsigned v) { return contains(static_cast<uint8_t>(v)); });
}

std::string AsciiBitmap::debug() const {
  return runs_text("AsciiBitmap", 128, [this](unsigned v) { return contains(v); });
}

std::string ByteArraySet::debug() const {
  std::string out = "ByteArraySet([";
  for (uint8_t i = 0; i < count; ++i) {
    if (i) out += ", ";
    out += std::to_string(bytes[i]);
  }
  return out + "])";
}

std::optional<size_t> SubstrFinder::find(std::string_view haystack) const {
  const size_t n = needle_.size(), h = haystack.size();
  if (n == 0) return 0;
  if (h < n) return std::nullopt;
  const char* hay = haystack.data();
  const size_t last = h - n;  // the last candidate start
  size_t s = 0;
  while (s <= last) {
    // Scan for the needle's first byte among the candidate starts s..last only.
    const void* hit = std::memchr(hay + s, needle_[0], last - s + 1);
    if (!hit) return std::nullopt;
    size_t c = static_cast<size_t>(static_cast<const char*>(hit) - hay);
    // The first byte already matched, so a one-byte needle compares zero bytes here and succeeds.
    if (std::memcmp(hay + c + 1, needle_.data() + 1, n - 1) == 0) return c;
    s = c + 1;
  }
  return std::nullopt;
}

// Callers with fewer than three values repeat one. The result is n when nothing matches or from is
// already at or past n.
size_t find_unit(const uint16_t* s, size_t from, size_t n, uint16_t a, uint16_t b, uint16_t c) {
  // Eight units are compared at once; the lanes of a hit are all ones.
  using Units = uint16_t __attribute__((vector_size(16)));
  const Units va = Units{} + a, vb = Units{} + b, vc = Units{} + c;
  size_t i = from;
  for (; i + 8 <= n; i += 8) {
    Units x;
    // Copied because s + i need not be 16-byte aligned.
    std::memcpy(&x, s + i, sizeof x);
    const auto hit = (x == va) | (x == vb) | (x == vc);
    uint64_t half[2];
    std::memcpy(half, &hit, sizeof half);
    // A hit in lane 2 sets bits 32 to 47, so 32 trailing zeros / 16 gives 2; this relies on
    // little-endian lane order.
    if (half[0]) return i + static_cast<size_t>(__builtin_ctzll(half[0])) / 16;
    if (half[1]) return i + 4 + static_cast<size_t>(__builtin_ctzll(half[1])) / 16;
  }
  for (; i < n; ++i) {
    if (s[i] == a || s[i] == b || s[i] == c) return i;
  }
  return n;
}

}  // namespace kallix
