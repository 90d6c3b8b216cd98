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
  // The native stack budget starts here, as a host's entry starts it.
  std::string run(const std::string& source) {
    agent.stack.set_base(zw::StackBudget::current());
    auto r = script::run_script(agent, gc, prelude_ + source);
    if (!r) return error_of(r);
    if (!r->is_string()) return "(not a string)";
    return text(*r);
  }
  void check(std::span<const ScriptCase> cases) {
    for (const ScriptCase& c : cases) EXPECT_EQ(run(c.source), c.expected) << c.source;
  }

  // As run and check, with the source inside a try whose catch answers a thrown value as
  // "Name: message" (or "thrown VALUE" for one without a name), as the engine's own errors are.
  std::string run_caught(const std::string& source) {
    return run("try {\n" + source + "\n} catch (e) { e && e.name ? e.name + ': ' + e.message : 'thrown ' + e; }");
  }
  void check_caught(std::span<const ScriptCase> cases) {
    for (const ScriptCase& c : cases) EXPECT_EQ(run_caught(c.source), c.expected) << c.source;
  }

  // Defines the global gc(), which runs a full collection.
  void define_gc() {
    put(realm::global_object(heap, realm), "gc",
        function("gc", [this](Agent&, Value, std::span<const Value>, GcScope& scope) -> JsResult<Value> {
          collect(scope);
          return Value::undefined();
        }).value());
  }

 private:
  std::string prelude_;
};

}  // namespace vemla::testing_support
