/*
 * Checks the keyed hashes against independent answers: the text hash against a plain byte-by-byte
 * evaluation of its polynomial, streamed SipHash against the one-shot call. Most text tests build
 * a hasher from a fixed key, so X and any failure repeat from run to run. They compare whole-text
 * hashes with the slow reference, then cut the text in two and rebuild the same value from the
 * parts, once by seeding and once through combine.
 */
#include "vemla-safe/vemla_vm/hashing/hashing.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vemla::hashing {
namespace {

// The polynomial by its definition, one byte at a time.
uint64_t slow_hash(const TextHasher& h, uint64_t seed, std::string_view s) {
  // The seed is reduced first because mul_mod expects residues below 2^61 - 1. Adding 1 to each
  // byte makes zero bytes count: from seed 0, "ab" gives 98 * X + 99.
  uint64_t acc = seed % kMersenne61;
  for (unsigned char c : s) acc = add_mod(mul_mod(acc, h.x()), c + 1);
  return acc;
}

TEST(TextHash, SmallTexts) {
  TextHasher h = TextHasher::create();
  EXPECT_EQ(hash_text(h, 0, ""), 0u);
  EXPECT_EQ(hash_text(h, 12345, ""), 12345u);
  EXPECT_EQ(hash_text(h, 0, "a"), 98u);
  // X = 0 would keep only the last byte, X = 1 would ignore byte order, and 2^61 - 2 acts as -1,
  // so its powers merely alternate in sign.
  EXPECT_GE(h.x(), 2u);
  EXPECT_LE(h.x(), kMersenne61 - 2);
}

TEST(TextHash, MatchesThePolynomialAndComposes) {
  TextHasher h = TextHasher::from_key({1, 2});
  std::string text;
  for (int i = 0; i < 100; ++i) text.push_back(static_cast<char>(i * 37 + 11));
  for (size_t n : {0, 1, 7, 8, 9, 31, 32, 33, 64, 65, 100}) {
    std::string_view t(text.data(), n);
    uint64_t whole = hash_text(h, 0, t);
    ASSERT_EQ(whole, slow_hash(h, 0, t)) << n;
    // Full reduction matters for comparing hashes: 0 and 2^61 - 1 are the same residue but unequal
    // integers.
    ASSERT_LT(whole, kMersenne61);
    for (size_t split : {0, 1, 7, 8, 31, 32, 33}) {
      // substr throws when its start lies past the end, so a one-byte text skips split 7.
      if (split > n) continue;
      uint64_t a = hash_text(h, 0, t.substr(0, split));
      uint64_t b = hash_text(h, 0, t.substr(split));
      EXPECT_EQ(hash_text(h, a, t.substr(split)), whole) << n << " split " << split;
      EXPECT_EQ(h.combine(a, b, n - split), whole) << n << " split " << split;
    }
  }
  for (uint64_t n : {0, 1, 8, 9, 63, 1000, 123456789}) {
    uint64_t slow = 1;
    if (n < 2000) {
      for (uint64_t i = 0; i < n; ++i) slow = mul_mod(slow, h.x());
      EXPECT_EQ(h.power(n), slow) << n;
    }
  }
  // Too many steps for the loop above, so the large exponent is checked by adding exponents: 1000
  // + 123456789 = 123457789.
  EXPECT_EQ(mul_mod(h.power(1000), h.power(123456789)), h.power(123457789));
}

// The per-position byte tables: every byte value at each of the eight positions of a word.
TEST(TextHash, EveryByteAtEveryPosition) {
  TextHasher h = TextHasher::from_key({3, 4});
  for (size_t at = 0; at < 8; ++at) {
    std::string word(8, 'a');
    for (int v = 0; v < 256; ++v) {
      word[at] = static_cast<char>(v);
      ASSERT_EQ(hash_text(h, 0, word), slow_hash(h, 0, word)) << "byte " << v << " at " << at;
    }
  }
}

// Every path against the definition: random texts of every length 0..300 and some long ones, with
// and without a seed, and joins of random splits through combine and through a seed.
TEST(TextHash, EveryPathMatchesTheDefinition) {
  TextHasher h = TextHasher::from_key({5, 6});
  std::mt19937_64 rng(7);
  const TextHashPath paths[] = {TextHashPath::Best, TextHashPath::Table, TextHashPath::Sse2, TextHashPath::Avx2};
  auto random_text = [&](size_t n) {
    std::string s(n, '\0');
    // Mostly ASCII, some high bytes, and runs of 0xFF (the largest digit products).
    const int kind = static_cast<int>(rng() % 3);
    for (char& c : s) c = static_cast<char>(kind == 2 ? 0xFF : kind == 1 ? rng() : rng() % 128);
    return s;
  };
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 300; ++n) lengths.push_back(n);
  // Sizes around two 256-byte chunks, and uneven tails: 4111 is 16 chunks plus 15 bytes.
  for (size_t n : {511, 512, 513, 4096, 4111, 70000}) lengths.push_back(n);
  for (size_t n : lengths) {
    const std::string t = random_text(n);
    const uint64_t seed = n % 2 == 0 ? 0 : rng() % kMersenne61;
    const uint64_t want = slow_hash(h, seed, t);
    for (TextHashPath path : paths) {
      // A processor without AVX2 leaves that path untested here.
      if (!text_hash_path_available(path)) continue;
      ASSERT_EQ(hash_text_by(h, seed, t, path), want) << "length " << n << " path " << static_cast<int>(path);
    }
    const size_t split = n == 0 ? 0 : rng() % (n + 1);
    const std::string_view a = std::string_view(t).substr(0, split), b = std::string_view(t).substr(split);
    const uint64_t ha = hash_text(h, seed, a);
    EXPECT_EQ(hash_text(h, ha, b), want) << n << " split " << split;
    // The second part is hashed from 0 because ha already carries the seed.
    EXPECT_EQ(h.combine(ha, hash_text(h, 0, b), b.size()), want) << n << " split " << split;
  }
}

TEST(HandleKeys, SequenceGivesOddDistinctPairs) {
  KeyPair a = next_handle_keys();
  KeyPair b = next_handle_keys();
  EXPECT_EQ(a.k1 & 1, 1u);
  EXPECT_EQ(b.k1 & 1, 1u);
  EXPECT_NE(a.k0, b.k0);
  EXPECT_EQ(hash_word(a, 5), folded_multiply(5 ^ a.k0, a.k1));
}

TEST(SipHash13, StreamingEqualsOneShot) {
  SipKey k{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
  std::string msg = "the quick brown fox jumps over the lazy dog";
  SipHasher13 s(k);
  // The cuts fall inside and then exactly on SipHash's 8-byte word boundary (5 + 3), leaving 35
  // bytes that end in a partial word.
  s.write(msg.data(), 5);
  s.write(msg.data() + 5, 3);
  s.write(msg.data() + 8, msg.size() - 8);
  EXPECT_EQ(s.finish(), siphash13(k, msg.data(), msg.size()));
  EXPECT_NE(siphash13(k, "a", 1), siphash13(k, "b", 1));
  EXPECT_EQ(process_random_state().k0, process_random_state().k0);
}

}  // namespace
}  // namespace vemla::hashing
