// jyr-check: parses a script (or a module), runs the semantic analysis and prints "OK", or the
// analysis tables with --scopes. Diagnostics of the parse and of the analysis go to stderr in the
// compilers' form.

#include <string>

#include "common/output.h"
#include "jyr_parse/jyr_tool_diagnostics.h"
#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/parser.h"
#include "vemla-safe/jyr/jyr_semantic/builder.h"
#include "vemla-safe/jyr/jyr_semantic/dump.h"

namespace {

constexpr zw_tools::OptionSpec kOptions[] = {
    jyr_tool::kModuleOption,
    {"scopes", "", "print the scope, symbol and reference tables instead of OK"},
    jyr_tool::kMaxErrorsOption,
};

const zw_tools::ToolSpec kTool{
    "jyr-check", "FILE",
    "Parses a script or module, analyses its scopes, symbols and references, and prints OK.",
    kOptions, 1, 1, jyr_tool::kNotes};

}  // namespace

int main(int argc, char** argv) {
  auto in = jyr_tool::read_script_input(kTool, argc, argv);
  if (!in) return in.error();
  jyr_allocator::Allocator alloc;
  const jyr_parser::ParseResult parsed = jyr_parser::parse(alloc, in->text, in->source_type);
  if (!parsed.errors.empty()) {
    jyr_tool::print_diagnostics(in->path, in->text, parsed.errors, in->max_errors);
    return zw_tools::finish(kTool.tool, 1);
  }
  const jyr_semantic::Stats counted = jyr_semantic::Stats::count(*parsed.program);
  jyr_semantic::SemanticBuilder builder;
  builder.check_syntax_error = true;
  jyr_semantic::SemanticBuildResult result = std::move(builder).build(*parsed.program);
  if (!result.errors.empty()) {
    jyr_tool::print_diagnostics(in->path, in->text, result.errors, in->max_errors);
    return zw_tools::finish(kTool.tool, 1);
  }
  if (in->args.has("scopes")) {
    zw_tools::write_stdout(jyr_semantic::dump_semantic(result.semantic, counted));
  } else {
    zw_tools::write_stdout("OK\n");
  }
  return zw_tools::finish(kTool.tool, 0);
}
