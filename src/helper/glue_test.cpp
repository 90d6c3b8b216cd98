// The glue: its serial posting and close, and the canvas font gate: allowances, the one refusal
// report, unresolvable fonts and em heights.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "helper/testing/recording_platform.h"

namespace zwidget_helper::glue {
namespace {

// Two platforms keep the counts apart: the glue reports refusals to the recording one, while the
// gate asks the fake one for fonts.
struct GateFixture {
  std::shared_ptr<testing::RecordingPlatform> platform = std::make_shared<testing::RecordingPlatform>();
  Glue glue{platform, Services{std::make_shared<serve::HostedRendererShared>(), nullptr, {}}, 300, false};
  zwidget_ends::testing::FakePlatform requests;
  uint32_t ask(const std::string& font) {
    zwidget_canvas::FontMetrics metrics{};
    return canvas_font_gate(glue, requests, font, metrics);
  }
  size_t refusals() { return platform->reports(wire::Kind::canvas_refused); }
};

// A different number gives a different text, 0 giving "10px serif" and 64 "74px serif", so each
// ask misses the cache and spends allowance.
std::string font_number(int i) { return std::to_string(10 + i) + "px serif"; }

// The second round uses numbers from 100 up because texts of the first round could be answered
// from the cache. The refill restores the allowance but not the report: the later refusal still
// returns 0 and the count stays at 1.
TEST(CanvasFontGate, TheAllowanceIsRefusedOnceInTheGlueLife) {
  GateFixture f;
  for (int i = 0; i < 64; ++i) EXPECT_NE(f.ask(font_number(i)), 0u) << i;
  EXPECT_EQ(f.refusals(), 0u);
  EXPECT_EQ(f.ask(font_number(64)), 0u);  // the 65th
  EXPECT_EQ(f.refusals(), 1u);
  canvas_refill(*f.glue.shared);
  for (int i = 100; i < 164; ++i) EXPECT_NE(f.ask(font_number(i)), 0u) << i;
  EXPECT_EQ(f.ask(font_number(200)), 0u);
  EXPECT_EQ(f.refusals(), 1u);
}

// The bound is inclusive: "10px " is 5 bytes, and 507 more make exactly kCanvasFontTextBytes. One
// byte more is refused and reported, though the allowance is hardly touched.
TEST(CanvasFontGate, FontTextsPastFiveHundredTwelveBytesAreRefused) {
  GateFixture f;
  std::string at_bound = "10px " + std::string(507, 'a');
  ASSERT_EQ(at_bound.size(), 512u);
  EXPECT_NE(f.ask(at_bound), 0u);
  EXPECT_EQ(f.ask(at_bound + "a"), 0u);
  EXPECT_EQ(f.refusals(), 1u);
}

// A font the platform can't resolve is remembered, so the second ask returns 0 without a request.
// It is no refusal, and a refill lets it be asked for once more.
TEST(CanvasFontGate, AnUnresolvableFontIsAskedOnceUntilARefill) {
  GateFixture f;
  f.requests.silent = true;
  EXPECT_EQ(f.ask("12px nothing"), 0u);
  EXPECT_EQ(f.ask("12px nothing"), 0u);
  EXPECT_EQ(f.requests.fonts_asked.size(), 1u);
  EXPECT_EQ(f.refusals(), 0u);
  canvas_refill(*f.glue.shared);
  EXPECT_EQ(f.ask("12px nothing"), 0u);
  EXPECT_EQ(f.requests.fonts_asked.size(), 2u);
}

// The last two metrics are zero, so the font's size of 10 is split in the ratio of the first two,
// 3 to 1: 10 * 3 / 4 = 7.5 and 10 * 1 / 4 = 2.5.
TEST(CanvasFontGate, EmHeightsComeFromAscentAndDescentWhenThePlatformGivesNone) {
  GateFixture f;
  f.requests.metrics_override = zwidget_wire::WireFontMetrics{{3, 1, 5, 2, 10, 0, 0}};
  zwidget_canvas::FontMetrics metrics{};
  ASSERT_NE(canvas_font_gate(f.glue, f.requests, "10px serif", metrics), 0u);
  EXPECT_EQ(metrics[5], 7.5f);
  EXPECT_EQ(metrics[6], 2.5f);
  // The cached entry answers with the same metrics and no second request.
  zwidget_canvas::FontMetrics again{};
  canvas_font_gate(f.glue, f.requests, "10px serif", again);
  EXPECT_EQ(again, metrics);
  EXPECT_EQ(f.requests.fonts_asked.size(), 1u);
}

TEST(CanvasFontGate, AStoppedGlueReportsNoRefusal) {
  GateFixture f;
  {
    // The lock must end before the ask, since the lock order puts `canvas_mutex` ahead of `mutex`
    // and a std::mutex can't be taken twice by one thread.
    std::lock_guard<std::mutex> lock(f.glue.shared->mutex);
    f.glue.shared->stopped = true;
  }
  // 600 bytes is over the text bound, so this ask is refused by length; only the report is held
  // back.
  EXPECT_EQ(f.ask(std::string(600, 'a')), 0u);
  EXPECT_EQ(f.refusals(), 0u);
}

}  // namespace
}  // namespace zwidget_helper::glue

