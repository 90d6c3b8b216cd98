// jyr-lex: prints the tokens of a script as the script lexer reads them, one per line
// ("Kind start end", byte offsets), and its diagnostics on stderr in the compilers' form.

#include <string>

#include "common/output.h"
#include "jyr_parse/jyr_tool_diagnostics.h"
#include "vemla-safe/jyr/jyr_allocator/allocator.h"
#include "vemla-safe/jyr/jyr_parser/tokenize.h"

namespace {

constexpr zw_tools::OptionSpec kOptions[] = {jyr_tool::kModuleOption, jyr_tool::kMaxErrorsOption};

const zw_tools::ToolSpec kTool{
    "jyr-lex", "FILE",
    "Prints the tokens of a JavaScript file, one per line: KIND START END (byte offsets).",
    kOptions, 1, 1, jyr_tool::kNotes};

}  // namespace

int main(int argc, char** argv) {
  auto in = jyr_tool::read_script_input(kTool, argc, argv);
  if (!in) return in.error();
  jyr_allocator::Allocator alloc;
  // Tokens are printed as they are read; the reader keeps nothing of them.
  jyr_parser::TokenReader reader(alloc, in->text, in->source_type, nullptr, jyr_parser::Retention::Forget);
  std::string buf;
  for (bool more = true; more;) {
    const jyr_parser::Token t = reader.next();
    more = t.kind != jyr_syntax::Kind::Eof;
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
  const jyr_diagnostics::ErrorList& errors = reader.lexer().errors();
  if (errors.empty()) return zw_tools::finish(kTool.tool, 0);
  jyr_tool::print_diagnostics(in->path, in->text, errors, in->max_errors);
  return zw_tools::finish(kTool.tool, 1);
}
