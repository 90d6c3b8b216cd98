/*
 * Exercises the cost meter with literal times, so each expected figure can be worked out by hand;
 * one case takes its times from a fake clock instead. Every test builds its own meter and mostly
 * moves time forward, because charges and debt carry over from call to call. used() and decide()
 * settle the meter before they answer, while debt_ms() and throttled_since() are plain getters.
 * The order of the expectations is therefore part of each test.
 */
#include "cpu_budget/cpu_budget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/clock.h"

namespace zw {
namespace {

// The default configuration: 300 ms per 1000 ms in buckets of 100 ms.
CpuBudget defaults() { return CpuBudget(500, 300, 1000, 0); }

// The quota is 300, so the second cost finds 50 ms of room and the rest is carried; used() adds
// both, 300 + 50.
TEST(CpuBudget, CostOverTheQuotaBecomesDebt) {
  CpuBudget b = defaults();
  EXPECT_EQ(b.bucket_ms(), 100);
  b.record("event", 250, 0);
  EXPECT_EQ(b.used(0), 250);
  EXPECT_EQ(b.debt_ms(), 0);
  b.record("timer", 100, 50);  // 50 fits, 50 is carried
  EXPECT_EQ(b.debt_ms(), 50);
  EXPECT_EQ(b.used(50), 350);
  // At t = 1000 bucket 0 has left the window and the debt is paid into bucket 10.
  EXPECT_EQ(b.used(1000), 50);
  // debt_ms() pays nothing itself: the used(1000) call before it moved the 50 ms into bucket 10.
  EXPECT_EQ(b.debt_ms(), 0);
  // Bucket 10 starts at 1000 and still counts in bucket 19, whose window begins at 1000; the
  // window of bucket 20 begins at 1100.
  EXPECT_EQ(b.used(1950), 50);
  EXPECT_EQ(b.used(2000), 0);
}

TEST(CpuBudget, OnlyDeferrableTicksWait) {
  CpuBudget b = defaults();
  b.record("event", 250, 0);
  b.record("event", 100, 50);
  struct Case { const char* name; bool run; };
  // Names are compared exactly, so "Timer" is not the deferrable "timer" and runs even with the
  // quota spent.
  const Case cases[] = {
      {"event", true}, {"boot", true}, {"Timer", true}, {"answer", true},
      {"bridge", false}, {"resize", false}, {"frame", false}, {"theme", false},
      {"timer", false}, {"viewport", false},
  };
  for (const auto& c : cases) {
    // decide() charges nothing, so one meter at 300 used plus 50 of debt serves every case.
    const CpuBudget::Decision d = b.decide(c.name, 50);
    EXPECT_EQ(d.run, c.run) << c.name;
    if (d.run) {
      EXPECT_EQ(d.run_limit_ms, 500) << c.name;
    } else {
      EXPECT_EQ(d.until_ms, 1000) << c.name;  // the oldest charged bucket leaves the window
    }
  }
  // With room left the timer runs.
  CpuBudget fresh = defaults();
  fresh.record("event", 100, 0);
  EXPECT_TRUE(fresh.decide("timer", 10).run);
}

// The first cost fills the window with 300 and leaves 4700, which is capped at 300. The second
// finds no room, and its debt is capped again.
TEST(CpuBudget, DebtNeverExceedsTheQuota) {
  CpuBudget b = defaults();
  b.record("event", 5000, 0);
  EXPECT_EQ(b.debt_ms(), 300);
  EXPECT_EQ(b.used(0), 600);
  b.record("event", 5000, 10);
  EXPECT_EQ(b.debt_ms(), 300);
}

TEST(CpuBudget, LongIdleDropsAllDebt) {
  CpuBudget b = defaults();
  b.record("event", 5000, 0);
  // Settling walks from bucket 1 and finds room at bucket 10, where bucket 0 has left, so the 300
  // ms are paid there. The window of bucket 25 begins at 1600, past bucket 10's start at 1000, so
  // nothing counts any more.
  EXPECT_EQ(b.used(2500), 0);  // more than twenty buckets later
  EXPECT_EQ(b.debt_ms(), 0);
}

TEST(CpuBudget, DebtSpreadsOverLaterBuckets) {
  CpuBudget b(500, 300, 1000, 0);
  b.record("event", 300, 0);
  b.record("event", 200, 0);  // 200 of debt
  // Until bucket 10 every window still holds the full bucket 0, so the debt stays whole and used()
  // reads 300 + 200.
  EXPECT_EQ(b.used(500), 500);
  // Bucket 10 starts a window without bucket 0: the debt is paid into it.
  EXPECT_EQ(b.used(1000), 200);
  EXPECT_TRUE(b.decide("timer", 1000).run);
}

TEST(CpuBudget, ThrottlePeriods) {
  struct Case { double gap; bool same_period; };
  // A gap must be longer than the window to begin a new period, so exactly 1000 still belongs to
  // the old one.
  const Case cases[] = {{1500, false}, {900, true}, {1000, true}};
  for (const auto& c : cases) {
    CpuBudget b(500, 0, 1000, 0);  // no quota: every deferrable tick waits
    EXPECT_LT(b.throttled_since(), 0);
    EXPECT_FALSE(b.decide("timer", 100).run);
    EXPECT_EQ(b.throttled_since(), 100);
    EXPECT_FALSE(b.decide("timer", 100 + c.gap).run);
    EXPECT_EQ(b.throttled_since(), c.same_period ? 100 : 100 + c.gap) << c.gap;
    EXPECT_EQ(b.last_deferral(), 100 + c.gap);
  }
}

// With nothing charged there is no oldest bucket to wait for, so the deadline is now plus one
// bucket: 250 + 100.
TEST(CpuBudget, DeferralWithoutChargedBucketsWaitsOneBucket) {
  CpuBudget b(500, 0, 1000, 0);
  const CpuBudget::Decision d = b.decide("frame", 250);
  EXPECT_FALSE(d.run);
  EXPECT_EQ(d.until_ms, 350);
}

TEST(CpuBudget, DegenerateConfigurationsStayBounded) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case { double quota; double window; };
  const Case cases[] = {{0, 0}, {-5, -1000}, {300, 0}, {1e300, 1e300}, {300, 3}, {-1, nan},
                        {inf, 1000}};
  for (const auto& c : cases) {
    CpuBudget b(500, c.quota, c.window, 0);
    EXPECT_GE(b.bucket_ms(), 1) << c.quota << "/" << c.window;
    // The last time runs backwards from 1e300 to -50, so slots also meet buckets later than now.
    for (double now : {0.0, 1.0, 17.5, 1e6, 1e18, 1e300, -50.0}) {
      b.record("timer", 1e9, now);
      // A cost that is not positive charges nothing.
      b.record("timer", -3, now);
      (void)b.used(now);
      const CpuBudget::Decision d = b.decide("timer", now);
      if (!d.run) {
        // Equality is allowed because at 1e300 adding one bucket is lost to rounding and the
        // deadline equals now.
        EXPECT_GE(d.until_ms, now);
      }
    }
  }
}

TEST(CpuBudget, ClampsItsNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case { double run, quota, window, kill; double want_run, want_quota, want_window, want_kill; };
  const Case cases[] = {
      {500, 300, 1000, 0, 500, 300, 1000, 0},
      {-5, -1, -1e300, -1, 1, 0, 10, 0},
      {1e300, 1e300, 1e300, 1e300, 600000, 86400000, 86400000, 86400000},
      {0.5, 0.5, 0.5, 0.5, 1, 0.5, 10, 0.5},
      {nan, nan, nan, nan, 1, 0, 10, 0},
      {500, 5000, 2000, 0, 500, 2000, 2000, 0},  // a quota past its window is the window
  };
  for (const auto& c : cases) {
    const CpuBudget b(c.run, c.quota, c.window, c.kill);
    EXPECT_EQ(b.run_limit_ms(), c.want_run) << c.run;
    EXPECT_EQ(b.quota_ms(), c.want_quota) << c.quota;
    EXPECT_EQ(b.window_ms(), c.want_window) << c.window;
    EXPECT_EQ(b.kill_after_ms(), c.want_kill) << c.kill;
    EXPECT_EQ(b.bucket_ms(), c.want_window / CpuBudget::kBuckets) << c.window;
  }
  // A deferral waits at most one window, whatever the window asked for.
  CpuBudget b(500, 1, 1e300, 0);
  // One of the 5 ms fits the quota of 1 and the debt is capped at 1, so the timer must wait for
  // bucket 0 to leave a window clamped to one day.
  b.record("timer", 5, 0);
  const CpuBudget::Decision d = b.decide("timer", 1);
  EXPECT_FALSE(d.run);
  EXPECT_EQ(d.until_ms, CpuBudget::kMaxWindowMs);
}

TEST(CpuBudget, DrivenByTheClockSeam) {
  FakeClock clock;
  CpuBudget b = defaults();
  // The clock counts seconds and the meter milliseconds.
  auto now = [&] { return clock.steady_seconds() * 1000; };
  for (int i = 0; i < 3; ++i) {
    b.record("event", 100, now());
    clock.advance(0.01);
  }
  EXPECT_FALSE(b.decide("timer", now()).run);
  // A full second is ten buckets, so all three charges have left the window wherever in a bucket
  // they fell.
  clock.advance(1.0);
  EXPECT_TRUE(b.decide("timer", now()).run);
}

TEST(CpuBudget, QueryLimitTexts) {
  EXPECT_EQ(CpuBudget::query_limit_reason("count", "event"),
            "Layout query limit exceeded: more than 128 layout queries in one event task");
  EXPECT_EQ(CpuBudget::query_limit_reason("time", "timer"),
            "Layout query limit exceeded: host queries blocked the renderer for more than 1000 ms "
            "in one timer task");
  // Only "count" selects the count text; an unknown reason falls back to the time text.
  EXPECT_EQ(CpuBudget::query_limit_reason("other", "frame"),
            "Layout query limit exceeded: host queries blocked the renderer for more than 1000 ms "
            "in one frame task");
}

}  // namespace
}  // namespace zw
