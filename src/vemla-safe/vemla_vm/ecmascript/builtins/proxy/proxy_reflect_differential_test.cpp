// Random proxy programs (logging handlers with legal and invariant-breaking answers over varied
// targets) and ~300 function forms run through the whole script pipeline; each program's log must
// equal node 20's, recorded once by testdata/vemla/gen_proxy_reflect.js, except for the programs
// its deviations file lists with their reasons. A listed program that matches fails too, so the
// list only shrinks.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace vemla {
namespace {

using testing_support::RealmTest;

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "missing " << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "<number>\t<text>" lines keyed by number; the deviations file's lines are "<number> # <reason>".
std::map<size_t, std::string> numbered(const std::vector<std::string>& lines, const std::string& separator) {
  std::map<size_t, std::string> out;
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == '#') continue;
    size_t at = line.find(separator);
    if (at == std::string::npos) continue;
    out[std::stoul(line.substr(0, at))] = line.substr(at + separator.size());
  }
  return out;
}

class RecordedPrograms : public RealmTest {
 protected:
  // Runs every program of `name` (testdata/vemla/<name>_programs.js) and compares its value with
  // <name>.expected, leaving out <name>_deviations.txt's programs, which must still differ.
  void replay(const std::string& name) {
    const std::string dir = ZW_SOURCE_DIR "/testdata/vemla/";
    std::vector<std::string> programs = lines_of(dir + name + "_programs.js");
    ASSERT_FALSE(programs.empty());
    const std::string prelude_tag = "// prelude\t";
    ASSERT_EQ(programs[0].rfind(prelude_tag, 0), 0u) << "the programs file starts with its prelude";
    const std::string prelude = programs[0].substr(prelude_tag.size());
    const std::map<size_t, std::string> expected = numbered(lines_of(dir + name + ".expected"), "\t");
    const std::map<size_t, std::string> deviations = numbered(lines_of(dir + name + "_deviations.txt"), " # ");
    ASSERT_EQ(expected.size(), programs.size() - 1);
    size_t matched = 0;
    for (size_t n = 1; n < programs.size(); ++n) {
      const std::string source = "(function(){" + prelude + programs[n] + "}).call(this)";
      auto r = script::run_script(agent, gc, source);
      std::string answer;
      if (!r) {
        answer = "uncaught " + std::string(error_kind_name(r.error().kind));
      } else if (r->is_string()) {
        answer = text(*r);
        for (size_t at = 0; (at = answer.find('\n', at)) != std::string::npos;) answer.replace(at, 1, "\\n");
      } else {
        answer = "no string";
      }
      const bool same = answer == expected.at(n);
      auto listed = deviations.find(n);
      if (listed == deviations.end()) {
        EXPECT_TRUE(same) << name << " program " << n << "\n  ran: " << programs[n] << "\n  vemla: " << answer
                          << "\n  node:  " << expected.at(n);
      } else {
        EXPECT_FALSE(same) << name << " program " << n << " is listed (" << listed->second << ") but matches";
      }
      matched += same;
    }
    std::cout << name << ": " << matched << " of " << programs.size() - 1 << " programs match node 20, "
              << deviations.size() << " listed deviations\n";
  }
};

TEST_F(RecordedPrograms, ProxyAndReflectProgramsLogWhatNodeLogs) { replay("proxy_reflect"); }

TEST_F(RecordedPrograms, FunctionFormsAnswerThisLengthNameAndSourceAsNodeDoes) { replay("function_forms"); }

}  // namespace
}  // namespace vemla
