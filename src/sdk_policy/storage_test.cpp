/*
 * Exercises the storage checks end to end: JSON text is parsed, checked and dumped again, so one
 * string comparison covers acceptance, duplicate handling and key order. The size tests sit at the
 * 4096-byte limit and just above it.
 */
#include "sdk_policy/storage.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk_policy/test_json.h"

namespace zwidget_sdk_policy {
namespace {

using testing::J;

// Maps a refusal to the word "refused", which no accepted commit can dump as, since those start
// with a brace.
std::string commit(const std::string& json) {
  auto c = check_storage_commit(J(json));
  return c ? c->to_json().dump() : "refused";
}

TEST(CheckStorageCommit, Rules) {
  struct Case { std::string in, out; };
  const Case cases[] = {
      {R"({"local":{"a":"b"}})", R"({"local":{"a":"b"}})"},
      {R"({"session":{"a":"b"},"local":{}})", R"({"local":{},"session":{"a":"b"}})"},
      {R"({"local":{"a":1}})", "refused"},
      {R"({"other":{}})", "refused"},
      {R"({"local":{},"other":{}})", "refused"},
      {"[]", "refused"},
      {R"("local")", "refused"},
      {"null", "refused"},
      {R"({"local":[]})", "refused"},
      {"{}", "{}"},
      {R"({"local":{},"session":{}})", R"({"local":{},"session":{}})"},
      {R"({"local":{"b":"1","a":"2"}})", R"({"local":{"a":"2","b":"1"}})"},
      {R"({"local":{"k":"1","k":"2"}})", R"({"local":{"k":"2"}})"},
      {R"({"local":{"k":"1","k":2}})", "refused"},
      {R"({"local":{"a":"1"},"local":{"b":"2"}})", R"({"local":{"b":"2"}})"},
      {R"({"local":{"a":"1"},"local":5})", "refused"},
      {R"({"local":{"ab":"1","a":"2","b":"3","\u00e9":"4"}})",
       "{\"local\":{\"a\":\"2\",\"ab\":\"1\",\"b\":\"3\",\"\xC3\xA9\":\"4\"}}"},
  };
  for (const auto& c : cases) EXPECT_EQ(commit(c.in), c.out) << c.in;
}

// The repeated-key case carries 8192 bytes as written, two keys of 1 byte and two values of 4095,
// but 4096 once merged. It passes because the sum is taken on the map and not on the JSON members.
TEST(CheckStorageArea, SizeBound) {
  // One key of 96 bytes and a value of 4000: 4096 in all.
  const std::string key(96, 'k');
  EXPECT_TRUE(check_storage_area(J(R"({")" + key + R"(":")" + std::string(4000, 'v') + "\"}")));
  EXPECT_FALSE(check_storage_area(J(R"({")" + key + R"(":")" + std::string(4001, 'v') + "\"}")));
  // A repeated key counts once, with its last value.
  EXPECT_TRUE(check_storage_area(
      J(R"({"k":")" + std::string(4095, 'v') + R"(","k":")" + std::string(4095, 'v') + "\"}")));
  // 2 + 2 for the first pair and 1 + 0 for the second give 5.
  StorageArea area{{"ab", "cd"}, {"e", ""}};
  EXPECT_EQ(storage_bytes(area), 5u);
  EXPECT_TRUE(storage_area_fits(area));
}

TEST(StoragePreload, BothAreasMustFit) {
  StoragePreload small{{{"a", "1"}}, {{"b", "2"}}};
  auto [json, ok] = storage_preload_json(small);
  EXPECT_TRUE(ok);
  EXPECT_EQ(json.dump(), R"({"local":{"a":"1"},"session":{"b":"2"}})");
  // Only the session area is too big here, yet the local one is dropped with it.
  StoragePreload big{{{"a", "1"}}, {{"b", std::string(5000, 'x')}}};
  auto [json2, ok2] = storage_preload_json(big);
  EXPECT_FALSE(ok2);
  EXPECT_EQ(json2.dump(), "{}");
  auto [json3, ok3] = storage_preload_json(StoragePreload{});
  EXPECT_TRUE(ok3);
  EXPECT_EQ(json3.dump(), R"({"local":{},"session":{}})");
}

}  // namespace
}  // namespace zwidget_sdk_policy
