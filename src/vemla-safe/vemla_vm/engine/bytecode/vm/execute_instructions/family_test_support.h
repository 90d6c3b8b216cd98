#pragma once
// Table tests of the instruction families through the harness: each case is a script and the
// completion it must answer (or "Uncaught <Kind>: <message>"), run with every tier on and again
// with the inline tiers, caches and sites off. Test-only.

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

namespace vemla::bytecode::family_test {

struct Case {
  const char* source;
  const char* answer;
};

inline void check(const Case* begin, const Case* end) {
  testing::HarnessOptions off;
  off.tiers = VmTiers{false, false, false};
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(testing::run_script(c->source), c->answer) << c->source;
    EXPECT_EQ(testing::run_script(c->source, off), c->answer) << "tiers off: " << c->source;
  }
}
#define FAMILY_TABLE(cases) ::vemla::bytecode::family_test::check(std::begin(cases), std::end(cases))

// As check, and once more with the inline calls off too: the generic calls must agree.
inline void check_all_tiers(const Case* begin, const Case* end) {
  check(begin, end);
  testing::HarnessOptions no_inline_calls;
  no_inline_calls.tiers = VmTiers{false, false, false, false};
  for (const Case* c = begin; c != end; ++c)
    EXPECT_EQ(testing::run_script(c->source, no_inline_calls), c->answer) << "inline calls off: " << c->source;
}
#define ALL_TIERS_TABLE(cases) ::vemla::bytecode::family_test::check_all_tiers(std::begin(cases), std::end(cases))

// A case as a function body: the helpers, the declarations, then the value returned (class
// declarations are bindings of the function's scope).
// Arrays are built and read without Array.prototype: push, join and keys (own and inherited
// enumerable keys) are script helpers.
#define HELPERS                                                                                        \
  "function push(a) { for (var i = 1; i < arguments.length; i++) a[a.length] = arguments[i]; return a.length; } " \
  "function join(a, sep) { if (sep === undefined) sep = ','; var s = ''; "                            \
  "for (var i = 0; i < a.length; i++) s += (i ? sep : '') + a[i]; return s; } "                      \
  "function keys(o) { var a = []; for (var k in o) push(a, k); return join(a); } "
#define IN_FUNCTION(decls, expr) "(function () { " HELPERS decls " return " expr "; })()"

// Runs `program` whole (its completion must be `answer`), then again once per poll that run made,
// in a fresh harness asked to stop at that poll: each run ends with the termination error, and
// once the host lets go, `after_stop` (when given) answers `after_answer` and the same agent runs
// the program whole again.
inline void expect_every_poll_stops(const char* program, const std::string& answer, const char* after_stop = nullptr,
                                    const std::string& after_answer = "") {
  testing::Harness plain;
  ASSERT_EQ(plain.run(program), answer);
  const uint64_t polls = plain.polls();
  ASSERT_GT(polls, 2u);
  for (uint64_t stop = 1; stop <= polls; ++stop) {
    testing::HarnessOptions options;
    options.interrupt_after_polls = stop;
    testing::Harness h(options);
    EXPECT_EQ(h.run(program), "Uncaught Error: Script terminated: interrupted") << "stop at poll " << stop;
    h.cancel_interrupt();
    if (after_stop) {
      EXPECT_EQ(h.run(after_stop), after_answer) << "stop at poll " << stop;
    }
    EXPECT_EQ(h.run(program), answer) << "after a stop at poll " << stop;
  }
}

}  // namespace vemla::bytecode::family_test
