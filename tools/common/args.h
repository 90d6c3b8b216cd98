#pragma once
// The command-line reader every developer tool shares, so all of them follow one convention:
//
//   --help (or -h)           the usage on stdout, status 0
//   an unknown option        "TOOL: unknown option --x", then the usage on stderr, status 2
//   an option without value  "TOOL: --x needs a value", then the usage on stderr, status 2
//   too few or many operands the same, status 2
//
// Options may stand before, between or after the operands; "--name VALUE" and "--name=VALUE"
// both work; "--" ends the options and "-" is an operand (standard input, where a tool reads it).
//
//   constexpr zw_tools::OptionSpec kOptions[] = {
//       {"module", "", "read the text as a module"},
//       {"timeout", "SECONDS", "give up after SECONDS"}};
//   const zw_tools::ToolSpec kTool{"jyr-lex", "FILE", "Prints the tokens of a script.", kOptions, 1, 1};
//   auto args = zw_tools::read_args(kTool, argc, argv);
//   if (!args) return args.error();   // 0 after --help, 2 after a usage error

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace zw_tools {

// One option: its long name without the dashes, the name of its value (empty for a flag) and a
// one-line description.
struct OptionSpec {
  std::string_view name;
  std::string_view value_name;
  std::string_view help;
};

// What a tool takes and says about itself in its usage text.
struct ToolSpec {
  std::string_view tool;       // the program name used in every message
  std::string_view operands;   // the operands as the synopsis shows them, e.g. "[FILE]"
  std::string_view summary;    // one sentence: what the tool does
  std::span<const OptionSpec> options;
  size_t min_operands = 0;
  size_t max_operands = 0;
  std::string_view notes;      // lines after the options (operands, output, exit statuses)
};

// A command line that was read: the options given, in order, and the operands.
class Args {
 public:
  // True when the flag or option was given at least once.
  bool has(std::string_view name) const;
  // The value of the option's last occurrence.
  std::optional<std::string_view> value(std::string_view name) const;
  const std::vector<std::string_view>& operands() const { return operands_; }

 private:
  friend zw::Result<Args, int> read_args(const ToolSpec&, int, char**);
  struct Given {
    std::string_view name;
    std::string_view value;
  };
  std::vector<Given> given_;
  std::vector<std::string_view> operands_;
};

// The usage text: the synopsis, the summary, every option on one line, then the notes.
std::string usage_text(const ToolSpec& tool);

// Reads argv. On --help prints the usage on stdout; on a usage error prints the error and the
// usage on stderr. The error side is the status the tool then ends with (0 or 2).
zw::Result<Args, int> read_args(const ToolSpec& tool, int argc, char** argv);

// Prints "TOOL: MESSAGE" and the usage on stderr for a usage error the tool finds itself (a value
// it does not take); returns 2, the status to end with.
int usage_error(const ToolSpec& tool, std::string_view message);

}  // namespace zw_tools
