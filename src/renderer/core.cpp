#include "renderer/core.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <cmath>
#include <string>

#include "base/fatal.h"
#include "renderer/renderer_host.h"
#include "vellum/layout/layout.h"
#include "vellum/names/string_id.h"

namespace zwidget_renderer {

double steady_ms() {
  using clock = std::chrono::steady_clock;
  static const clock::time_point epoch = clock::now();
  const auto elapsed = clock::now() - epoch;
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - whole);
  return (static_cast<double>(whole.count()) + static_cast<double>(nanos.count()) / 1e9) * 1000;
}

namespace container {
std::optional<size_t> find(std::string_view text, std::string_view pattern, size_t start) {
  if (pattern.empty()) return start <= text.size() ? std::optional<size_t>(start) : std::nullopt;
  if (start >= text.size() || text.size() - start < pattern.size()) return std::nullopt;
  const size_t at = text.find(pattern, start);
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}
}  // namespace container

zwidget_json::Json trusted_event_message(zwidget_json::Json ev) {
  zwidget_json::Json message = zwidget_json::Json::object(3);
  message.set("type", zwidget_json::Json("event"));
  message.set("ev", std::move(ev));
  message.set("trusted", zwidget_json::Json(true));
  return message;
}

double clamp_width(double width) {
  if (!(width > 0)) return 0;
  return std::min(width, 1'048'576.0);
}

Core::Core(vellum::Names& names, std::shared_ptr<zwidget_ends::PlatformRequests> platform,
           std::shared_ptr<zwidget_ends::Clock> renderer_clock, double open_width, double open_dpr,
           std::shared_ptr<vellum::DeclarationCache> declarations)
    : requests(platform),
      container(std::move(platform)),
      declaration_cache(declarations ? std::move(declarations) : std::make_shared<vellum::DeclarationCache>()),
      cx{names, container, *declaration_cache, {}},
      clock(std::move(renderer_clock)) {
  // The layout engine's render-tree hooks, installed once for every core of the process.
  static std::once_flag hooks;
  std::call_once(hooks, vellum::layout::install_layout_hooks);
  width = clamp_width(open_width);
  // A ratio that is not a positive finite number would reach every device size: it reads as 1.
  dpr = std::isfinite(open_dpr) && open_dpr > 0 ? open_dpr : 1;
  container.viewport_width = width;
  container.device_pixel_ratio = dpr;
  container.viewport_height = layout_height;
}

double Core::now_ms() { return clock ? clock->now_ms() : steady_ms(); }

std::pair<uint64_t, uint64_t> Core::thread_names() { return vellum::Names::thread_usage(); }

PendingCheck Core::open_window() {
  ZW_ASSERT(name_window_depth < INT32_MAX, "name windows nest within i32");
  PendingCheck check;
  if (name_window_depth++ == 0) std::tie(check.names, check.name_bytes) = thread_names();
  return check;
}

void Core::open(Host& host) {
  host.core.reload_master_css(host.shadow.root_vars);
  host.core.render(host, false);
}

double Core::open_pass() {
  ZW_ASSERT(render_depth < INT32_MAX, "render passes nest within i32");
  return render_depth++ == 0 ? now_s() : 0;
}

void Core::begin_render(zwidget_shadow::Document& shadow, bool allow_patch) {
  // 1. Only the outermost pass reads the clock.
  const double start = open_pass();
  // 2.-3. Only the outermost window reads the thread's name counters.
  PendingCheck check = open_window();
  check.start = start;
  pending_checks.push_back(check);
  // 4. Clear the document's pending render.
  shadow.render_pending = false;
  // 5. Elements the script keeps restyling force the next layer update to run in full.
  if (!layers.restyled.empty()) layers.motion_digest = 0;
  // 6. Rebuild the document.
  rebuild(shadow, allow_patch);
  // 7. Scroll boxes take the offsets the script gave them.
  apply_script_scrolls(*this);
  // 8. Mark the limits for a fresh check, then run the animations.
  layers.limits_dirty = true;
  animate(shadow);
}

void Core::end_render(double start) {
  // 1. Only the outermost pass records its work.
  ZW_ASSERT(render_depth > 0, "a render pass closed that was opened");
  if (--render_depth > 0) return;
  // 2. Read the clock twice: the work time, then now.
  const double work = now_ms() / 1000 - start;
  const double now = now_ms() / 1000;
  // 3. The first closed pass starts the quiet second.
  if (first_work_end < 0) first_work_end = now;
  // 4. Nothing is recorded during the first second after the first closed pass.
  if (!(work > 0) || now - first_work_end < kQuietStartSeconds) return;
  // 5. Keep the samples of the last two seconds.
  work_samples.push_back({now, work});
  while (!work_samples.empty() && now - work_samples.front().end > kWorkWindowSeconds)
    work_samples.pop_front();
  // 6. A pass that fits in a frame is not throttled.
  if (work <= kFrameWorkSeconds) return;
  // 7. Sum the recent work and count the heavy passes.
  double total = 0;
  int heavy = 0;
  for (const WorkSample& s : work_samples) {
    total += s.work;
    if (s.work > kHeavyPassSeconds) ++heavy;
  }
  // 8. Sustained heavy work is throttled far longer than an occasional long pass.
  const double factor = total > kHeavyWindowSeconds && heavy >= 2 ? kHeavyFactor : kLightFactor;
  // 9. Push the throttle out by the work times the factor.
  throttle_until = std::max(now, throttle_until) + work * factor;
}

