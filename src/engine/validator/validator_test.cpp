// The trusted validator over the real script context: answers and their defaults, __diag and
// the first limit, node counts, the bundle stamp, CPU charging, and runaway bundles and calls.

#include "engine/validator/validator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace zwidget_engine {
namespace {

// Its clocks move only when read, which makes the time tests repeatable.
class TestPlatform final : public zwidget::EnginePlatform {
 public:
  // Each reading adds 1 ms, so a timed call, which reads twice, is charged about 1 ms.
  double thread_cpu_seconds() override { return cpu += 0.001; }
  int32_t time_zone_offset(int64_t) override { return 0; }
  void random(uint8_t* bytes, size_t length) override {
    for (size_t i = 0; i < length; ++i) bytes[i] = 0;
  }
  // Every read moves the clock one second on, so a boot deadline passes after a few polls.
  double steady_seconds() override { return steady += step; }
  // Atomic because the validator thread reads the clocks too.
  std::atomic<double> cpu{0};
  std::atomic<double> steady{0};
  // At 0 the clock stands still and no boot deadline is reached; at 1 a deadline set at second 1 +
  // 5 passes after about five more readings.
  double step = 0;
};

// Puts the glue's own stamp line first, so that refusal_of accepts the bundle.
std::string stamped(std::string body) { return zw::BundleStamp::glue().line() + "\n" + body; }

// The sink captures this, so a fixture has to outlive its validators; the tests declare it first,
// so that it is destroyed last.
struct Fixture {
  std::shared_ptr<TestPlatform> platform = std::make_shared<TestPlatform>();
  std::vector<std::string> diags;
  std::mutex mutex;
  std::shared_ptr<ValidatorDiag> diag = std::make_shared<ValidatorDiag>([this](std::string_view k, std::string_view m) {
    std::lock_guard lock(mutex);
    diags.push_back(std::string(k) + "|" + std::string(m));
  });
  // With stamp false the bundle's own first line is taken as its stamp. The limit of 500 ms still
  // gives the 5 second minimum for the boot.
  zw::Result<std::unique_ptr<TrustedValidator>, std::string> make(std::string bundle, bool stamp = true) {
    auto r = std::make_shared<zw::SandboxResources>();
    r->sandbox = stamped("// sandbox\n");
    r->validator = stamp ? stamped(std::move(bundle)) : std::move(bundle);
    return TrustedValidator::create("light", r, diag, platform, 500);
  }
};

std::string repository_bundle(const std::string& name) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/testdata/engine/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TrustedValidator, TheRepositoryBundleAnswers) {
  Fixture f;
  auto r = std::make_shared<zw::SandboxResources>();
  r->sandbox = repository_bundle("minimal-sandbox-bundle.js");
  r->validator = repository_bundle("validator-bundle.js");
  auto v = TrustedValidator::create("dark", r, f.diag, f.platform);
  ASSERT_TRUE(v) << v.error();
  auto& validator = **v;
  EXPECT_EQ(validator.process_ops(R"([{"op":"create","id":1},{"op":"create","id":2}])"),
            R"([{"op":"create","id":1},{"op":"create","id":2}])");
  // Not a list: the batch adds no node to the count of 2 and leaves the one diagnostic checked at
  // the end.
  EXPECT_EQ(validator.process_ops("{}"), "[]");
  EXPECT_EQ(validator.node_count(), 2);
  EXPECT_EQ(validator.validate_listen(R"(["tap"])"), R"(["tap"])");
  EXPECT_EQ(validator.validate_prevent_default("x"), "[]");
  EXPECT_EQ(validator.set_theme("light"), "[]");
  EXPECT_EQ(validator.validate_query(""), std::nullopt);
  EXPECT_EQ(validator.validate_query("{}"), std::optional<std::string>("{}"));
  EXPECT_EQ(validator.rewrite_media_query(""), "");
  validator.set_policy("strict");
  validator.mark_loaded();
  EXPECT_EQ(f.diags, std::vector<std::string>{"ops|not a list"});
}

