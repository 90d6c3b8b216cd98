#pragma once
// Running a RegExp object against a subject: RegExpInitialize and RegExpCreate, RegExpBuiltinExec
// and its boolean twin, RegExpExec with a script `exec`, AdvanceStringIndex and the test for a
// RegExp whose matching behaviour is the built-in one. Every matcher run gets the script budget
// (200,000,000 steps, a backtrack stack sized by the heap headroom, the agent's poll every 4,096
// steps); a stopped run becomes a script error and leaves lastIndex as it was.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vemla-safe/kallix/match.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp_pristine.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"

namespace vemla::regexp {

inline constexpr uint8_t kGlobal = 0x01, kIgnoreCase = 0x02, kMultiline = 0x04, kDotAll = 0x08, kUnicode = 0x10,
                         kSticky = 0x20, kHasIndices = 0x40, kUnicodeSets = 0x80;

// RegExpAlloc with the default prototype: a record that is not initialised yet.
RegExp reg_exp_alloc(Heap& heap);
// RegExpInitialize(R, pattern, flags); `flag_byte` stands for the flags when given (the
// constructor's RegExp pattern without flags).
JsResult<RegExp> reg_exp_initialize(Agent& agent, RegExp r, Value pattern, Value flags,
                                    std::optional<uint8_t> flag_byte, GcScope& gc);
// RegExpCreate(P, F).
JsResult<RegExp> reg_exp_create(Agent& agent, Value pattern, Value flags, GcScope& gc);

// One budgeted run of R's program over S from UTF-16 position `start`. A match appends its
// positions in UTF-16 units to `slots` (start, end, then a pair per group, kallix::kNoPosition for
// a group that took no part); nothing is allocated once `slots` has room.
enum class RunOutcome : uint8_t { Matched, NotMatched, Stopped };
JsResult<RunOutcome> run_matcher(Agent& agent, RegExp r, String s, uint64_t start, bool sticky,
                                 std::vector<uint32_t>& slots);

// Many runs of one RegExp's program over one subject, as the native loops of replace, match and
// split make them: the program, whether the subject is ASCII, its UTF-16 units, the budget's poll
// and the matcher's executor are found once instead of per run. Valid only while no script runs
// and nothing collects (the loops that use it allocate strings, which does neither); a short
// ASCII subject's bytes are looked up for each run, since they move when the heap's records grow
// (a longer one's live in their own buffer, which stays).
class SubjectRuns {
 public:
  // Throws the SyntaxError of a program that did not compile.
  static JsResult<SubjectRuns> prepare(Agent& agent, RegExp r, String s);
  // The same run as run_matcher(agent, r, s, start, sticky, slots).
  RunOutcome run(uint64_t start, bool sticky, std::vector<uint32_t>& slots);
  // Whether the program is one run of a single character class (never an empty match, no groups).
  bool whole_run() const { return runner_.whole_run(); }
  // For such a program: up to `most` successive non-sticky runs, the first from `start` and each
  // next from the end of the match before, appending each match's start and end to `slots`; the
  // outcome of the last run (Matched when all `most` matched).
  RunOutcome whole_runs(uint64_t start, size_t most, std::vector<uint32_t>& slots);
  // Up to `most` successive runs of a global exec loop from `start` (kallix::Runner::global_runs_*):
  // `found` matched, each appending its positions to `slots`; `next` is the lastIndex that the
  // loop's last step leaves before the next run (all matched) or before the last run made.
  RunOutcome global_runs(uint64_t start, size_t most, std::vector<uint32_t>& slots, size_t& found, uint64_t& next);
  // The subject's UTF-16 units that the runs read (nullptr for an ASCII subject).
  const uint16_t* units() const { return units_; }

