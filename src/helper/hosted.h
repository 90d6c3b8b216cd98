#pragma once
// Hosted: the in-process renderer of one hosted runtime seen as a renderer end. It joins the
// renderer core, the shadow document, the widget's events and its animator, and runs each
// renderer-end operation as a fixed sequence of their steps, inside a work scope that checks the
// name limit and tells the events code when the document froze or stopped.
//
// Limits applied here: an ops batch of more than 200,000 operations is refused whole with a
// violation; a batch of 1000 operations or more never renders at once when layout is needed;
// a tick more than 0.25 s into its work period only flushes input; a press becomes a hold after
// 500 ms; widths are clamped to [0, 1048576] and requested maximum heights to [50, 16384].
//
// The events code is reached through `HostedEvents`, whose inert implementation answers as a
// widget with no pending input; the animator is the renderer core's own.
// One `Hosted` lives on its glue's closures only; it is never shared between threads.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ends/end_state.h"
#include "ends/interfaces.h"
#include "ends/output_step.h"
#include "helper/seams.h"
#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "shadow/document.h"

namespace zwidget_helper::glue {

struct GlueShared;
using zwidget_ends::JsonMessages;
using zwidget_json::Json;

// A message's "type" when it is a string, else empty.
inline std::string_view type_of(const Json& m) {
  const Json& t = m["type"];
  return t.is_string() ? t.as_string() : std::string_view{};
}

inline constexpr double kWorkBudgetSeconds = 0.25;
inline constexpr double kHoldDelayMs = 500;
// How long a theme or width change waits for the script's listeners to run before it is shown
// without what they do.
inline constexpr double kMediaWaitMs = 250;
inline constexpr size_t kOpsBatchLimit = zwidget_shadow::kMaxOpsPerBatch;

// What `Hosted` asks of the widget's events beyond what the renderer core asks (EventsView).
class HostedEvents : public zwidget_renderer::EventsView {
 public:
  // The renderer core the events code answers through, once it exists (before any other call).
  virtual void bind(zwidget_renderer::Core& /*core*/) {}
  // Pointer moves waiting to be flushed, or queued DOM events.
  virtual bool has_pending_input() { return false; }
  // Other work that wants a tick (timers of the events code).
  virtual bool has_other_work() { return false; }
  // The start (milliseconds) of a press that may still become a hold.
  virtual std::optional<double> hold_start() { return std::nullopt; }
  virtual void check_hold(zwidget_renderer::Host& /*host*/, JsonMessages& /*out*/) {}
  virtual void flush_moves(zwidget_renderer::Host& /*host*/, JsonMessages& /*out*/) {}
  virtual void flush_pending(zwidget_renderer::Host& /*host*/, JsonMessages& /*out*/) {}
  virtual void load_images(zwidget_renderer::Host& /*host*/, JsonMessages& /*out*/) {}
  virtual JsonMessages touch(zwidget_renderer::Host& /*host*/, const zwidget_remote::Touch&) {
    return {};
  }
  virtual JsonMessages hover(zwidget_renderer::Host& /*host*/, const zwidget_remote::Hover&) {
    return {};
  }
  virtual zwidget_remote::GestureClaim claim_at(zwidget_renderer::Host& /*host*/, double /*x*/,
                                                double /*y*/) {
    return {};
  }
  virtual std::optional<std::string> selected_text() { return std::nullopt; }
  virtual void clear_selection() {}
  virtual std::string cursor() { return "auto"; }
  // A "listen", "arbitrate" or "preventDefault" message.
  virtual void receive(zwidget_renderer::Host& /*host*/, const Json& /*message*/,
                       JsonMessages& /*out*/) {}
  // The listener types the events code keeps, after a "listen".
  virtual std::set<std::string> listeners() { return {}; }
};

// The renderer end's clock: the renderer clock in milliseconds.
class GlueClock final : public zwidget_ends::Clock {
 public:
  explicit GlueClock(std::function<double()> ms) : ms_(std::move(ms)) {}
  double now_ms() override { return ms_ ? ms_() : zwidget_renderer::steady_ms(); }

 private:
  std::function<double()> ms_;
};

// The renderer end's channel: messages leave through the platform unless the glue stopped.
class GlueChannel final : public zwidget_ends::RendererChannel {
 public:
  GlueChannel(std::shared_ptr<GlueShared> shared, std::shared_ptr<seams::Platform> platform)
      : shared_(std::move(shared)), platform_(std::move(platform)) {}
  void send(zw::Bytes message) override;
  bool request(zw::Bytes message, zw::Bytes& answer) override;

