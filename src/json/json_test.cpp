#include "json/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "json/parse.h"

namespace zwidget_json {
namespace {

TEST(Json, DefaultIsNull) {
  Json j;
  EXPECT_EQ(j.kind(), Json::Kind::Null);
  EXPECT_TRUE(j.is_null());
  EXPECT_EQ(j.dump(), "null");
}

// Conversions that would silently change meaning do not compile.
static_assert(!std::is_constructible_v<Json, char>);
static_assert(!std::is_constructible_v<Json, const int*>);
static_assert(std::is_constructible_v<Json, int64_t>);
static_assert(std::is_constructible_v<Json, uint8_t>);

TEST(Json, ConversionsGiveTheirKinds) {
  struct Case {
    Json value;
    Json::Kind kind;
    const char* dump;
  };
  const std::string owned = "owned";
  const uint8_t bytes[] = {'b', 0, 0xFF};
  const Case cases[] = {
      {Json(nullptr), Json::Kind::Null, "null"},
      {Json(true), Json::Kind::Bool, "true"},
      {Json(false), Json::Kind::Bool, "false"},
      {Json(2.5), Json::Kind::Number, "2.5"},
      {Json(-7), Json::Kind::Number, "-7"},
      {Json(int64_t{1} << 40), Json::Kind::Number, "1099511627776"},
      {Json(uint32_t{4000000000u}), Json::Kind::Number, "4000000000"},
      {Json("text"), Json::Kind::String, "\"text\""},
      {Json(owned), Json::Kind::String, "\"owned\""},
      {Json(std::string_view("view")), Json::Kind::String, "\"view\""},
      {Json::from(std::span<const uint8_t>(bytes)), Json::Kind::String, "\"b\\u0000\xFF\""},
      {Json::array(), Json::Kind::Array, "[]"},
      {Json::object(8), Json::Kind::Object, "{}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.kind(), c.kind) << c.dump;
    EXPECT_EQ(c.value.dump(), c.dump);
  }
}

TEST(Json, StringsOfEveryLength) {
  // Around the length kept inside the value, and well past it.
  for (size_t n : {0, 1, 13, 14, 15, 16, 100, 100000}) {
    std::string s(n, 'x');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7);
    Json j(s);
    EXPECT_EQ(j.as_string(), s);
    Json copy = j;
    EXPECT_EQ(copy.as_string(), s);
    Json moved = std::move(j);
    EXPECT_EQ(moved.as_string(), s);
    EXPECT_TRUE(j.is_null());  // NOLINT: moved-from is null by contract
  }
}

TEST(Json, ReadersOnOtherKindsReadNothing) {
  const Json values[] = {
      Json(), Json(true), Json(1.5), Json("s"), Json::array().push(1), Json::object().set("a", 1)};
  for (const Json& v : values) {
    if (!v.is_bool()) {
      EXPECT_FALSE(v.as_bool());
    }
    if (!v.is_number()) {
      EXPECT_EQ(v.as_number(), 0.0);
    }
    if (!v.is_string()) {
      EXPECT_TRUE(v.as_string().empty());
    }
    if (!v.is_array()) {
      EXPECT_TRUE(v.items().empty());
      EXPECT_TRUE(v.at(0).is_null());
    }
    if (!v.is_object()) {
      EXPECT_TRUE(v.members().empty());
      EXPECT_EQ(v.get("a"), nullptr);
      EXPECT_EQ(&v.index("a"), &Json::null_value());
    }
  }
}

TEST(Json, SetReplacesInPlaceOrAppends) {
  Json j = Json::array().push(1).push(2);
  j.set("a", 1);  // an array becomes an object with one pair
  EXPECT_EQ(j.dump(), R"({"a":1})");
  j.set("b", "two").set("c", true).set("d", 4.5).set("e", Json::array());
  j.set("b", Json::object().set("x", nullptr));  // keeps its position
  EXPECT_EQ(j.dump(), R"({"a":1,"b":{"x":null},"c":true,"d":4.5,"e":[]})");
  EXPECT_EQ(j.index("d").as_number(), 4.5);
  EXPECT_EQ(j["c"].as_bool(), true);
  EXPECT_EQ(&j.index("zz"), &Json::null_value());
  ASSERT_NE(j.get("e"), nullptr);
  j.get("e")->push("in");
  EXPECT_EQ(j.index("e").dump(), R"(["in"])");

  Json s("scalar");
  s.set("k", "v");
  EXPECT_EQ(s.dump(), R"({"k":"v"})");
}

TEST(Json, SetFindsTheFirstOfDuplicateKeys) {
  auto v = parse(R"({"a":1,"a":2})", 8, true);
  ASSERT_TRUE(v.ok());
  v->set("a", 3);
  EXPECT_EQ(v->dump(), R"({"a":3,"a":2})");
  EXPECT_EQ(v->index("a").as_number(), 3.0);
}

TEST(Json, PushTurnsAnythingIntoAnArray) {
  Json j = Json::object().set("a", 1);
  j.push(7);
  EXPECT_EQ(j.dump(), "[7]");
  Json n(3.0);
  n.push(Json("x")).push(Json());
  EXPECT_EQ(n.dump(), R"(["x",null])");
  EXPECT_EQ(n.at(0).as_string(), "x");
  EXPECT_TRUE(n.at(2).is_null());

  Json big = Json::array();
  for (int i = 0; i < 10000; ++i) big.push(i);
  ASSERT_EQ(big.size(), 10000u);
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(big.items()[static_cast<size_t>(i)].as_number(), i);
}

TEST(Json, CopiesAreDeepAndIndependent) {
  auto v = parse(
      R"({"ops":[["create",12,"div"],["setAttr",12,"class","a string longer than fourteen"]],"n":null})",
      8, true);
  ASSERT_TRUE(v.ok());
  Json copy = *v;
  EXPECT_TRUE(copy == *v);
  EXPECT_EQ(copy.dump(), v->dump());
  copy.get("ops")->items()[1].items()[3] = Json("changed");
  EXPECT_FALSE(copy == *v);
  EXPECT_EQ(v->index("ops").at(1).at(3).as_string(), "a string longer than fourteen");

  Json assigned;
  assigned = *v;
  EXPECT_TRUE(assigned == *v);
  Json& same = assigned;
  assigned = same;  // self-assignment keeps the value
  EXPECT_TRUE(assigned == *v);
}

TEST(Json, AssigningAPartOfItself) {
  auto v = parse(R"([[1,[2,"a long string, not inline"]],3])", 8, true);
  ASSERT_TRUE(v.ok());
  Json j = *v;
  j = j.items()[0];  // copy of a child
  EXPECT_EQ(j.dump(), R"([1,[2,"a long string, not inline"]])");
  j = std::move(j.items()[1]);  // move of a child
  EXPECT_EQ(j.dump(), R"([2,"a long string, not inline"])");
  j.set("k", j);  // the argument is taken before the receiver changes
  EXPECT_EQ(j.dump(), R"({"k":[2,"a long string, not inline"]})");

  // Keys that point into the receiver itself.
  Json s("a string long enough to own a heap block");
  s.set(s.as_string(), 1);
  EXPECT_EQ(s.dump(), R"({"a string long enough to own a heap block":1})");
  Json o = Json::object().set("a", "short").set("b", 2).set("c", 3).set("d", 4);
  o.set(o.index("a").as_string(), 5);  // the fifth pair moves the block the key lives in
  EXPECT_EQ(o.dump(), R"({"a":"short","b":2,"c":3,"d":4,"short":5})");
}

TEST(Json, Equality) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"0", "-0", true},
      {"1", "1.0", true},
      {"1", "\"1\"", false},
      {"null", "false", false},
      {"[1,2]", "[1,2]", true},
      {"[1,2]", "[2,1]", false},
      {"[1]", "[1,1]", false},
      {R"({"a":1,"b":2})", R"({"b":2,"a":1})", false},  // order counts
      {R"({"a":1})", R"({"a":1,"a":1})", false},
      {R"({"a":[{}]})", R"({"a":[{}]})", true},
      {R"({"a":[{}]})", R"({"a":[[]]})", false},
  };
  for (const auto& c : cases) {
    auto a = parse(c.a, 8, true);
    auto b = parse(c.b, 8, true);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(*a == *b, c.equal) << c.a << " vs " << c.b;
  }
}

