// render-ops's widget run: the shadow document and the renderer core over the test platform.

#include "render_ops/render_ops.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "ends/testing/fake_platform.h"
#include "json/parse.h"
#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "shadow/document.h"
#include "vellum/names/string_id.h"

namespace zw_render_ops {

using zwidget_json::Json;

namespace {

// Deep enough for any batch a widget sends.
constexpr int32_t kMaxDepth = 512;

// A clock that moves 20 ms per frame, so the throttle and the animations see a steady widget.
class StepClock final : public zwidget_ends::Clock {
 public:
  double ms = 1000;
  // Time stands still except where render_batches advances it, so the times the core reads do not
  // depend on how fast the machine runs.
  double now_ms() override { return ms; }
};

}  // namespace

// Brings both accepted forms of a batch to one, an object with an `ops` array. One unusable member
// refuses the whole input, so no frame is rendered from part of a file; the error counts members
// from 1.
zw::Result<std::vector<Json>, std::string> read_batches(const std::string& text) {
  auto parsed = zwidget_json::parse(text, kMaxDepth, false);
  if (!parsed) return zw::Err(std::string("not JSON"));
  const Json& all = parsed.value();
  if (!all.is_array()) return zw::Err(std::string("not an array of batches"));
  std::vector<Json> batches;
  for (size_t i = 0; i < all.size(); ++i) {
    const Json& b = all.at(i);
    if (b.is_array()) {
      Json message = Json::object(2);
      message.set("type", Json::from("ops"));
      message.set("ops", b);
      batches.push_back(std::move(message));
    } else if (b.is_object() && b["ops"].is_array()) {
      // Passed on as it stands; its `type` is not looked at here.
      batches.push_back(b);
    } else {
      return zw::Err("batch " + std::to_string(i + 1) + " is neither a list of operations nor an ops message");
    }
  }
  return batches;
}

// One core and one shadow document serve all the batches, so frame N shows the effect of batches 1
// to N, not of batch N alone. The hosts are built from the core and are declared after it, so they
// are destroyed before it.
std::vector<Frame> render_batches(const std::vector<Json>& batches, double width, double dpr) {
  vellum::Names names;
  auto platform = std::make_shared<zwidget_ends::testing::FakePlatform>();
  auto clock = std::make_shared<StepClock>();
  zwidget_shadow::Document shadow{false};
  zwidget_renderer::EventsView events;
  zwidget_renderer::Core core{names, platform, clock, width, dpr};
  zwidget_renderer::Host host{core, shadow, events};
  zwidget_renderer::RendererHost doc_host(core, events);
  zwidget_shadow::Messages out;
  zwidget_renderer::Core::open(host);
  std::vector<Frame> frames;
  for (const Json& batch : batches) {
    core.receive_ops(host, doc_host, batch, 0, out);
    // Moved between the ops and the frame: the first batch arrives at 1000 ms and its frame is
    // made at 1020, the second arrives at 1020 and is painted at 1040.
    clock->ms += 20;
    Frame f;
    f.list = core.produce_frame(host, out);
    // Height and damage are read from the core after produce_frame and before the next batch, so
    // that they belong to this frame's list.
    f.height = core.layout_height;
    f.damage = core.layers.damage;
    f.damage_valid = core.layers.damage_valid;
    frames.push_back(std::move(f));
    // The messages the core emits are not used here; clearing keeps them from piling up over the
    // batches.
    out.clear();
  }
  return frames;
}

// For frame 2 of 3, "out/a.png" becomes "out/a-2.png". A dot in a directory name or at the start
// of the file name is no extension: "v1.2/a" gives "v1.2/a-2" and ".png" gives ".png-2".
std::string frame_path(const std::string& out, size_t index, size_t count) {
  if (count == 1) return out;
  const size_t slash = out.find_last_of('/');
  const size_t dot = out.find_last_of('.');
  const bool has_extension = dot != std::string::npos && dot > 0 &&
                             (slash == std::string::npos || dot > slash + 1);
  const std::string number = "-" + std::to_string(index);
  if (!has_extension) return out + number;
  return out.substr(0, dot) + number + out.substr(dot);
}

std::string describe(const Frame& frame, size_t index) {
  std::string s = "frame " + std::to_string(index) + ": " + std::to_string(frame.list.size()) +
                  " commands, height " + std::to_string(frame.height) + ", damage ";
  // Tested before the list, since an empty list means "none" only when the damage is valid.
  if (!frame.damage_valid) return s + "all";
  if (frame.damage.empty()) return s + "none";
  for (size_t i = 0; i < frame.damage.size(); ++i) {
    char rect[96];
    const auto& r = frame.damage[i];
    // Each rectangle prints as x,y then width x height, with a space between rectangles, as in
    // "0,0 320x24 8,30 16x16".
    std::snprintf(rect, sizeof rect, "%s%g,%g %gx%g", i ? " " : "", double(r[0]), double(r[1]),
                  double(r[2]), double(r[3]));
    s += rect;
  }
  return s;
}

}  // namespace zw_render_ops
