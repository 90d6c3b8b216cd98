#pragma once
// Byte-level sets and searchers of the matcher program: `ByteBitmap` (any set of byte values, the
// start hint's set of first bytes), `AsciiBitmap` (a set of ASCII values, the payload of
// `AsciiBracket`), `ByteArraySet` (two to four bytes), `SubstrFinder` (an owned needle with a
// leftmost-occurrence search) and the `ByteSearcher` interface that finders implement. All are
// plain values: no search allocates.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kallix {

// 256 bits as 16 words of 16 bits: byte b is bit (b & 15) of word (b >> 4).
class ByteBitmap {
 public:
  ByteBitmap() = default;
  // The set of exactly the listed bytes (repeats allowed; an empty list is the empty set).
  static ByteBitmap of(const std::vector<uint8_t>& bytes);

  void add(uint8_t b) { words_[b >> 4] = static_cast<uint16_t>(words_[b >> 4] | (1u << (b & 15))); }
  void add_all(const ByteBitmap& other) {
    for (size_t i = 0; i < words_.size(); ++i) words_[i] = static_cast<uint16_t>(words_[i] | other.words_[i]);
  }
  bool contains(uint8_t b) const { return (words_[b >> 4] >> (b & 15)) & 1; }
  // The number of members, 0 to 256.
  uint32_t count_bits() const;
  // The members in increasing order.
  std::vector<uint8_t> members() const;
  // "ByteBitmap[9-10 13 32]": maximal runs of members, in decimal.
  std::string debug() const;
  friend bool operator==(const ByteBitmap& a, const ByteBitmap& b) { return a.words_ == b.words_; }

 private:
  std::array<uint16_t, 16> words_{};
};

// 128 bits as 16 bytes: value c is bit (c & 7) of byte (c >> 3); nothing of 128 or above is a
// member, whatever the caller asks.
class AsciiBitmap {
 public:
  void add(uint32_t c) {
    if (c < 128) bytes_[c >> 3] = static_cast<uint8_t>(bytes_[c >> 3] | (1u << (c & 7)));
  }
  bool contains(uint32_t c) const { return c < 128 && ((bytes_[c >> 3] >> (c & 7)) & 1); }
  // "AsciiBitmap[48-57 97-122]", as `ByteBitmap::debug`.
  std::string debug() const;
  friend bool operator==(const AsciiBitmap& a, const AsciiBitmap& b) { return a.bytes_ == b.bytes_; }

 private:
  std::array<uint8_t, 16> bytes_{};
};
static_assert(sizeof(AsciiBitmap) == 16, "an ASCII bitmap is 128 bits");

// Two to four bytes; a byte is a member when it equals one of them.
struct ByteArraySet {
  std::array<uint8_t, 4> bytes{};
  uint8_t count = 0;  // 2, 3 or 4

  bool contains(uint8_t b) const {
    for (uint8_t i = 0; i < count; ++i) {
      if (bytes[i] == b) return true;
    }
    return false;
  }
  // "ByteArraySet([97, 98])".
  std::string debug() const;
};

// The operation every byte searcher offers: the first index of the haystack where a match
// begins.
class ByteSearcher {
 public:
  virtual ~ByteSearcher() = default;
  virtual std::optional<size_t> find_in(std::string_view haystack) const = 0;
};

// A needle of bytes (copied on creation) and the leftmost search for it.
class SubstrFinder final : public ByteSearcher {
 public:
  explicit SubstrFinder(std::string_view needle) : needle_(needle) {}
  // The index of the leftmost occurrence of the needle; 0 for an empty needle.
  std::optional<size_t> find(std::string_view haystack) const;
  std::optional<size_t> find_in(std::string_view haystack) const override { return find(haystack); }
  const std::string& needle() const { return needle_; }

 private:
  std::string needle_;
};

// The index of the first of s[from, n) equal to a, b or c (repeats allowed), else n; eight units a
// step.
size_t find_unit(const uint16_t* s, size_t from, size_t n, uint16_t a, uint16_t b, uint16_t c);

// The first byte of the UTF-8 form of a code point (surrogates take the three-byte form, as in
// WTF-8).
inline uint8_t utf8_lead_byte(uint32_t c) {
  if (c < 0x80) return static_cast<uint8_t>(c);
  if (c < 0x800) return static_cast<uint8_t>((c >> 6) | 0xC0);
  if (c > 0xFFFF) return static_cast<uint8_t>(((c >> 18) & 7) | 0xF0);
  return static_cast<uint8_t>((c >> 12) | 0xE0);
}

}  // namespace kallix
