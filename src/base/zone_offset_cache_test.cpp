#include "base/zone_offset_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// A zone whose offset changes at the given instants (ascending), never twice within one of the
// memo's two-day cells: -5 h, then -4 h, then -5 h again, and so on.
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

// Inside a cell it has worked out, the memo does not ask again; a walk along time asks about once
// per cell, the shared ends asked once.
TEST(ZoneOffsetCache, AsksOnceInsideACell) {
  constexpr int64_t kCell = zw::ZoneOffsetCache::kCellSeconds;
  ScriptedZone zone{{}};
  zw::ZoneOffsetCache cache;
  auto ask = [&](int64_t t) { return zone(t); };
  // A lone question asks its own instant only, and is answered again without asking.
  cache.offset_at(10 * kCell + 1000, ask);
  cache.offset_at(10 * kCell + 1000, ask);
  EXPECT_EQ(zone.asked, 1);
  // A second instant in the cell works the cell out from both its ends.
  cache.offset_at(10 * kCell + 2000, ask);
  EXPECT_EQ(zone.asked, 3);
  for (int64_t s = 10 * kCell; s <= 11 * kCell - 1; s += 600) cache.offset_at(s, ask);
  EXPECT_EQ(zone.asked, 3);
  // The next cell shares its start with the known cell's end: one more question.
  cache.offset_at(11 * kCell + 5, ask);
  EXPECT_EQ(zone.asked, 4);
  for (int64_t s = 12 * kCell; s < 100 * kCell; s += 3600) cache.offset_at(s, ask);
  EXPECT_EQ(zone.asked, 4 + 88);
}

// Changes placed on, next to and between the cells' ends, as daylight-saving changes fall: each
// found to the second, whether the questions come in order, backwards or scattered, and whether
// a cell is worked out first from its own instant or from a neighbour's shared end.
TEST(ZoneOffsetCache, FindsEachChangeToTheSecond) {
  constexpr int64_t kCell = zw::ZoneOffsetCache::kCellSeconds;
  constexpr int64_t kDay = 86400;
  const std::vector<std::vector<int64_t>> zones = {
      {20 * kCell},                      // on a cell's start
      {20 * kCell + 1},                  // a second after it
      {21 * kCell - 1},                  // a second before the next cell
      {20 * kCell + 7200, 95 * kCell},   // spring forward, then fall back much later
      {-30 * kCell + 3600, -kCell / 2},  // before the epoch (cells below zero)
      {3 * kCell, 3 * kCell + 2 * kDay}, // two days apart, each on a cell's end
      {-8'640'000'000'000 + 3600, 8'640'000'000'000 - 3600},  // the ends of the time values
  };
  for (const auto& changes : zones) {
    std::vector<int64_t> questions;
    for (int64_t c : changes) {
      for (int64_t d = -3; d <= 3; ++d) questions.push_back(c + d);
      for (int64_t d : {-kCell, kCell, -3600 * int64_t{25}, 3600 * int64_t{25}}) questions.push_back(c + d);
    }
    for (int order = 0; order < 3; ++order) {
      ScriptedZone zone{changes};
      zw::ZoneOffsetCache cache;
      std::vector<int64_t> qs = questions;
      if (order == 1) std::reverse(qs.begin(), qs.end());
      if (order == 2) std::swap(qs[0], qs[qs.size() / 2]);
      for (int64_t s : qs) {
        ScriptedZone truth{changes};
        ASSERT_EQ(cache.offset_at(s, [&](int64_t t) { return zone(t); }), truth(s)) << s << " order " << order;
      }
    }
  }
}

// Cells far apart that share a slot of the table: each answer stays the zone's, the evicted cell
// worked out again when asked.
TEST(ZoneOffsetCache, CellsSharingASlotStayExact) {
  constexpr int64_t kCell = zw::ZoneOffsetCache::kCellSeconds;
  constexpr int64_t kStride = int64_t{zw::ZoneOffsetCache::kDefaultSlots} * kCell;
  ScriptedZone zone{{5 * kCell + 100, kStride + 5 * kCell + 200, 2 * kStride + 5 * kCell + 300}};
  zw::ZoneOffsetCache cache;
  for (int round = 0; round < 3; ++round) {
    for (int64_t base : {int64_t{0}, kStride, 2 * kStride}) {
      for (int64_t s : {base + 5 * kCell + 99, base + 5 * kCell + 100, base + 5 * kCell + 200, base + 5 * kCell + 301}) {
        ScriptedZone truth{zone.changes};
        ASSERT_EQ(cache.offset_at(s, [&](int64_t t) { return zone(t); }), truth(s)) << s;
      }
    }
  }
  // A table of two slots: every cell shares one with many others.
  zw::ZoneOffsetCache tiny(1);
  for (int64_t s = -10 * kCell; s < 10 * kCell; s += 7001) {
    ScriptedZone truth{{-3 * kCell + 5, 4 * kCell - 5}};
    ScriptedZone zone2{{-3 * kCell + 5, 4 * kCell - 5}};
    ASSERT_EQ(tiny.offset_at(s, [&](int64_t t) { return zone2(t); }), truth(s)) << s;
  }
}

// A zone that breaks the two-day rule (three offsets within one cell) is answered as the host
// answers, instant by instant, with nothing memoized for that cell.
TEST(ZoneOffsetCache, AZoneBreakingTheRuleIsAskedEachTime) {
  constexpr int64_t kCell = zw::ZoneOffsetCache::kCellSeconds;
  auto zone = [](int64_t s) -> int32_t {
    if (s < 7 * kCell + 1000) return 0;
    if (s < 7 * kCell + 5000) return 3600;
    return 7200;
  };
  zw::ZoneOffsetCache cache;
  int asked = 0;
  for (int64_t s : {7 * kCell + 999, 7 * kCell + 1000, 7 * kCell + 4999, 7 * kCell + 5000, 7 * kCell}) {
    ASSERT_EQ(cache.offset_at(s, [&](int64_t t) { ++asked; return zone(t); }), zone(s)) << s;
  }
  const int before = asked;
  cache.offset_at(7 * kCell + 3000, [&](int64_t t) { ++asked; return zone(t); });
  EXPECT_GT(asked, before);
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
