// vemla-objects: runs an operation script against the ordinary object model and prints the
// answers, the shapes and the lookup-cache entries it asks for (see script.h for the lines).

#include <charconv>
#include <string>

#include "common/args.h"
#include "common/input.h"
#include "common/output.h"
#include "kinds_view.h"
#include "script.h"

namespace {

constexpr zw_tools::OptionSpec kOptions[] = {
    {"gc-every", "N", "also collect after every N operations"},
    {"kinds", "", "run FILE as a kinds script (arrays, maps, sets, dates, errors, functions; see kinds_view.h)"},
};

const zw_tools::ToolSpec kTool{
    "vemla-objects", "FILE",
    "Runs the object operations of FILE (one per line: new, define, accessor, get, set, has, delete, keys,\n"
    "proto, seal, extensible, private, shape, cache, gc) and prints each answer as \"LINE: ANSWER\".",
    kOptions, 1, 1,
    "A line it cannot run gets \"FILE:LINE:COLUMN: error: MESSAGE\" on stderr; the others still run.\n"
    "Exit status: 0 when every line ran, 1 when one did not or FILE cannot be read, 2 for a usage error."};

}  // namespace

int main(int argc, char** argv) {
  auto args = zw_tools::read_args(kTool, argc, argv);
  if (!args) return args.error();
  // 0 means no collections beyond those the script asks for.
  unsigned gc_every = 0;
  if (auto v = args->value("gc-every")) {
    auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), gc_every);
    // from_chars reads no sign into an unsigned and stops at the first character that is not a
    // digit, so -1, 10x and an empty value are refused, as is a count too large for unsigned.
    if (ec != std::errc() || end != v->data() + v->size()) {
      return zw_tools::usage_error(kTool, "--gc-every takes a count, not \"" + std::string(*v) + "\"");
    }
  }
  std::string_view path = args->operands()[0];
  auto text = zw_tools::read_input(kTool.tool, path);
  if (!text) return 1;
  // gc_every goes to run_script alone; a kinds script collects at its own gc lines.
  vemla_objects::ScriptResult r = args->has("kinds") ? vemla_objects::run_kinds_script(path, *text)
                                                     : vemla_objects::run_script(path, *text, gc_every);
  // Answers are written even when some lines failed, and diagnostics go to a separate stream, so
  // the two can be captured apart.
  zw_tools::write_stdout(r.output);
  if (!r.diagnostics.empty()) zw_tools::write_stderr(r.diagnostics);
  // The exit status is what finish returns, given 1 when a line failed.
  return zw_tools::finish(kTool.tool, r.ok ? 0 : 1);
}