TEST(TrustedValidator, DefaultsLimitsAndCounts) {
  Fixture f;
  // Members answer empty text, are missing or throw, so different ways to a default are met.
  // setTheme reports two limits in one call.
  auto v = f.make(
      "var count = 3.7; globalThis.__zwValidator = { create() {}, markLoaded() {}, processOps() { return ''; },"
      " validateQuery() { return ''; }, rewriteMediaQuery() { return ''; }, nodeCount() { return count; },"
      " setTheme() { __diag('limit', 'first'); __diag('limit', 'second'); return '[]'; },"
      " validateListen() { throw {name: 'Error', message: 'no'}; } };");
  ASSERT_TRUE(v) << v.error();
  auto& validator = **v;
  validator.set_policy("strict");  // no setPolicy member: no error
  EXPECT_EQ(validator.process_ops("[]"), "[]");
  EXPECT_EQ(validator.validate_query("{}"), std::nullopt);
  EXPECT_EQ(validator.rewrite_media_query("q"), "");
  EXPECT_EQ(validator.validate_anim("{}"), "[]");  // no such member: an error and the default
  EXPECT_EQ(validator.validate_listen("[]"), "[]");
  EXPECT_EQ(validator.stopped(), "");
  EXPECT_EQ(validator.set_theme("dark"), "[]");
  EXPECT_EQ(validator.stopped(), "first");
  struct Count {
    std::string value;
    int32_t expected;
  };
  // Covers truncation, saturation at either end, and 0 for a text or NaN.
  const Count counts[] = {{"3.7", 3}, {"1e12", 2147483647}, {"-1e12", -2147483647 - 1}, {"'12'", 0}, {"NaN", 0}};
  for (const auto& c : counts) {
    // A second validator per value would be slow; the bundle's count is a global.
    ASSERT_TRUE(validator.validate_query("{}") == std::nullopt);
    // The value is pasted in as source, so '12' with its quotes is a string for the script.
    auto set = f.make("globalThis.__zwValidator = { create() {}, nodeCount() { return " + c.value + "; } };");
    ASSERT_TRUE(set);
    EXPECT_EQ((*set)->node_count(), c.expected) << c.value;
  }
  std::lock_guard lock(f.mutex);
  EXPECT_NE(std::find(f.diags.begin(), f.diags.end(), "limit|first"), f.diags.end());
  bool anim_error = false;
  // Only the prefix is compared; the rest is the script engine's wording.
  for (const auto& d : f.diags) anim_error |= d.rfind("validator-error|__v_validateAnim: ", 0) == 0;
  EXPECT_TRUE(anim_error);
}

// A refused bundle is no creation error: the validator exists and its calls answer defaults.
TEST(TrustedValidator, AMismatchedStampAnswersDefaults) {
  Fixture f;
  auto v = f.make("/* kelvarn version=0.6.5 protocol=99 profile=1 sdk=1 */\nglobalThis.__zwValidator = {};", false);
  ASSERT_TRUE(v) << v.error();
  EXPECT_EQ((*v)->process_ops("[1]"), "[]");
  EXPECT_EQ((*v)->node_count(), 0);
  std::lock_guard lock(f.mutex);
  // One report from creation and one from process_ops; the failed node_count adds none.
  ASSERT_EQ(f.diags.size(), 2u);
  EXPECT_EQ(f.diags[0].rfind("bundle-mismatch|", 0), 0u);
  EXPECT_EQ(f.diags[1].rfind("validator-error|__v_processOps: ", 0), 0u);
}

TEST(TrustedValidator, CpuTimeOfTimedCallsReachesTheSink) {
  Fixture f;
  auto v = f.make("globalThis.__zwValidator = { create() {}, processOps(j) { return j; }, nodeCount() { return 1; } };");
  ASSERT_TRUE(v);
  std::atomic<int> charged{0};
  (*v)->set_cpu_sink([&](double ms) {
    if (ms > 0) ++charged;
  });
  (*v)->process_ops("[]");
  (*v)->node_count();
  // process_ops is timed and node_count is not. The sink runs before the reply, so the count is
  // final here.
  EXPECT_EQ(charged.load(), 1);
}

TEST(TrustedValidator, RunawayBundlesAndCallsAreStopped) {
  Fixture f;
  // A bundle that never finishes meets the boot deadline.
  f.platform->step = 1;
  auto runaway = f.make("for (;;) {}");
  ASSERT_FALSE(runaway);
  EXPECT_EQ(runaway.error(), "InternalError: interrupted");
  // A call that never finishes is stopped by drop.
  f.platform->step = 0;
  auto v = f.make("globalThis.__zwValidator = { create() {}, processOps() { for (;;) {} } };");
  ASSERT_TRUE(v);
  // process_ops blocks its caller, so stop() has to come from another thread.
  std::thread caller([&] { EXPECT_EQ((*v)->process_ops("[]"), "[]"); });
  // Gives the call time to enter its loop; the flag stays set, so an early stop() would end the
  // call as well.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  (*v)->stop();
  caller.join();
  // Dropped after the join, when no other thread uses the validator any more.
  v->reset();
}

TEST(TrustedValidator, CreationFailuresAreTexts) {
  Fixture f;
  auto thrown = f.make("throw {name: 'Error', message: 'bundle broke'}");
  ASSERT_FALSE(thrown);
  EXPECT_EQ(thrown.error(), "Error: bundle broke");
  // Bundle and glue evaluate without error here; __v_create is what fails, as there is no create
  // member.
  auto no_create = f.make("globalThis.__zwValidator = {};");
  ASSERT_FALSE(no_create);
  EXPECT_NE(no_create.error().find("not a function"), std::string::npos) << no_create.error();
  EXPECT_EQ(saturating_i32(3.7), 3);
  // Pins the glue's length, so an edit that changes it needs a change here.
  EXPECT_EQ(kValidatorGlue.size(), 792u);
}

}  // namespace
}  // namespace zwidget_engine
