#include "vemla-safe/vemla_vm/hashing/hashing.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "base/fatal.h"

namespace vemla::hashing {

namespace {

inline uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

using u128 = unsigned __int128;

// Folds a 128-bit value to below 2^63 (congruent modulo 2^61 - 1).
inline uint64_t fold(u128 v) {
  uint64_t lo = static_cast<uint64_t>(v) & kMersenne61;
  uint64_t mid = static_cast<uint64_t>(v >> 61) & kMersenne61;
  uint64_t hi = static_cast<uint64_t>(v >> 122);
  return lo + mid + hi;
}

inline uint64_t reduce(uint64_t a) {
  uint64_t c = (a & kMersenne61) + (a >> 61);
  return c >= kMersenne61 ? c - kMersenne61 : c;
}

void fill_random(void* out, size_t n) {
  auto* p = static_cast<uint8_t*>(out);
  while (n > 0) {
    ssize_t got = ::getrandom(p, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      zw::fatal("getrandom failed");
    }
    p += got;
    n -= static_cast<size_t>(got);
  }
}

struct ThreadRandom {
  bool seeded = false;
  SipKey key;
};
thread_local ThreadRandom t_random;

struct ThreadSequence {
  bool seeded = false;
  uint64_t next = 0;
};
thread_local ThreadSequence t_sequence;

}  // namespace

SipHasher13::SipHasher13(SipKey key)
    : v0_(key.k0 ^ 0x736f6d6570736575ull),
      v1_(key.k1 ^ 0x646f72616e646f6dull),
      v2_(key.k0 ^ 0x6c7967656e657261ull),
      v3_(key.k1 ^ 0x7465646279746573ull) {}

void SipHasher13::compress(uint64_t m) {
  v3_ ^= m;
  // One compression round.
  v0_ += v1_; v1_ = rotl(v1_, 13); v1_ ^= v0_; v0_ = rotl(v0_, 32);
  v2_ += v3_; v3_ = rotl(v3_, 16); v3_ ^= v2_;
  v0_ += v3_; v3_ = rotl(v3_, 21); v3_ ^= v0_;
  v2_ += v1_; v1_ = rotl(v1_, 17); v1_ ^= v2_; v2_ = rotl(v2_, 32);
  v0_ ^= m;
}

void SipHasher13::write(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  length_ += n;
  while (n > 0 && ntail_ != 0) {
    tail_ |= uint64_t{*p++} << (8 * ntail_);
    --n;
    if (++ntail_ == 8) {
      compress(tail_);
      tail_ = 0;
      ntail_ = 0;
    }
  }
  while (n >= 8) {
    uint64_t m;
    std::memcpy(&m, p, 8);
    compress(m);
    p += 8;
    n -= 8;
  }
  while (n > 0) {
    tail_ |= uint64_t{*p++} << (8 * ntail_++);
    --n;
  }
}

void SipHasher13::write_u32(uint32_t v) {
  uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  write(b, 4);
}

void SipHasher13::write_u64(uint64_t v) {
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = uint8_t(v >> (8 * i));
  write(b, 8);
}

uint64_t SipHasher13::finish() const {
  SipHasher13 s = *this;
  uint64_t b = (length_ << 56) | s.tail_;
  s.compress(b);
  s.v2_ ^= 0xFF;
  for (int i = 0; i < 3; ++i) {
    s.v0_ += s.v1_; s.v1_ = rotl(s.v1_, 13); s.v1_ ^= s.v0_; s.v0_ = rotl(s.v0_, 32);
    s.v2_ += s.v3_; s.v3_ = rotl(s.v3_, 16); s.v3_ ^= s.v2_;
    s.v0_ += s.v3_; s.v3_ = rotl(s.v3_, 21); s.v3_ ^= s.v0_;
    s.v2_ += s.v1_; s.v1_ = rotl(s.v1_, 17); s.v1_ ^= s.v2_; s.v2_ = rotl(s.v2_, 32);
  }
  return s.v0_ ^ s.v1_ ^ s.v2_ ^ s.v3_;
}

uint64_t siphash13(SipKey key, const void* data, size_t n) {
  SipHasher13 h(key);
  h.write(data, n);
  return h.finish();
}

SipKey fresh_random_state() {
  ThreadRandom& r = t_random;
  if (!r.seeded) {
    uint64_t words[2];
    fill_random(words, sizeof words);
    r.key = {words[0], words[1]};
    r.seeded = true;
  }
  SipKey k = r.key;
  r.key.k0 += 1;
  return k;
}

SipKey process_random_state() {
  // A function-local static: after the first call a read is one guard-byte check, where
  // std::call_once costs a library call on every Map key hash.
  static const SipKey key = fresh_random_state();
  return key;
}

KeyPair next_handle_keys() {
  ThreadSequence& s = t_sequence;
  if (!s.seeded) {
    // A fixed tag word ("vkey") separates this use of the random state from others.
    const uint8_t tag[4] = {0x79, 0x65, 0x6B, 0x76};
    s.next = siphash13(fresh_random_state(), tag, sizeof tag);
    s.seeded = true;
  }
  uint64_t a = s.next;
  s.next += 0x9e3779b97f4a7c15ull;
  KeyPair k;
  k.k0 = folded_multiply(a ^ 0x243f6a8885a308d3ull, 0x13198a2e03707345ull);
  k.k1 = folded_multiply(a ^ 0xa4093822299f31d0ull, 0x082efa98ec4e6c89ull) | 1;
  return k;
}

uint64_t mul_mod(uint64_t a, uint64_t b) { return reduce(fold(static_cast<u128>(a) * b)); }

TextHasher TextHasher::create() { return from_key(fresh_random_state()); }

TextHasher TextHasher::from_key(SipKey key) {
  uint64_t r[3];
  for (uint8_t i = 0; i < 3; ++i) {
    const uint8_t msg[5] = {0x74, 0x78, 0x65, 0x74, i};  // 0x74657874 little-endian, then i
    r[i] = siphash13(key, msg, sizeof msg);
  }
  u128 wide = (static_cast<u128>(r[0]) << 64) | r[1];
  uint64_t x = static_cast<uint64_t>(wide % (kMersenne61 - 3)) + 2;  // in [2, p - 2]
  TextHasher h;
  h.build(x, r[2]);
  return h;
}

void TextHasher::build(uint64_t x, uint64_t key) {
  powers_[0] = 1;
  for (int k = 1; k <= 8; ++k) powers_[k] = mul_mod(powers_[k - 1], x);
  x16_ = mul_mod(powers_[8], powers_[8]);
  x24_ = mul_mod(x16_, powers_[8]);
  x32_ = mul_mod(x16_, x16_);
  squares_[0] = x;
  for (int i = 1; i < 64; ++i) squares_[i] = mul_mod(squares_[i - 1], squares_[i - 1]);
  tables_ = std::make_unique<uint64_t[]>(8 * 256);
  // (v + 1) * X^(7 - k) for v = 0..255 is a running sum of X^(7 - k): one addition per entry
  // instead of a multiplication (both fully reduced, so the entries are the same).
  for (int k = 0; k < 8; ++k) {
    const uint64_t step = powers_[7 - k];
    uint64_t entry = step;
    for (uint64_t v = 0; v < 256; ++v, entry = add_mod(entry, step)) tables_[k * 256 + v] = entry;
  }
  string_table_key_ = key;
}

uint64_t TextHasher::power(uint64_t n) const {
  if (n <= 8) return powers_[n];
  uint64_t acc = 1;
  for (int i = 0; n != 0; ++i, n >>= 1) {
    if (n & 1) acc = mul_mod(acc, squares_[i]);
  }
  return acc;
}

uint64_t TextHasher::combine(uint64_t hash_a, uint64_t hash_b, uint64_t len_b) const {
  return add_mod(mul_mod(hash_a, power(len_b)), hash_b);
}

uint64_t hash_text(const TextHasher& h, uint64_t seed, std::string_view bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t n = bytes.size();
  const uint64_t* t = h.tables_.get();
  auto block = [t](const uint8_t* b) {
    return t[0 * 256 + b[0]] + t[1 * 256 + b[1]] + t[2 * 256 + b[2]] + t[3 * 256 + b[3]] +
           t[4 * 256 + b[4]] + t[5 * 256 + b[5]] + t[6 * 256 + b[6]] + t[7 * 256 + b[7]];
  };
  uint64_t acc = seed;
  while (n >= 32) {
    u128 sum = static_cast<u128>(acc) * h.x32_ + static_cast<u128>(block(p)) * h.x24_ +
               static_cast<u128>(block(p + 8)) * h.x16_ + static_cast<u128>(block(p + 16)) * h.powers_[8] +
               block(p + 24);
    acc = fold(sum);
    p += 32;
    n -= 32;
  }
  while (n >= 8) {
    acc = fold(static_cast<u128>(acc) * h.powers_[8] + block(p));
    p += 8;
    n -= 8;
  }
  if (n > 0) {
    uint64_t sum = 0;
    for (size_t j = 0; j < n; ++j) sum += t[(8 - n + j) * 256 + p[j]];
    acc = fold(static_cast<u128>(acc) * h.powers_[n] + sum);
  }
  return reduce(acc);
}

}  // namespace vemla::hashing
