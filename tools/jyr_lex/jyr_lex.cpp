// jyr-lex: prints the tokens of a script as the script lexer reads them, one per line
// ("Kind start end", byte offsets), and its diagnostics on stderr in the compilers' form.

#include <string>

#include "common/args.h"
#include "common/input.h"
#include "common/output.h"
#include "jyr_parse/jyr_tool_diagnostics.h"
#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/tokenize.h"

namespace {

constexpr zw_tools::OptionSpec kOptions[] = {
    {"module", "", "read FILE as a module (the default is a script)"},
    {"max-errors", "N", "print at most N diagnostics (default 20; 0 prints every one)"},
};

const zw_tools::ToolSpec kTool{
    "jyr-lex", "FILE", "Prints the tokens of a JavaScript file, one per line: KIND START END.",
    kOptions, 1, 1,
    "FILE - reads standard input. START and END are byte offsets.\n"
    "Diagnostics go to stderr as FILE:LINE:COLUMN: error: MESSAGE, then the source line with a\n"
    "caret under the span. Lines and columns start at 1; a column counts Unicode code points.\n"
    "Exit status: 0 without a diagnostic, 1 with one or for an unreadable FILE, 2 for a usage "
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
  const jyr_parser::TokenStream out = jyr_parser::tokenize(
      alloc, *text,
      args->has("module") ? jyr_span::SourceType::module() : jyr_span::SourceType::script());
  std::string buf;
  for (const auto& t : out.tokens) {
    buf.append(jyr_syntax::kind_name(t.kind));
    buf.push_back(' ');
    buf.append(std::to_string(t.start));
    buf.push_back(' ');
    buf.append(std::to_string(t.end));
    buf.push_back('\n');
    if (buf.size() >= (1 << 16)) {
      zw_tools::write_stdout(buf);
      buf.clear();
    }
  }
  zw_tools::write_stdout(buf);
  if (out.errors.empty()) return zw_tools::finish(kTool.tool, 0);
  jyr_tool::print_diagnostics(path, *text, out.errors, *max_errors);
  return zw_tools::finish(kTool.tool, 1);
}
