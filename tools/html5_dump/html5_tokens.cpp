// html5-tokens: prints the tokens of HTML in the html5lib tokenizer test format (a JSON array,
// consecutive characters merged).

#include <string>

#include "common/args.h"
#include "common/input.h"
#include "common/output.h"
#include "vellum/html5/test_format.h"
#include "vellum/html5/tokenizer.h"

using namespace vellum::html5;

namespace {

// Sets up the tokenizer's starting conditions from the options, reads the input and writes its
// tokens to stdout as JSON. The state and the last start tag are settled independently and passed
// together to write_tokens_json, so a test case can begin in the middle of a document. An unknown
// state name ends the run before input is read.
constexpr zw_tools::OptionSpec kOptions[] = {
    {"state", "NAME", "start the tokenizer in state NAME (default \"Data state\"; see below)"},
    {"last-start-tag", "TAG", "the last start tag seen, which makes end tags appropriate"},
};

const zw_tools::ToolSpec kTool{
    "html5-tokens", "[FILE]", "Prints the tokens of HTML in the html5lib tokenizer test format.",
    kOptions, 0, 1,
    "NAME is one of \"Data state\", \"PLAINTEXT state\", \"RCDATA state\", \"RAWTEXT state\",\n"
    "\"Script data state\" or \"CDATA section state\", as html5lib tests name them. TAG is a tag\n"
    "name such as \"textarea\": with --state \"RCDATA state\", \"</textarea>\" then ends the text.\n"
    "Without FILE, or with -, reads standard input.\n"
    "Exit status: 0 for the tokens, 1 for an unreadable FILE, 2 for a usage error."};

struct StateName {
  std::string_view name;
  uint32_t state;
};
// The names are matched exactly, case and the word "state" included: "Data state" is found, "data
// state" or "Data" is a usage error.
constexpr StateName kStates[] = {
    {"Data state", tok_state::Data},
    {"PLAINTEXT state", tok_state::Plaintext},
    {"RCDATA state", tok_state::Rcdata},
    {"RAWTEXT state", tok_state::Rawtext},
    {"Script data state", tok_state::ScriptData},
    {"CDATA section state", tok_state::CdataSection},
};

}  // namespace

int main(int argc, char** argv) {
  auto args = zw_tools::read_args(kTool, argc, argv);
  if (!args) return args.error();
  uint32_t state = tok_state::Data;
  if (const auto name = args->value("state")) {
    // Null after the loop means no name matched; Data cannot serve as that mark, because it is
    // itself a valid choice.
    const StateName* found = nullptr;
    for (const StateName& s : kStates) {
      if (s.name == *name) found = &s;
    }
    if (found == nullptr) {
      return zw_tools::usage_error(kTool, "unknown state \"" + std::string(*name) + "\"");
    }
    state = found->state;
  }
  // Without --last-start-tag the tokenizer is given tag::none, whatever state it starts in.
  TagId last = tag::none;
  if (const auto tag_name = args->value("last-start-tag")) last = html5_tagn_enum(*tag_name);
  const std::string_view path = args->operands().empty() ? "-" : args->operands()[0];
  auto input = zw_tools::read_input(kTool.tool, path);
  if (!input) return 1;

  write_tokens_json(*input, state, last, [](std::string_view s) { zw_tools::write_stdout(s); });
  // Ends the output with a line feed after the JSON that write_tokens_json has written.
  zw_tools::write_stdout("\n");
  return zw_tools::finish(kTool.tool, 0);
}
