#include "vemla-safe/vemla_vm/hashing/hashing.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "base/fatal.h"
#include "vemla-safe/vemla_vm/hashing/text_hash_chunks.h"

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
      // A process-wide guard: the seeds come from the kernel once per process, before any widget
      // runs, and a process without them cannot hash safely for any engine.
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
  // The chunk digits: X^e in balanced base 2^16 (each digit in [-2^15, 2^15)), e = kChunk - 1 - i.
  digits_ = std::make_unique<int16_t[]>(4 * kDigitRow);
  uint64_t pe = 1;
  for (size_t e = 0; e < kChunk; ++e, pe = mul_mod(pe, x)) {
    const size_t i = kChunk - 1 - e;
    int64_t rest = static_cast<int64_t>(pe);
    for (size_t j = 0; j < 3; ++j) {
      int64_t d = rest & 0xFFFF;
      if (d >= 0x8000) d -= 0x10000;
      digits_[j * kDigitRow + i] = static_cast<int16_t>(d);
      rest = (rest - d) >> 16;
    }
    digits_[3 * kDigitRow + i] = static_cast<int16_t>(rest);  // below 2^13 + 1
  }
  chunk_powers_ = std::make_unique<uint64_t[]>(2 * (kChunk + 1));
  uint64_t* ones = chunk_powers_.get() + kChunk + 1;
  chunk_powers_[0] = 1;
  ones[0] = 0;
  for (size_t m = 1; m <= kChunk; ++m) {
    chunk_powers_[m] = mul_mod(chunk_powers_[m - 1], x);
    ones[m] = add_mod(mul_mod(ones[m - 1], x), 1);
  }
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

// acc * X^n + the hash of the last 0 < n < 8 bytes, which take the table rows of the last n
// places of a word.
inline uint64_t TextHasher::add_tail(uint64_t acc, const uint8_t* p, size_t n) const {
  const uint64_t* t = tables_.get();
  const uint8_t* q = p + n;
  uint64_t sum = 0;
  switch (n) {
    case 7: sum += t[1 * 256 + q[-7]]; [[fallthrough]];
    case 6: sum += t[2 * 256 + q[-6]]; [[fallthrough]];
    case 5: sum += t[3 * 256 + q[-5]]; [[fallthrough]];
    case 4: sum += t[4 * 256 + q[-4]]; [[fallthrough]];
    case 3: sum += t[5 * 256 + q[-3]]; [[fallthrough]];
    case 2: sum += t[6 * 256 + q[-2]]; [[fallthrough]];
    default: sum += t[7 * 256 + q[-1]];
  }
  if (acc == 0) return reduce(sum);
  return reduce(fold(static_cast<u128>(acc) * powers_[n] + sum));
}

// Under 16 bytes: at most one word and a tail, inline in hash_text; a zero accumulator (no seed,
// the usual case) skips its multiplication.
inline uint64_t TextHasher::hash_short(uint64_t seed, const uint8_t* p, size_t n) const {
  const uint64_t* t = tables_.get();
  uint64_t acc = seed;
  if (n >= 8) {
    const uint64_t word = t[0 * 256 + p[0]] + t[1 * 256 + p[1]] + t[2 * 256 + p[2]] + t[3 * 256 + p[3]] +
                          t[4 * 256 + p[4]] + t[5 * 256 + p[5]] + t[6 * 256 + p[6]] + t[7 * 256 + p[7]];
    acc = acc == 0 ? word : fold(static_cast<u128>(acc) * powers_[8] + word);
    p += 8;
    n -= 8;
  }
  if (n == 0) return reduce(acc);
  return add_tail(acc, p, n);
}

