// The native loops of pristine RegExps against the general steps: every case of the regexp corpus
// (testdata/kallix/corpus.jsonl) runs every protocol (testdata/kallix/regexp_outcome.js) on three
// RegExps of the same pattern and flags: one as made (the native loops), one whose own "exec"
// wraps the intrinsic and one of a subclass whose "exec" does the same (the general steps, each exec call logged). The three must give the
// same results and lastIndex values, and the two wrappers the same exec calls (those on the
// receiver itself: matchAll and split call the species constructor's copy).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vemla-safe/kallix/corpus_reader.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/script_case_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_corpus_test_support.h"

namespace vemla {
namespace {

// The three RegExps of a case (outcome() is testdata/kallix/regexp_outcome.js).
constexpr const char* kPrelude = R"JS(
function wrapped(p, f) {
  var re = new RegExp(p, f);
  re.exec = function (s) { log.push(this.lastIndex); return RegExp.prototype.exec.call(this, s); };
  return re;
}
var Logged = class extends RegExp {
  exec(s) { log.push(this.lastIndex); return super.exec(s); }
};
// "" when the three agree, else the first difference.
function compare(p, f, s, li) {
  try { new RegExp(p, f); } catch (e) { return ''; }
  var fast = J(outcome(new RegExp(p, f), s, li, true));
  log = [];
  var own = J(outcome(wrapped(p, f), s, li, true)), own_log = J(log);
  log = [];
  var sub = J(outcome(new Logged(p, f), s, li, true)), sub_log = J(log);
  if (fast !== own) return 'pristine ' + fast + '\n  own exec ' + own;
  if (own !== sub) return 'own exec ' + own + '\n  subclass ' + sub;
  if (own_log !== sub_log) return 'own exec calls ' + own_log + '\n  subclass calls ' + sub_log;
  return '';
}
var failures = [];
function check(line, p, f, s, li) {
  var d = compare(p, f, s, li);
  if (d) failures.push('line ' + line + ' /' + p + '/' + f + ' on ' + J(s) + ':\n  ' + d);
}
)JS";

class RegExpPaths : public testing_support::ScriptCaseTest {
 protected:
  RegExpPaths() : ScriptCaseTest(testing_support::regexp_outcome_script() + kPrelude) {}
};

TEST_F(RegExpPaths, NativeLoopsAgreeWithTheGeneralSteps) {
  std::vector<kallix::testing::CorpusCase> cases;
  std::string error;
  ASSERT_TRUE(kallix::testing::read_corpus(ZW_SOURCE_DIR "/testdata/kallix/corpus.jsonl", cases, error)) << error;
  // One script per batch of cases keeps each run small.
  constexpr size_t kBatch = 200;
  size_t checked = 0;
  std::string batch;
  auto flush = [&] {
    if (batch.empty()) return;
    EXPECT_EQ(run(batch + "failures.splice(0, 3).join('\\n')"), "");
    batch.clear();
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    if (!c.ok) continue;
    for (const auto& s : c.subjects) {
      batch += "check(" + std::to_string(c.line) + ", " + testing_support::js_literal(c.pattern) + ", '" + c.flags + "', " +
               testing_support::js_literal(s.subject) + ", " + std::to_string(s.last_index) + ");\n";
      ++checked;
    }
    if ((i + 1) % kBatch == 0) flush();
  }
  flush();
  EXPECT_GT(checked, 10000u);
}

}  // namespace
}  // namespace vemla
