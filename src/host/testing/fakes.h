#pragma once
// Test doubles around a hosted runtime (tests only): a sink that records every output as a line,
// a scripted renderer that records what the host sends it and talks back through its link, and
// a host thread with its shared state and a scripted engine, for tests of single operations.

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/testing/script_double.h"
#include "host/host_thread.h"
#include "host/link.h"
#include "host/renderer.h"
#include "host/served.h"
#include "server/remote_sink.h"

namespace zwidget_host::testing {

// Lines of text recorded from any thread.
class Lines {
 public:
  void add(std::string line) {
    {
      std::lock_guard lock(mutex_);
      lines_.push_back(std::move(line));
    }
    cv_.notify_all();
  }
  std::vector<std::string> all() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::vector<std::string> with(std::string_view prefix) {
    std::vector<std::string> out;
    for (auto& l : all()) {
      if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    }
    return out;
  }
  // Waits (for other threads' work, at most ten seconds) until a line starts with `prefix`.
  bool wait_for(std::string_view prefix, size_t count = 1) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(10), [&] {
      size_t n = 0;
      for (auto& l : lines_) n += l.compare(0, prefix.size(), prefix) == 0;
      return n >= count;
    });
  }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::string> lines_;
};

class RecordingSink final : public zwidget::SandboxRemoteSink {
 public:
  Lines lines;
  // Plays the application's answer to a platform request.
  std::function<std::optional<std::string>(std::string_view)> on_platform_request;

  void remote_task_started() override { lines.add("66"); }
  void remote_task_completed() override { lines.add("67"); }
  void remote_ops(std::string_view ops) override { lines.add("68 " + std::string(ops)); }
  zwidget::QueryReply remote_query(std::string_view q) override {
    lines.add("69 " + std::string(q));
    return {R"({"error":"dead"})", std::nullopt};
  }
  std::string remote_intl(std::string_view r) override {
    lines.add("70 " + std::string(r));
    return "";
  }
  void remote_listen(std::string_view t) override { lines.add("71 " + std::string(t)); }
  void remote_prevent_default(std::string_view k) override { lines.add("72 " + std::string(k)); }
  void remote_anim(std::string_view a) override { lines.add("73 " + std::string(a)); }
  void remote_requests_frame() override { lines.add("74"); }
  void remote_log(std::string_view a, std::string_view b) override {
    lines.add("75 " + std::string(a) + "|" + std::string(b));
  }
  void remote_diag(std::string_view k, std::string_view d) override {
    lines.add("76 " + std::string(k) + "|" + std::string(d));
  }
  void remote_bridge(std::string_view a, std::string_view b) override {
    lines.add("77 " + std::string(a) + "|" + std::string(b));
  }
  void remote_copy_text(std::string_view t) override { lines.add("78 " + std::string(t)); }
  void remote_request(uint64_t id, std::string_view d, bool w) override {
    lines.add("79 " + std::to_string(id) + " " + std::string(d) + (w ? " wallet" : ""));
  }
  void remote_wallet(uint64_t id, std::string_view j) override {
    lines.add("80 " + std::to_string(id) + " " + std::string(j));
  }
  void remote_storage(std::string_view j) override { lines.add("81 " + std::string(j)); }
  void remote_resize_anchor(std::string_view t) override { lines.add("82 " + std::string(t)); }
  void remote_watches_public_data(bool w) override { lines.add(w ? "83 on" : "83 off"); }
  void remote_loaded() override { lines.add("84"); }
  void remote_stats(const std::array<double, 11>&) override { lines.add("85"); }
  void remote_died(std::string_view r) override { lines.add("86 " + std::string(r)); }
  void remote_platform_message(std::string_view b) override { lines.add("96 " + std::string(b)); }
  std::optional<std::string> remote_platform_request(std::string_view b) override {
    lines.add("97 " + std::string(b));
    return on_platform_request ? on_platform_request(b) : std::nullopt;
  }
  void remote_validated_ops(std::string_view o) override { lines.add("98 " + std::string(o)); }
  void remote_renderer_ready() override { lines.add("99"); }
  void remote_rendered() override { lines.add("100"); }
  void remote_nodes(uint64_t n) override { lines.add("101 " + std::to_string(n)); }
};

// A renderer that records the host's calls as lines ("send …", "load", "theme …", "width …",
// "destroy", "connect") and says what the test tells it through its link.
class ScriptedRenderer final : public renderer::Renderer {
 public:
  explicit ScriptedRenderer(std::shared_ptr<Lines> calls = std::make_shared<Lines>())
      : calls(std::move(calls)) {}

  void connect(std::weak_ptr<ServedState> state) override {
    {
      std::lock_guard lock(mutex_);
      link_ = std::move(state);
    }
    calls->add("connect");
  }
  void load() override { calls->add("load"); }
  void send(std::string message) override {
    calls->add("send " + message);
    if (on_send) on_send(*this, message);
  }
  void set_theme(std::string_view theme) override { calls->add("theme " + std::string(theme)); }
  void set_width(double width) override { calls->add("width " + std::to_string(width)); }
  void destroy() override { calls->add("destroy"); }

