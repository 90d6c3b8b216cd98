// Trees of large texts, whose blocks the parser lays out in arena chunks: values taken out of
// them, changed, copied and dropped on another thread behave as those of a small text.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "json/json.h"
#include "json/parse.h"
#include "json/tree_arena.h"

namespace zwidget_json {
namespace {

// An array of `count` operations [name, id, text, {"k": text}] with long strings (some with
// escapes), well past the size from which the parser uses an arena.
std::string large_text(int count) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) {
    if (i) text += ',';
    text += "[\"setText\"," + std::to_string(i) + ",\"a long text of operation number " +
            std::to_string(i) + "\",{\"key\":\"escaped \\u00e9\\n text " + std::to_string(i) +
            "\",\"n\":[1.5,true,null]}]";
  }
  return text + "]";
}

Json expected_op(int i) {
  Json inner = Json::object();
  inner.set("key", "escaped \xC3\xA9\n text " + std::to_string(i));
  inner.set("n", Json::array().push(1.5).push(true).push(nullptr));
  return Json::array()
      .push("setText")
      .push(i)
      .push("a long text of operation number " + std::to_string(i))
      .push(std::move(inner));
}

constexpr int kOps = 40000;

TEST(LargeTree, TextIsLargeEnoughForAnArena) {
  EXPECT_GE(large_text(kOps).size(), 4 * TreeArena::kMinText);
}

TEST(LargeTree, ParsesAsBuilt) {
  auto v = parse(large_text(kOps), 16, true);
  ASSERT_TRUE(v.ok());
  ASSERT_EQ(v->size(), static_cast<size_t>(kOps));
  for (int i : {0, 1, 777, kOps / 2, kOps - 1}) EXPECT_TRUE(v->at(i) == expected_op(i)) << i;
}

TEST(LargeTree, ValuesOutliveTheirTree) {
  std::vector<Json> kept;
  {
    auto v = parse(large_text(kOps), 16, true);
    ASSERT_TRUE(v.ok());
    std::span<Json> ops = v->items();
    kept.push_back(std::move(ops[3]));                          // a whole operation
    kept.push_back(std::move(ops[kOps - 1].items()[2]));        // a long string
    kept.push_back(ops[kOps / 2]);                              // a copy
    kept.push_back(std::move(*ops[9].items()[3].get("n")));     // an inner array
  }
  EXPECT_TRUE(kept[0] == expected_op(3));
  EXPECT_EQ(kept[1].as_string(), "a long text of operation number " + std::to_string(kOps - 1));
  EXPECT_TRUE(kept[2] == expected_op(kOps / 2));
  EXPECT_EQ(kept[3].dump(), "[1.5,true,null]");
}

// Parsed containers are exactly full: growing one moves it out of its chunk, setting a pair or
// replacing an element changes it in place.
TEST(LargeTree, ChangesLikeAnyValue) {
  auto v = parse(large_text(kOps), 16, true);
  ASSERT_TRUE(v.ok());
  Json& op = v->items()[5];
  for (int k = 0; k < 20; ++k) op.push(k);
  EXPECT_EQ(op.size(), 24u);
  EXPECT_EQ(op.at(23).as_number(), 19.0);
  Json& inner = op.items()[3];
  inner.set("key", "replaced");
  inner.set("added", Json::array().push(std::string(100, 'x')));
  EXPECT_EQ(inner.dump(), "{\"key\":\"replaced\",\"n\":[1.5,true,null],\"added\":[\"" +
                              std::string(100, 'x') + "\"]}");
  op.items()[2] = "short";
  EXPECT_EQ(op.at(2).as_string(), "short");
  *v = Json(1.0);  // the whole tree dropped by assignment
  EXPECT_EQ(v->as_number(), 1.0);
}

TEST(LargeTree, DroppedOnAnotherThread) {
  for (int round = 0; round < 3; ++round) {
    auto v = parse(large_text(kOps), 16, true);
    ASSERT_TRUE(v.ok());
    Json kept = std::move(v->items()[round]);
    Json tree = std::move(*v);
    std::thread([t = std::move(tree)]() mutable { t = Json(); }).join();
    EXPECT_TRUE(kept == expected_op(round));
  }
}

// A failure late in a large text drops what was built; the next parse on the thread is whole.
TEST(LargeTree, FailureLeavesNothingBehind) {
  std::string text = large_text(kOps);
  std::string broken = text.substr(0, text.size() - 3) + "x]]";
  EXPECT_FALSE(parse(broken, 16, true).ok());
  auto v = parse(text, 16, true);
  ASSERT_TRUE(v.ok());
  EXPECT_TRUE(v->at(kOps - 1) == expected_op(kOps - 1));
}

// The deepest nesting the bound allows, in a text long enough for an arena.
TEST(LargeTree, DeepAndWide) {
  std::string text(100000, '[');
  text += std::string(100000, ']');
  auto v = parse(text, 100000, true);
  ASSERT_TRUE(v.ok());
  const Json* j = &*v;
  int depth = 0;
  while (j->size() == 1) {
    j = &j->at(0);
    ++depth;
  }
  EXPECT_EQ(depth, 99999);
  EXPECT_FALSE(parse(text, 99998, true).ok());
}

}  // namespace
}  // namespace zwidget_json
