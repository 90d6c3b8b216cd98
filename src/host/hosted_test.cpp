// The hosted runtime and its delegate over a recording sink, the test validator, a scripted
// engine and a scripted renderer behind the factory seam.

#include "host/hosted.h"

#include <gtest/gtest.h>

#include "host/delegate.h"
#include "host/testing/fakes.h"
#include "host/testing/validator_bundle.h"

namespace zwidget_host {
namespace {

using testing::Lines;
using testing::RecordingSink;
using testing::ScriptedRenderer;
using zwidget_engine::testing::BundleScript;
using zwidget_engine::testing::FakePlatform;
using zwidget_engine::testing::ScriptDouble;
using zwidget_js::ScriptOutcome;

// The leading 86 is the frame kind: the recording sink writes a frame as its kind followed by its
// text.
constexpr char kNoRendererText[] =
    "86 the widget could not be built in the engine process: WidgetHost: the renderer factory "
    "returned nothing";

// One fake clock drives the platform, the engine and the host, and both the factory and the
// renderer write to the same calls list, so its order is the order of events. The factory captures
// this, so a Runtime must not be copied or moved.
struct Runtime {
  zwidget_js::FakeMonotonicClock clock;
  std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>(clock);
  std::shared_ptr<BundleScript> script = std::make_shared<BundleScript>();
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  std::shared_ptr<Lines> calls = std::make_shared<Lines>();
  // A non-owning view with an empty deleter. It is null until the factory has run and dangles once
  // the runtime has destroyed its renderer.
  std::shared_ptr<ScriptedRenderer> renderer;  // the one the factory made
  // Runs inside the factory, after the "made" line and before the renderer exists, which lets a
  // test act in the middle of start.
  std::function<void()> during_factory;
  // Declared last and so destroyed first: the engine and the host thread end while the clock they
  // point to, the script and the lists still exist.
  std::unique_ptr<SandboxHostedRuntime> runtime;

  explicit Runtime(bool with_factory = true) {
    clock.advance(100);
    HostedOptions options;
    options.engine.context_factory = zwidget_engine::testing::double_factory(script, platform);
    options.engine.clock = &clock;
    options.host_clock = &clock;
    RendererFactory factory;
    // Without this the std::function stays empty, the case that ends in kNoRendererText.
    if (with_factory) {
      factory = [this](std::shared_ptr<const zw::SandboxResources>, std::string_view theme,
                       std::shared_ptr<HostedPlatform>, double width)
          -> zw::Result<std::unique_ptr<renderer::Renderer>, std::string> {
        // The width is truncated to an integer, so 320 is recorded as "made light 320".
        calls->add("made " + std::string(theme) + " " + std::to_string(static_cast<int>(width)));
        if (during_factory) during_factory();
        auto r = std::make_unique<ScriptedRenderer>(calls);
        renderer = std::shared_ptr<ScriptedRenderer>(r.get(), [](ScriptedRenderer*) {});
        return std::unique_ptr<renderer::Renderer>(std::move(r));
      };
    }
    runtime = std::make_unique<SandboxHostedRuntime>(sink, testing::test_validator_resources(),
                                                     std::move(factory), platform, std::move(options));
  }

