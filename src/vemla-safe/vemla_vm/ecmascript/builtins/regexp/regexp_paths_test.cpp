// The native loops of pristine RegExps against the general steps: every case of the regexp corpus
// (testdata/kallix/corpus.jsonl) runs exec, test, match, matchAll, replace (template and function),
// split (with and without a limit) and search on three RegExps of the same pattern and flags: one
// as made (the native loops), one whose own "exec" wraps the intrinsic and one of a subclass
// whose "exec" does the same (the general steps, each exec call logged). The three must give the
// same results and lastIndex values, and the two wrappers the same exec calls (those on the
// receiver itself: matchAll and split call the species constructor's copy).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vemla-safe/kallix/corpus_reader.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/script_case_test_support.h"

namespace vemla {
namespace {

constexpr const char* kPrelude = R"JS(
var log = [];
function wrapped(p, f) {
  var re = new RegExp(p, f);
  re.exec = function (s) { log.push(this.lastIndex); return RegExp.prototype.exec.call(this, s); };
  return re;
}
var Logged = class extends RegExp {
  exec(s) { log.push(this.lastIndex); return super.exec(s); }
};
function J(x) { return JSON.stringify(x); }
function shown(m) { return m && J([m.index].concat(Array.from(m), [m.groups])); }
// Every protocol on one RegExp: results and lastIndex after each.
function outcome(re, s, li) {
  var out = [];
  // matchAll and split run on a copy made by the species constructor: a subclass's copy logs its
  // calls, a plain RegExp's does not, so their calls are left out of the logs.
  function step(f, species) {
    re.lastIndex = li;
    var logged = log.length;
    try { out.push(f()); } catch (e) { out.push('E:' + e.name + ':' + e.message); }
    out.push(re.lastIndex);
    if (species) log.length = logged;
  }
  step(function () { return shown(re.exec(s)); });
  step(function () { return re.test(s); });
  step(function () { return J(s.match(re)); });
  step(function () { return re.global ? J(Array.from(s.matchAll(re), shown)) : ''; }, true);
  step(function () { return s.replace(re, '[$&|$1|$`|$\'|$<n0>]'); });
  step(function () { return s.replace(re, 'plain'); });
  step(function () { return s.replace(re, function () { return J(Array.from(arguments)); }); });
  step(function () { return J(s.split(re)) + J(s.split(re, 2)); }, true);
  step(function () { return s.search(re); });
  return J(out);
}
// "" when the three agree, else the first difference.
function compare(p, f, s, li) {
  try { new RegExp(p, f); } catch (e) { return ''; }
  var fast = outcome(new RegExp(p, f), s, li);
  log = [];
  var own = outcome(wrapped(p, f), s, li), own_log = J(log);
  log = [];
  var sub = outcome(new Logged(p, f), s, li), sub_log = J(log);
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

// A JavaScript string literal of UTF-16 units, every non-ASCII or special unit escaped.
std::string literal(const std::u16string& units) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "'";
  for (char16_t u : units) {
    if (u >= 0x20 && u < 0x7F && u != '\'' && u != '\\') {
      out += static_cast<char>(u);
      continue;
    }
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 15];
  }
  return out + "'";
}

class RegExpPaths : public testing_support::ScriptCaseTest {
 protected:
  RegExpPaths() : ScriptCaseTest(kPrelude) {}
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
      batch += "check(" + std::to_string(c.line) + ", " + literal(c.pattern) + ", '" + c.flags + "', " +
               literal(s.subject) + ", " + std::to_string(s.last_index) + ");\n";
      ++checked;
    }
    if ((i + 1) % kBatch == 0) flush();
  }
  flush();
  EXPECT_GT(checked, 10000u);
}

}  // namespace
}  // namespace vemla
