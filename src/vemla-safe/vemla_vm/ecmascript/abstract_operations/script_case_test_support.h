#pragma once
// Test support for built-ins driven from script: a default realm that runs each case's source
// after a prelude and answers its completion text, or its uncaught error as "Kind: message"; a
// table of cases is checked in one call. Test-only: never linked into the product.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace vemla::testing_support {

struct ScriptCase {
  const char* source;
  const char* expected;
};

class ScriptCaseTest : public RealmTest {
 protected:
  explicit ScriptCaseTest(std::string prelude = "") : prelude_(std::move(prelude)) {}

  // The completion text of prelude + source; "(not a string)" for any other completion value.
  std::string run(const std::string& source) {
    auto r = script::run_script(agent, gc, prelude_ + source);
    if (!r) return error_of(r);
    if (!r->is_string()) return "(not a string)";
    return text(*r);
  }
  void check(std::span<const ScriptCase> cases) {
    for (const ScriptCase& c : cases) EXPECT_EQ(run(c.source), c.expected) << c.source;
  }

 private:
  std::string prelude_;
};

}  // namespace vemla::testing_support
