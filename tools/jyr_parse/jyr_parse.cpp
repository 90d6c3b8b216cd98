// jyr-parse: parses a script (or a module) and prints "OK", or its syntax tree with --dump.
// Diagnostics go to stderr in the compilers' form, with the source line and a caret under the span.

#include <string>

#include "common/output.h"
#include "jyr_parse/jyr_tool_diagnostics.h"
#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_dump/dump.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"

namespace {

constexpr zw_tools::OptionSpec kOptions[] = {
    jyr_tool::kModuleOption,
    {"dump", "", "print the syntax tree as S-expressions (with each regular-expression pattern) instead of OK"},
    jyr_tool::kMaxErrorsOption,
};

const zw_tools::ToolSpec kTool{
    "jyr-parse", "FILE", "Parses a JavaScript script or module and prints OK, or its syntax tree.",
    kOptions, 1, 1, jyr_tool::kNotes};

}  // namespace

int main(int argc, char** argv) {
  auto in = jyr_tool::read_script_input(kTool, argc, argv);
  if (!in) return in.error();
  jyr_allocator::Allocator alloc;
  // The dump shows each regular-expression literal's pattern tree, so the parse keeps them.
  jyr_parser::ParseOptions options;
  options.parse_regular_expression = in->args.has("dump");
  const jyr_parser::ParseResult r = jyr_parser::parse(alloc, in->text, in->source_type, options);
  if (!r.errors.empty()) {
    jyr_tool::print_diagnostics(in->path, in->text, r.errors, in->max_errors);
    return zw_tools::finish(kTool.tool, 1);
  }
  if (in->args.has("dump")) {
    zw_tools::write_stdout(jyr_dump::dump_program(*r.program));
    zw_tools::write_stdout("\n");
  } else {
    zw_tools::write_stdout("OK\n");
  }
  return zw_tools::finish(kTool.tool, 0);
}
