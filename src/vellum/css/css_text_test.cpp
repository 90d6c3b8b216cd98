#include "vellum/css/css_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vellum/css/css_token.h"

namespace vellum {
namespace {

TEST(CssText, GrowsFromInlineToTheHeapKeepingItsBytes) {
  // Every length around the inline capacity, built byte by byte and in one append.
  for (size_t n : {size_t{0}, size_t{1}, CssText::kInlineCapacity - 1, CssText::kInlineCapacity,
                   CssText::kInlineCapacity + 1, size_t{1000}}) {
    std::string want;
    for (size_t i = 0; i < n; ++i) want.push_back(static_cast<char>('a' + i % 26));
    CssText pushed;
    for (char c : want) pushed.push_back(c);
    CssText appended;
    appended.append(want.substr(0, n / 2)).append(want.substr(n / 2));
    EXPECT_EQ(pushed.view(), want) << n;
    EXPECT_EQ(appended, pushed) << n;
    EXPECT_EQ(pushed.on_heap(), n > CssText::kInlineCapacity) << n;
    EXPECT_GE(pushed.capacity(), n);
  }
  static_assert(sizeof(CssText) == kCssTextSize);
  static_assert(sizeof(CssToken) <= 104, "the token record stays at its measured size");
}

TEST(CssText, CopiesAndMovesAreIndependent) {
  const std::string long_text(100, 'x');
  for (const std::string& text : {std::string("short"), long_text}) {
    CssText a(text);
    CssText b = a;
    b.push_back('!');
    EXPECT_EQ(a, text);
    EXPECT_EQ(b, text + "!");
    CssText c = std::move(b);
    EXPECT_TRUE(b.empty());  // NOLINT: a moved-from text is empty by contract
    EXPECT_EQ(c, text + "!");
    c = a;  // heap into heap or inline, and back
    EXPECT_EQ(c, text);
    c = "z";
    EXPECT_EQ(c, "z");
    std::vector<CssText> v(40, a);  // reallocation moves every element
    v.emplace_back("tail");
    EXPECT_EQ(v.front(), text);
    EXPECT_EQ(v.back(), "tail");
  }
}

TEST(CssText, AppendsAndAssignsFromItsOwnBytes) {
  for (size_t n : {size_t{5}, CssText::kInlineCapacity, size_t{40}}) {
    const std::string text(n, 'q');
    CssText t(text);
    t.append(t.view());  // grows past the inline bytes or the heap block it reads
    EXPECT_EQ(t, text + text) << n;
    t = t.substr(1);  // overlapping bytes
    EXPECT_EQ(t, (text + text).substr(1)) << n;
  }
}

TEST(CssText, ReadsLikeAStringView) {
  CssText t("url");
  EXPECT_EQ("u" + t + ")", "uurl)");
  EXPECT_EQ(t + std::string("x"), "urlx");
  std::string out = "a";
  out += t;
  EXPECT_EQ(out, "aurl");
  EXPECT_LT(CssText("a"), CssText("b"));
  EXPECT_EQ(t.substr(1), "rl");
  t.assign(std::string_view("abcdef"), 2, 10);
  EXPECT_EQ(t, "cdef");
  t.pop_back();
  t.clear();
  EXPECT_TRUE(t.empty());
}

}  // namespace
}  // namespace vellum