 private:
  SubjectRuns(Agent& agent, RegExp r, String s, const kallix::Regex& regex);
  // Calls ascii(bytes, length, start) on an ASCII subject's bytes, else utf16(units, length,
  // start) on its UTF-16 units (a u or v start moved off a pair's trail), with the budget's
  // backtrack room set for the heap's headroom.
  template <class Ascii, class Utf16>
  kallix::ExecResult on_text(uint64_t start, Ascii ascii, Utf16 utf16);

  Agent* agent_;
  RegExp r_;
  String s_;
  kallix::Runner runner_;
  bool ascii_;
  // The bytes of an ASCII subject too long to move (nullptr: looked up per run).
  const uint8_t* stable_bytes_ = nullptr;
  bool unicode_ = false;
  const uint16_t* units_ = nullptr;
  size_t unit_count_ = 0;
  kallix::ExecBudget budget_;
};

// The script error of a stopped run: the termination error when the agent is ending the
// script, else RangeError "regular expression is too complex to match".
JsError regexp_stop_error(Agent& agent);
// The "groups" object of a match (undefined without group names): a null prototype and one
// property per name, in the order of each name's first group, whose value is that of the first
// group of the name that took part (undefined when none did). `values` holds one per group.
JsResult<Value> groups_object(Agent& agent, const std::vector<std::string>& names, std::span<const Value> values);

// RegExpBuiltinExec(R, S): the match array or null.
JsResult<Value> reg_exp_builtin_exec(Agent& agent, RegExp r, String s, GcScope& gc);
// The same for a step of the global RegExp String Iterator numbered `iterator`, R with the
// built-in exec and lastIndex in its record (no backing object), `unicode` the iterator's flag:
// the same match array or null and the same lastIndex. A step also finds the matches of the
// iterator's next steps ahead (each the run the step would make from the lastIndex the step
// before leaves, AdvanceStringIndex past an empty match); a later step takes its match from them
// while R's program, flags and lastIndex are what they were left at and nothing has collected.
// The batch doubles from one match a step to 64, so a loop left early wastes no more runs than
// it made.
JsResult<Value> reg_exp_builtin_exec_for_iterator(Agent& agent, RegExp r, String s, uint32_t iterator, bool unicode,
                                                  GcScope& gc);
// The positions of the match that the last successful reg_exp_builtin_exec found (start, end,
// then a pair per group), valid until the next RegExp run.
std::span<const uint32_t> last_builtin_match();
// The same run and lastIndex writes, answering only whether it matched.
JsResult<bool> reg_exp_builtin_test(Agent& agent, RegExp r, String s, GcScope& gc);
// The same two for a direct call (no argument list, no call frame) on a RegExp that holds
// lastIndex in its record (no backing object): the same run, lastIndex write and result. They run
// no script, never collect and never throw: none sends the call the ordinary way, which then gives
// the answer (a refused program, a stopped run, a failed allocation), R's lastIndex as it was.
std::optional<bool> builtin_test_direct(Agent& agent, RegExp r, String s);
std::optional<Value> builtin_exec_direct(Agent& agent, RegExp r, String s);
// RegExpExec(R, S): the result object or null.
JsResult<Value> reg_exp_exec(Agent& agent, Object r, String s, GcScope& gc);
// AdvanceStringIndex(S, index, unicode).
uint64_t advance_string_index(const Heap& heap, String s, uint64_t index, bool unicode);

// lastIndex of R as ToLength would give it (may run script through valueOf).
JsResult<uint64_t> read_last_index(Agent& agent, Object r, GcScope& gc);
// Set(R, "lastIndex", n, true).
JsResult<void> write_last_index(Agent& agent, Object r, Value n, GcScope& gc);
// The WTF-8 bytes of a string, copied.
inline std::string bytes_of(const Heap& heap, String s) {
  const Value v = s.value();
  return std::string(heap.string_bytes(v));
}
inline Value index_value(Heap& heap, uint64_t n) { return Number::from_usize(heap, n).value(); }

// The shared TypeError / SyntaxError texts of the family.
JsError type_error(Agent& agent, std::string_view text);

}  // namespace vemla::regexp
