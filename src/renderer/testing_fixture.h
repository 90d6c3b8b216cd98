#pragma once
// Test fixtures: a renderer core over a FakePlatform and a fake clock, with its shadow document
// and an events view that records the transitions; and that core opened on a page.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ends/testing/fake_platform.h"
#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "shadow/test_support.h"
#include "vellum/names/string_id.h"

namespace zwidget_renderer::testing {

class FakeClock final : public zwidget_ends::Clock {
 public:
  double ms = 0;
  double now_ms() override { return ms; }
};

class RecordingEvents final : public EventsView {
 public:
  std::vector<std::string> seen;
  int64_t editor = 0;
  int64_t editor_node() override { return editor; }
  void on_frozen() override { seen.push_back("on_frozen"); }
  void drop_moves() override { seen.push_back("drop_moves"); }
};

// A core of 300 px at the device pixel ratio `Ratio` over the events view `Events`.
template <class Events, int Ratio>
struct CoreOf {
  vellum::Names names;
  std::shared_ptr<zwidget_ends::testing::FakePlatform> platform =
      std::make_shared<zwidget_ends::testing::FakePlatform>();
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
  zwidget_shadow::Document shadow{false};
  Events events;
  Core core{names, platform, clock, 300, Ratio};
  Host host{core, shadow, events};
};
struct CoreFixture : CoreOf<RecordingEvents, 2> {};

// A core opened on a page: `receive` hands a batch of DOM operations to the shadow document
// through a recording document host, `apply` also renders it as an ops batch is rendered.
struct PageFixture : CoreFixture {
  zwidget_shadow::testing::RecordingHost doc_host;
  zwidget_shadow::Messages out;
  explicit PageFixture(std::string_view ops = "[]") {
    Core::open(host);
    apply(ops);
  }
  void receive(std::string_view ops) {
    shadow.receive_ops(zwidget_shadow::testing::json(ops), doc_host, out);
  }
  void apply(std::string_view ops) {
    receive(ops);
    core.render(host, true);
  }
};

// A core whose ops batches arrive as the helper hands them over (`send`, through the core's
// batch handling and the renderer's document host, so element calls reach the renderer), its
// clock at 10 s, over an events view of the test's choice.
template <class Events>
struct HostedPage : CoreOf<Events, 1> {
  RendererHost doc_host{this->core, this->events};
  zwidget_shadow::Messages out;

  HostedPage() {
    this->clock->ms = 10'000;
    Core::open(this->host);
  }
  void send(std::string_view ops, double last_activation = -100) {
    std::string message = R"~({"type":"ops","ops":)~";
    message += ops;
    message += "}";
    this->core.receive_ops(this->host, doc_host, zwidget_shadow::testing::json(message),
                           last_activation, out);
  }
};

}  // namespace zwidget_renderer::testing
