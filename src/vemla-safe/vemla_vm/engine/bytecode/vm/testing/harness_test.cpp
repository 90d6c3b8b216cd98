// The harness's global declarations: a script's top-level functions and classes get their
// global bindings before the body runs, in strict and sloppy code alike.

#include <gtest/gtest.h>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/testing/harness.h"

namespace vemla::bytecode {
namespace {

using testing::run_script;

TEST(Harness, TopLevelFunctionsAndClassesAreDeclared) {
  struct Case {
    const char* source;
    const char* answer;
  };
  const Case cases[] = {
      {"'use strict'; function f() { return 1 } f()", "1"},
      {"'use strict'; var r = f(); function f() { return 'hoisted' } r", "\"hoisted\""},
      {"function g() { return 2 } g()", "2"},
      {"class C { constructor() { this.a = 3 } } new C().a", "3"},
      {"'use strict'; class D { constructor() {} m() { return D } } new D().m() === D", "true"},
      {"typeof E; class E { constructor() {} }", 
       "Uncaught ReferenceError: Could not get value of binding 'E': binding is uninitialized."},
      {"function h() { return new.target === undefined } h()", "true"},
  };
  for (const Case& c : cases) EXPECT_EQ(run_script(c.source), c.answer) << c.source;
}

// A stop the host asks for while a long BigInt completion value's digits are made is that run's
// answer, as a stop anywhere else in the run is; a later stop leaves the whole text.
TEST(Harness, StopInTheCompletionValuesTextIsTheAnswer) {
  unsigned stopped = 0;
  for (uint64_t polls = 1; polls <= 8; ++polls) {
    testing::HarnessOptions options;
    options.interrupt_after_polls = polls;
    testing::Harness h(options);
    const std::string answer = h.run("1n << 197886n");
    if (answer.rfind("Uncaught", 0) == 0) {
      ++stopped;
    } else {
      EXPECT_EQ(answer.size(), 59571u) << polls << ": " << answer.substr(0, 80);
      EXPECT_EQ(answer.back(), 'n') << polls;
    }
  }
  EXPECT_GT(stopped, 0u);
}

}  // namespace
}  // namespace vemla::bytecode