void Core::check_name_limit(zwidget_shadow::Document& shadow, uint64_t names,
                            uint64_t name_bytes) {
  // 1. Only the outermost window counts.
  ZW_ASSERT(name_window_depth > 0, "a name window closed that was opened");
  if (--name_window_depth > 0) return;
  // 2. Only growth inside the window counts; the totals never reset.
  const auto [now_names, now_bytes] = thread_names();
  names_total += now_names - names;
  name_bytes_total += now_bytes - name_bytes;
  // 3. Past either limit the widget stops.
  if (names_total > kMaxNames || name_bytes_total > kMaxNameBytes) {
    DetachedHost detached;
    shadow.stop("name limit: more than " + std::to_string(kMaxNames) + " names or " +
                    std::to_string(kMaxNameBytes) + " bytes of names",
                "Name limit exceeded", detached);
  }
}

void Core::render(Host& host, bool allow_patch) {
  // 1. Note the frozen and limited flags.
  const bool was_frozen = host.shadow.frozen;
  const bool was_limited = host.shadow.limited;
  // 2. Note the editor's node.
  style.edited = host.events.editor_node();
  // 3. Open the pass.
  begin_render(host.shadow, allow_patch);
  // 4. Bring the editor up to date.
  host.events.refresh_editor(*this, host.shadow);
  // 5. Close the pass at once.
  if (!pending_checks.empty()) {
    const PendingCheck check = pending_checks.back();
    pending_checks.pop_back();
    check_name_limit(host.shadow, check.names, check.name_bytes);
    end_render(check.start);
  }
  // 6. Tell the events a freeze or a limit that began in this pass.
  settle_input(host, was_frozen, was_limited);
}

void Core::finish_pass_quiet(zwidget_shadow::Document& shadow) {
  if (pending_checks.empty()) return;
  const PendingCheck check = pending_checks.back();
  pending_checks.pop_back();
  check_name_limit(shadow, check.names, check.name_bytes);
  end_render(check.start);
}

void Core::render_if_dirty(zwidget_shadow::Document& shadow) {
  if (shadow.render_pending) begin_render(shadow, true);
}

void Core::finish_pass(zwidget_shadow::Document& shadow, zwidget_shadow::Messages& out) {
  finish_pass_quiet(shadow);
  report_size(&out);
}

void Core::animate_now(zwidget_shadow::Document& shadow) {
  request_paint();
  layers.limits_dirty = true;
  animate(shadow);
}

void Core::take_events(zwidget_shadow::Messages& out) {
  for (zwidget_json::Json& m : outbox) out.push_back(std::move(m));
  outbox.clear();
}

void Core::render_if_pending(Host& host, zwidget_shadow::Messages& out) {
  if (!host.shadow.render_pending) return;
  render(host, true);
  report_size(&out);
}

void Core::settle_input(Host& host, bool was_frozen, bool was_limited) {
  if (!was_frozen && host.shadow.frozen) host.events.on_frozen();
  if (!was_limited && host.shadow.limited) host.events.drop_moves();
}

bool Core::animation_due(Host& host) {
  const zwidget_shadow::Document& d = host.shadow;
  if (d.frozen || d.limited || d.stopped) return false;
  if (d.render_pending || host.events.has_coalesced_moves()) return true;
  std::vector<int64_t> layered(layers.layer_ids.begin(), layers.layer_ids.end());
  return animator.active_except(layered, now_s());
}

bool Core::over_budget(double since) {
  if (throttle_until <= now_s()) return false;
  return now_s() - since > kActivationGraceSeconds;
}

void Core::release_fonts() {
  for (uint32_t handle : font_handles)
    if (requests) requests->release_font(handle);
  font_handles.clear();
  font_cache.clear();
}

void Core::sync_from_shadow(const zwidget_shadow::Document& shadow) {
  // The borrow cell stops the process when the list is replaced while lent.
  auto sizes = container.live_canvases.write();
  sizes->clear();
  for (const auto& [id, canvas] : shadow.canvases)
    sizes->push_back({static_cast<int32_t>(id), saturate<int32_t>(canvas.width()),
                      saturate<int32_t>(canvas.height())});
}

Core::Snapshot Core::cursor_snapshot(Host& host) {
  if (host.shadow.render_pending) {
    render(host, true);
    report_size(nullptr);
  }
  if (html_stale) {
    style.edited = host.events.editor_node();
    html = host.shadow.serialize(style);
    html_stale = false;
  }
  return {html, master_css, width, layout_height};
}

}  // namespace zwidget_renderer
