#include "vellum/layout/grid_intrinsic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace vellum::layout {
namespace {

using K = TrackBreadthKind;

bool same_track_sizes(const TrackSizes& a, const TrackSizes& b) {
  auto same = [](const std::vector<float>& x, const std::vector<float>& y) {
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0;
  };
  return same(a.base, b.base) && same(a.limit, b.limit);
}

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

// Where track_constraint_matters says a constraint changes nothing, the sizes under it are
// those under none to the bit: grid columns size their intrinsic widths from one sizing then.
TEST(GridIntrinsicSizes, ConstraintsThatChangeNothingGiveTheSizesOfNone) {
  std::mt19937 rng(138);
  int unchanged = 0, changed = 0;
  for (int round = 0; round < 4000; ++round) {
    const IntrinsicCase c = random_intrinsic_case(rng, round % 2 == 0);
    const float gap = static_cast<float>(round % 3) * 2;
    const TrackSizes none =
        resolve_intrinsic_track_sizes(c.tracks, c.items, gap, TrackConstraint::None);
    for (TrackConstraint constraint : {TrackConstraint::MinContent, TrackConstraint::MaxContent}) {
      const TrackSizes under = resolve_intrinsic_track_sizes(c.tracks, c.items, gap, constraint);
      if (track_constraint_matters(c.items, constraint)) {
        changed += same_track_sizes(under, none) ? 0 : 1;
        continue;
      }
      ++unchanged;
      ASSERT_TRUE(same_track_sizes(under, none))
          << "round " << round << ", constraint " << static_cast<int>(constraint);
    }
  }
  // Both sides of the test are taken: sizings it lets share and ones that differ.
  EXPECT_GT(unchanged, 1000);
  EXPECT_GT(changed, 100);
}

}  // namespace
}  // namespace vellum::layout