namespace zwidget_helper::glue {
namespace {

TEST(GluePosting, ClosingWhileAnotherThreadDrainsRunsNothingAfterTheCurrentClosure) {
  auto platform = std::make_shared<testing::RecordingPlatform>();
  auto glue = std::make_shared<Glue>(
      platform, Services{std::make_shared<serve::HostedRendererShared>(), nullptr, {}}, 300, false);
  std::mutex m;
  std::condition_variable cv;
  bool entered = false, release = false;
  std::vector<int> ran;
  std::thread drainer([&] {
    post(glue, [&](Glue&, GlueState&) {
      std::unique_lock<std::mutex> lock(m);
      entered = true;
      cv.notify_all();
      // Waiting gives `m` up, which lets the main thread see `entered` and later set `release`.
      cv.wait(lock, [&] { return release; });
      ran.push_back(1);
    });
  });
  {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return entered; });
  }
  // Queued behind the running closure, then the glue closes under it.
  post(glue, [&](Glue&, GlueState&) { ran.push_back(2); });
  // This has to return while the first closure is still parked, because `release` is set only
  // afterwards; a close that waited for the drain would hang here.
  close(*glue);
  {
    std::lock_guard<std::mutex> lock(m);
    release = true;
  }
  cv.notify_all();
  // After the join no other thread touches `ran`, so it is read without a lock.
  drainer.join();
  EXPECT_EQ(ran, std::vector<int>{1});
  // A closed glue runs nothing more.
  post(glue, [&](Glue&, GlueState&) { ran.push_back(3); });
  EXPECT_EQ(ran, std::vector<int>{1});
}

TEST(GluePosting, ClosuresPostedFromManyThreadsRunOneAtATimeInTheirOrder) {
  auto platform = std::make_shared<testing::RecordingPlatform>();
  auto glue = std::make_shared<Glue>(
      platform, Services{std::make_shared<serve::HostedRendererShared>(), nullptr, {}}, 300, false);
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  std::vector<std::pair<int, int>> order;  // (thread, sequence), touched under the glue only
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        post(glue, [&, t, i](Glue&, GlueState&) {
          // fetch_add returns the value before the addition, so anything but 0 means another
          // closure is inside at this moment.
          if (running.fetch_add(1) != 0) overlapped = true;
          order.emplace_back(t, i);
          running.fetch_sub(1);
        });
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_FALSE(overlapped.load());
  ASSERT_EQ(order.size(), 2'000u);
  // Starting at -1 lets sequence 0 pass. Each thread's numbers must strictly rise within 0 to 499,
  // so a total of 2,000 also proves that none was lost or run twice.
  std::vector<int> last(4, -1);
  for (const auto& [t, i] : order) {
    EXPECT_GT(i, last[size_t(t)]);
    last[size_t(t)] = i;
  }
}

}  // namespace
}  // namespace zwidget_helper::glue
