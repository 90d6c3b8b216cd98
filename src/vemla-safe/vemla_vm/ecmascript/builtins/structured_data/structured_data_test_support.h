#pragma once
// The fixture of the ArrayBuffer, DataView and JSON tests: a default realm that runs a script and
// answers its completion value (a string the script builds) or its uncaught error ("Kind: message").

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/script_case_test_support.h"

namespace vemla::structured_data_test {

using Case = testing_support::ScriptCase;

class ScriptTest : public testing_support::ScriptCaseTest {
 protected:
  ScriptTest() : ScriptCaseTest("function S(x) { return '' + x; }\n") {}
};

}  // namespace vemla::structured_data_test
