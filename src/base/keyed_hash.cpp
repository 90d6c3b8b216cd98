/*
 * Draws random words from the system and hashes strings under such keys, eight bytes at a time.
 */
#include "base/keyed_hash.h"

#include <sys/random.h>

#include <cstring>

#include "base/fatal.h"

namespace zw {
namespace {

uint64_t mix(uint64_t a, uint64_t b) {
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(p) ^ static_cast<uint64_t>(p >> 64);
}

}  // namespace

uint64_t random_word() {
  uint64_t w = 0;
  size_t got = 0;
  auto* p = reinterpret_cast<unsigned char*>(&w);
  // getrandom may deliver fewer bytes than asked for.
  while (got < sizeof w) {
    const ssize_t n = getrandom(p + got, sizeof w - got, 0);
    ZW_ASSERT(n > 0, "the system random source answers");
    got += static_cast<size_t>(n);
  }
  return w;
}

size_t KeyedStringHash::operator()(std::string_view key) const {
  // A keyed folded-multiply hash over 8-byte words.
  constexpr uint64_t kOdd = 0x9E3779B97F4A7C15ull;
  // Mixing in the length separates keys that differ only in trailing zero bytes, which the
  // zero-padded tail cannot.
  uint64_t h = k0 ^ (key.size() * kOdd);
  size_t i = 0;
  for (; i + 8 <= key.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, key.data() + i, 8);
    h = mix(h ^ w, k1);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, key.data() + i, key.size() - i);
  h = mix(h ^ tail, k1 ^ kOdd);
  // Setting the low bit keeps the multiplier from being zero, which would turn every hash into 0.
  return static_cast<size_t>(mix(h, k0 | 1));
}

}  // namespace zw