uint64_t TextHasher::hash_by_table(uint64_t seed, const uint8_t* p, size_t n) const {
  const uint64_t* t = tables_.get();
  auto block = [t](const uint8_t* b) {
    return t[0 * 256 + b[0]] + t[1 * 256 + b[1]] + t[2 * 256 + b[2]] + t[3 * 256 + b[3]] +
           t[4 * 256 + b[4]] + t[5 * 256 + b[5]] + t[6 * 256 + b[6]] + t[7 * 256 + b[7]];
  };
  uint64_t acc = seed;
  while (n >= 32) {
    u128 sum = static_cast<u128>(acc) * x32_ + static_cast<u128>(block(p)) * x24_ +
               static_cast<u128>(block(p + 8)) * x16_ + static_cast<u128>(block(p + 16)) * powers_[8] +
               block(p + 24);
    acc = fold(sum);
    p += 32;
    n -= 32;
  }
  while (n >= 8) {
    acc = fold(static_cast<u128>(acc) * powers_[8] + block(p));
    p += 8;
    n -= 8;
  }
  if (n == 0) return reduce(acc);
  return add_tail(acc, p, n);
}

uint64_t TextHasher::hash_by_chunks(uint64_t seed, const uint8_t* p, size_t n, TextHashPath path) const {
  // Chunks of kChunk bytes but the first, of n mod kChunk. A chunk of m bytes reads the digits
  // of the last m places of a full chunk, so byte i gets X^(m - 1 - i).
  // The kernels read the first group as 16 bytes.
  if (n < 16) return hash_by_table(seed, p, n);
  const uint64_t* ones = chunk_powers_.get() + kChunk + 1;
  uint64_t acc = seed;
  size_t m = n % kChunk;
  if (m == 0) m = kChunk;
  while (n != 0) {
    const int16_t* digits = digits_.get() + (kChunk - m);
    const uint64_t part = (path == TextHashPath::Avx2 ? text_hash_chunks::chunk_sum_avx2(p, m, digits)
                                                      : text_hash_chunks::chunk_sum_sse2(p, m, digits)) +
                          ones[m];
    acc = acc == 0 ? reduce(part) : reduce(fold(static_cast<u128>(acc) * chunk_powers_[m] + part));
    p += m;
    n -= m;
    m = kChunk;
  }
  return acc;
}

namespace {

// Below this length the tables beat the vector set-up and the digit sums' reduction.
constexpr size_t kChunkedFrom = 32;

TextHashPath best_long_path() {
  static const TextHashPath best = text_hash_chunks::avx2_available()   ? TextHashPath::Avx2
                                   : text_hash_chunks::sse2_available() ? TextHashPath::Sse2
                                                                        : TextHashPath::Table;
  return best;
}

}  // namespace

bool text_hash_path_available(TextHashPath path) {
  switch (path) {
    case TextHashPath::Best:
    case TextHashPath::Table: return true;
    case TextHashPath::Sse2: return text_hash_chunks::sse2_available();
    case TextHashPath::Avx2: return text_hash_chunks::avx2_available();
  }
  return false;
}

uint64_t hash_text(const TextHasher& h, uint64_t seed, std::string_view bytes) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  if (n < 16) return h.hash_short(seed, p, n);
  if (n >= kChunkedFrom) {
    const TextHashPath path = best_long_path();
    if (path != TextHashPath::Table) return h.hash_by_chunks(seed, p, n, path);
  }
  return h.hash_by_table(seed, p, n);
}

uint64_t hash_text_by(const TextHasher& h, uint64_t seed, std::string_view bytes, TextHashPath path) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  switch (path) {
    case TextHashPath::Best: return hash_text(h, seed, bytes);
    case TextHashPath::Table: return h.hash_by_table(seed, p, bytes.size());
    case TextHashPath::Sse2:
    case TextHashPath::Avx2:
      // A process-wide guard: only the tests and benchmarks name a path, and a processor
      // without it is the machine's state, not a widget's doing.
      if (!text_hash_path_available(path)) zw::fatal("text hash: path not available on this processor");
      return h.hash_by_chunks(seed, p, bytes.size(), path);
  }
  return 0;
}

}  // namespace vemla::hashing
