/*
 * Splits a text into lines once, at construction, and answers line and offset queries from the
 * sorted table of line starts. One terminator rule serves both building the table and trimming a
 * line, so the two agree on where a line ends. Columns come from decoding the line up to the
 * offset.
 */
#include "base/source_map.h"

#include <algorithm>

namespace zw {
namespace {

// The length of the line terminator at `at`, or 0.
size_t terminator_at(std::string_view s, size_t at) {
  const char c = s[at];
  if (c == '\n') return 1;
  // CRLF is one terminator of two bytes, so it starts one new line and not two.
  if (c == '\r') return at + 1 < s.size() && s[at + 1] == '\n' ? 2 : 1;
  if (c == '\xE2' && at + 2 < s.size() && s[at + 1] == '\x80' &&
      (s[at + 2] == '\xA8' || s[at + 2] == '\xA9')) {
    return 3;  // U+2028 LINE SEPARATOR, U+2029 PARAGRAPH SEPARATOR
  }
  return 0;
}

}  // namespace

DecodedCodePoint decode_code_point(std::string_view s, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t b0 = byte(at);
  if (b0 < 0x80) return {b0, 1};
  size_t n;
  uint32_t cp;
  // The smallest value that needs n bytes: E0 80 AF decodes to 0x2F, below 0x800, and is refused
  // as overlong.
  uint32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return {std::nullopt, 1};
  }
  if (at + n > s.size()) return {std::nullopt, 1};
  for (size_t i = 1; i < n; ++i) {
    const uint8_t b = byte(at + i);
    if ((b & 0xC0) != 0x80) return {std::nullopt, 1};
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms and values beyond U+10FFFF are invalid.
  if (cp < min || cp > 0x10FFFF) return {std::nullopt, 1};
  return {cp, n};
}

size_t count_code_points(std::string_view line, size_t until) {
  size_t count = 0;
  for (size_t at = 0; at < line.size() && at < until; at += decode_code_point(line, at).length) ++count;
  return count;
}

SourceMap::SourceMap(std::string_view text) : text_(text) {
  starts_.push_back(0);
  for (size_t at = 0; at < text.size();) {
    const size_t t = terminator_at(text, at);
    if (t == 0) {
      ++at;
      continue;
    }
    at += t;
    // A text that ends in a terminator gets a last, empty line: "a\n" has starts 0 and 2.
    starts_.push_back(at);
  }
}

size_t SourceMap::line_start(size_t line) const {
  if (line == 0 || line > starts_.size()) return text_.size();
  return starts_[line - 1];
}

std::string_view SourceMap::line_text(size_t line) const {
  if (line == 0 || line > starts_.size()) return {};
  const size_t start = starts_[line - 1];
  size_t end = line < starts_.size() ? starts_[line] : text_.size();
  // Take the terminator off the end.
  for (size_t at = start; at < end; ++at) {
    if (terminator_at(text_, at) != 0) {
      end = at;
      break;
    }
  }
  return text_.substr(start, end - start);
}

LineColumn SourceMap::position(size_t offset) const {
  offset = std::min(offset, text_.size());
  const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
  const size_t line = static_cast<size_t>(it - starts_.begin());  // at least 1
  const size_t start = starts_[line - 1];
  const std::string_view rest = line_text(line);
  // An offset inside the terminator gets the column just after the line's last character, because
  // rest ends there.
  return {line, 1 + count_code_points(rest, offset - start)};
}

}  // namespace zw
