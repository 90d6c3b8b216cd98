/*
 * Checks byte-wise UTF-8 repair against fixed cases, and that the default context factory returns
 * an error here instead of a context.
 */
#include "js/context/script_context.h"

#include <gtest/gtest.h>

namespace zwidget_js {
namespace {

TEST(RepairedUtf8, EveryInvalidByteBecomesOneReplacement) {
  struct Case {
    std::string in, out;
  };
  // The literals are split before b because a hex escape would otherwise take that letter as
  // another digit.
  const Case cases[] = {
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate half
      {"\xF0\x9F\x98\x80x", "\xF0\x9F\x98\x80x"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(repaired_utf8(c.in), c.out);
}

TEST(DefaultContextFactory, FailsWithoutAScriptEngine) {
  auto made = default_context_factory()(1024, 4096, nullptr);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().message, kNoScriptEngine);
}

}  // namespace
}  // namespace zwidget_js
