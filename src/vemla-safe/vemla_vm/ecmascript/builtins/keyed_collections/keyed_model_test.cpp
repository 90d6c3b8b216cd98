// The Map and Set model check (keyed_model.h) over a million random operations, with iterators
// left open across deletes, clears and full collections that move keys and close up the entry
// vectors.
#include <gtest/gtest.h>

#include <random>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/realm_test_support.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/keyed_model.h"

namespace vemla {
namespace {

using testing_support::RealmTest;

class KeyedModel : public RealmTest {};

TEST_F(KeyedModel, MillionRandomOperationsAgreeWithTheModel) {
  keyed_model::Driver driver(agent, gc, realm);
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 1000000; ++i) {
    driver.step(static_cast<uint8_t>(byte(random)), static_cast<uint8_t>(byte(random)), static_cast<uint8_t>(byte(random)));
  }
  driver.check_all(true);
  driver.check_all(false);
  EXPECT_EQ(driver.count(), 1000000u);
}

}  // namespace
}  // namespace vemla