// Random trees survive print and parse unchanged.
Json random_tree(std::mt19937_64& rng, int depth) {
  switch (depth <= 0 ? rng() % 4 : rng() % 6) {
    case 0:
      return Json();
    case 1:
      return Json(rng() % 2 == 0);
    case 2: {
      double x;
      uint64_t bits = rng();
      std::memcpy(&x, &bits, sizeof x);
      if (!std::isfinite(x)) x = static_cast<double>(bits % 1000);
      return Json(x);
    }
    case 3: {
      std::string s(rng() % 24, ' ');
      for (char& c : s) c = static_cast<char>(rng() % 256);
      return Json(s);
    }
    case 4: {
      Json a = Json::array();
      for (size_t n = rng() % 5; n > 0; --n) a.push(random_tree(rng, depth - 1));
      return a;
    }
    default: {
      Json o = Json::object();
      for (size_t n = rng() % 5; n > 0; --n)
        o.set(std::string(1, static_cast<char>('a' + rng() % 6)), random_tree(rng, depth - 1));
      return o;
    }
  }
}

TEST(Json, RandomTreesRoundTrip) {
  std::mt19937_64 rng(42);
  for (int i = 0; i < 2000; ++i) {
    Json t = random_tree(rng, 6);
    std::string text = t.dump();
    auto back = parse(text, 7, true);
    ASSERT_TRUE(back.ok()) << text;
    ASSERT_TRUE(*back == t) << text;
    ASSERT_EQ(back->dump(), text);
  }
}

// Values are built on one thread and dropped on another, which then ends, and trees are dropped
// after a thread's recycled blocks were returned: every block is freed exactly once (the
// sanitizer builds check it) and contents never mix.
TEST(JsonBlocks, MoveBetweenThreadsAndOutliveThem) {
  auto make = [](int seed) {
    Json a = Json::array();
    for (int i = 0; i < 300; ++i) {
      Json o = Json::object();
      o.set("name-long-enough-for-the-heap-" + std::to_string(seed), Json(i));
      o.set("list", Json::array(40));
      a.push(std::move(o));
    }
    return a;
  };
  std::vector<Json> built;
  std::thread maker([&] {
    for (int k = 0; k < 8; ++k) built.push_back(make(k));
    // This thread's own garbage is recycled here and returned when it ends.
    for (int k = 0; k < 8; ++k) (void)make(100 + k);
  });
  maker.join();
  std::vector<Json> kept;
  std::thread dropper([&] {
    for (int k = 0; k < 8; ++k) {
      if (k % 2 == 0) {
        built[k] = Json();  // freed on this thread, then recycled for the copies below
      } else {
        kept.push_back(built[k]);
      }
    }
  });
  dropper.join();
  for (int k = 1; k < 8; k += 2) {
    ASSERT_EQ(kept[k / 2], built[k]);
    EXPECT_EQ(kept[k / 2].at(299)["name-long-enough-for-the-heap-" + std::to_string(k)].as_number(), 299);
  }
}

}  // namespace
}  // namespace zwidget_json
