/*
 * Runs 300 random byte strings of 0 to 600 bytes through the checker; the fixed seed lets a
 * failing run number be reached again with the same standard library.
 */
#include <gtest/gtest.h>

#include <random>

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/env_sequence_check.h"

namespace vemla {
namespace {

TEST(EnvironmentSequences, RandomOperationsAgreeWithTheModel) {
  std::mt19937 rng(20260101);
  for (int run = 0; run < 300; ++run) {
    std::vector<uint8_t> bytes(std::uniform_int_distribution<size_t>(0, 600)(rng));
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    std::string mismatch = env_check::run_sequence(bytes);
    ASSERT_EQ(mismatch, "") << "run " << run;
  }
}

}  // namespace
}  // namespace vemla
