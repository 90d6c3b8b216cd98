// jyr-parse: parses a script (or a module) and prints "OK", or its syntax tree with --dump.
// Diagnostics go to stderr in the compilers' form, with the source line and a caret under the span.

#include <string>

#include "common/args.h"
#include "common/input.h"
#include "common/output.h"
#include "jyr_parse/jyr_tool_diagnostics.h"
#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/dump.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"

namespace {

constexpr zw_tools::OptionSpec kOptions[] = {
    {"module", "", "read FILE as a module (the default is a script)"},
    {"dump", "", "print the syntax tree as S-expressions instead of OK"},
    {"max-errors", "N", "print at most N diagnostics (default 20; 0 prints every one)"},
};

const zw_tools::ToolSpec kTool{
    "jyr-parse", "FILE", "Parses a JavaScript script or module and prints OK, or its syntax tree.",
    kOptions, 1, 1,
    "FILE - reads standard input.\n"
    "Diagnostics go to stderr as FILE:LINE:COLUMN: error: MESSAGE, then the source line with a\n"
    "caret under the span, the diagnostic's labels and its help. Lines and columns start at 1; a\n"
    "column counts Unicode code points (not bytes, not UTF-16 units).\n"
    "Exit status: 0 for a clean parse, 1 with a diagnostic or an unreadable FILE, 2 for a usage "
    "error."};

}  // namespace

int main(int argc, char** argv) {
  auto args = zw_tools::read_args(kTool, argc, argv);
  if (!args) return args.error();
  auto max_errors = jyr_tool::max_errors_option(kTool, *args);
  if (!max_errors) return max_errors.error();
  const std::string_view path = args->operands()[0];
  auto text = zw_tools::read_input(kTool.tool, path);
  if (!text) return 1;

  jyr_allocator::Allocator alloc;
  const jyr_parser::ParseResult r = jyr_parser::parse(
      alloc, *text,
      args->has("module") ? jyr_span::SourceType::module() : jyr_span::SourceType::script());
  if (!r.errors.empty()) {
    jyr_tool::print_diagnostics(path, *text, r.errors, *max_errors);
    return zw_tools::finish(kTool.tool, 1);
  }
  if (args->has("dump")) {
    zw_tools::write_stdout(jyr_parser::dump_program(*r.program));
    zw_tools::write_stdout("\n");
  } else {
    zw_tools::write_stdout("OK\n");
  }
  return zw_tools::finish(kTool.tool, 0);
}
