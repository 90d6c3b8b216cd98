/*
 * Runs read_args on made-up command lines and compares the result, the exit status and the text on
 * both streams. The run helper builds argv, captures the output and copies everything into an
 * Outcome, which the tests then check. Tables of cases cover the usage errors and the accepted
 * mixes of options and operands.
 */
#include "common/args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zw_tools {
namespace {

constexpr OptionSpec kOptions[] = {
    {"module", "", "read the text as a module"},
    {"state", "NAME", "start in the tokenizer state NAME"},
};
const ToolSpec kTool{"demo-tool", "[FILE]", "Does one thing.", kOptions, 0, 1,
                     "Exit status: 0 on success."};

// The result of one call in owned strings, so it stays valid after the words behind argv are gone.
// On failure only ok, status, out and err are filled; on success status keeps its -1.
struct Outcome {
  bool ok = false;
  int status = -1;
  std::string out, err;
  std::vector<std::string> operands;
  bool module = false;
  std::string state;
};

// The words are taken by value because argv needs writable characters. Their data pointers hold
// since the vector is not changed after argv is built.
Outcome run(std::vector<std::string> words, const ToolSpec& tool = kTool) {
  std::vector<char*> argv;
  std::string name = "demo-tool";
  argv.push_back(name.data());
  for (auto& w : words) argv.push_back(w.data());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  auto r = read_args(tool, static_cast<int>(argv.size()), argv.data());
  Outcome o;
  // Both captures are ended before the early return below, so a failing case leaves no stream
  // captured for the next run.
  o.out = testing::internal::GetCapturedStdout();
  o.err = testing::internal::GetCapturedStderr();
  o.ok = r.ok();
  if (!r) {
    o.status = r.error();
    return o;
  }
  for (auto op : r->operands()) o.operands.emplace_back(op);
  o.module = r->has("module");
  // "-" stands for an option that was not given, which keeps it apart from the empty value of
  // "--state=".
  o.state = std::string(r->value("state").value_or("-"));
  return o;
}

TEST(ReadArgs, HelpGoesToStdoutWithStatusZero) {
  for (const char* word : {"--help", "-h"}) {
    // "--bogus" after the help word shows that reading stops there: otherwise the status would be
    // 2.
    Outcome o = run({"a.js", word, "--bogus"});
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    // Every option on one line, --help included, then the notes.
    EXPECT_EQ(o.out,
              "usage: demo-tool [OPTIONS] [FILE]\n"
              "Does one thing.\n"
              "\n"
              "options:\n"
              "  --module      read the text as a module\n"
              "  --state NAME  start in the tokenizer state NAME\n"
              "  --help        print this help and exit\n"
              "\n"
              "Exit status: 0 on success.\n");
  }
}

TEST(ReadArgs, UsageErrorsGoToStderrWithStatusTwo) {
  struct Case {
    std::vector<std::string> words;
    std::string first_line;
  };
  const Case cases[] = {
      {{"--bogus"}, "demo-tool: unknown option --bogus"},
      {{"a.js", "-x"}, "demo-tool: unknown option -x"},
      {{"--state"}, "demo-tool: --state needs a value (NAME)"},
      {{"--module=yes"}, "demo-tool: --module takes no value"},
      {{"a.js", "b.js"}, "demo-tool: unexpected operand b.js"},
      {{"--bogus=1"}, "demo-tool: unknown option --bogus"},
  };
  for (const Case& c : cases) {
    Outcome o = run(c.words);
    EXPECT_FALSE(o.ok) << c.first_line;
    EXPECT_EQ(o.status, 2) << c.first_line;
    EXPECT_EQ(o.out, "") << c.first_line;
    // Only the first line of stderr must match exactly; the usage after it is checked just for its
    // start.
    EXPECT_EQ(o.err.substr(0, o.err.find('\n')), c.first_line);
    // The leading newline in the pattern requires the usage to begin on a line of its own.
    EXPECT_NE(o.err.find("\nusage: demo-tool"), std::string::npos) << c.first_line;
  }
}

TEST(ReadArgs, MissingOperand) {
  const ToolSpec needs_file{"demo-tool", "FILE", "Does one thing.", kOptions, 1, 1, ""};
  // The flag does not count towards the one operand this spec requires.
  Outcome o = run({"--module"}, needs_file);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err.substr(0, o.err.find('\n')), "demo-tool: missing FILE");
}

TEST(ReadArgs, OptionsAndOperandsInAnyOrder) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> operands;
    bool module;
    std::string state;
  };
  const Case cases[] = {
      {{}, {}, false, "-"},
      {{"a.js", "--module"}, {"a.js"}, true, "-"},
      {{"--state", "RCDATA state", "a.js"}, {"a.js"}, false, "RCDATA state"},
      {{"--state=x", "--state=y"}, {}, false, "y"},  // the last one counts
      {{"--state="}, {}, false, ""},
      {{"-"}, {"-"}, false, "-"},                    // standard input
      {{"--", "--module"}, {"--module"}, false, "-"},
      {{"--state", "--module"}, {}, false, "--module"},  // a value may start with dashes
  };
  for (const Case& c : cases) {
    Outcome o = run(c.words);
    // Stops at a failed read, whose remaining fields would hold only defaults, and shows what was
    // printed.
    ASSERT_TRUE(o.ok) << o.err;
    EXPECT_EQ(o.operands, c.operands);
    EXPECT_EQ(o.module, c.module);
    EXPECT_EQ(o.state, c.state);
    EXPECT_EQ(o.out + o.err, "");
  }
}

}  // namespace
}  // namespace zw_tools
