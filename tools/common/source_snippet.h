#pragma once
// Compiler-style diagnostics over a source text, for the developer tools:
//
//   widget.js:3:9: error: Unexpected token
//       3 | let x = ;
//         |         ^ label text
//   help: Try inserting a semicolon here
//
// Lines end at LF, CR, CRLF, U+2028 and U+2029 (the line terminators of scripts). Lines and
// columns start at 1, and a column counts code points (an invalid UTF-8 byte counts as one).
// A long line is shown as a window around the span, and bytes a terminal should not receive
// (invalid UTF-8, control characters other than tab) are shown as U+FFFD.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zw_tools {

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

// A span of the text with an optional label. The primary label is where the diagnostic points.
struct SnippetLabel {
  size_t offset = 0;
  size_t length = 0;
  std::string text;
  bool primary = false;
};

struct SnippetDiagnostic {
  std::string message;
  std::vector<SnippetLabel> labels;  // may be empty: the diagnostic then has no position
  std::optional<std::string> help;
};

// The text of one diagnostic, ending in a newline: "FILE:LINE:COLUMN: error: MESSAGE" at the
// primary label (or the first label), the source line with carets under each label's span
// (secondary labels as "note" lines of their own), then "help: ..." when there is help. Without
// a label the first line is "FILE: error: MESSAGE".
std::string render_diagnostic(std::string_view file, const SourceMap& map,
                              const SnippetDiagnostic& diagnostic);

}  // namespace zw_tools
