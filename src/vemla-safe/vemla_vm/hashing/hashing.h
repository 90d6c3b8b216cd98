#pragma once
// The engine's keyed hashes. Every key comes from the system random source, so script input
// cannot choose colliding keys.
//  - hash_text: the composable text hash of heap strings, a polynomial modulo 2^61 - 1 at a
//    per-heap random point X. hash(a ++ b) = hash(a) * X^|b| + hash(b), so joined, appended and
//    prepended strings get their hash from the parts' hashes.
//  - next_handle_keys / hash_word: per-table key pairs for folded-multiply hashes of handle words.
//  - process_random_state / SipHasher13: the process-wide SipHash-1-3 keys for script values.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace vemla::hashing {

inline constexpr uint64_t kMersenne61 = (uint64_t{1} << 61) - 1;

struct SipKey {
  uint64_t k0 = 0;
  uint64_t k1 = 0;
};

// SipHash-1-3 over a stream of bytes.
class SipHasher13 {
 public:
  explicit SipHasher13(SipKey key);
  void write(const void* data, size_t n);
  void write_u8(uint8_t v) { write(&v, 1); }
  void write_u32(uint32_t v);  // little-endian
  void write_u64(uint64_t v);  // little-endian
  uint64_t finish() const;

 private:
  void compress(uint64_t m);
  uint64_t v0_, v1_, v2_, v3_;
  uint64_t tail_ = 0;
  size_t ntail_ = 0;
  uint64_t length_ = 0;
};

uint64_t siphash13(SipKey key, const void* data, size_t n);

// A fresh SipHash key pair from the calling thread's random state: 16 bytes drawn once per
// thread with getrandom(), the first word advanced by one for every pair handed out.
SipKey fresh_random_state();
// The process-wide key pair, drawn on first use and never changed.
SipKey process_random_state();

// Folded-multiply key pair of one table (k1 odd).
struct KeyPair {
  uint64_t k0 = 0;
  uint64_t k1 = 1;
};
inline uint64_t folded_multiply(uint64_t a, uint64_t b) {
  unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(p) ^ static_cast<uint64_t>(p >> 64);
}
// The next key pair of the calling thread's sequence.
KeyPair next_handle_keys();
inline uint64_t hash_word(KeyPair keys, uint64_t w) { return folded_multiply(w ^ keys.k0, keys.k1); }

// The text-hash state of one heap: precomputed powers of X and per-byte-position tables.
class TextHasher {
 public:
  // Draws X and the string-table key from the thread's random state.
  static TextHasher create();
  // Derives X and the key from a given SipHash key (deterministic; for tests).
  static TextHasher from_key(SipKey key);

  // X^n mod p.
  uint64_t power(uint64_t n) const;
  // hash(a ++ b) from hash(a), hash(b) and |b|.
  uint64_t combine(uint64_t hash_a, uint64_t hash_b, uint64_t len_b) const;
  uint64_t x() const { return squares_[0]; }
  uint64_t string_table_key() const { return string_table_key_; }

 private:
  friend uint64_t hash_text(const TextHasher&, uint64_t, std::string_view);
  void build(uint64_t x, uint64_t key);

  std::unique_ptr<uint64_t[]> tables_;  // 8 x 256: entry [k][v] = (v + 1) * X^(7 - k)
  uint64_t powers_[9] = {};
  uint64_t x16_ = 0, x24_ = 0, x32_ = 0;
  uint64_t squares_[64] = {};
  uint64_t string_table_key_ = 0;
};

// seed * X^n + sum (b_i + 1) X^(n - 1 - i) mod 2^61 - 1. Continuing from a previous hash gives
// the hash of the concatenation.
uint64_t hash_text(const TextHasher& hasher, uint64_t seed, std::string_view bytes);

// Key of the heap's string interning table: SplitMix64 finaliser of (text hash ^ table key).
inline uint64_t string_table_hash(uint64_t text_hash, uint64_t key) {
  uint64_t z = text_hash ^ key;
  z ^= z >> 30;
  z *= 0xbf58476d1ce4e5b9ull;
  z ^= z >> 27;
  z *= 0x94d049bb133111ebull;
  z ^= z >> 31;
  return z;
}

// Multiplication modulo 2^61 - 1 of fully reduced residues.
uint64_t mul_mod(uint64_t a, uint64_t b);
inline uint64_t add_mod(uint64_t a, uint64_t b) {
  uint64_t c = a + b;
  return c >= kMersenne61 ? c - kMersenne61 : c;
}

}  // namespace vemla::hashing
