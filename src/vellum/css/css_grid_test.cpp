/*
 * Checks both grid parsers against tables of CSS text and expected results, then checks the track
 * limits and automatic repetition one call at a time. Each text is tokenized by values(), parsed,
 * and turned back into a string for comparison, with track() printing one track as "min/max".
 * Failed track lists are compared too, because the tracks read before the bad token must remain.
 */
#include "vellum/css/css_grid.h"

#include <gtest/gtest.h>

#include "vellum/css/css_parser.h"

namespace vellum {
namespace {

// Whitespace is removed here, so the parsers under test are given no whitespace tokens between
// values.
CssTokens values(std::string_view css) {
  return css_parser::normalize(css, css_parser::kComponentize | css_parser::kRemoveWhitespace);
}

TEST(Grid, Placement) {
  struct Case {
    std::string css;
    std::string placement;  // "start end span", or "invalid"
  };
  const Case cases[] = {
      {"2", "2 0 0"},
      {"2 / 4", "2 4 0"},
      {"span 3", "0 0 3"},
      {"auto / span 2", "0 0 2"},
      {"1 / 2 / 3", "invalid"},
      {"0", "invalid"},
      {"1.5", "invalid"},
      {"foo", "invalid"},
      {"5000", "1000 0 0"},
      {"100000000", "1000 0 0"},
      {"-3", "-3 0 0"},
      {"-5000", "-1000 0 0"},
      {"span -1", "invalid"},
      {"span 99999", "0 0 1000"},
      {"span 2 / span 3", "0 0 3"},
      {"1 / 2px", "invalid"},
      {"", "0 0 0"},
  };
  for (const Case& c : cases) {
    GridPlacement p;
    const bool ok = css_effects::parse_grid_placement(values(c.css), p);
    // The numbers are printed only on success: "1 / 2 / 3" fails at the second slash with 1 and 2
    // already stored, and those are not part of the expectation.
    EXPECT_EQ(ok ? std::to_string(p.start) + " " + std::to_string(p.end) + " " +
                       std::to_string(p.span)
                 : "invalid",
              c.placement)
        << c.css;
  }
}

std::string track(const TrackSize& t) {
  auto breadth = [](TrackBreadthKind k, const CssLength& l, float fr) -> std::string {
    switch (k) {
      case TrackBreadthKind::Length: return l.to_string();
      // The cast drops any fraction, so expected strings can tell only whole flex factors apart.
      case TrackBreadthKind::Flex: return std::to_string(static_cast<int>(fr)) + "fr";
      case TrackBreadthKind::Auto: return "auto";
      case TrackBreadthKind::MinContent: return "min-content";
      case TrackBreadthKind::MaxContent: return "max-content";
    }
    return "";
  };
  // A minimum is never flexible after a successful parse, so its factor is passed as 0.
  return breadth(t.min_kind, t.min, 0) + "/" + breadth(t.max_kind, t.max, t.fr);
}

TEST(Grid, TrackLists) {
  struct Case {
    std::string css;
    bool ok;
    std::string tracks;  // joined by spaces
  };
  const Case cases[] = {
      {"100px 1fr auto", true, "100.000000{px}/100.000000{px} auto/1fr auto/auto"},
      {"minmax(100px, 1fr)", true, "100.000000{px}/1fr"},
      {"minmax(1fr, 100px)", false, ""},
      {"minmax(100px)", false, ""},
      {"fit-content(200px)", true, "auto/200.000000{px}"},
      {"min-content max-content", true, "min-content/min-content max-content/max-content"},
      {"-10px", false, ""},
      {"-1fr", false, ""},
      {"[a] 10px [b]", true, "10.000000{px}/10.000000{px}"},
      {"none", true, ""},
      {"", true, ""},
      {"10px foo 20px", false, "10.000000{px}/10.000000{px}"},
      {"repeat(0, 1px)", false, ""},
      {"repeat(1.5, 1px)", false, ""},
      {"repeat(3)", false, ""},
      {"repeat(2, [a])", false, ""},
  };
  for (const Case& c : cases) {
    GridTrackList l;
    EXPECT_EQ(css_effects::parse_grid_track_list(values(c.css), l), c.ok) << c.css;
    std::string got;
    for (const TrackSize& t : l.tracks) got += (got.empty() ? "" : " ") + track(t);
    // Compared whatever the result was: "10px foo 20px" fails but must still show its first track.
    EXPECT_EQ(got, c.tracks) << c.css;
  }
  // One list serves all the calls below, so they also check that each parse clears the tracks and
  // the repetition left by the one before.
  GridTrackList l;
  ASSERT_TRUE(css_effects::parse_grid_track_list(values("repeat(3, 10px 20px)"), l));
  EXPECT_EQ(l.tracks.size(), 6u);
  ASSERT_TRUE(css_effects::parse_grid_track_list(values("repeat(2000, 1px)"), l));
  EXPECT_EQ(l.tracks.size(), 1000u);
  // 500 copies of two tracks fill the list exactly, and the remaining 100 copies are left out.
  ASSERT_TRUE(css_effects::parse_grid_track_list(values("repeat(600, 1px 1px)"), l));
  EXPECT_EQ(l.tracks.size(), 1000u);
  ASSERT_TRUE(css_effects::parse_grid_track_list(values("repeat(600, 1px 1px 1px)"), l));
  EXPECT_EQ(l.tracks.size(), 999u);  // a copy that would pass 1000 is dropped whole
  ASSERT_TRUE(css_effects::parse_grid_track_list(values("repeat(auto-fill, 100px)"), l));
  // An automatic repetition adds nothing to the explicit tracks; its pattern is kept separately.
  EXPECT_EQ(l.tracks.size(), 0u);
  EXPECT_EQ(l.repeat_at, 0);
  EXPECT_FALSE(l.auto_fit);
  EXPECT_EQ(l.repeat_tracks.size(), 1u);
  ASSERT_TRUE(css_effects::parse_grid_track_list(values("10px repeat(auto-fit, 1fr) 20px"), l));
  EXPECT_EQ(l.repeat_at, 1);
  EXPECT_TRUE(l.auto_fit);
  EXPECT_EQ(l.tracks.size(), 2u);
  EXPECT_FALSE(css_effects::parse_grid_track_list(
      values("repeat(auto-fill, 1px) repeat(auto-fit, 1px)"), l));
  EXPECT_EQ(l.repeat_at, 0);  // the first repetition stays recorded
  std::string many;
  for (int i = 0; i < 1200; ++i) many += "1px ";
  // Exceeding the limit with plain tracks is no error: the last 200 are read and dropped.
  ASSERT_TRUE(css_effects::parse_grid_track_list(values(many), l));
  EXPECT_EQ(l.tracks.size(), 1000u);
}

}  // namespace
}  // namespace vellum
