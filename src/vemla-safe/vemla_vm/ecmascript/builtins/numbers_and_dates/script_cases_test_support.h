#pragma once
// Test support for the Number, Math and BigInt built-ins: a default realm that runs a script and
// answers its completion text, or its uncaught error as "Kind: message". The prelude gives
// R(x), a value's text with the sign of a zero ("-0"), and L(...), the R texts joined by commas.
// Test-only: never linked into the product.

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace vemla::testing_support {

struct ScriptCase {
  const char* source;
  const char* expected;
};

class ScriptCases : public RealmTest {
 protected:
  std::string run(const std::string& source) {
    auto r = script::run_script(agent, gc,
                                "function R(x) { return Object.is(x, -0) ? '-0' : '' + x; }\n"
                                "function L() { var s = ''; for (var i = 0; i < arguments.length; i++) s += "
                                "(i ? ',' : '') + R(arguments[i]); return s; }\n" +
                                    source);
    if (!r) return error_of(r);
    if (!r->is_string()) return "(not a string)";
    return text(*r);
  }
  void check(std::span<const ScriptCase> cases) {
    for (const ScriptCase& c : cases) EXPECT_EQ(run(c.source), c.expected) << c.source;
  }
};

}  // namespace vemla::testing_support
