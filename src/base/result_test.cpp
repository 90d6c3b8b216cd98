/*
 * Exercises Result through two small helpers, one returning a value or an error and one returning
 * success or an error, and then with values that own memory. The helpers rely on implicit
 * conversion from a plain value, Err and Ok.
 */
#include "base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zw {
namespace {

Result<int, std::string> half(int v) {
  if (v % 2) return Err("odd " + std::to_string(v));
  return v / 2;
}

Result<void, std::string> check(bool good) {
  if (!good) return Err("bad");
  return Ok();
}

TEST(Result, CarriesValueOrError) {
  auto a = half(8);
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, 4);
  auto b = half(7);
  ASSERT_FALSE(b);
  EXPECT_EQ(b.error(), "odd 7");
  EXPECT_EQ(b.value_or(-1), -1);
  EXPECT_TRUE(check(true));
  EXPECT_EQ(check(false).error(), "bad");
}

TEST(Result, MovesOwnedValues) {
  Result<std::unique_ptr<int>, std::string> r = std::make_unique<int>(5);
  auto moved = std::move(r);
  ASSERT_TRUE(moved);
  std::unique_ptr<int> p = std::move(moved).value();
  EXPECT_EQ(*p, 5);
  Result<std::string, std::string> s = std::string("value");
  Result<std::string, std::string> e = Err(std::string("error"));
  // s holds a value and e an error, so this copy assignment must switch which of the two s holds.
  s = e;
  EXPECT_FALSE(s);
  EXPECT_EQ(s.error(), "error");
}

}  // namespace
}  // namespace zw
