#pragma once
// Test fixture: the events record over a real renderer core, its shadow document and its
// hosted container (a fake platform and a fake clock). `CoreEventsHost` answers the events
// host's operations from the core, the layout document and a node index it rebuilds on every
// question; `CoreEvents` is the core's view of the events record. Ops batches go through the
// core's own entry, image loads follow them as the hosted object's receive does.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "document/events_host.h"
#include "events/events.h"
#include "events/shadow_document.h"
#include "events/testing/scripted_host.h"
#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "renderer/testing_fixture.h"

namespace zwidget_events::testing {

using zwidget_document::BridgeView;
using zwidget_renderer::Core;

class CoreEventsHost final : public zwidget_document::DocumentEventsHost {
 public:
  explicit CoreEventsHost(Core& core) : core_(core) {}

  BridgeView bridge() override {
    BridgeView view{core_.document ? &*core_.document : nullptr, core_.cx, core_.container,
                    state_, {}, 0};
    zwidget_document::engine::index_widget_ids(view);
    return view;
  }
  double now_ms() override { return core_.now_ms(); }
  double width() override { return core_.width; }
  bool render_if_dirty(ShadowDocument& doc, MessageList&) override {
    if (!doc.document.render_pending) return false;
    core_.render_if_dirty(doc.document);
    return true;
  }
  void begin_render(ShadowDocument& doc, bool allow_patch) override {
    core_.begin_render(doc.document, allow_patch);
  }
  void report_size(MessageList& out) override { core_.report_size(&out); }
  void animate_now(ShadowDocument& doc) override { core_.animate_now(doc.document); }
  void request_paint() override { core_.request_paint(); }
  void set_pointer(uint64_t, double, double) override {}
  int64_t element_at_point(Position* box, double x, double y) override {
    std::optional<zwidget_renderer::layers::Rect> rect;
    const int64_t id = core_.element_at_point(box ? &rect : nullptr, x, y);
    if (box) *box = rect ? Position{(*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3]} : Position{};
    return id;
  }
  void take_events(MessageList& out) override { core_.take_events(out); }
  std::optional<Affine> element_transform(int64_t node, double time) override {
    const auto t = core_.element_transform(node, time);
    if (!t) return std::nullopt;
    return t->first;
  }
  void set_platform(std::shared_ptr<zwidget_document::PlatformRequests>) override {}
  void finish_pass(ShadowDocument& doc, MessageList& out) override {
    core_.finish_pass(doc.document, out);
  }
  void finish_pass_quiet(ShadowDocument& doc) override { core_.finish_pass_quiet(doc.document); }

 private:
  Core& core_;
  zwidget_document::IndexState state_;
};

// What the core asks of the events record.
class CoreEvents final : public zwidget_renderer::EventsView {
 public:
  CoreEvents(Events& events, CoreEventsHost& host) : events_(events), host_(host) {}
  int64_t editor_node() override { return events_.editing.editor.node; }
  void on_frozen() override { events_.on_frozen(); }
  void drop_moves() override { events_.drop_moves(); }
  bool has_coalesced_moves() override { return !events_.pending_moves.empty(); }
  void node_forgotten(int64_t id) override { events_.node_forgotten(id); }
  void value_set(int64_t id, std::string_view text) override { events_.value_set(id, text); }
  void call(zwidget_shadow::Document& shadow, int64_t id, std::string_view method,
            const Json& args, Messages& out) override {
    events_.call(shadow, host_, id, method, args, out);
  }

 private:
  Events& events_;
  CoreEventsHost& host_;
};

// A widget on a real core, 300 px wide, its clock at 10 s.
struct CorePage {
  explicit CorePage(std::string_view ops) {
    clock->ms = 10'000;
    Core::open(host);
    send(ops);
  }
  // One ops batch from script, then the image loads, as the hosted object's receive runs them.
  Messages send(std::string_view ops) {
    std::string message = R"({"type":"ops","ops":)";
    message += ops;
    message += "}";
    Messages out;
    core.receive_ops(host, doc_host, json(message), events.last_activation, out);
    events.load_images(shadow, events_host, out);
    return out;
  }
  Messages touch(uint32_t phase, double x, double y, bool mouse = false) {
    return events.touch(shadow, events_host, touch_report(phase, x, y, 0, mouse));
  }
  void listen(std::string_view types) { events.receive(listen_message(types)); }

  vellum::Names names;
  std::shared_ptr<zwidget_ends::testing::FakePlatform> platform =
      std::make_shared<zwidget_ends::testing::FakePlatform>();
  std::shared_ptr<zwidget_renderer::testing::FakeClock> clock =
      std::make_shared<zwidget_renderer::testing::FakeClock>();
  zwidget_shadow::Document shadow{false};
  Events events;
  Core core{names, platform, clock, 300, 1};
  CoreEventsHost events_host{core};
  CoreEvents view{events, events_host};
  zwidget_renderer::Host host{core, shadow, view};
  zwidget_renderer::RendererHost doc_host{core, view};
};

}  // namespace zwidget_events::testing
