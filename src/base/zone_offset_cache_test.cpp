#include "base/zone_offset_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// A zone whose offset changes at the given instants (ascending), each change at least two days
// after the one before (exactly two is the closest the memo allows): -5 h, then -4 h, then -5 h again, and so on.
struct ScriptedZone {
  std::vector<int64_t> changes;
  int asked = 0;
  int32_t operator()(int64_t s) {
    ++asked;
    int32_t offset = -5 * 3600;
    for (int64_t c : changes) {
      if (s >= c) offset = offset == -5 * 3600 ? -4 * 3600 : -5 * 3600;
    }
    return offset;
  }
};

// Every answer through the memo equals the zone's own, whatever the order of the questions:
// sweeps up and down across changes, jumps, and questions on both sides of a change within two
// days.
TEST(ZoneOffsetCache, AnswersAsTheZoneDoes) {
  constexpr int64_t kDay = 86400;
  ScriptedZone zone{{10 * kDay + 7200, 12 * kDay + 3600, 200 * kDay, 202 * kDay}};
  zw::ZoneOffsetCache cache;
  std::vector<int64_t> questions;
  for (int64_t s = 0; s < 210 * kDay; s += 1800) questions.push_back(s);
  for (int64_t s = 210 * kDay; s > -kDay; s -= 3607) questions.push_back(s);
  for (int64_t c : zone.changes) {
    for (int64_t d : {-2 * kDay, 2 * kDay, int64_t{-1}, int64_t{0}, int64_t{1}, -kDay, kDay, int64_t{-3600}, int64_t{3600}}) questions.push_back(c + d);
  }
  for (int64_t s : questions) {
    const int32_t expected = zone(s);
    ASSERT_EQ(cache.offset_at(s, [&](int64_t t) { return zone(t); }), expected) << s;
  }
}

// Inside a span it has seen hold, the memo does not ask again.
TEST(ZoneOffsetCache, AsksOnceInsideASpan) {
  ScriptedZone zone{{}};
  zw::ZoneOffsetCache cache;
  auto ask = [&](int64_t t) { return zone(t); };
  cache.offset_at(1000, ask);
  cache.offset_at(1000 + zw::ZoneOffsetCache::kSpanSeconds, ask);
  const int before = zone.asked;
  for (int64_t s = 1000; s <= 1000 + zw::ZoneOffsetCache::kSpanSeconds; s += 600) cache.offset_at(s, ask);
  EXPECT_EQ(zone.asked, before);
  // Past two days from its end the span is not stretched: that instant is asked and starts anew.
  cache.offset_at(1001 + 2 * zw::ZoneOffsetCache::kSpanSeconds, ask);
  EXPECT_EQ(zone.asked, before + 1);
  cache.offset_at(1000 + zw::ZoneOffsetCache::kSpanSeconds, ask);
  EXPECT_EQ(zone.asked, before + 2);
}

// The ends of the instant range (an engine asks them for times far past the date range): far
// from any span, however the difference of the instants would overflow.
TEST(ZoneOffsetCache, TheEndsOfTheRangeAreFarFromEverySpan) {
  constexpr int64_t kDay = 86400;
  ScriptedZone zone{{0, 10 * kDay}};  // -5 h, -4 h from 0, -5 h again from day 10
  zw::ZoneOffsetCache cache;
  auto ask = [&](int64_t t) { return zone(t); };
  for (int64_t far : {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
    for (int64_t near : {int64_t{-1000}, 20 * kDay}) {
      cache = zw::ZoneOffsetCache();
      EXPECT_EQ(cache.offset_at(near, ask), -5 * 3600);
      EXPECT_EQ(cache.offset_at(far, ask), -5 * 3600);
      EXPECT_EQ(cache.offset_at(5 * kDay, ask), -4 * 3600) << far << " " << near;
    }
  }
}

}  // namespace
