// The memory figure of the statistics against the memory the widget's script context has in
// use, over seconds of a widget that makes garbage and holds on to texts and arrays.

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/testing/harness.h"

namespace zwidget_engine {
namespace {

using testing::Backend;
using testing::Harness;

// Records, at every statistics report (on the script thread), the reported memory and what the
// context says it has in use at that moment.
class MemoryDelegate final : public testing::RecordingDelegate {
 public:
  zwidget_js::ScriptContext* context = nullptr;  // set by the factory, on the script thread
  void on_stats(Engine& e, const EngineStats& s) override {
    testing::RecordingDelegate::on_stats(e, s);
    std::lock_guard lock(mutex_);
    if (context) samples_.emplace_back(s.memory_bytes, context->memory_used());
  }
  std::vector<std::pair<uint64_t, uint64_t>> samples() {
    std::lock_guard lock(mutex_);
    return samples_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<uint64_t, uint64_t>> samples_;
};

TEST(EngineStatistics, MemoryBytesIsTheContextsMemoryInUseAtEverySample) {
  Harness h(Backend::Vemla);
  // Every event makes some 200 kB of garbage and keeps a text of 20 kB and an array of 4,000
  // elements.
  h.prelude = R"js(globalThis.__held = []; globalThis.__on = { event(payload) {
    const garbage = [];
    for (let i = 0; i < 4000; ++i) garbage.push({ i, s: 'g' + i });
    __held.push('h'.repeat(20000) + __held.length, new Array(4000).fill(__held.length));
  } };)js";
  auto delegate = std::make_shared<MemoryDelegate>();
  EngineOptions options;
  options.clock = &h.clock;
  auto recording = testing::recording_factory(h.script);
  options.context_factory = [recording, delegate](uint64_t limit, size_t stack,
                                                  std::shared_ptr<zwidget::EnginePlatform> platform)
      -> zw::Result<std::unique_ptr<zwidget_js::ScriptContext>, zwidget_js::ScriptFailure> {
    auto made = recording(limit, stack, std::move(platform));
    if (made) delegate->context = made->get();
    return made;
  };
  SandboxConfig config;
  config.memory_limit_bytes = 64 << 20;
  auto made =
      SandboxEngine::create("<p>hi</p>", config, testing::recording_resources(*h.script, h.prelude),
                            nullptr, h.platform, std::move(options));
  ASSERT_TRUE(made);
  h.engine = std::move(*made);
  h.engine->set_delegate(delegate);
  h.engine->start();
  testing::sync(*h.engine);
  // Six seconds of events 50 ms apart.
  for (int i = 0; i < 120; ++i) {
    h.engine->event("{}");
    h.advance(0.05);
  }
  EXPECT_TRUE(delegate->with("died").empty());
  const auto samples = delegate->samples();
  ASSERT_GT(samples.size(), 20u);
  for (size_t i = 0; i < samples.size(); ++i) {
    const auto [reported, in_use] = samples[i];
    EXPECT_LE(std::fabs(double(reported) - double(in_use)), 0.1 * double(in_use))
        << "sample " << i << ": reported " << reported << ", in use " << in_use;
  }
  // The held data shows, its array elements too (held outside the allocator the account meters):
  // the texts alone come to 2.4 MB, with the elements to some 6 MB.
  EXPECT_GT(samples.back().second, samples.front().second + (4u << 20));
}

}  // namespace
}  // namespace zwidget_engine
