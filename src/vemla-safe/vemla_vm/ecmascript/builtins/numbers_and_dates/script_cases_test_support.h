#pragma once
// Test support for the Number, Math and BigInt built-ins: a default realm that runs a script and
// answers its completion text, or its uncaught error as "Kind: message". The prelude gives
// R(x), a value's text with the sign of a zero ("-0"), and L(...), the R texts joined by commas.
// Test-only: never linked into the product.

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/script_case_test_support.h"

namespace vemla::testing_support {

class ScriptCases : public ScriptCaseTest {
 protected:
  ScriptCases()
      : ScriptCaseTest(
            "function R(x) { return Object.is(x, -0) ? '-0' : '' + x; }\n"
            "function L() { var s = ''; for (var i = 0; i < arguments.length; i++) s += "
            "(i ? ',' : '') + R(arguments[i]); return s; }\n") {}
};

}  // namespace vemla::testing_support
