// html5-dump: parses HTML and prints the tree in the html5lib tree-construction format.

#include <string>

#include "common/args.h"
#include "common/input.h"
#include "common/output.h"
#include "vellum/html5/parser.h"
#include "vellum/html5/test_format.h"

using namespace vellum::html5;

namespace {

// Turns the command line into parse options, reads the input whole, parses it and writes the tree
// to stdout. The --fragment value sets both the namespace and the tag of the context element, and
// is checked before input is read. The input text is kept until the end because write_tree takes
// it along with the parse result.
constexpr zw_tools::OptionSpec kOptions[] = {
    {"fragment", "CONTEXT",
     "parse a fragment in the element CONTEXT: a tag name, or \"svg NAME\" / \"math NAME\""},
};

const zw_tools::ToolSpec kTool{
    "html5-dump", "[FILE]", "Parses HTML and prints the tree in the html5lib tree-construction format.",
    kOptions, 0, 1,
    "Without FILE, or with -, reads standard input.\n"
    "Exit status: 0 for a tree, 1 for an unreadable FILE, 2 for a usage error, 3 when the parser\n"
    "reached one of its limits (the tree so far is printed and \"# a parse limit was reached\"\n"
    "goes to stderr)."};

// The status of a parse cut short by the parser's limits.
constexpr int kLimitReached = 3;

}  // namespace

int main(int argc, char** argv) {
  auto args = zw_tools::read_args(kTool, argc, argv);
  if (!args) return args.error();
  ParseOptions opts;
  const bool fragment = args->has("fragment");
  if (fragment) {
    std::string_view ctx = *args->value("fragment");
    // The space is part of the prefix: "svg path" gives the SVG namespace and "path", while a bare
    // "svg" stays a plain tag name in the default namespace.
    if (ctx.rfind("svg ", 0) == 0) {
      opts.context_namespace = kNsSvg;
      ctx.remove_prefix(4);
    } else if (ctx.rfind("math ", 0) == 0) {
      opts.context_namespace = kNsMathml;
      ctx.remove_prefix(5);
    }
    // Reached by an empty value and also by "svg " or "math ", where nothing is left after the
    // prefix.
    if (ctx.empty()) return zw_tools::usage_error(kTool, "--fragment needs a tag name");
    opts.context_tag = html5_tagn_enum(ctx);
  }
  const std::string_view path = args->operands().empty() ? "-" : args->operands()[0];
  auto input = zw_tools::read_input(kTool.tool, path);
  if (!input) return 1;

  const ParseOutput out = html5_parse_with_options(opts, *input);
  write_tree(out, *input, fragment, [](std::string_view s) { zw_tools::write_stdout(s); });
  // The tree is written before this test, so a parse that was cut short still shows what it built.
  if (out.limit_hit) {
    zw_tools::write_stderr("# a parse limit was reached\n");
    return zw_tools::finish(kTool.tool, kLimitReached);
  }
  return zw_tools::finish(kTool.tool, 0);
}
