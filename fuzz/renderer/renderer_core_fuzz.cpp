// Bytes drive one renderer core through what its host asks of it: DOM operation batches applied
// through the renderer's document host and rendered with or without patches, widths and maximum
// heights of any double, surface and safe-area messages, restyles with animated declarations,
// cursor snapshots, layout queries of every kind, frames (some over hand-made layers) and
// nested passes and name windows under a fake clock. After every step the
// pass and window counters are back at zero, the node index names elements of the document, and
// the layout height lies between its bounds whenever a document stands.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "base/fatal.h"
#include "document/engine.h"
#include "ends/testing/fake_platform.h"
#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "vellum/names/string_id.h"

namespace {

using zwidget_json::Json;
using zwidget_renderer::Core;

// Every choice in a run comes from one forward cursor over the fuzz bytes, so the order of the
// reads decides what an input means, and an added or removed read shifts all later choices. The op
// and query builders below draw from this reader, the entry point feeds their results to the core,
// and `check_core` tests the core's state after each step.
class CoreFuzzInput {
 public:
  CoreFuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  // Past the end this gives 0 and the cursor stays put, so a half-built step is completed with the
  // first entry of each list.
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Only 24 ids exist, 0 to 23, so operations often meet the same node, among them the body at id
  // 1. Byte 25 gives 1.
  double id() { return static_cast<double>(byte() % 24); }
  // Byte 0, and so a spent input, gives NaN. Byte 19 picks entry 5, 49.9, just under the height of
  // 50 that `check_core` demands.
  double number() {
    static const double kEdges[] = {std::nan(""), -5, 0, 0.004, 30, 49.9, 120, 320, 600, 4000,
                                    20000, 1e300, -1e300,
                                    std::numeric_limits<double>::infinity()};
    return kEdges[byte() % std::size(kEdges)];
  }
  // Joins up to nine pieces and stops early when the input runs out. The bytes 3, 8, 9, 10 give
  // "height:900px;", while other orders leave declarations and blocks broken off.
  std::string text() {
    std::string s;
    for (uint8_t n = byte() % 10; n > 0 && !empty(); --n) {
      static const char* const kPieces[] = {"a", " ", "<", "&", "\n", "100vh", "calc(1px + ",
                                            ")", "height:", "900px", ";", "display:none",
                                            "position:fixed", "@media (height", "{", "}"};
      s += kPieces[byte() % std::size(kPieces)];
    }
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Builds one operation whose members may not fit together: the id may name no node, or one of
// another kind. "el" and "ins" stand twice in the list, so each takes two of the twelve
// remainders.
Json core_fuzz_op(CoreFuzzInput& in) {
  static const char* const kOps[] = {"el", "text", "attr", "rattr", "data", "prop", "style",
                                     "ins", "rm", "canvas", "el", "ins"};
  static const char* const kTags[] = {"div", "canvas", "style", "textarea", "img", "p",
                                      "svg", "span", "table", "b"};
  static const char* const kNames[] = {"class", "width", "height", "src", "style", "value",
                                       "title", "color", "height", "position"};
  Json op = Json::object(6);
  const char* name = kOps[in.byte() % std::size(kOps)];
  op.set("op", name);
  op.set("id", in.id());
  // The view makes the comparisons below compare characters; `==` on the bare pointers would
  // compare addresses.
  const std::string_view n(name);
  if (n == "el") {
    op.set("tag", kTags[in.byte() % std::size(kTags)]);
    // The namespace is drawn apart from the tag, so a "div" in svg and an "svg" outside it both
    // occur.
    if (in.byte() % 6 == 0) op.set("ns", "svg");
  } else if (n == "ins") {
    // Remainder 0 names the body directly, which helps nodes reach the document. The other draws
    // may name a missing parent or the node itself.
    op.set("parent", in.byte() % 3 == 0 ? 1.0 : in.id());
  } else if (n == "canvas") {
    Json cmds = Json::array();
    Json fill = Json::array(5);
    fill.push(0);
    fill.push("fillRect");
    for (int k = 0; k < 4; ++k) fill.push(in.number());
    cmds.push(std::move(fill));
    op.set("cmds", std::move(cmds));
  } else {
    // All remaining operations, "rm" included, carry the same three members, whether or not they
    // have a use for them.
    op.set("name", kNames[in.byte() % std::size(kNames)]);
    op.set("value", in.text());
    op.set("data", in.text());
  }
  return op;
}

// One layout query of any kind, its members of any type.
Json core_fuzz_query(CoreFuzzInput& in) {
  static const char* const kKinds[] = {"cs", "box", "rect", "rects", "anims", "svg", "viewport",
                                       "validity", "imageData", "matchMedia", "canvasCall",
                                       "measureText", "elementFromPoint", ""};
  static const char* const kMethods[] = {"getBBox", "getTotalLength", "getPointAtLength",
                                         "getComputedTextLength", "getLineDash", "getTransform",
                                         "isPointInPath", "isPointInStroke", "toDataURL", "fill"};
  Json q = Json::object(12);
  q.set("q", kKinds[in.byte() % std::size(kKinds)]);
  // One remainder in five leaves the id out, so queries that name no node are tried too.
  if (in.byte() % 5 != 0) q.set("id", in.id());
  if (in.byte() % 2) q.set("prop", in.byte() % 2 ? "--x" : "color");
  if (in.byte() % 2) q.set("pseudo", in.byte() % 2 ? "::before" : "::marker");
  q.set("method", kMethods[in.byte() % std::size(kMethods)]);
  Json args = Json::array();
  // Zero to three arguments, whatever the method takes. The count is fixed before the loop, so it
  // ends even on a spent input, which adds NaN.
  for (uint8_t n = in.byte() % 4; n > 0; --n) args.push(in.number());
  q.set("args", std::move(args));
  for (const char* key : {"w", "h", "x", "y"}) q.set(key, in.number());
  q.set("subtree", in.byte() % 2 == 0);
  q.set("query", in.text());
  q.set("font", in.text());
  q.set("text", in.text());
  return q;
}

class CoreFuzzClock final : public zwidget_ends::Clock {
 public:
  double ms = 0;
  double now_ms() override { return ms; }
};

// Holds between steps only, since an open pass or window would fail the first assertion. Building
// the index changes nothing in `core.index_state`, because the view writes into `fresh`.
void check_core(Core& core) {
  ZW_ASSERT(core.render_depth == 0 && core.name_window_depth == 0 && core.pending_checks.empty(),
            "every pass and window is closed");
  // The index the core keeps is the index of the document as it stands, in both forms.
  zwidget_document::IndexState fresh;
  zwidget_document::BridgeView view{core.document ? &*core.document : nullptr, core.cx,
                                    core.container, fresh};
  zwidget_document::engine::index_widget_ids(view);
  ZW_ASSERT(fresh.index == core.index_state.index, "the node index follows the document");
  ZW_ASSERT(core.node_index.size() == fresh.index.size(), "one node index in two forms");
  if (!core.document) {
    ZW_ASSERT(core.index_state.source_serial == 0, "no source without a document");
    return;
  }
  ZW_ASSERT(core.index_state.source_serial != 0, "a document has a source");
  for (const auto& [id, element] : core.node_index)
    ZW_ASSERT(element < core.document->size(), "the node index names elements of the document");
  // The larger of the two bounds counts, so a maximum set below the minimum still leaves a valid
  // range. With a maximum of 320 and a minimum of 50, heights from 50 to 321 pass.
  ZW_ASSERT(core.layout_height >= 50 &&
                core.layout_height <= std::max(core.max_height, core.min_height) + 1,
            "the layout height lies between its bounds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CoreFuzzInput in(data, size);
  vellum::Names names;
  auto platform = std::make_shared<zwidget_ends::testing::FakePlatform>();
  auto clock = std::make_shared<CoreFuzzClock>();
  zwidget_shadow::Document shadow(in.byte() % 2 == 1);
  zwidget_renderer::EventsView events;
  Core core(names, platform, clock, in.number(), in.number());
  zwidget_renderer::Host host{core, shadow, events};
  Core::open(host);
  zwidget_shadow::Messages out;
  {
    // The body is adopted as id 1 before any random operation, because "ins" uses parent 1 as its
    // usual way into the document.
    Json adopt = Json::array();
    Json body = Json::object(3);
    body.set("op", "el");
    body.set("id", 1);
    body.set("adopt", "body");
    adopt.push(std::move(body));
    zwidget_renderer::RendererHost doc_host(core, events);
    shadow.receive_ops(adopt, doc_host, out);
  }
  // Each pass reads at least one byte, so the loop ends for every input.
  while (!in.empty()) {
    // Time moves by 0 to 1,785 ms in steps of 7, and never backward.
    clock->ms += in.byte() * 7;
    switch (in.byte() % 12) {
      case 0:
      case 1:
      case 2: {
        Json batch = Json::array();
        // The batch may be empty and holds at most 11 operations.
        for (uint8_t n = in.byte() % 12; n > 0 && !in.empty(); --n) batch.push(core_fuzz_op(in));
        zwidget_renderer::RendererHost doc_host(core, events);
        // The order matters: the shadow takes the batch, the core syncs from the shadow, and only
        // then does the render run, so it works on this batch.
        shadow.receive_ops(batch, doc_host, out);
        core.sync_from_shadow(shadow);
        core.render(host, in.byte() % 4 != 0);
        break;
      }
      case 3: Core::set_width(host, in.number(), out); break;
      case 4: Core::set_max_height(host, in.number(), out); break;
      case 5: {
        Json m = Json::object(3);
        m.set("type", "surface");
        m.set("surface", in.byte() % 2 ? "profile" : "chat");
        m.set("viewportHeight", in.number());
        Core::surface(host, m, out);
        break;
      }
      case 6: {
        Json m = Json::object(2);
        Json inset = Json::object(4);
        for (const char* side : {"top", "right", "bottom", "left"}) inset.set(side, in.number());
        m.set("inset", std::move(inset));
        Core::safe_area(host, m, in.byte() % 2 == 0, out);
        break;
      }
      case 7: {
        std::map<int64_t, zwidget_shadow::NameValues> animated;
        // An id drawn twice gathers both declarations under one key, so a node can get the same
        // property two times.
        for (uint8_t n = in.byte() % 3; n > 0; --n)
          animated[static_cast<int64_t>(in.id())].emplace_back(
              in.byte() % 2 ? "opacity" : "height", in.text());
        core.restyle(shadow, std::move(animated));
        break;
      }
      case 8: {
        // The flags are set by hand so that the snapshot meets pending and stale states without
        // the steps that lead there. `render_pending` is only ever raised here, while `html_stale`
        // goes either way.
        if (in.byte() % 2) shadow.render_pending = true;
        core.html_stale = in.byte() % 2 == 0;
        static_cast<void>(core.cursor_snapshot(host));
        break;
      }
      case 9: {
        const Json q = core_fuzz_query(in);
        static_cast<void>(core.answer(shadow, q));
        // Emptied so that binary answers don't pile up over a long input.
        core.pending_binary.clear();
        break;
      }
      case 10: {
        // A frame, now and then over a hand-made layer (the layered path the switch keeps off).
        if (in.byte() % 4 == 0) {
          zwidget_renderer::layers::Layer& l = core.layers.map[int64_t(in.id())];
          // Exactly one sample, which makes `samples[0]` valid below and replaces the track of a
          // layer already under this id.
          l.samples.assign(1, zwidget_renderer::layers::LayerSample{});
          l.samples[0].e = float(in.number());
          l.paint_order = in.byte();
          l.shimmer = in.byte() % 5 == 0;
          l.canvas = in.byte() % 3 == 0;
          l.serial = core.layers.draw_serial();
        }
        // The id need not belong to a node, so the frame also meets repaint requests for nothing.
        if (in.byte() % 3 == 0) core.repaint_nodes.insert(int64_t(in.id()));
        static_cast<void>(core.produce_frame(host, out));
        static_cast<void>(core.element_at_point(nullptr, in.number(), in.number()));
        break;
      }
      default: {
        // Nested passes and windows, closed in the opposite order.
        const double start = core.open_pass();
        const zwidget_renderer::PendingCheck window = core.open_window();
        core.render_if_dirty(shadow);
        // Time passes while the pass and the window are open, up to 255 ms, so that closing them
        // can see a nonzero duration.
        clock->ms += in.byte();
        core.finish_pass(shadow, out);
        core.close_window(shadow, window);
        core.end_render(start);
        break;
      }
    }
    // Checking inside the loop ties a broken invariant to the step that caused it.
    check_core(core);
    // Messages are dropped after each step, which keeps memory from growing with the number of
    // steps.
    out.clear();
    core.outbox.clear();
  }
  return 0;
}
