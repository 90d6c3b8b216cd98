// Size reports: the widget's geometry, how the host sets it, and the {"type":"size"} message
// that tells the platform end about a change.

#include <algorithm>
#include <cmath>

#include "renderer/core.h"

namespace zwidget_renderer {

namespace {


zwidget_json::Json size_message(const Core& core) {
  zwidget_json::Json m = zwidget_json::Json::object(6);
  m.set("type", "size");
  m.set("width", core.width);
  m.set("height", core.content_height);
  m.set("innerWidth", core.width);
  m.set("innerHeight", static_cast<double>(core.layout_height));
  m.set("dpr", core.dpr);
  return m;
}

bool is_size(const zwidget_json::Json& m) { return m["type"].as_string() == "size"; }

}  // namespace

void Core::report_size(zwidget_shadow::Messages* out) {
  // 1. Nothing to report when no measure changed.
  const Reported now{width, content_height, static_cast<double>(layout_height), dpr};
  if (now.width == reported.width && now.content_height == reported.content_height &&
      now.layout_height == reported.layout_height && now.dpr == reported.dpr)
    return;
  // 2.-4. Note what was reported and queue the size message.
  reported = now;
  (out ? *out : outbox).push_back(size_message(*this));
}

void Core::set_width(Host& host, double w, zwidget_shadow::Messages& out) {
  Core& core = host.core;
  w = clamp_width(w);
  if (std::abs(w - core.width) < kSameWidth) return;
  core.width = w;
  core.container.viewport_width = w;
  core.container.device_pixel_ratio = core.dpr;
  core.render(host, false);
  core.report_size(&out);
}

void Core::set_max_height(Host& host, double h, zwidget_shadow::Messages& out) {
  Core& core = host.core;
  core.max_height_given = true;
  core.given_max_height = h >= kMinHeight ? std::min(h, kMaxGivenHeight) : kMinHeight;
  double used = core.given_max_height;
  if (host.shadow.profile_surface && used > kProfileMaxHeight) used = kProfileMaxHeight;
  if (used == core.max_height) return;
  core.max_height = used;
  core.render(host, false);
  core.report_size(&out);
}

void Core::surface(Host& host, const zwidget_json::Json& message, zwidget_shadow::Messages& out) {
  Core& core = host.core;
  const bool profile = message["surface"].is_string() && message["surface"].as_string() == "profile";
  const bool vars_changed = host.shadow.apply_surface(profile, message["viewportHeight"]);
  const double old_min = core.min_height, old_max = core.max_height;
  if (profile) {
    core.min_height = std::max(host.shadow.viewport_height, kMinHeight);
    core.max_height = core.max_height_given ? std::min(kProfileMaxHeight, core.given_max_height)
                                            : kProfileMaxHeight;
  } else {
    core.min_height = kMinHeight;
  }
  if (vars_changed) {
    core.reload_master_css(host.shadow.root_vars);
    rerender_for_surface(host, out);
  } else if (core.min_height != old_min || core.max_height != old_max) {
    rerender_for_surface(host, out);
  }
}

void Core::safe_area(Host& host, const zwidget_json::Json& message, bool device,
                     zwidget_shadow::Messages& out) {
  const zwidget_json::Json& inset = message["inset"];
  const bool changed =
      device ? host.shadow.apply_device_safe_area(inset) : host.shadow.apply_safe_area(inset);
  if (!changed) return;
  host.core.reload_master_css(host.shadow.root_vars);
  rerender_for_surface(host, out);
}

void Core::rerender_for_surface(Host& host, zwidget_shadow::Messages& out) {
  Core& core = host.core;
  // 1. Note how many messages are queued.
  const size_t n = core.outbox.size();
  // 2. Render without a patch and report the size into a list of its own.
  core.render(host, false);
  zwidget_shadow::Messages fresh;
  core.report_size(&fresh);
  // 3. No new size, nothing to send.
  if (fresh.empty()) return;
  // 4. Earlier size messages leave before the new one; the others stay queued in order.
  zwidget_shadow::Messages kept;
  for (size_t i = 0; i < core.outbox.size(); ++i) {
    if (i < n && is_size(core.outbox[i])) out.push_back(std::move(core.outbox[i]));
    else kept.push_back(std::move(core.outbox[i]));
  }
  core.outbox = std::move(kept);
  // 5. Then the new size report.
  for (zwidget_json::Json& m : fresh) out.push_back(std::move(m));
}

}  // namespace zwidget_renderer
