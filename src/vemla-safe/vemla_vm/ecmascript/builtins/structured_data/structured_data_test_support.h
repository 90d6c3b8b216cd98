#pragma once
// The fixture of the ArrayBuffer, DataView and JSON tests: a default realm that runs a script and
// answers its completion value (a string the script builds) or its uncaught error ("Kind: message").

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace vemla::structured_data_test {

struct Case {
  const char* source;
  const char* expected;
};

class ScriptTest : public testing_support::RealmTest {
 protected:
  std::string run(const std::string& source) {
    auto r = script::run_script(agent, gc, "function S(x) { return '' + x; }\n" + source);
    if (!r) return error_of(r);
    if (!r->is_string()) return "(not a string)";
    return text(*r);
  }
  void check(std::span<const Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(run(c.source), c.expected) << c.source;
  }
};

}  // namespace vemla::structured_data_test
