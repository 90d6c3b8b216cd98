// vemla-ops: evaluates one abstract operation on values written in the golden notation of the
// operation matrix (see ops_eval.h), or, with --matrix, every line of a matrix file, printing the
// engine's results in the file's own form so the two can be compared line by line.

#include <string>

#include "common/args.h"
#include "common/input.h"
#include "common/output.h"
#include "ops_eval.h"

namespace {

constexpr zw_tools::OptionSpec kOptions[] = {
    {"matrix", "FILE", "evaluate every \"OP X [Y] -> RESULT\" line of FILE and print it with the engine's result"},
};

const zw_tools::ToolSpec kTool{
    "vemla-ops", "[OP VALUE [VALUE]]",
    "Evaluates an abstract operation (ToNumber, ToString, ToBoolean, ToPrimitive:HINT, ToPropertyKey, ToInt32,\n"
    "ToUint32, ToUint8Clamp, ToBigInt, ==, ===, <, >, <=, >=, +, SameValue, SameValueZero) on values written as\n"
    "undefined null true false num:N str:\"JSON\" big:N sym:NAME obj:NAME and prints the result.",
    kOptions, 0, 3,
    "Objects: valueOf1 toStringAbc toStringNum toPrimHint toPrim42 toPrimObj toPrimNotFn valueOfThrows\n"
    "valueOfObj valueOfBig valueOfSym nullProto (null prototype, own methods). A thrown error prints as\n"
    "throws:KIND. Exit status: 0 when every operation ran, 1 for a line or value it cannot evaluate or an\n"
    "unreadable FILE, 2 for a usage error."};

}  // namespace

int main(int argc, char** argv) {
  auto args = zw_tools::read_args(kTool, argc, argv);
  if (!args) return args.error();
  // One evaluator serves the whole run, so the heap and realm are built once; evaluate drops the
  // values of the previous line itself, which is why no reset is needed between lines.
  vemla_ops::Evaluator evaluator;
  if (auto path = args->value("matrix")) {
    if (!args->operands().empty()) return zw_tools::usage_error(kTool, "--matrix takes no operation operands");
    auto text = zw_tools::read_input(kTool.tool, *path);
    if (!text) return 1;
    std::string out;
    bool ok = true;
    size_t line_number = 0;
    std::string_view rest = *text;
    while (!rest.empty()) {
      size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      // Blank lines are counted before they are skipped, so a diagnostic names the line an editor
      // would show.
      ++line_number;
      if (line.empty()) continue;
      // The recorded result is cut off and never compared here: ToNumber str:"12" -> num:12 is
      // evaluated as ToNumber str:"12". A line without an arrow is taken whole, because substr
      // accepts npos as its length.
      std::string_view lhs = line.substr(0, line.find(" -> "));
      auto r = evaluator.evaluate(lhs);
      if (!r) {
        // A line that cannot be evaluated costs the run its zero status but does not stop it, and
        // it leaves no line in the output. An operation that throws is not such a case: its
        // throws:KIND text arrives as an ordinary result.
        zw_tools::write_stderr(std::string(*path) + ":" + std::to_string(line_number) + ":1: error: " + r.error() + "\n");
        ok = false;
        continue;
      }
      out += std::string(lhs) + " -> " + *r + "\n";
    }
    zw_tools::write_stdout(out);
    return zw_tools::finish(kTool.tool, ok ? 0 : 1);
  }
  if (args->operands().size() < 2) return zw_tools::usage_error(kTool, "an operation and one or two values, or --matrix FILE");
  std::string line;
  // The operands are joined back into one line because evaluate does its own splitting; the
  // trailing space is harmless there, and a str: value containing spaces stays whole through its
  // quotes.
  for (std::string_view op : args->operands()) line += std::string(op) + " ";
  auto r = evaluator.evaluate(line);
  if (!r) {
    zw_tools::write_stderr("vemla-ops: " + r.error() + "\n");
    return zw_tools::finish(kTool.tool, 1);
  }
  zw_tools::write_stdout(*r + "\n");
  return zw_tools::finish(kTool.tool, 0);
}
