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

// The ways hash_text can evaluate its polynomial; all give the same value. Best picks the fastest
// one the processor has; the others exist so tests can hold each path against the definition.
enum class TextHashPath : uint8_t { Best, Table, Sse2, Avx2 };
bool text_hash_path_available(TextHashPath path);

// The text-hash state of one heap: precomputed powers of X, per-byte-position tables for short
// texts, and for long ones the powers X^(kChunk - 1 - i) of the positions of a chunk split into
// four signed 16-bit digits, so a vector multiply-add of zero-extended bytes by digits sums
// sixteen products per instruction; a chunk's four digit sums give its part of the hash.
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

  // Bytes per chunk of the vector paths. A chunk is at most 16 groups of 16 bytes, so a digit's
  // lanes together stay below 2^31: 8 lanes x 16 groups x 2 x 255 x 32768.
  static constexpr size_t kChunk = 256;
  // Digits per row of the digit table: a chunk's last group may read 16 places past its end.
  static constexpr size_t kDigitRow = kChunk + 16;

 private:
  friend uint64_t hash_text(const TextHasher&, uint64_t, std::string_view);
  friend uint64_t hash_text_by(const TextHasher&, uint64_t, std::string_view, TextHashPath);
  void build(uint64_t x, uint64_t key);
  uint64_t add_tail(uint64_t acc, const uint8_t* p, size_t n) const;
  uint64_t hash_short(uint64_t seed, const uint8_t* p, size_t n) const;
  uint64_t hash_by_table(uint64_t seed, const uint8_t* p, size_t n) const;
  uint64_t hash_by_chunks(uint64_t seed, const uint8_t* p, size_t n, TextHashPath path) const;

  std::unique_ptr<uint64_t[]> tables_;  // 8 x 256: entry [k][v] = (v + 1) * X^(7 - k)
  uint64_t powers_[9] = {};
  uint64_t x16_ = 0, x24_ = 0, x32_ = 0;
  uint64_t squares_[64] = {};
  uint64_t string_table_key_ = 0;
  // [j][i] = digit j of X^(kChunk - 1 - i) for i < kChunk, 0 after.
  std::unique_ptr<int16_t[]> digits_;
  // For m = 0..kChunk: [m] = X^m and [kChunk + 1 + m] = X^0 + ... + X^(m - 1), the part of a
  // chunk's hash that the +1 of every byte adds.
  std::unique_ptr<uint64_t[]> chunk_powers_;
};

// seed * X^n + sum (b_i + 1) X^(n - 1 - i) mod 2^61 - 1. Continuing from a previous hash gives
// the hash of the concatenation.
uint64_t hash_text(const TextHasher& hasher, uint64_t seed, std::string_view bytes);
// The same value by a given path (one that is available; Best is hash_text).
uint64_t hash_text_by(const TextHasher& hasher, uint64_t seed, std::string_view bytes, TextHashPath path);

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

// Multiplication modulo 2^61 - 1 of fully reduced residues (inline: the joins of strings use it
// once per append).
inline uint64_t mul_mod(uint64_t a, uint64_t b) {
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  // Fold below 2^63, then reduce fully.
  const uint64_t folded = (static_cast<uint64_t>(p) & kMersenne61) + (static_cast<uint64_t>(p >> 61) & kMersenne61) +
                          static_cast<uint64_t>(p >> 122);
  const uint64_t c = (folded & kMersenne61) + (folded >> 61);
  return c >= kMersenne61 ? c - kMersenne61 : c;
}
inline uint64_t add_mod(uint64_t a, uint64_t b) {
  uint64_t c = a + b;
  return c >= kMersenne61 ? c - kMersenne61 : c;
}

}  // namespace vemla::hashing
