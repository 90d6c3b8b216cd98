#include "events/text/text_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "events/text/testing/fake_host.h"

namespace zwidget_events {
namespace {

using testing::FakeHost;
using testing::run_of;

// Two runs on the first line, one on the second; 10 px per character.
std::vector<TextRun> three_runs() {
  return {run_of("Hello", 1, 0, 0, 0, 50), run_of("world", 2, 0, 60, 0, 50),
          run_of("second", 3, 0, 0, 30, 60)};
}

TEST(TextRuns, RebuildOnlyWhenTheTextStampChanges) {
  FakeHost host;
  TextRunCache cache;
  update_text_runs(cache, host);  // no document: the zero stamp matches the initial key
  EXPECT_EQ(host.runs_built, 0);
  host.lay_out(three_runs());
  update_text_runs(cache, host);
  update_text_runs(cache, host);
  EXPECT_EQ(host.runs_built, 1);
  ASSERT_EQ(cache.runs.size(), 3u);
  EXPECT_EQ(cache.transformed.size(), 3u);
}

TEST(TextRuns, UnchangedRunsKeepTheirWidthsAndMovedOnesDropThem) {
  FakeHost host;
  TextRunCache cache;
  host.lay_out(three_runs());
  update_text_runs(cache, host);
  for (TextRun& run : cache.runs) {
    (void)prefix_width(run, host, 2);
    run.kept = true;
    set_run_matrix(run, {2, 0, 0, 2, 5, 5});
  }
  cache.transformed = {4, 5, 6};
  // The second run moves by one pixel.
  std::vector<TextRun> moved = three_runs();
  moved[1].rect.x += 1;
  host.lay_out(moved);
  update_text_runs(cache, host);
  const bool kept_cache[] = {true, false, true};
  const int64_t kept_layer[] = {4, 0, 6};
  for (size_t i = 0; i < 3; ++i) {
    const TextRun& run = cache.runs[i];
    EXPECT_EQ(run.caret_cache.count(2), kept_cache[i] ? 1u : 0u) << i;
    EXPECT_EQ(run.kept, kept_cache[i]) << i;
    EXPECT_EQ(run_matrix(run) == Affine({2, 0, 0, 2, 5, 5}), kept_cache[i]) << i;
    EXPECT_EQ(cache.transformed[i], kept_layer[i]) << i;
  }
  // A list of another length takes nothing over.
  std::vector<TextRun> longer = three_runs();
  longer.push_back(run_of("more", 4, 0, 0, 60, 40));
  host.lay_out(longer);
  update_text_runs(cache, host);
  for (const TextRun& run : cache.runs) EXPECT_TRUE(run.caret_cache.empty() && !run.kept);
}

TEST(TextRuns, PrefixWidths) {
  FakeHost host;
  TextRun run = run_of("ab\0cd", 1, 0, 0, 0, 55);
  run.text = std::string("ab\0cd", 5);
  EXPECT_EQ(prefix_width(run, host, 0), 0);
  EXPECT_EQ(prefix_width(run, host, 5), 55);  // the whole text is the box, unmeasured
  EXPECT_EQ(prefix_width(run, host, 9), 55);
  EXPECT_EQ(host.measures, 0);
  EXPECT_EQ(prefix_width(run, host, 4), 20);  // measured up to the zero byte
  EXPECT_EQ(host.measured.back(), "ab");
  EXPECT_EQ(prefix_width(run, host, 4), 20);
  EXPECT_EQ(host.measures, 1);
  TextRun atomic = run;
  atomic.no_box = true;
  EXPECT_EQ(prefix_width(atomic, host, 3), 0);
  // Over 4,096 bytes: in proportion, never measured.
  TextRun long_run = run_of(std::string(kMeasuredRunBytes + 1, 'a'), 1, 0, 0, 0, 8194);
  EXPECT_FLOAT_EQ(prefix_width(long_run, host, 2049), 4098);
  EXPECT_EQ(host.measures, 1);
  TextRun limit_run = run_of(std::string(kMeasuredRunBytes, 'a'), 1, 0, 0, 0, 1);
  EXPECT_EQ(prefix_width(limit_run, host, 3), 30);  // at 4,096 bytes still measured
  EXPECT_EQ(host.measures, 2);
}

TEST(TextRuns, PositionsUnderAPoint) {
  FakeHost host;
  TextRunCache cache;
  std::vector<TextRun> runs = three_runs();
  runs.push_back(run_of("a\xC3\xA9" "b", 5, 10, 0, 60, 40));  // aéb: boundaries 0, 1, 3, 4
  host.lay_out(runs);
  update_text_runs(cache, host);
  struct Case { const char* rule; double x, y; TextPosition want; };
  const Case cases[] = {
      {"left of a line: its first run, offset 0", -30, 35, {3, 0}},
      {"right of the text: the run's length", 200, 35, {3, 6}},
      {"nearer the left character boundary", 13, 5, {1, 1}},
      {"exactly in the middle goes left", 15, 5, {1, 1}},
      {"nearer the right boundary", 17, 5, {1, 2}},
      {"above the first line: the horizontally nearest run of it", 77, -40, {2, 2}},
      {"between two runs of a line: the horizontally nearer", 57, 10, {2, 0}},
      {"between lines: the vertically nearer", 20, 28, {3, 2}},
      {"a character of two bytes: before it", 15, 65, {5, 11}},
      {"a character of two bytes: after it", 16, 65, {5, 13}},
      {"the start of the run counts", 200, 65, {5, 14}},
  };
  for (const Case& c : cases) EXPECT_EQ(text_position_at(cache, host, c.x, c.y), c.want) << c.rule;
}

TEST(TextRuns, NoRunsOrOnlyAtomicRunsGiveNoPosition) {
  FakeHost host;
  TextRunCache cache;
  EXPECT_FALSE(text_position_at(cache, host, 0, 0));
  TextRun br = run_of("\n", 1, 0, 0, 0, 0);
  br.no_box = true;
  host.lay_out({br});
  update_text_runs(cache, host);
  EXPECT_FALSE(text_position_at(cache, host, 0, 0));
}

TEST(TextRuns, TransformedRunsAreHitInTheirOwnCoordinates) {
  FakeHost host;
  TextRunCache cache;
  host.lay_out({run_of("Hello", 1, 0, 0, 0, 50), run_of("far", 2, 0, 0, 500, 30)});
  update_text_runs(cache, host);
  cache.runs[0].kept = true;
  cache.transformed[0] = 9;
  // A quarter turn: (x, y) goes to (-y, x), so the run's own (25, 10) is painted at (-10, 25).
  host.transforms[9] = {0, 1, -1, 0, 0, 0};
  EXPECT_EQ(text_position_at(cache, host, -10, 25), (TextPosition{1, 2}));
  EXPECT_EQ(text_position_at(cache, host, -10, 26), (TextPosition{1, 3}));
  // A transform that scales to zero leaves the run out: the far run is taken.
  host.transforms[9] = {0, 0, 0, 0, 0, 0};
  EXPECT_EQ(text_position_at(cache, host, 10, 10), (TextPosition{2, 1}));
  // An element without a transform: the run is skipped.
  host.transforms.clear();
  EXPECT_EQ(text_position_at(cache, host, 10, 10), (TextPosition{2, 1}));
  // The transform is asked once per node and call.
  cache.runs[1].kept = true;
  cache.transformed[1] = 9;
  host.transform_asks = 0;
  (void)text_position_at(cache, host, 10, 10);
  EXPECT_EQ(host.transform_asks, 1);
  // A run painted without a layer uses its painted matrix.
  cache.transformed = {0, 0};
  set_run_matrix(cache.runs[0], {1, 0, 0, 1, 100, 0});
  EXPECT_EQ(text_position_at(cache, host, 121, 10), (TextPosition{1, 2}));
}

TEST(TextRuns, LongRunsAreProportionalAndStayOnCharacterStarts) {
  FakeHost host;
  TextRunCache cache;
  // 2,499 bytes of a, then é (bytes 2,499 and 2,500), then a € (2,501 to 2,503), then a to 5,000.
  std::string text(2499, 'a');
  text += "\xC3\xA9\xE2\x82\xAC";
  text += std::string(5000 - text.size(), 'a');
  host.lay_out({run_of(text, 1, 0, 0, 0, 5000)});
  update_text_runs(cache, host);
  struct Case { double x; uint64_t want; };
  const Case cases[] = {
      {-5, 0}, {0, 0}, {2499, 2499}, {2500, 2499}, {2500.4, 2499}, {2501, 2501},
      {2502, 2501}, {2503, 2501}, {2503.5, 2504}, {4999.5, 5000}, {6000, 5000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text_position_at(cache, host, c.x, 10), (TextPosition{1, c.want})) << c.x;
  EXPECT_EQ(host.measures, 0);
  // A zero width puts every point at the start.
  host.lay_out({run_of(text, 1, 0, 0, 0, 0)});
  update_text_runs(cache, host);
  EXPECT_EQ(text_position_at(cache, host, 100, 10), (TextPosition{1, 0}));
}

TEST(TextRuns, RepeatedHitsMeasureEachPrefixOnce) {
  FakeHost host;
  TextRunCache cache;
  host.lay_out({run_of(std::string(100, 'x'), 1, 0, 0, 0, 1000)});
  update_text_runs(cache, host);
  for (int x = 0; x < 1000; x += 7) (void)text_position_at(cache, host, x, 10);
  const int first = host.measures;
  for (int x = 0; x < 1000; x += 7) (void)text_position_at(cache, host, x, 10);
  EXPECT_EQ(host.measures, first);
  EXPECT_LE(first, 99);
}

// The rule as written: the candidate list 0, every character start, the length; the first
// candidate reaching the point by binary search; the previous one when at least as near.
uint64_t reference_offset(TextRun& run, FakeHost& host, double local) {
  std::vector<uint64_t> c{0};
  for (size_t i = 1; i < run.text.size(); ++i)
    if (starts_character(run.text[i])) c.push_back(i);
  if (!run.text.empty()) c.push_back(run.text.size());
  if (c.size() == 1) return 0;
  size_t lo = 0, hi = c.size() - 1;
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (prefix_width(run, host, c[mid]) >= local) hi = mid;
    else lo = mid + 1;
  }
  if (lo > 0 && prefix_width(run, host, c[lo]) - local >= local - prefix_width(run, host, c[lo - 1])) --lo;
  return c[lo];
}

TEST(TextRuns, MeasuredSearchAgreesWithTheCandidateList) {
  std::mt19937 random(7);
  const char* pieces[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80"};
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int characters = static_cast<int>(random() % 40);
    for (int i = 0; i < characters; ++i) text += pieces[random() % 5];
    FakeHost host;
    host.char_width = 1 + random() % 9;
    TextRunCache cache;
    host.lay_out({run_of(text, 1, 0, 0, 0, static_cast<float>(host.text_width(text, 7)))});
    update_text_runs(cache, host);
    for (int k = 0; k < 20; ++k) {
      const double x = static_cast<double>(random() % 4000) / 10 - 20;
      TextRun copy = cache.runs[0];
      const auto got = text_position_at(cache, host, x, 10);
      ASSERT_TRUE(got);
      EXPECT_EQ(got->offset, reference_offset(copy, host, x)) << "text of " << text.size() << " bytes at " << x;
    }
  }
}

}  // namespace
}  // namespace zwidget_events