  // The renderer's reports, from the calling thread.
  void say(std::string_view text) { RendererLink::message(link(), text); }
  void diag(std::string_view kind, std::string_view detail) {
    RendererLink::diag(link(), kind, detail);
  }
  std::weak_ptr<ServedState> link() {
    std::lock_guard lock(mutex_);
    return link_;
  }
  // The texts of the messages sent so far, in order.
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    for (auto& l : calls->with("send ")) out.push_back(l.substr(5));
    return out;
  }

  std::shared_ptr<Lines> calls;
  // Runs on the host thread for every message (a renderer that answers at once).
  std::function<void(ScriptedRenderer&, const std::string&)> on_send;

 private:
  std::mutex mutex_;
  std::weak_ptr<ServedState> link_;
};

// Waits until the engine's script thread has run what was posted to it, or has ended.
inline void sync_engine(zwidget_engine::SandboxEngine& engine) {
  std::promise<void> done;
  std::future<void> ran = done.get_future();
  if (engine.post([done = std::move(done)](zwidget_engine::Engine&) mutable { done.set_value(); })) {
    ran.wait();
  }
}

// One host thread with its shared state, a scripted renderer and (optionally) a scripted engine,
// torn down like a runtime. Clocks are fake; nothing sleeps.
struct HostFixture {
  explicit HostFixture(zwidget_engine::SandboxConfig config = {},
                       zwidget_engine::SandboxHostedStart start = {}, bool with_engine = false) {
    clock.advance(100);
    auto made = start_host_thread(start, start.theme.color_scheme == "dark" ? "dark" : "light",
                                  config, clock);
    EXPECT_TRUE(made.ok());
    thread = std::move(*made);
    shared = std::make_shared<ServedState>(platform, thread->ref());
    shared->started_at = platform->steady_seconds();
    shared->diag_observer = [this](std::string_view k, std::string_view d) {
      observed.add("diag " + std::string(k) + "|" + std::string(d));
    };
    shared->node_observer = [this](int32_t n) { observed.add("nodes " + std::to_string(n)); };
    shared->ready_observer = [this] { observed.add("ready"); };
    shared->rendered_observer = [this] { observed.add("rendered"); };
    if (with_engine) {
      zwidget_engine::EngineOptions options;
      options.context_factory = zwidget_engine::testing::double_factory(script, platform);
      options.clock = &clock;
      auto engine = zwidget_engine::SandboxEngine::create(
          "<p>hi</p>", config, zwidget_engine::testing::fitting_resources(), nullptr, platform,
          std::move(options));
      EXPECT_TRUE(engine.ok());
      shared->engine.set(std::move(*engine));
    }
    renderer = std::make_shared<ScriptedRenderer>();
    run([r = renderer](ServedState&, HostThreadState& h) { h.renderer = r; });
    renderer->connect(shared);
  }
  ~HostFixture() {
    ServedHost host(shared, std::move(thread), renderer);
    shared.reset();
  }

  // Runs `action` on the host thread and waits for it.
  void run(std::function<void(ServedState&, HostThreadState&)> action) {
    on_host_thread(shared, [action](ServedState& s, HostThreadState& h) { action(s, h); });
    flush();
  }
  void flush() { shared->host.flush(); }
  // A renderer report, handled before this returns.
  void say(std::string_view text) {
    renderer->say(text);
    flush();
  }
  // Waits until the engine's script thread has run what was posted to it.
  void sync_engine() { testing::sync_engine(*shared->engine_ptr()); }
  // The engine's dispatches of one tick, as their payloads.
  std::vector<std::string> dispatched(const std::string& name) {
    flush();
    sync_engine();
    std::vector<std::string> out;
    std::promise<void> done;
    shared->engine_ptr()->post([&](zwidget_engine::Engine&) {
      for (const auto& l : script->log) {
        if (l.compare(0, name.size() + 1, name + " ") == 0) out.push_back(l.substr(name.size() + 1));
      }
      done.set_value();
    });
    done.get_future().wait();
    return out;
  }
  std::vector<std::string> script_log() {
    flush();
    sync_engine();
    std::vector<std::string> out;
    std::promise<void> done;
    shared->engine_ptr()->post([&](zwidget_engine::Engine&) {
      out = script->log;
      done.set_value();
    });
    done.get_future().wait();
    return out;
  }

  zwidget_js::FakeMonotonicClock clock;
  std::shared_ptr<zwidget_engine::testing::FakePlatform> platform =
      std::make_shared<zwidget_engine::testing::FakePlatform>(clock);
  std::shared_ptr<zwidget_engine::testing::BundleScript> script =
      std::make_shared<zwidget_engine::testing::BundleScript>();
  std::unique_ptr<zwidget_js::JsThread> thread;
  std::shared_ptr<ServedState> shared;
  std::shared_ptr<ScriptedRenderer> renderer;
  Lines observed;
};

}  // namespace zwidget_host::testing
