/*
 * Keeps one decoded character ready: decode() fills current and width from the bytes at start, and
 * next_slow() adds that width before decoding again. Line and column advance by the character
 * being left, so pos describes current. Moves over several characters go through next(), which
 * keeps the position right across tabs and line ends. init() comes first, since it decodes the
 * first character.
 */
#include "vellum/html5/utf8.h"

#include "base/utf8.h"

namespace vellum::html5 {

bool utf8_is_invalid_code_point(int32_t c) {
  if (c >= 0x01 && c <= 0x08) return true;
  if (c == 0x0B) return true;
  if (c >= 0x0E && c <= 0x1F) return true;
  if (c >= 0x7F && c <= 0x9F) return true;
  if (c >= 0xFDD0 && c <= 0xFDEF) return true;
  // The mask catches the last two code points of each plane: 0x1FFFE & 0xFFFF is 0xFFFE.
  if ((c & 0xFFFF) == 0xFFFE || (c & 0xFFFF) == 0xFFFF) return true;
  return false;
}

void Utf8Iterator::init(std::string_view input, uint32_t tab_width, Errors* errors) {
  input_ = input;
  // At least 1, since next_slow() divides by it.
  tab_width_ = tab_width < 1 ? 1 : tab_width;
  errors_ = errors;
  start = mark = 0;
  end = input.size();
  pos = SourcePos{1, 1, 0};
  mark_pos = SourcePos{};
  decode();
}

void Utf8Iterator::next_slow() {
  // At the end of input width is 0 and current is -1, so a further step changes nothing.
  pos.offset += static_cast<uint32_t>(width);
  if (current == '\n') {
    pos.line += 1;
    pos.column = 1;
  } else if (current == '\t') {
    // With a tab width of 8, a tab at column 1 leads to column 8, one at column 8 to 16.
    pos.column = (pos.column / tab_width_ + 1) * tab_width_;
  } else if (current != -1) {
    pos.column += 1;
  }
  start += width;
  decode();
}

void Utf8Iterator::reset() {
  start = mark;
  pos = mark_pos;
  decode();
}

bool Utf8Iterator::consume(uint64_t n) {
  if (start + n > end) return false;
  for (uint64_t i = 0; i < n; ++i) next();
  return true;
}

bool Utf8Iterator::maybe_consume_match(std::string_view prefix, bool case_sensitive) {
  if (end - start < prefix.size()) return false;
  // Raw bytes are compared before any step, so a mismatch leaves the cursor in place.
  for (size_t i = 0; i < prefix.size(); ++i) {
    uint8_t a = static_cast<uint8_t>(input_[start + i]);
    uint8_t b = static_cast<uint8_t>(prefix[i]);
    if (!case_sensitive) {
      if (a >= 'A' && a <= 'Z') a += 32;
      if (b >= 'A' && b <= 'Z') b += 32;
    }
    if (a != b) return false;
  }
  for (size_t i = 0; i < prefix.size(); ++i) next();
  return true;
}

void Utf8Iterator::decode() {
  if (start >= end) {
    current = -1;
    width = 0;
    return;
  }
  const auto* s = reinterpret_cast<const uint8_t*>(input_.data()) + start;
  uint64_t avail = end - start;
  uint8_t b0 = s[0];
  if (b0 < 0x80) {
    if (b0 == '\r') {
      if (avail > 1 && s[1] == '\n') {
        // Stepping onto the LF makes the pair one character, so the line is counted once.
        start += 1;
        pos.offset += 1;
      }
      current = '\n';
      width = 1;
      return;
    }
    current = b0;
    width = 1;
    if (b0 != 0 && utf8_is_invalid_code_point(b0)) {
      if (errors_ != nullptr && errors_->accepts())
        errors_->add(HtmlError{1, start, CodePointDetail{b0}, html_error::InvalidUtf8, pos});
      current = 0xFFFD;
    }
    return;
  }
  // A multi-byte sequence.
  const zw::Utf8Sequence seq = zw::decode_utf8(s, avail);
  if (!seq.valid()) [[unlikely]] {
    uint64_t raw = 0;
    // The error carries the bytes as read, not a code point: EF B7 90 gives 0xEFB790.
    for (uint64_t i = 0; i < seq.length; ++i) raw = (raw << 8) | s[i];
    if (errors_ != nullptr && errors_->accepts()) {
      const HtmlErrorKind kind = seq.status == zw::Utf8Status::Truncated
                                     ? html_error::EofInUtf8Sequence
                                     : html_error::InvalidUtf8;
      errors_->add(HtmlError{1, start, CodePointDetail{raw}, kind, pos});
    }
    current = 0xFFFD;
    width = seq.length;
    return;
  }
  width = seq.length;
  current = static_cast<int32_t>(seq.code_point);
  if (utf8_is_invalid_code_point(current)) {
    uint64_t raw = 0;
    for (uint64_t i = 0; i < width; ++i) raw = (raw << 8) | s[i];
    if (errors_ != nullptr && errors_->accepts())
      errors_->add(HtmlError{1, start, CodePointDetail{raw}, html_error::InvalidUtf8, pos});
    current = 0xFFFD;
  }
}

}  // namespace vellum::html5
