#pragma once
// The cursor over the parser's input: decodes UTF-8 one character at a time, turns CR and CR LF
// into LF, replaces malformed or disallowed input by U+FFFD (recording an error), and tracks the
// line, column and byte offset of the current character. It never copies the input.

#include <cstdint>
#include <string_view>

#include "vellum/html5/mod.h"

namespace vellum::html5 {

// True for code points that the input may not carry: C0 controls other than NUL, tab, LF, FF
// and CR; DEL and the C1 controls; the non-characters.
bool utf8_is_invalid_code_point(int32_t c);

class Utf8Iterator {
 public:
  uint64_t start = 0;
  uint64_t mark = 0;
  uint64_t end = 0;
  uint64_t width = 0;
  int32_t current = -1;
  SourcePos pos;
  SourcePos mark_pos;

  void init(std::string_view input, uint32_t tab_width, Errors* errors);
  void next() {
    // Fast path: a plain printable ASCII character after a plain one.
    if (current >= 0x20 && current < 0x7F && start + 1 < end) {
      uint8_t b = static_cast<uint8_t>(input_[start + 1]);
      if (b >= 0x20 && b < 0x7F) {
        pos.offset += 1;
        pos.column += 1;
        start += 1;
        current = b;
        return;
      }
    }
    next_slow();
  }
  void set_mark() {
    mark = start;
    mark_pos = pos;
  }
  void reset();
  // Moves n characters forward when start + n does not pass the end.
  bool consume(uint64_t n);
  // Moves past `prefix` (ASCII) when the input continues with it.
  bool maybe_consume_match(std::string_view prefix, bool case_sensitive);
  // The input bytes from the current character on.
  std::string_view rest() const { return input_.substr(start); }
  std::string_view input() const { return input_; }

 private:
  void decode();
  void next_slow();

  std::string_view input_;
  uint32_t tab_width_ = 8;
  Errors* errors_ = nullptr;
};

}  // namespace vellum::html5
