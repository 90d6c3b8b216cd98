#include "helper/glue.h"

#include <cmath>
#include <limits>
#include <utility>

#include "canvas/canvas.h"
#include "css/font.h"
#include "helper/wire.h"
#include "json/parse.h"
#include "renderer/renderer_host.h"
#include "stream/diagnostics.h"

namespace zwidget_helper::glue {

namespace {

// What the handle's send parses: one JSON value, nested at most this deep.
constexpr int32_t kEngineMessageDepth = 128;

// The seam renderer over a glue: every operation becomes a closure of the control loop.
class HostedRendererHandle final : public seams::Renderer {
 public:
  explicit HostedRendererHandle(std::shared_ptr<Glue> glue) : glue_(std::move(glue)) {}
  ~HostedRendererHandle() override { close(*glue_); }

  void connect(seams::Link link) override {
    std::lock_guard<std::mutex> lock(glue_->shared->mutex);
    glue_->shared->link = std::move(link);
  }
  void load() override {
    post(glue_, [](Glue& g, GlueState& s) { on_load(g, s); });
  }
  void send(std::string text) override {
    GlueShared& shared = *glue_->shared;
    std::optional<seams::Link> link;
    {
      std::lock_guard<std::mutex> lock(shared.mutex);
      if (shared.closed || shared.stopped || shared.frozen) return;
      link = shared.link;
    }
    auto parsed = zwidget_json::parse(text, kEngineMessageDepth, false);
    if (!parsed.ok()) {
      if (link && link->diag)
        link->diag(zwidget_stream::diagnostics::kRendererMessage, "unparsed host message");
      return;
    }
    post(glue_, [message = std::move(parsed).value()](Glue& g, GlueState& s) {
      on_engine_message(g, s, message);
    });
  }
  void set_theme(std::string_view theme) override {
    const bool dark = theme == "dark";
    post(glue_, [dark](Glue& g, GlueState& s) { on_theme(g, s, dark); });
  }
  // The renderer takes its width from the platform's SetWidth.
  void set_width(double /*width*/) override {}
  void destroy() override { close(*glue_); }

 private:
  std::shared_ptr<Glue> glue_;
};

// Drops the renderer's state of a closed glue (the renderer lock held).
void drop_renderer(GlueState& state) {
  state.cursor_styles.reset();
  state.hosted.reset();
}

}  // namespace


Glue::Glue(std::shared_ptr<seams::Platform> platform_in, Services services_in, double width,
           bool dark)
    : platform(std::move(platform_in)),
      services(std::move(services_in)),
      initial_width(width),
      cursor_config(std::make_shared<zwidget_helper_cursor::StyleConfig>()) {
  shared->sender = platform;
  state.dark = dark;
  if (services.shared) cursor_config->switches = services.shared->switches;
}

void post(const std::shared_ptr<Glue>& posted, Closure closure) {
  // A closure may drop the last handle of its glue (the host tears the runtime down from inside
  // a report); the glue lives until this drain ends.
  const std::shared_ptr<Glue> glue = posted;
  GlueShared& shared = *glue->shared;
  // 1. Another thread drains: it runs this one after those before it.
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (shared.closed) return;
    if (shared.draining) {
      shared.queue.push_back(std::move(closure));
      return;
    }
    shared.draining = true;
  }
  // 2. Run the closure under the renderer lock.
  std::lock_guard<std::mutex> renderer(glue->renderer_lock);
  closure(*glue, glue->state);
  // 3. Then the closures queued meanwhile, in order.
  std::unique_lock<std::mutex> lock(shared.mutex);
  while (!shared.closed && !shared.queue.empty()) {
    Closure next = std::move(shared.queue.front());
    shared.queue.pop_front();
    lock.unlock();
    next(*glue, glue->state);
    lock.lock();
  }
  // 4. Finding the queue empty and leaving happen under one hold.
  std::deque<Closure> left = std::move(shared.queue);
  shared.queue.clear();
  shared.draining = false;
  const bool closed = shared.closed;
  lock.unlock();
  left.clear();
  if (closed) drop_renderer(glue->state);
}

void close(Glue& glue) {
  GlueShared& shared = *glue.shared;
  std::deque<Closure> dropped;
  bool draining = false;
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (shared.closed) return;
    shared.closed = true;
    shared.link.reset();
    draining = shared.draining;
    if (!draining) dropped = std::move(shared.queue);
    shared.queue.clear();
  }
  dropped.clear();
  if (draining) return;
  std::lock_guard<std::mutex> renderer(glue.renderer_lock);
  drop_renderer(glue.state);
}

