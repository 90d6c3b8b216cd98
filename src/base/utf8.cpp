/*
 * Finds the first ill-formed sequence of a text and builds repaired strings with U+FFFD in place
 * of bad bytes. The repair functions validate first and return early when nothing is wrong;
 * otherwise the valid prefix is copied in one piece and decoding resumes at the first bad
 * sequence.
 */
#include "base/utf8.h"

#include <cstring>

namespace zw {
namespace {

constexpr char kReplacementBytes[] = "\xEF\xBF\xBD";

const uint8_t* bytes_of(std::string_view text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

// Appends text[from..) to `out`, replacing each ill-formed sequence by one U+FFFD and skipping
// the whole maximal subpart (per_byte false) or only its first byte (per_byte true).
void append_replacing(std::string& out, std::string_view text, size_t from, bool per_byte) {
  const uint8_t* s = bytes_of(text);
  const size_t n = text.size();
  size_t i = from;
  while (i < n) {
    const Utf8Sequence seq = decode_utf8(s + i, n - i);
    if (seq.valid()) {
      out.append(text.data() + i, seq.length);
      i += seq.length;
    } else {
      out.append(kReplacementBytes, 3);
      // A text ending in E2 82 gets one U+FFFD by subpart but two per byte, since the 82 is then
      // decoded alone as a bad lead byte.
      i += per_byte ? 1 : seq.length;
    }
  }
}

std::string replace_after(std::string_view text, size_t first, bool per_byte) {
  std::string out;
  out.reserve(text.size() + 16);
  out.append(text.data(), first);
  append_replacing(out, text, first, per_byte);
  return out;
}

}  // namespace

size_t utf8_valid_up_to(std::string_view text) {
  const uint8_t* s = bytes_of(text);
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // Eight ASCII bytes at a time.
    if (n - i >= 8) {
      uint64_t w;
      // memcpy allows any alignment, and the mask tests every byte's top bit, so byte order does
      // not matter.
      std::memcpy(&w, s + i, 8);
      if ((w & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    const Utf8Sequence seq = decode_utf8(s + i, n - i);
    if (!seq.valid()) return i;
    i += seq.length;
  }
  return n;
}

std::string replace_ill_formed_utf8(std::string_view text) {
  const size_t first = utf8_valid_up_to(text);
  if (first == text.size()) return std::string(text);
  return replace_after(text, first, false);
}

std::string make_valid_utf8(std::string text) {
  const size_t first = utf8_valid_up_to(text);
  // Returning the by-value parameter moves it, so this path makes no copy.
  if (first == text.size()) return text;
  return replace_after(text, first, false);
}

std::string replace_ill_formed_utf8_bytes(std::string_view text) {
  const size_t first = utf8_valid_up_to(text);
  if (first == text.size()) return std::string(text);
  return replace_after(text, first, true);
}

}  // namespace zw
