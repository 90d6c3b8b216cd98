#pragma once
// Native loops for pristine RegExps (is_pristine_regexp): when neither the RegExp nor anything it
// inherits can run script, the exec loop of Symbol.replace and the position loop of Symbol.split
// run here over match positions instead of result arrays, with no property lookups and nothing
// rooted between matches. They give the results, lastIndex values and errors of the general
// steps: the general steps stay the reference, and these loops must agree with them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_exec.h"

namespace vemla::regexp {

// One RegExpBuiltinExec on a RegExp that holds lastIndex in its record (no backing object): the
// same run and the same lastIndex writes, without an array. Runs no script and never collects.
// A match appends its positions to `slots` (run_matcher's layout); the answer is whether it matched.
// `runs` are R's runs over S.
JsResult<bool> record_exec(Agent& agent, SubjectRuns& runs, RegExp r, String s, std::vector<uint32_t>& slots);

// The matches of RegExp.prototype[Symbol.replace]'s exec loop, as positions: one exec, or with
// `global` every exec until none, an empty match advancing lastIndex (AdvanceStringIndex).
// lastIndex ends as the general loop leaves it; a stopped run throws with lastIndex at the start
// of the stopped attempt.
struct MatchSpans {
  static constexpr uint32_t kMissed = UINT32_MAX;
  size_t groups = 0;  // capture groups per match
  // Per match: start, end, then (start, end) per group, kMissed for a group that did not take part.
  std::vector<uint32_t> spans;
  std::shared_ptr<const kallix::Regex> program;  // the matches' program, for its group names

  const std::vector<std::string>& names() const { return program->group_names(); }
  size_t stride() const { return 2 + 2 * groups; }
  size_t count() const { return spans.size() / stride(); }
  const uint32_t* at(size_t i) const { return spans.data() + i * stride(); }
};
JsResult<MatchSpans> collect_matches(Agent& agent, RegExp r, String s, bool global, bool full_unicode);

// Steps 6-7 of RegExp.prototype[Symbol.match] for a global pristine RegExp: lastIndex set to 0,
// then the text of every match of the exec loop in a new array, or null when there is none.
// lastIndex ends, and a stopped run throws, as collect_matches leaves them.
JsResult<Value> global_match_texts(Agent& agent, RegExp r, String s, bool full_unicode);

// Steps 13-16 of RegExp.prototype[Symbol.replace] over collected matches with a replacer
// function, called once per match in order (it may run any script).
JsResult<Value> replace_matches(Agent& agent, String s, const MatchSpans& matches, Value replacer, GcScope& gc);

// RegExp.prototype[Symbol.replace] with a replacement text: no script can run between matches, so
// each match of the exec loop is substituted as it is found, without a list of them all. The
// results, lastIndex values and errors are the general steps' (an error of the result text is
// held until the loop has ended, where those steps would meet it).
JsResult<Value> replace_streamed(Agent& agent, RegExp r, String s, bool global, bool full_unicode,
                                 const std::string& replacement_template, GcScope& gc);

// Steps 17-22 of RegExp.prototype[Symbol.split] for a splitter that script never saw: the leftmost
// match from q is the first sticky success at or after q, so one forward run per piece replaces a
// sticky exec per position. `s` is not empty and `lim` is not 0.
JsResult<Value> split_matches(Agent& agent, RegExp splitter, String s, uint64_t lim, bool unicode);

}  // namespace vemla::regexp
