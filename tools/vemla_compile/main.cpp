// vemla-compile: compiles a script (or module) and prints the listing of every executable it
// makes, depth first, or the first compile error.

#include <string>

#include "common/args.h"
#include "common/input.h"
#include "common/output.h"
#include "common/source_snippet.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_source.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace {

constexpr zw_tools::OptionSpec kOptions[] = {
    {"module", "", "read FILE as a module (the default is a script)"},
    {"no-completion-values", "", "keep no statement completion values, as in function bodies"},
};

const zw_tools::ToolSpec kTool{
    "vemla-compile", "FILE",
    "Compiles a script and prints the listing of every executable, depth first.",
    kOptions, 1, 1,
    "FILE - reads standard input.\n"
    "A source that does not compile gets FILE:LINE:COLUMN: error: MESSAGE on stderr (FILE: error:\n"
    "MESSAGE when the error has no position).\n"
    "Exit status: 0 when FILE compiles, 1 when it does not or cannot be read, 2 for a usage error."};

}  // namespace

int main(int argc, char** argv) {
  auto args = zw_tools::read_args(kTool, argc, argv);
  if (!args) return args.error();
  std::string_view path = args->operands()[0];
  auto text = zw_tools::read_input(kTool.tool, path);
  if (!text) return 1;
  // The heap is declared ahead of the store and the compile result, so it is destroyed after them.
  vemla::Heap heap;
  vemla::bytecode::ExecutableStore store;
  vemla::bytecode::CompileSourceOptions options;
  options.module = args->has("module");
  // The option is a negative, so without it completion values are kept.
  options.completion_values = !args->has("no-completion-values");
  auto compiled = vemla::bytecode::compile_source(heap, store, *text, options);
  if (!compiled) {
    // Position handling is left to the failing path. An error with an offset gets one label of
    // length 0 there; without an offset labels stays empty and the message is printed with no line
    // or column.
    zw_tools::SourceMap map(*text);
    zw_tools::SnippetDiagnostic d;
    d.message = compiled.error().message;
    if (compiled.error().offset) d.labels.push_back({*compiled.error().offset, 0, "", true});
    // A path of - means standard input, which gets a readable name in the message.
    zw_tools::write_stderr(zw_tools::render_diagnostic(path == "-" ? "<stdin>" : path, map, d));
    return 1;
  }
  // Nothing reaches standard output until the whole source has compiled, so a failure leaves it
  // empty.
  zw_tools::write_stdout(vemla::bytecode::listings_depth_first(heap, store, *compiled));
  return 0;
}
