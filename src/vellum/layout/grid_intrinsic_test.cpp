#include "vellum/layout/grid_intrinsic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace vellum::layout {
namespace {

using K = TrackBreadthKind;

// Seeded grids of every kind of sizing function (a fixed minimum, auto, min-content and
// max-content; a fixed, flexible or content-sized maximum), some tracks collapsed, and items
// of spans 1 to 4 whose contributions grow from the minimum to the max-content one.
struct IntrinsicCase {
  std::vector<TrackFunctions> tracks;
  std::vector<TrackContribution> items;
};

IntrinsicCase random_intrinsic_case(std::mt19937& rng, bool spanning) {
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const K mins[] = {K::Length, K::Auto, K::MinContent, K::MaxContent};
  const K maxes[] = {K::Length, K::Flex, K::Auto, K::MinContent, K::MaxContent};
  IntrinsicCase c;
  const int tracks = 1 + pick(6);
  for (int k = 0; k < tracks; ++k) {
    TrackFunctions t;
    t.min_kind = mins[pick(4)];
    t.max_kind = maxes[pick(5)];
    t.min = static_cast<float>(pick(40));
    t.max = static_cast<float>(pick(80));
    t.fr = static_cast<float>(pick(3)) * 0.5f + 0.5f;
    t.collapsed = pick(8) == 0;
    c.tracks.push_back(t);
  }
  const int items = pick(8);
  for (int n = 0; n < items; ++n) {
    TrackContribution i;
    i.first = pick(tracks);
    i.span = spanning ? 1 + pick(std::min(4, tracks - i.first)) : 1;
    i.minimum = static_cast<float>(pick(50));
    i.min_content = i.minimum + static_cast<float>(pick(50));
    i.max_content = i.min_content + static_cast<float>(pick(100));
    c.items.push_back(i);
  }
  return c;
}

// Whatever the functions and contributions, every growth limit comes out finite and at least
// its base, a base is never negative, and a collapsed track takes no room.
TEST(GridIntrinsicSizes, LimitsAreFiniteAndAtLeastTheirBases) {
  std::mt19937 rng(138);
  int spanned = 0;
  for (int round = 0; round < 4000; ++round) {
    const IntrinsicCase c = random_intrinsic_case(rng, round % 2 == 0);
    const float gap = static_cast<float>(round % 3) * 2;
    const TrackSizes s = resolve_intrinsic_track_sizes(c.tracks, c.items, gap);
    ASSERT_EQ(s.base.size(), c.tracks.size());
    ASSERT_EQ(s.limit.size(), c.tracks.size());
    for (size_t k = 0; k < c.tracks.size(); ++k) {
      ASSERT_TRUE(std::isfinite(s.limit[k]) && s.limit[k] >= s.base[k] && s.base[k] >= 0)
          << "round " << round << ", track " << k << ": " << s.base[k] << " " << s.limit[k];
      if (c.tracks[k].collapsed) {
        ASSERT_EQ(s.limit[k], 0.0f) << "round " << round;
      }
    }
    for (const TrackContribution& i : c.items) spanned += i.span > 1 ? 1 : 0;
  }
  EXPECT_GT(spanned, 1000);
}

}  // namespace
}  // namespace vellum::layout
