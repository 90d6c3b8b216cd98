#pragma once
// Lines and columns of a source text, for messages that point into it ("widget.js:3:9"). Lines
// end at LF, CR, CRLF, U+2028 and U+2029 (the line terminators of scripts). Lines and columns
// start at 1, and a column counts code points (an invalid UTF-8 byte counts as one).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zw {

// One decoded code point: its value (or nothing for an invalid byte) and its byte length.
// Surrogates are kept (scripts may hold them in the generalised form).
struct DecodedCodePoint {
  std::optional<uint32_t> cp;
  size_t length;
};
DecodedCodePoint decode_code_point(std::string_view s, size_t at);

// The number of code points that start in `line` before byte `until`.
size_t count_code_points(std::string_view line, size_t until);

// 1-based line and code-point column.
struct LineColumn {
  size_t line = 1;
  size_t column = 1;
  friend bool operator==(const LineColumn&, const LineColumn&) = default;
};

// The line index of one text, built once; positions are found by binary search.
class SourceMap {
 public:
  // `text` must outlive the map.
  explicit SourceMap(std::string_view text);

  // The line and column of a byte offset; an offset past the end is taken as the end.
  LineColumn position(size_t offset) const;
  // The text of a 1-based line without its terminator.
  std::string_view line_text(size_t line) const;
  // The byte offset where a 1-based line starts.
  size_t line_start(size_t line) const;
  size_t line_count() const { return starts_.size(); }
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
  std::vector<size_t> starts_;  // byte offset of every line start; starts_[0] == 0
};

}  // namespace zw
