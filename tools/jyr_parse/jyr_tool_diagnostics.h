#pragma once
// What the two script tools (jyr-lex and jyr-parse) share: their common options, the reading of
// their command line and input, and the parser's diagnostics printed in the compilers' form (see
// common/source_snippet.h).

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"
#include "common/args.h"
#include "vemla-safe/jyr/jyr_diagnostics/diagnostic.h"
#include "vemla-safe/jyr/jyr_span/span.h"

namespace jyr_tool {

inline constexpr zw_tools::OptionSpec kModuleOption{
    "module", "", "read FILE as a module (the default is a script)"};
inline constexpr zw_tools::OptionSpec kMaxErrorsOption{
    "max-errors", "N", "print at most N diagnostics (default 20; 0 prints every one)"};

// The script tools' usage notes: their input, their diagnostics and their exit statuses.
inline constexpr std::string_view kNotes =
    "FILE - reads standard input.\n"
    "Diagnostics go to stderr as FILE:LINE:COLUMN: error: MESSAGE, then the source line with a\n"
    "caret under the span, the diagnostic's other labels and its help. Lines and columns start\n"
    "at 1; a column counts Unicode code points (not bytes, not UTF-16 units).\n"
    "Exit status: 0 without a diagnostic, 1 with one or for an unreadable FILE, 2 for a usage\n"
    "error.";

// A script tool's command line and input, read.
struct ScriptInput {
  zw_tools::Args args;
  std::string_view path;  // "-" is standard input
  std::string text;
  jyr_span::SourceType source_type = jyr_span::SourceType::script();
  size_t max_errors = 20;  // 0: every diagnostic
};

// Reads the command line (one FILE operand, --module, --max-errors) and the file. The error side
// is the status the tool ends with after the reader has said why (0, 1 or 2).
zw::Result<ScriptInput, int> read_script_input(const zw_tools::ToolSpec& tool, int argc,
                                               char** argv);

// Prints up to `max_errors` diagnostics (0: all) on stderr, then how many were left out; each
// says `severity` before its message.
void print_diagnostics(std::string_view file, std::string_view text,
                       const jyr_diagnostics::ErrorList& errors, size_t max_errors,
                       std::string_view severity = "error");

}  // namespace jyr_tool