  void start(zwidget_engine::SandboxConfig config = {}, zwidget_engine::SandboxHostedStart start = {}) {
    runtime->start("<p>hi</p>", std::move(config), std::move(start));
  }
  // Waits until the host thread has run everything posted so far.
  void flush() {
    // There may be no host, as after a start without a factory; there is then nothing to wait for.
    if (auto host = runtime->host()) host->thread().flush();
  }
  // Needs a renderer, so start must have run the factory first. A renderer message is posted to
  // the host thread, hence the flush before a test looks at its effects.
  void say(std::string_view text) {
    renderer->say(text);
    flush();
  }
  // The engine's script thread and then the host thread have run what was posted.
  void settle() {
    // Work passes back and forth: the host thread posts to the engine, whose callbacks post to the
    // host again. Each round carries such a chain one exchange further, and the flush after the
    // loop runs what the last engine round posted.
    for (int i = 0; i < 3; ++i) {
      flush();
      if (auto host = runtime->host()) {
        if (auto* engine = host->state()->engine_ptr()) testing::sync_engine(*engine);
      }
    }
    flush();
  }
};

TEST(HostedRuntime, EarlyCallsRunInOrderBeforeTheOpeningMessages) {
  Runtime r;
  zwidget_engine::WidgetTheme dark;
  dark.color_scheme = "dark";
  r.runtime->theme(dark);
  r.runtime->set_visible(false);
  zwidget_engine::SandboxConfig config;
  config.inner_width = 320;
  config.context.profile = true;
  zwidget_engine::SandboxHostedStart start;
  // Three decimals on purpose of the check below: 123.456 must come out rounded to hundredths, as
  // 123.46.
  start.viewport_height = 123.456;
  r.start(config, start);
  r.settle();
  // The factory sees the theme of the start, light by default. The dark theme set earlier is
  // replayed between "connect" and "load", so the renderer has it before it loads.
  EXPECT_EQ(r.calls->all(), (std::vector<std::string>{"made light 320", "connect", "theme dark", "load"}));
  r.say(R"({"type":"ready"})");
  auto sent = r.renderer->sent();
  ASSERT_GE(sent.size(), 5u);
  EXPECT_EQ(sent[0].rfind(R"({"type":"theme","theme":{"colorScheme":"dark")", 0), 0u) << sent[0];
  EXPECT_EQ(sent[1], R"({"type":"surface","surface":"profile","viewportHeight":123.46})");
  EXPECT_EQ(sent[2].rfind(R"({"type":"safeArea")", 0), 0u);
  EXPECT_EQ(sent[3].rfind(R"({"type":"deviceSafeArea")", 0), 0u);
  EXPECT_EQ(sent[4], R"({"type":"policy","policy":"strict"})");
  EXPECT_TRUE(r.sink->lines.with("86").empty());
  EXPECT_EQ(r.sink->lines.with("99"), (std::vector<std::string>{"99"}));
}

TEST(HostedRuntime, AStartWithoutAFactoryEndsWithKind86) {
  Runtime r(false);
  EXPECT_EQ(r.runtime->probe("1"), "ERROR no runtime");  // before kind 33
  r.start();
  // No settling is needed: the failure has been framed by the time start returns.
  EXPECT_EQ(r.sink->lines.with("86"), (std::vector<std::string>{kNoRendererText}));
  EXPECT_EQ(r.runtime->debug_string(), "SandboxHostedRuntime { started: true, closed: true }");
  // Later frames have no effect.
  r.start();
  r.runtime->set_visible(true);
  r.runtime->platform("m");
  EXPECT_EQ(r.runtime->probe("1"), "ERROR no runtime");
  EXPECT_EQ(r.sink->lines.with("86").size(), 1u);
  EXPECT_FALSE(r.runtime->host());
}

TEST(HostedRuntime, ASecondStartIsIgnoredAndThemesAreNormalised) {
  Runtime r;
  zwidget_engine::SandboxHostedStart start;
  start.theme.color_scheme = "Dark";
  r.start({}, start);
  r.start({}, start);
  r.settle();
  // The second start makes no second renderer. "Dark" with a capital is not "dark", so it falls
  // back to light; 400 is the width of a default config.
  EXPECT_EQ(r.calls->with("made"), (std::vector<std::string>{"made light 400"}));
  zwidget_engine::WidgetTheme dark;
  dark.color_scheme = "dark";
  r.runtime->theme(dark);
  zwidget_engine::WidgetTheme odd;
  odd.color_scheme = "DARK";
  r.runtime->theme(odd);
  r.settle();
  // Only the exact spelling "dark" selects the dark scheme, so "DARK" is recorded as light.
  EXPECT_EQ(r.calls->with("theme"), (std::vector<std::string>{"theme dark", "theme light"}));
  // Until this report the messages wait in the backlog. Both themes were set before it, so the
  // loop below finds their two batches in order.
  r.say(R"({"type":"ready"})");
  // The validator's theme batch follows each opened theme message; "[]" is sent too.
  std::vector<std::string> ops;
  for (auto& m : r.renderer->sent()) {
    if (m.rfind(R"({"type":"ops")", 0) == 0) ops.push_back(m);
  }
  EXPECT_EQ(ops, (std::vector<std::string>{R"({"type":"ops","ops":[{"op":"theme"}]})",
                                           R"({"type":"ops","ops":[]})"}));
}

TEST(HostedRuntime, PlatformMessagesReachTheRendererAfterDeathButNotAfterClose) {
  Runtime r;
  r.start();
  r.settle();
  std::vector<std::string> got;
  // The callback appends to got without a lock; the test reads it only after flushing the host
  // thread.
  r.runtime->hosted_platform()->set_on_message([&](std::string_view b) { got.emplace_back(b); });
  r.runtime->platform("before");
  r.runtime->stop("stopped by the application");
  r.settle();
  r.runtime->platform("after death");
  r.runtime->set_visible(true);  // gated: no effect after death
  r.flush();
  // The flush comes after the last platform call, so a message that wrongly got through would have
  // been recorded before the comparison.
  r.runtime->close();
  r.runtime->platform("after close");
  r.flush();
  EXPECT_EQ(got, (std::vector<std::string>{"before", "after death"}));
  EXPECT_EQ(r.sink->lines.with("86"), (std::vector<std::string>{"86 stopped by the application"}));
  EXPECT_EQ(r.runtime->probe("1"), "ERROR no runtime");
}

TEST(HostedRuntime, ACloseDuringTheStartKeepsTheHostButOpensNothing) {
  Runtime r;
  // The close arrives while start is still inside the factory. The renderer is then made and
  // connected, but gets no theme and no load, and a close is not a death, so no kind 86 follows.
  r.during_factory = [&] { r.runtime->close(); };
  r.runtime->set_visible(false);
  r.start();
  ASSERT_TRUE(r.runtime->host());
  r.flush();
  EXPECT_EQ(r.calls->all(), (std::vector<std::string>{"made light 400", "connect"}));
  EXPECT_TRUE(r.sink->lines.with("86").empty());
  // From here r.renderer dangles; the check below reads the calls list, which the fixture still
  // holds.
  r.runtime.reset();  // the engine and the host thread end here
  EXPECT_EQ(r.calls->all().back(), "destroy");
}

TEST(RuntimeDelegate, AnimationsListenersAndTheValidatorsStop) {
  Runtime r;
  // The scripted engine emits these outputs while it boots. The two anim calls end in a single
  // anim message, while the empty listen list is still sent.
  r.script->on_dispatch = [](ScriptDouble& d, const std::string& name, const std::string&) {
    if (name == "boot") {
      d.host("anim", R"(["none"])");
      d.host("anim", "[ ]");
      d.host("listen", "[]");
      d.host("pd", R"(["k"])");
      d.host("raf", "");
      d.host("log", R"(["info","hello"])");
    }
    // The test validator refuses this batch, which drives the second half of the test.
    if (name == "event") d.host("ops", R"([{"op":"refuse"}])");
    return ScriptOutcome{};
  };
  r.start();
  r.say(R"({"type":"ready"})");
  r.settle();
  std::vector<std::string> counted;
  for (auto& m : r.renderer->sent()) {
    for (const char* t : {R"({"type":"anim")", R"({"type":"listen")", R"({"type":"preventDefault")",
                          R"({"type":"requestFrame")"}) {
      // Keeps the text up to the first comma. A message with further fields loses its closing
      // brace, as {"type":"anim" does, while requestFrame has no comma: find gives npos and the
      // whole message is kept, brace included.
      if (m.rfind(t, 0) == 0) counted.push_back(m.substr(0, m.find(',')));
    }
  }
  EXPECT_EQ(counted, (std::vector<std::string>{R"({"type":"anim")", R"({"type":"listen")",
                                               R"({"type":"preventDefault")",
                                               R"({"type":"requestFrame"})"}));
  EXPECT_FALSE(r.sink->lines.with("75").empty());
  // Task events frame nothing on a hosting stream.
  EXPECT_TRUE(r.sink->lines.with("66").empty());
  EXPECT_TRUE(r.sink->lines.with("67").empty());
  EXPECT_EQ(r.sink->lines.with("84"), (std::vector<std::string>{"84"}));
  // A refused batch stops the widget with the validator's reason; nothing reaches the renderer.
  size_t before = r.renderer->sent().size();
  r.say(R"({"type":"event","ev":{"type":"tap"}})");
  r.settle();
  EXPECT_EQ(r.sink->lines.with("86"), (std::vector<std::string>{"86 the validator refused this batch"}));
  auto after = r.renderer->sent();
  // Exactly one more message, the frozen notice: the refused operations themselves were not passed
  // on.
  ASSERT_EQ(after.size(), before + 1);
  EXPECT_EQ(after.back(), R"({"type":"frozen","reason":"Widget stopped","fatal":true})");
  // Death made the runtime dead: the validator is gone and the gate is closed.
  EXPECT_TRUE(r.runtime->host()->state()->dead.load());
  // The flag and the validator are checked separately, because a dead runtime must also have let
  // go of its validator.
  EXPECT_FALSE(r.runtime->host()->state()->validator_snapshot());
  EXPECT_EQ(r.runtime->probe("1"), "ERROR no runtime");
}

TEST(RuntimeDelegate, WithoutAValidatorOnlyThePlainOutputsGoOn) {
  testing::HostFixture f({}, {}, true);
  auto plain = std::make_shared<zwidget_engine::testing::RecordingDelegate>();
  auto sink = std::make_shared<RecordingSink>();
  auto control = std::make_shared<HostedControl>();
  RuntimeDelegate delegate(f.shared, control, plain, sink);
  // Ready is set directly on the host thread, so a message would not be held in the backlog. An
  // empty sent list below then means the outputs were dropped, not queued.
  f.run([](ServedState&, HostThreadState& h) { h.ready = true; });
  std::promise<void> done;
  // The callbacks run on the engine's own thread, as they would in use. The lambda borrows locals
  // by reference, so the test must wait for done before it leaves; the flush then runs what the
  // callbacks posted to the host.
  f.shared->engine_ptr()->post([&](zwidget_engine::Engine& e) {
    delegate.on_ops(e, "[1]");
    delegate.on_listen(e, "[]");
    delegate.on_prevent_default(e, "[]");
    delegate.on_anim(e, "[1]");
    delegate.on_log(e, "info", "still framed");
    delegate.on_diag(e, "kind", "detail");
    delegate.on_task_started(e);
    delegate.on_died(e, "terminated");
    done.set_value();
  });
  done.get_future().wait();
  f.flush();
  EXPECT_TRUE(f.renderer->sent().empty());
  // The log and the diagnostic pass through to the plain delegate. The start of the task and the
  // death are absent here; the death is framed by the sink as kind 86.
  EXPECT_EQ(plain->lines(), (std::vector<std::string>{"log info|still framed", "diag kind|detail"}));
  EXPECT_EQ(sink->lines.all(), (std::vector<std::string>{"86 terminated"}));
  EXPECT_TRUE(control->dead);
  EXPECT_TRUE(f.shared->dead.load());
}

}  // namespace
}  // namespace zwidget_host
