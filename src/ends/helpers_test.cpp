/*
 * Checks the message helpers of both ends against tables of JSON texts, and the failure rule of
 * the shared end state directly. Table rows are parsed before the helper sees them, and a failed
 * expectation prints the row's text. Rows with repeated keys pin down that the first occurrence
 * decides.
 */
#include "ends/helpers.h"

#include <gtest/gtest.h>

#include "ends/end_state.h"
#include "json/parse.h"

namespace zwidget_ends {
namespace {

// A text that does not parse fails the expectation and gives an empty vector, so items() is
// reached only on a good result.
std::vector<Json> parsed(std::string_view text) {
  auto r = zwidget_json::parse(text, 16, false);
  EXPECT_TRUE(r.ok()) << text;
  std::vector<Json> v;
  if (r.ok())
    for (const Json& j : r->items()) v.push_back(j);
  return v;
}

TEST(ClaimOf, FirstGestureMessageGivesTheClaim) {
  struct Case {
    const char* messages;
    std::optional<GestureClaim> claim;
  };
  // The two rows with a repeated "type" differ in order: gesture first gives a claim with all
  // flags false, size first gives none. In the row that starts with a bare array, the first
  // gesture ends the search, so the later true "x" is not seen.
  const Case cases[] = {
      {R"([{"type":"size"},{"type":"gesture","x":true,"hold":1}])", GestureClaim{true, false, false}},
      {R"([{"type":"gesture","type":"size"}])", GestureClaim{false, false, false}},
      {R"([{"type":"size","type":"gesture"}])", std::nullopt},
      {R"([{"type":"gesture","y":true,"y":false,"hold":true}])", GestureClaim{false, true, true}},
      {R"([["gesture"],{"type":"gesture","x":false},{"type":"gesture","x":true}])",
       GestureClaim{false, false, false}},
      {R"([])", std::nullopt},
      {R"([{"type":"Gesture"}])", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(renderer_end::claim_of(parsed(c.messages)), c.claim) << c.messages;
}

TEST(PlatformEnd, PlatformMessageAndNamed) {
  struct Case {
    const char* message;
    bool platform;
  };
  const Case cases[] = {
      {R"({"type":7})", false},           {R"(["size"])", false},
      {R"({"type":"limit","detail":1})", true}, {R"({"type":"ready"})", false},
      {R"({"kind":"size"})", false},      {R"({"type":"violation"})", true},
      {R"({"type":"bubble","type":7})", true},  {R"({"type":7,"type":"bubble"})", false},
  };
  for (const auto& c : cases) {
    auto j = zwidget_json::parse(c.message, 16, false);
    ASSERT_TRUE(j.ok()) << c.message;
    EXPECT_EQ(platform_end::platform_message(*j), c.platform) << c.message;
  }
  EXPECT_EQ(platform_end::named(0), "kind 0");
  EXPECT_EQ(platform_end::named(66), "kind 66");
  EXPECT_EQ(platform_end::named(255), "kind 255");
}

TEST(EndState, FirstFailureIsKeptAndTheBaseDroppedEachTime) {
  EndState end;
  end.base.emplace();
  record_failure(end, "a message past the caps");
  EXPECT_EQ(end.failure, "a message past the caps");
  EXPECT_FALSE(end.base.has_value());
  // Filled again because the first call emptied it; otherwise the last check could not show that a
  // second failure also drops the base.
  end.base.emplace();
  record_failure(end, "an answer did not decode");
  EXPECT_EQ(end.failure, "a message past the caps");
  EXPECT_FALSE(end.base.has_value());
  EXPECT_EQ(end.caps, zwidget_wire::WireCaps{});
}

}  // namespace
}  // namespace zwidget_ends
