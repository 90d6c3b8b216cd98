// The work check: long operations ask it as they go, a check that lets them finish changes no
// result, one that says stop abandons the run at once, and the thread's installed check is put
// back however a run ends.

#include "vemla-safe/brontal/work_check.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "vemla-safe/brontal/test_util.h"

namespace brontal {
namespace {

// Answers yes until it has been asked `stop_at` times (0: always yes), counting the questions.
struct CountingCheck final : WorkCheck {
  uint64_t asked = 0;
  uint64_t stop_at = 0;
  bool keep_going() override {
    ++asked;
    return stop_at == 0 || asked < stop_at;
  }
};

// x = 3^k - 1, a number with no structure in its digits, of about `bits` bits.
BigUint dense(uint64_t bits) {
  BigUint x = pow(BigUint::from_u64(3), static_cast<uint32_t>(bits * 100 / 158));
  sub_assign_u32(x, 1);
  return x;
}

// The long operations the engine runs on the largest operands, each returning a digest of its
// result to compare between runs.
struct Operation {
  const char* name;
  std::string (*run)(const BigUint& a, const BigUint& b);
};
const Operation kOperations[] = {
    {"product", [](const BigUint& a, const BigUint& b) { return mul(a, b).to_string(); }},
    {"quotient and remainder",
     [](const BigUint& a, const BigUint& b) {
       auto qr = div_rem_ref(mul(a, a), b);
       return qr->quot.to_string() + "/" + qr->rem.to_string();
     }},
    {"decimal text", [](const BigUint& a, const BigUint&) { return a.to_string(); }},
    {"radix 7 text", [](const BigUint& a, const BigUint&) { return *to_str_radix_reversed(a, 7); }},
    {"parse", [](const BigUint& a, const BigUint&) { return BigUint::from_str_radix(a.to_string(), 10)->to_string(); }},
    {"power", [](const BigUint&, const BigUint&) { return BigUint::from_u64(3).pow(300000).to_string(); }},
};

TEST(WorkChecks, ResultsAreThoseOfTheUncheckedCall) {
  // Sizes around the thresholds where reporting begins, up to the engine's largest operands.
  const uint64_t sizes[] = {64 * 63, 64 * 64, 64 * 65, 100000, 524288};
  for (const Operation& op : kOperations) {
    for (uint64_t bits : sizes) {
      const BigUint a = dense(bits), b = dense(bits / 2 + 7);
      const std::string plain = op.run(a, b);
      CountingCheck check;
      std::string checked;
      EXPECT_TRUE(run_checked(check, [&] { checked = op.run(a, b); })) << op.name << " " << bits;
      EXPECT_EQ(checked, plain) << op.name << " " << bits;
      // At the largest size the operation asked as it went.
      if (bits == 524288) {
        EXPECT_GE(check.asked, 3u) << op.name;
      }
    }
  }
}

TEST(WorkChecks, AStopAbandonsTheRunAtThatQuestion) {
  const BigUint a = dense(524288), b = dense(262151);
  for (const Operation& op : kOperations) {
    CountingCheck counted;
    ASSERT_TRUE(run_checked(counted, [&] { op.run(a, b); })) << op.name;
    ASSERT_GE(counted.asked, 2u) << op.name;
    // A stop at the first question and at the last: nothing more is asked, nothing returned.
    for (uint64_t stop_at : {uint64_t{1}, counted.asked}) {
      CountingCheck check;
      check.stop_at = stop_at;
      bool finished_body = false;
      EXPECT_FALSE(run_checked(check, [&] {
        op.run(a, b);
        finished_body = true;
      })) << op.name << " " << stop_at;
      EXPECT_FALSE(finished_body) << op.name;
      EXPECT_EQ(check.asked, stop_at) << op.name;
    }
  }
}

TEST(WorkChecks, ShortOperationsAskNothing) {
  const BigUint a = dense(64 * 20), b = dense(64 * 10);
  for (const Operation& op : kOperations) {
    if (std::string(op.name) == "power") continue;
    CountingCheck check;
    check.stop_at = 1;
    EXPECT_TRUE(run_checked(check, [&] { op.run(a, b); })) << op.name;
    EXPECT_EQ(check.asked, 0u) << op.name;
  }
}

TEST(WorkChecks, TheOuterCheckIsPutBackHoweverARunEnds) {
  const BigUint a = dense(524288);
  CountingCheck outer, stopping, throwing;
  stopping.stop_at = 1;
  EXPECT_TRUE(run_checked(outer, [&] {
    // An inner run that is abandoned, and one that fails otherwise.
    EXPECT_FALSE(run_checked(stopping, [&] { a.to_string(); }));
    EXPECT_THROW(run_checked(throwing, [&] { throw std::runtime_error("failed"); }), std::runtime_error);
    const uint64_t before = outer.asked;
    a.to_string();
    EXPECT_GT(outer.asked, before);
  }));
  EXPECT_EQ(stopping.asked, 1u);
  EXPECT_EQ(throwing.asked, 0u);
  // With nothing installed, reporting does nothing and nothing is abandoned.
  const uint64_t asked = outer.asked;
  EXPECT_EQ(a.to_string(), a.to_string());
  EXPECT_EQ(outer.asked, asked);
  EXPECT_NO_THROW(note_work(kWorkPerCheck * 4));
}

}  // namespace
}  // namespace brontal
