// kallix-dump: shows how the regular-expression engine compiles a pattern: the IR tree, the
// matcher program listing and the start hint; with --exec, the result of matching a subject.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/args.h"
#include "common/output.h"
#include "vemla-safe/kallix/compile.h"
#include "vemla-safe/kallix/describe.h"
#include "vemla-safe/kallix/parse.h"

namespace {

// Compiles a pattern, prints the account of that compilation and, if a subject is given, matches
// it and prints the outcome. The flag letters become one byte that both the account and the
// matcher are built from, so the two describe the same expression. A failed match does not change
// the exit status, which depends on the arguments and the pattern.
constexpr zw_tools::OptionSpec kOptions[] = {
    {"flags", "LETTERS", "the pattern's flags, any of d g i m s u v y"},
    {"exec", "SUBJECT", "also match SUBJECT (UTF-8) from position 0 and print the result"},
};

const zw_tools::ToolSpec kTool{
    "kallix-dump", "PATTERN",
    "Prints the IR tree before and after the optimizer, the program listing and the start hint of a regular\n"
    "expression.",
    kOptions, 1, 1,
    "A pattern that does not compile gets \"kallix-dump: error: MESSAGE\" on stderr.\n"
    "Exit status: 0 when PATTERN compiles, 1 when it does not, 2 for a usage error."};

std::vector<uint16_t> to_utf16(const std::string& s) {
  std::vector<uint32_t> cps = kallix::parse::decode_pattern(s, false);
  return std::vector<uint16_t>(cps.begin(), cps.end());
}

}  // namespace

int main(int argc, char** argv) {
  auto args = zw_tools::read_args(kTool, argc, argv);
  if (!args) return args.error();
  const std::string flags(args->value("flags").value_or(""));
  const std::string pattern(args->operands()[0]);
  // Kept apart from the subject's text, because an empty SUBJECT is a valid one to match and
  // value_or gives the same empty string when --exec is absent.
  const bool have_subject = args->has("exec");
  const std::string subject(args->value("exec").value_or(""));
  bool ok;
  uint8_t byte = kallix::Flags::byte_of_letters(flags, &ok);
  if (!ok) return zw_tools::usage_error(kTool, "unknown flags \"" + flags + "\"");
  std::string account = kallix::describe_compile(pattern, byte);
  // A failure comes back as text starting with "error: ". The prefix is left in the message, which
  // the usage notes show as part of the line.
  if (account.rfind("error: ", 0) == 0) {
    zw_tools::report(kTool.tool, account.substr(0, account.size() - 1));
    return 1;
  }
  // fputs, not printf, since the account may hold percent signs.
  std::fputs(account.c_str(), stdout);
  // describe_compile returns only text, so matching needs its own Regex from the same pattern and
  // flags.
  auto re = kallix::Regex::from_code_points(pattern, byte);
  if (have_subject) {
    auto u16 = to_utf16(subject);
    kallix::ExecResult r = re->exec_utf16(u16.data(), u16.size(), 0, byte & 0x20, kallix::ExecBudget::script_default());
    // Tested first, so that a run cut short is not printed as "no match".
    if (r.stopped()) {
      std::printf("== exec: stopped %s\n", kallix::stop_reason_name(r.stop));
    } else if (!r.matched()) {
      std::printf("== exec: no match\n");
    } else {
      std::printf("== exec: %zu..%zu", r.match->range.start, r.match->range.end);
      for (const auto& c : r.match->captures) {
        // An empty capture prints as [-] and keeps its place, so the later ones stay countable:
        // "0..3 [-] [1..2]".
        if (c) std::printf(" [%zu..%zu]", c->start, c->end);
        else std::printf(" [-]");
      }
      std::printf("\n");
    }
  }
  return zw_tools::finish(kTool.tool, 0);
}
