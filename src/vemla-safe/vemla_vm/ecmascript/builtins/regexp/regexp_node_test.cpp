// The RegExp protocols against node 20: every case of the regexp corpus that node accepts ran
// outcome() (testdata/kallix/regexp_outcome.js) under node once, giving
// testdata/kallix/builtins.node20.jsonl (tools/gen/regexp_corpus/builtins.mjs). The engine runs the
// same script on each case and must give the same values, error names and lastIndex values,
// except for the cases the expectations files list with their reasons: the matcher's (exec
// entries of testdata/kallix/corpus.expectations) and the built-ins' own
// (testdata/kallix/builtins.expectations), whose entries must still differ.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "vemla-safe/kallix/corpus_reader.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/script_case_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_corpus_test_support.h"

namespace vemla {
namespace {

// check(c): one line of the node file; `listed` holds J([flags, pattern]) of the excepted cases
// (true: the built-ins' own entries, which must still differ somewhere). The prelude runs before
// every batch: what the batches share is kept on the global object.
constexpr const char* kPrelude = R"JS(
var listed = this.listed || new Map(), differing = this.differing || new Set(), failures = [],
    compared = this.compared || 0;
function check(c) {
  var key = J([c.f, c.p]);
  for (var i = 0; i < c.x.length; ++i) {
    var x = c.x[i], got;
    try { got = outcome(new RegExp(c.p, c.f), x.s, x.li, false); } catch (e) { got = ['threw ' + e]; }
    ++compared;
    if (J(got) === J(x.o)) continue;
    if (listed.has(key)) { differing.add(key); continue; }
    // The first step that differs (steps are value, lastIndex pairs).
    var k = 0;
    while (k < x.o.length && J(got[k]) === J(x.o[k])) ++k;
    var cut = function (v) { v = J(v); return v.length > 300 ? v.slice(0, 300) + '...' : v; };
    failures.push('outcome ' + (c.f || '-') + ' ' + J(c.p) + ' # line ' + c.l + ' on ' + J(x.s) + ' from ' + x.li +
                  ', step ' + (k >> 1) + (k & 1 ? ' lastIndex' : '') + ':\n  node ' + cut(x.o[k]) + '\n  we   ' +
                  cut(got[k]));
  }
}
function stale() {
  var out = [];
  listed.forEach(function (own, key) { if (own && !differing.has(key)) out.push(key); });
  return out.join('\n');
}
)JS";

class RegExpNode : public testing_support::ScriptCaseTest {
 protected:
  RegExpNode() : ScriptCaseTest(testing_support::regexp_outcome_script() + kPrelude) {}
};

TEST_F(RegExpNode, EveryProtocolAnswersAsNodeDoes) {
  using kallix::testing::Expectation;
  std::string error;
  std::vector<Expectation> matcher, own;
  ASSERT_TRUE(kallix::testing::read_expectations(ZW_SOURCE_DIR "/testdata/kallix/corpus.expectations", matcher, error))
      << error;
  ASSERT_TRUE(kallix::testing::read_expectations(ZW_SOURCE_DIR "/testdata/kallix/builtins.expectations", own, error))
      << error;
  // The whole run is one realm: the listed cases first, then the node file in batches.
  std::string listing;
  auto list = [&](const std::vector<Expectation>& entries, const char* kind, bool must_differ) {
    for (const Expectation& e : entries) {
      if (e.kind != kind) continue;
      listing += "listed.set(J(['" + e.flags + "', " + testing_support::js_literal(e.pattern) + "]), " +
                 (must_differ ? "true" : "false") + ");\n";
    }
  };
  list(matcher, "exec", false);
  list(own, "outcome", true);
  EXPECT_EQ(run(listing + "''"), "");

  std::ifstream in(ZW_SOURCE_DIR "/testdata/kallix/builtins.node20.jsonl");
  ASSERT_TRUE(in) << "missing testdata/kallix/builtins.node20.jsonl";
  constexpr size_t kBatch = 100;
  std::string batch, line;
  size_t cases = 0;
  auto flush = [&] {
    if (batch.empty()) return;
    EXPECT_EQ(run(batch + "failures.splice(0, 3).join('\\n')"), "");
    batch.clear();
  };
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    batch += "check(" + line + ");\n";
    if (++cases % kBatch == 0) flush();
  }
  flush();
  EXPECT_GT(cases, 5000u);
  EXPECT_EQ(run("stale()"), "") << "listed in builtins.expectations but answering as node does";
  std::printf("node differential: %zu cases, %s subjects compared\n", cases, run("String(compared)").c_str());
}

}  // namespace
}  // namespace vemla
