// The global functions called from script through the whole pipeline: the completion value of
// testdata/vemla/global_functions_script.js is compared with node 20's, recorded once beside it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"

namespace vemla {
namespace {

using testing_support::RealmTest;

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "missing " << path;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class GlobalFunctionsScript : public RealmTest {};

TEST_F(GlobalFunctionsScript, PrintsWhatNodePrints) {
  const std::string source = read(ZW_SOURCE_DIR "/testdata/vemla/global_functions_script.js");
  const std::string expected = read(ZW_SOURCE_DIR "/testdata/vemla/global_functions_script.expected");
  auto r = script::run_script(agent, gc, source);
  ASSERT_TRUE(r) << error_of(r);
  ASSERT_TRUE(r->is_string());
  EXPECT_EQ(text(*r), expected);
}

}  // namespace
}  // namespace vemla
