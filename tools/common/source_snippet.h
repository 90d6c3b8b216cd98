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

#include "base/source_map.h"

namespace zw_tools {

using zw::LineColumn;
using zw::SourceMap;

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
  std::string severity = "error";  // the word before the message ("SyntaxError" in vemla-run)
};

// The text of one diagnostic, ending in a newline: "FILE:LINE:COLUMN: SEVERITY: MESSAGE" at the
// primary label (or the first label), the source line with carets under each label's span
// (secondary labels as "note" lines of their own), then "help: ..." when there is help. Without
// a label the first line is "FILE: SEVERITY: MESSAGE".
std::string render_diagnostic(std::string_view file, const SourceMap& map,
                              const SnippetDiagnostic& diagnostic);

}  // namespace zw_tools
