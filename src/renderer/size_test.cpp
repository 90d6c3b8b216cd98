/*
 * Drives the core through opening, width, height-limit and surface changes, then checks the
 * geometry it settles on and the size messages it hands out. A report goes out only when a measure
 * differs from the last reported one, so several tests first take a report and then look at what
 * the next change adds. Messages land in the list passed by the caller, or in the core's outbox
 * when there is none. The case tables feed NaN, infinite, negative and huge numbers through the
 * clamps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "renderer/core.h"
#include "renderer/testing_fixture.h"
#include "vellum/names/string_id.h"
#include "shadow/test_support.h"

namespace zwidget_renderer {
namespace {

using testing::CoreFixture;
using zwidget_shadow::testing::json;

TEST(SizeReport, KeysInOrderAndOneMessagePerChange) {
  CoreFixture f;
  Core::open(f.host);
  zwidget_shadow::Messages out;
  f.core.report_size(&out);
  // The first call stored these measures as reported, so this one finds no difference and adds
  // nothing.
  f.core.report_size(&out);
  ASSERT_EQ(out.size(), 1u);
  std::vector<std::string_view> keys;
  for (const auto& m : out[0].members()) keys.push_back(m.key());
  EXPECT_EQ(keys, (std::vector<std::string_view>{"type", "width", "height", "innerWidth",
                                                  "innerHeight", "dpr"}));
  EXPECT_EQ(out[0]["type"].as_string(), "size");
  EXPECT_EQ(out[0]["width"].as_number(), 300);
  EXPECT_EQ(out[0]["height"].as_number(), f.core.content_height);
  EXPECT_EQ(out[0]["innerWidth"].as_number(), 300);
  EXPECT_EQ(out[0]["innerHeight"].as_number(), 50);
  EXPECT_EQ(out[0]["dpr"].as_number(), 2);
  // Without a list the message waits in the outbox.
  f.core.content_height = 7;
  f.core.report_size(nullptr);
  EXPECT_EQ(f.core.outbox.size(), 1u);
}

TEST(SizeReport, OpenClampsWidthAndRatio) {
  struct Case {
    double width, dpr;
    double expected_width, expected_dpr;
  };
  const Case cases[] = {
      {300, 2, 300, 2},
      {-5, 1.5, 0, 1.5},
      {std::nan(""), std::nan(""), 0, 1},
      {1e300, -2, 1'048'576, 1},
      {10, std::numeric_limits<double>::infinity(), 10, 1},
  };
  for (const Case& c : cases) {
    vellum::Names names;
    // The constructor alone applies both clamps; nothing is opened or rendered here.
    Core core(names, nullptr, nullptr, c.width, c.dpr);
    EXPECT_EQ(core.width, c.expected_width) << c.width;
    EXPECT_EQ(core.dpr, c.expected_dpr) << c.dpr;
    EXPECT_EQ(core.container.device_pixel_ratio, c.expected_dpr) << c.dpr;
  }
}

TEST(SizeReport, SetWidth) {
  struct Case {
    double width;
    double expected;
    size_t messages;
  };
  const Case cases[] = {
      {300.005, 300, 0},  // less than 0.01 away: no render, no message
      {-5, 0, 1},
      {std::nan(""), 0, 1},
      {1e300, 1'048'576, 1},
      {320, 320, 1},
  };
  for (const Case& c : cases) {
    CoreFixture f;
    Core::open(f.host);
    zwidget_shadow::Messages first;
    // Marks the opening geometry as reported, so a message in the later list can only come from
    // the width change.
    f.core.report_size(&first);
    const uint64_t layouts = f.core.layouts;
    zwidget_shadow::Messages out;
    Core::set_width(f.host, c.width, out);
    EXPECT_EQ(f.core.width, c.expected) << c.width;
    EXPECT_EQ(out.size(), c.messages) << c.width;
    // The message count doubles as the layout count: an accepted width lays out once and reports
    // once, while 300.005 returns before either.
    EXPECT_EQ(f.core.layouts, layouts + c.messages) << c.width;
    EXPECT_EQ(f.core.container.viewport_width, c.expected) << c.width;
  }
}

TEST(SizeReport, SetMaxHeight) {
  struct Case {
    bool profile;
    double given;
    double given_max, max;
  };
  // The given limit is bounded to 50 through 16'384 first, and the profile cap applies after that:
  // 20'000 is kept as 16'384 but used as 4'000. NaN fails the comparison with the minimum and so
  // becomes 50.
  const Case cases[] = {
      {true, 20'000, 16'384, 4'000},
      {false, 20'000, 16'384, 16'384},
      {false, std::nan(""), 50, 50},
      {false, -3, 50, 50},
      {false, 1e300, 16'384, 16'384},
      {true, std::numeric_limits<double>::infinity(), 16'384, 4'000},
      {false, 700, 700, 700},
  };
  for (const Case& c : cases) {
    CoreFixture f;
    Core::open(f.host);
    // Set directly, without a surface message, so that only the cap inside set_max_height is at
    // work.
    f.shadow.profile_surface = c.profile;
    zwidget_shadow::Messages out;
    Core::set_max_height(f.host, c.given, out);
    EXPECT_TRUE(f.core.max_height_given);
    EXPECT_EQ(f.core.given_max_height, c.given_max) << c.given;
    EXPECT_EQ(f.core.max_height, c.max) << c.given;
  }
}

TEST(SizeReport, ProfileSurfaceBounds) {
  CoreFixture f;
  Core::open(f.host);
  zwidget_shadow::Messages out;
  Core::surface(f.host, json(R"({"type":"surface","surface":"profile","viewportHeight":30})"), out);
  // A viewport height of 30 is below the floor, so the minimum stays at 50.
  EXPECT_EQ(f.core.min_height, 50);
  EXPECT_EQ(f.core.max_height, 4'000);
  Core::surface(f.host, json(R"({"type":"surface","surface":"profile","viewportHeight":700})"),
                out);
  EXPECT_EQ(f.core.min_height, 700);
  EXPECT_EQ(f.core.layout_height, 700);
  // Leaving the profile surface: the minimum goes back to 50, the maximum stays.
  Core::surface(f.host, json(R"({"type":"surface","surface":"chat"})"), out);
  EXPECT_EQ(f.core.min_height, 50);
  // Only the profile branch assigns the maximum, which is why 4'000 outlasts the switch.
  EXPECT_EQ(f.core.max_height, 4'000);
  EXPECT_EQ(f.core.layout_height, 50);
}

TEST(SizeReport, EarlierSizeMessagesLeaveBeforeTheNewOne) {
  CoreFixture f;
  Core::open(f.host);
  // Leaves a size message with height 50 waiting in the outbox, ahead of the event.
  f.core.report_size(nullptr);
  zwidget_json::Json event = zwidget_json::Json::object();
  event.set("type", "event");
  f.core.outbox.push_back(event);
  zwidget_shadow::Messages out;
  Core::surface(f.host, json(R"({"type":"surface","surface":"profile","viewportHeight":120})"),
                out);
  // The waiting size message moves out first and the new one follows, so a receiver that applies
  // them in order ends on 120. The event is no size message and keeps its place in the outbox.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0]["innerHeight"].as_number(), 50);
  EXPECT_EQ(out[1]["innerHeight"].as_number(), 120);
  ASSERT_EQ(f.core.outbox.size(), 1u);
  EXPECT_EQ(f.core.outbox[0]["type"].as_string(), "event");
}

}  // namespace
}  // namespace zwidget_renderer
