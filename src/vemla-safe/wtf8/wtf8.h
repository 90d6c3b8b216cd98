#pragma once
// WTF-8 text: UTF-8 widened so that a lone surrogate (U+D800..U+DFFF) can be written in its
// 3-byte form, and narrowed so that a lead surrogate followed by a trail surrogate is always
// written as the one supplementary code point they stand for. Every script string is kept in
// this form. `Wtf8Str` is a borrowed view, `Wtf8Buf` an owned growable buffer; both promise
// well-formed WTF-8 as long as text enters only through the operations here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemla {

// A code point that may be a lone surrogate: 0..0x10FFFF.
using CodePoint = uint32_t;

namespace wtf8 {

constexpr bool is_lead_surrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool is_trail_surrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
constexpr bool is_surrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDFFF; }
constexpr bool is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Byte length of the code point's WTF-8 form.
constexpr size_t encoded_len(CodePoint c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Writes the 1 to 4 bytes of `c` (a surrogate in its 3-byte form) to `out`; returns the count.
size_t encode(CodePoint c, uint8_t* out);

// Decodes the code point starting at `p` (well-formed WTF-8 assumed, at least one byte) and
// stores its byte length in `len`.
CodePoint decode(const uint8_t* p, size_t* len);

// True when the text ends with a lead surrogate / begins with a trail surrogate.
bool ends_with_lead_surrogate(std::string_view s);
bool starts_with_trail_surrogate(std::string_view s);

// The supplementary code point of a surrogate pair.
constexpr CodePoint join_surrogates(uint32_t lead, uint32_t trail) {
  return 0x10000 + ((lead - 0xD800) << 10) + (trail - 0xDC00);
}

// Length of the longest valid UTF-8 prefix of `s` (surrogates are invalid in UTF-8), and the
// length of the invalid sequence that follows it (0 when the input ends inside a sequence).
struct Utf8Check {
  size_t valid_up_to;
  size_t error_len;  // 0: the input ends inside an incomplete sequence (or no error)
  bool ok;
};
Utf8Check check_utf8(std::string_view s);
inline bool is_utf8(std::string_view s) { return check_utf8(s).ok; }

// Number of UTF-16 code units of well-formed WTF-8.
size_t utf16_count(std::string_view s);

}  // namespace wtf8

class Wtf8Str {
 public:
  constexpr Wtf8Str() = default;
  // The bytes must be well-formed WTF-8.
  constexpr explicit Wtf8Str(std::string_view bytes) : bytes_(bytes) {}

  std::string_view bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }

  // Whether a byte index lies on a code point boundary.
  bool is_boundary(size_t i) const {
    return i == 0 || i == bytes_.size() ||
           (i < bytes_.size() && !wtf8::is_continuation(static_cast<uint8_t>(bytes_[i])));
  }
  // Sub-view by byte range; both ends must be code point boundaries (otherwise the process
  // ends: the engine derives byte positions only from its index maps).
  Wtf8Str slice(size_t begin, size_t end) const;
  Wtf8Str slice_from(size_t begin) const { return slice(begin, bytes_.size()); }
  [[noreturn]] static void slice_error_fail(Wtf8Str s, size_t begin, size_t end);

  // UTF-8 text with each lone surrogate replaced by U+FFFD. Borrows when already UTF-8:
  // `owned` is filled only when a copy was needed.
  std::string_view to_string_lossy(std::string& owned) const;
  std::string to_string_lossy() const;

  // The language's string order: by UTF-16 code units. Answers -1, 0 or 1.
  static int cmp_utf16(Wtf8Str a, Wtf8Str b);

  // A double-quoted diagnostic form; lone surrogates appear as \u{XXXX}.
  std::string debug_text() const;

  friend bool operator==(Wtf8Str a, Wtf8Str b) { return a.bytes_ == b.bytes_; }

 private:
  std::string_view bytes_;
};

class Wtf8Buf {
 public:
  Wtf8Buf() = default;
  static Wtf8Buf with_capacity(size_t n) { Wtf8Buf b; b.bytes_.reserve(n); return b; }
  // UTF-8 text is WTF-8: adopts the text as it is (must be valid UTF-8).
  static Wtf8Buf from_utf8(std::string s) { Wtf8Buf b; b.bytes_ = std::move(s); return b; }
  // Decodes arbitrary bytes: encoded surrogates stay code points (pairs are joined), invalid
  // sequences become U+FFFD.
  static Wtf8Buf from_bytes_lossy(std::string_view bytes);
  // From 16-bit units: pairs become supplementary code points, lone surrogates remain.
  static Wtf8Buf from_ill_formed_utf16(const uint16_t* units, size_t n);

  // Appends the code point's bytes without looking at the buffer's end.
  void push_code_point_unpaired(CodePoint c);
  // Appends, joining a lead surrogate at the end of the buffer with a trail surrogate.
  void push_code_point(CodePoint c);
  // Appends well-formed WTF-8, joining a surrogate pair at the seam. Only a text that begins
  // with a trail surrogate (0xED then 0xB0..0xBF) can join: others are copied as they are.
  void push_wtf8(Wtf8Str t) {
    const std::string_view s = t.bytes();
    if (s.empty() || static_cast<uint8_t>(s[0]) != 0xED) {
      bytes_.append(s.data(), s.size());
      return;
    }
    push_wtf8_at_seam(s);
  }
  void push_wtf8(std::string_view t) { push_wtf8(Wtf8Str(t)); }

  // Appends again the `n` bytes that begin at `from` (inside the buffer): the copy of a run the
  // buffer already holds, for a run that joins no surrogate pair at its seams.
  void push_own(size_t from, size_t n) { bytes_.append(bytes_, from, n); }

  Wtf8Str as_str() const { return Wtf8Str(bytes_); }
  std::string_view bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }
  size_t capacity() const { return bytes_.capacity(); }
  void reserve(size_t n) { bytes_.reserve(n); }

  // The UTF-8 text when there is no surrogate; otherwise nullopt and the buffer is untouched.
  std::optional<std::string> into_string();
  // The UTF-8 text, each lone surrogate replaced in place by U+FFFD (same length).
  std::string into_string_lossy();
  // The raw storage, for adopting into a string record.
  std::string into_bytes() { return std::move(bytes_); }

 private:
  void push_wtf8_at_seam(std::string_view s);
  std::string bytes_;
};

}  // namespace vemla