 private:
  std::shared_ptr<GlueShared> shared_;
  std::shared_ptr<seams::Platform> platform_;
};

struct HostedOptions {
  zwidget_wire::WireCaps caps;
  vellum::Names* names = nullptr;
  // The session's shared declaration cache; the core keeps one of its own when null.
  std::shared_ptr<vellum::DeclarationCache> declarations;
  std::shared_ptr<zwidget_ends::Clock> clock;
  std::shared_ptr<zwidget_ends::RendererChannel> channel;
  double width = 0;
  double dpr = 1;
  bool dark = false;
  std::unique_ptr<HostedEvents> events;
};

class Hosted final : public zwidget_ends::Renderer {
 public:
  // Builds the renderer end over `options.channel`, the core, the shadow document, the events
  // and the animator; then loads the master style sheet and runs the first render pass.
  explicit Hosted(HostedOptions options);
  ~Hosted() override;

  // ---- zwidget_ends::Renderer ----
  bool wants_tick() override;
  double next_tick_in() override;
  std::optional<std::string> selected_text() override;
  void set_max_height(JsonMessages& messages, double max_height) override;
  void clear_selection() override;
  JsonMessages tick() override;
  JsonMessages hover(uint32_t leave, uint32_t word22, double x, double y) override;
  std::vector<zwidget_wire::PaintCommand> paint() override;
  JsonMessages touch(uint32_t phase, uint32_t word22, bool flag26, bool mouse, double x, double y,
                     uint32_t word28, uint32_t button) override;
  std::string cursor() override;
  bool damage(std::vector<zwidget_wire::WireRect>& rects) override;
  JsonMessages receive(const Json& message) override;
  zwidget_remote::GestureClaim claim_at(double x, double y) override;
  void set_theme(bool dark, JsonMessages& messages) override;
  void set_width(double width, JsonMessages& messages) override;

  // The State block's layout fields.
  zwidget_ends::renderer_end::LayoutState layout() const;
  // The renderer end: its `EndState` and the values kept beside this renderer.
  zwidget_ends::renderer_end::RendererEnd& end() { return end_; }
  std::shared_ptr<zwidget_ends::EndState> end_state() const { return end_.state; }
  // Whether the renderer wants painting: a frame request of mode 1 paints only then.
  bool paint_pending() const;
  // Whether a theme or width change waits for the script's listeners: the State asks for no
  // frame meanwhile (a browser runs media query list and resize listeners in the rendering
  // update that shows the change, so no frame shows the change without what they did). It
  // ends when the host says the engine's ticks of the theme and width the renderer has now
  // have run and their ops went out, or after kMediaWaitMs.
  bool media_waiting() const;

  zwidget_renderer::Core& core() { return *core_; }
  zwidget_shadow::Document& shadow() { return shadow_; }
  zwidget_renderer::Host& host() { return host_; }
  uint32_t generation() const { return core_->generation; }
  // Ops batches applied in place (without a render).
  uint64_t in_place_batches() const { return in_place_; }

 private:
  class Scope;
  friend class Scope;

  double now_s() { return core_->now_s(); }
  // Starts the wait for listeners of a change, once a script has sent its DOM and while it runs.
  void wait_for_media_listeners();
  // Notes the theme or width of a "mediaSettled" message's `seen`.
  void settle_media(const Json& seen);

  std::shared_ptr<zwidget_ends::EndState> state_;
  std::unique_ptr<zwidget_renderer::Core> core_;
  zwidget_shadow::Document shadow_;
  std::unique_ptr<HostedEvents> events_;
  zwidget_renderer::Host host_;
  zwidget_renderer::RendererHost doc_host_;
  zwidget_ends::renderer_end::RendererEnd end_;
  int32_t work_depth_ = 0;
  double work_start_ = 0;
  uint64_t in_place_ = 0;
  // A script runs: its ops have come. Until then no listener waits for a change.
  bool scripted_ = false;
  // The end of the wait for listeners (renderer clock, ms); -infinity when none waits.
  double media_wait_until_ms_ = -std::numeric_limits<double>::infinity();
  // The theme and width whose engine ticks have run, as the host last said ("mediaSettled"):
  // a word about an older change does not end the wait for a newer one.
  bool settled_dark_ = false;
  double settled_width_ = 0;
};

}  // namespace zwidget_helper::glue
