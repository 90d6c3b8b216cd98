/*
 * Pins the numbering of the name table and its bookkeeping. Each test starts from its own fresh
 * table, so new names begin at 385, and adding a built-in name would change the totals and the
 * first free id.
 */
#include "vellum/names/string_id.h"

#include <gtest/gtest.h>

#include <thread>

namespace vellum {
namespace {

TEST(Names, FixedIds) {
  Names n;
  EXPECT_EQ(n.usage().first, 385u);
  EXPECT_EQ(n.id("a"), 0u);
  EXPECT_EQ(n.id("div"), 34u);
  EXPECT_EQ(n.id("script"), 90u);
  EXPECT_EQ(n.id("style"), 98u);
  EXPECT_EQ(n.id("root"), 125u);
  EXPECT_EQ(n.id("transform"), 307u);
  EXPECT_EQ(n.id("monochrome"), 380u);
  EXPECT_EQ(n.id(""), kEmptyName);
  EXPECT_EQ(n.id("*"), kStarName);
  EXPECT_EQ(*n.s(121), "-tag-before");
  EXPECT_EQ(*n.s(164), "-vellum-border-spacing-x");
  EXPECT_EQ(*n.s(147), "background-color");
  EXPECT_EQ(*n.s(5000), "");
  EXPECT_EQ(n.id("Div"), 385u);  // no case folding
}

TEST(Names, FindDoesNotAddAndCountsArePerThread) {
  Names n;
  // Read after the table is built, because the constructor's own names count towards this thread.
  auto before = Names::thread_usage();
  EXPECT_FALSE(n.find_id("widget-name"));
  EXPECT_EQ(n.usage().first, 385u);
  EXPECT_EQ(Names::thread_usage(), before);
  StringId w = n.id("0123456789");
  EXPECT_EQ(w, 385u);
  EXPECT_EQ(n.find_id("0123456789").value(), w);
  auto after = Names::thread_usage();
  EXPECT_EQ(after.first - before.first, 1u);
  EXPECT_EQ(after.second - before.second, 10u);
  EXPECT_EQ(n.id("0123456789"), w);
  EXPECT_EQ(Names::thread_usage(), after);
  std::pair<uint64_t, uint64_t> other{};
  // A new thread's counters start at zero, whatever the main thread has added.
  std::thread t([&] { other = Names::thread_usage(); });
  t.join();
  EXPECT_EQ(other.first, 0u);
}

TEST(Names, RawDeclarationIds) {
  Names n;
  const RawDeclarationIds& r = n.raw_declaration_ids();
  // All 73 companions are new, and 20 of the listed properties are not built-in names: 73 + 20 =
  // 93.
  EXPECT_EQ(n.usage().first, 385u + 93u);
  EXPECT_EQ(n.find_id("-vl-raw-animation").value(), 385u);
  EXPECT_EQ(n.find_id("animation").value(), 386u);
  EXPECT_EQ(r.raw.size(), 73u);
  EXPECT_EQ(r.by_property.at(307), n.find_id("-vl-raw-transform").value());
  EXPECT_EQ(&n.raw_declaration_ids(), &r);
  EXPECT_EQ(n.usage().first, 478u);
}

TEST(Names, ConcurrentInterningAgrees) {
  Names n;
  std::vector<StringId> a(200), b(200);
  std::thread t1([&] { for (int i = 0; i < 200; ++i) a[i] = n.id("n" + std::to_string(i)); });
  std::thread t2([&] { for (int i = 0; i < 200; ++i) b[i] = n.id("n" + std::to_string(i)); });
  t1.join();
  t2.join();
  // Which id a text gets depends on how the threads interleave, so only agreement is checked, then
  // the total: 385 + 200 = 585.
  EXPECT_EQ(a, b);
  EXPECT_EQ(n.usage().first, 585u);
}

}  // namespace
}  // namespace vellum