std::unique_ptr<seams::Renderer> make_hosted_renderer(std::string_view theme,
                                                      std::shared_ptr<seams::Platform> platform,
                                                      Services services, double width) {
  // 1. No platform, no renderer.
  if (!platform) return nullptr;
  // 2. The glue.
  auto glue = std::make_shared<Glue>(platform, std::move(services), width, theme == "dark");
  // 3. The platform's messages reach the glue while it exists.
  std::weak_ptr<Glue> weak = glue;
  platform->set_on_message([weak](std::string_view bytes) {
    std::shared_ptr<Glue> g = weak.lock();
    if (!g) return;
    post(g, [copy = zw::Bytes(bytes.begin(), bytes.end())](Glue& gl, GlueState& s) {
      on_application_message(gl, s, copy);
    });
  });
  // 4. The handle.
  return std::make_unique<HostedRendererHandle>(std::move(glue));
}

void prepare_hosted_renderers() {
  zwidget_json::Json item = zwidget_json::Json::object(1);
  item.set("b64", "AAAA");
  zwidget_json::Json args = zwidget_json::Json::array(1);
  args.push(std::move(item));
  zwidget_renderer::DetachedCanvasHost host;
  zwidget_canvas::Canvas canvas = zwidget_canvas::Canvas::create(1, 1, 1, host);
  (void)canvas.call("getTransform", args);
}

int64_t element_id_of(double answer) { return zwidget_renderer::saturate<int64_t>(answer); }

float em_ascent(float size, float ascent, float descent) {
  const double share = double(size) * double(ascent) / (double(ascent) + double(descent));
  // std::round rounds halves away from zero.
  return float(std::round(share * 64) / 64);
}

namespace {

// 6. A refusal: reported to the application once in the glue's life.
uint32_t refuse(Glue& glue) {
  GlueShared& shared = *glue.shared;
  bool report = false;
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (!shared.stopped && !shared.closed && !shared.refusal_reported) {
      shared.refusal_reported = true;
      report = true;
    }
  }
  if (report) shared.sender->send(wire::encode_canvas_refused());
  return 0;
}

}  // namespace

uint32_t canvas_font_gate(Glue& glue, zwidget_ends::PlatformRequests& requests,
                          std::string_view font, zwidget_canvas::FontMetrics& metrics) {
  GlueShared& shared = *glue.shared;
  std::unique_lock<std::mutex> canvas(shared.canvas_mutex);
  // 1. A font text past the limit is refused.
  metrics = zwidget_canvas::FontMetrics{};
  if (font.size() > kCanvasFontTextBytes) {
    canvas.unlock();
    return refuse(glue);
  }
  // 2. The cache, else a parse under the allowance.
  const std::string text(font);
  auto it = shared.fonts.find(text);
  if (it == shared.fonts.end()) {
    if (shared.parse_allowance < 1) {
      canvas.unlock();
      return refuse(glue);
    }
    --shared.parse_allowance;
    const zwidget_css::Font parsed = zwidget_css::parse_font(font);
    if (shared.fonts.size() > kCanvasFontCacheEntries - 1) shared.fonts.clear();
    CanvasFontEntry entry;
    entry.family = parsed.family;
    entry.weight = parsed.weight;
    entry.italic = parsed.italic;
    entry.size = parsed.size;
    it = shared.fonts.emplace(text, std::move(entry)).first;
  }
  CanvasFontEntry& entry = it->second;
  // 3. A font resolved before.
  if (entry.handle != 0) {
    metrics = entry.metrics;
    return entry.handle;
  }
  // 4. A font known to be unresolvable; else a platform request under the allowance.
  if (shared.unresolvable.count(text) > 0) return 0;
  if (shared.request_allowance < 1) {
    canvas.unlock();
    return refuse(glue);
  }
  --shared.request_allowance;
  zwidget_wire::WireFontMetrics wire;
  const uint32_t handle =
      requests.canvas_font(entry.family, entry.weight, entry.italic, wire, entry.size);
  // 5. Remember a font the platform could not resolve.
  if (handle == 0) {
    metrics = zwidget_canvas::FontMetrics{};
    shared.unresolvable.insert(text);
    return 0;
  }
  using zwidget_wire::FontMetric;
  if (wire[FontMetric::em_ascent] == 0 && wire[FontMetric::em_descent] == 0 && entry.size > 0) {
    const float ascent = wire[FontMetric::ascent], descent = wire[FontMetric::descent];
    if (ascent >= 0 && descent >= 0 && ascent + descent > 0) {
      wire[FontMetric::em_ascent] = em_ascent(entry.size, ascent, descent);
      wire[FontMetric::em_descent] = entry.size - wire[FontMetric::em_ascent];
    }
  }
  metrics = wire.metric;
  entry.handle = handle;
  entry.metrics = metrics;
  return handle;
}

void canvas_refill(GlueShared& shared) {
  std::lock_guard<std::mutex> canvas(shared.canvas_mutex);
  shared.parse_allowance = kCanvasFontAllowance;
  shared.request_allowance = kCanvasFontAllowance;
  shared.unresolvable.clear();
}

}  // namespace zwidget_helper::glue
