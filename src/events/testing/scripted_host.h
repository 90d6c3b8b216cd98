/*
 * Answers the events code's questions about layout from plain containers that a test fills, so
 * touches and hovers run without a renderer. `Page` passes its document and host to `Events`; the
 * record calls back into the host, which looks up the containers, counts renders, animations and
 * paint requests, and logs. The messages that come back are shortened by `summaries` to lines a
 * test can compare. What a test sets on the host stays set, except `outbox`, `pending` and
 * `size_changed`, which are used up when they are read.
 */
#pragma once
// Test fixture: an events host over a scripted layout, for the events tests, fuzz target and
// benchmark. Element boxes are listed in paint order (the hit test answers the last box that
// holds the point), the clock is set by the test, and every call that feeds the layout
// document is logged. A `Page` joins it with a real shadow document built from DOM operations
// and the events record.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/events_host.h"
#include "events/events.h"
#include "events/shadow_document.h"
#include "json/parse.h"

namespace zwidget_events::testing {

using zwidget_document::EditorGeometry;
using zwidget_document::FontInfo;
using zwidget_document::ImageSize;
using zwidget_document::LayoutStamp;
using zwidget_document::MessageList;
using zwidget_document::ShadowDocument;
using zwidget_document::TextRun;
using zwidget_document::TextStamp;

using Lines = std::vector<std::string>;

// A text that does not parse gives a default Json, and the caller gets no sign of it.
inline Json json(std::string_view text) {
  auto parsed = zwidget_json::parse(text, 512, false);
  if (!parsed.ok()) return Json();
  return std::move(parsed).value();
}

// {"type":"listen","types":<types>} from the JSON text of the array.
inline Json listen_message(std::string_view types) {
  return json(std::string(R"({"type":"listen","types":)") + std::string(types) + "}");
}

// The defaults describe the primary touch pointer with id 0, so a simple test names just the phase
// and the point.
inline TouchReport touch_report(uint32_t phase, double x, double y, int32_t pointer = 0,
                                bool mouse = false, uint32_t button = 0, bool primary = true) {
  TouchReport r;
  r.phase = phase;
  r.x = x;
  r.y = y;
  r.pointer_id = pointer;
  r.is_mouse = mouse;
  r.button = button;
  r.is_primary = primary;
  return r;
}

class ScriptedHost : public EventsHost {
 public:
  double now_ms() override { return now; }
  double width() override { return widget_width; }
  // Gated by the document's own `render_pending`. `render` clears that flag, so a second call in
  // the same pass answers false unless something has marked the document again.
  bool render_if_dirty(ShadowDocument& doc, MessageList&) override {
    if (!doc.document.render_pending) return false;
    render(doc);
    return true;
  }
  // Renders even when nothing is pending, and counts it like the gated render.
  void begin_render(ShadowDocument& doc, bool) override { render(doc); }
  // Reports once for each time a test sets `size_changed`; the flag falls here, so later passes
  // stay silent.
  void report_size(MessageList& out) override {
    if (size_changed) out.push_back(json(R"({"type":"size"})"));
    size_changed = false;
  }
  // With `freeze_on_animate` the document freezes in the middle of a pass, which lets a test see
  // how the events code goes on from there.
  void animate_now(ShadowDocument& doc) override {
    ++animations;
    if (freeze_on_animate) doc.document.frozen = true;
  }
  void request_paint() override { ++paint_requests; }
  void set_pointer(uint64_t, double, double) override {}
  int64_t element_at_point(Position* box, double x, double y) override {
    // Walks from the back so that the box added last wins where boxes overlap.
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
      const Position& b = it->second;
      // The right and bottom edges are outside: a box at x 0 of width 100 holds 0 and 99 but not
      // 100, so a neighbour starting at 100 does not share that point.
      if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height) {
        if (box) *box = b;
        return it->first;
      }
    }
    // A miss also overwrites the caller's box, so no earlier hit is left in it.
    if (box) *box = Position{};
    return 0;
  }
  // The first box listed for the node, whereas the hit test prefers the last. A node without a box
  // gives a default Position, which only `find_node` tells apart from a real one.
  Position node_box(int64_t node) override {
    for (const auto& [id, b] : boxes)
      if (id == node) return b;
    return {};
  }
  // A node counts as found when it has a box here; the shadow document is not asked.
  bool find_node(int64_t node) override {
    for (const auto& [id, b] : boxes)
      if (id == node) return true;
    return false;
  }
  // No entry gives nullopt, which differs from an entry holding an empty string.
  std::optional<std::string> touch_action(int64_t node) override {
    auto it = touch_actions.find(node);
    if (it == touch_actions.end()) return std::nullopt;
    return it->second;
  }
  bool selectable(int64_t node) override { return selectable_nodes.count(node) != 0; }
  // Kind 2 with `keep_hover` is logged as "doc 2 keep". The answer is whatever the test put in
  // `styles_change`, whatever the point.
  bool pointer_to_document(uint32_t kind, bool keep_hover, double, double) override {
    if (logging) log.push_back("doc " + std::to_string(kind) + (keep_hover ? " keep" : ""));
    return styles_change;
  }
  bool pointer_leave() override {
    log.push_back("leave");
    return styles_change;
  }
  std::string cursor() override { return cursor_text; }
  std::optional<EditorGeometry> editor_geometry(int64_t, const Position&) override {
    return std::nullopt;
  }
  std::optional<ImageSize> image_size(std::string_view src) override {
    auto it = images.find(std::string(src));
    if (it == images.end()) return std::nullopt;
    return it->second;
  }
  // The call is logged whatever the answer. One positive side is enough for true, but a size of 0
  // by 0 answers false even with `image_layout_changes` on.
  bool set_image_size(uint32_t image, float w, float h) override {
    log.push_back("image " + std::to_string(image));
    return image_layout_changes && (w > 0 || h > 0);
  }
  std::pair<float, float> placement(int64_t node) override {
    auto it = placements.find(node);
    return it == placements.end() ? std::pair<float, float>(0, 0) : it->second;
  }
  void take_events(MessageList& out) override {
    for (Json& m : outbox) out.push_back(std::move(m));
    // The loop leaves moved-from values behind; without the clear they would be handed out again
    // at the next call.
    outbox.clear();
  }
  TextStamp text_stamp() override { return stamp; }
  std::vector<TextRun> text_runs_of() override { return runs; }
  // Counts bytes, not characters: "abc" is 30 px, and a two-byte UTF-8 letter is 20. `add_run`
  // uses the same rule, so the width of a whole run equals that of its box.
  double text_width(std::string_view text, uint64_t) override {
    return 10.0 * static_cast<double>(text.size());
  }
  std::optional<FontInfo> font_info(uint64_t) override { return FontInfo{1, 16, 0, 0}; }
  std::optional<Affine> element_transform(int64_t, double) override { return std::nullopt; }
  // Shares its revision with `text_stamp`, so adding a run moves both stamps.
  LayoutStamp layout_stamp() override { return {1, stamp.revision}; }
  bool has_selectable_text() override { return !runs.empty(); }
  void set_platform(std::shared_ptr<zwidget_document::PlatformRequests>) override {}
  // Leaves `outbox` alone; queued messages go out only through `take_events`.
  void finish_pass(ShadowDocument&, MessageList& out) override { report_size(out); }
  void finish_pass_quiet(ShadowDocument&) override {}
  std::vector<std::string> take_pending() override { return std::exchange(pending, {}); }

  // One text run per call: `text` of node `node` in a box at (x, y), 10 px per byte.
  void add_run(std::string text, int64_t node, float x, float y) {
    TextRun r;
    // The width has to be taken before the next line moves `text` away.
    r.rect = {x, y, 10.0f * static_cast<float>(text.size()), 20};
    r.text = std::move(text);
    r.node = node;
    r.font = 1;
    r.block = 1;
    r.selectable = true;
    runs.push_back(std::move(r));
    // Marks the text as changed for code that compares stamps. A test that edits `runs` directly
    // has to raise the revision itself.
    ++stamp.revision;
  }

  double now = 0;
  double widget_width = 300;
  std::vector<std::pair<int64_t, Position>> boxes;
  std::map<int64_t, std::string> touch_actions;
  std::set<int64_t> selectable_nodes;
  std::string cursor_text;
  std::map<std::string, ImageSize> images;
  std::map<int64_t, std::pair<float, float>> placements;
  std::vector<std::string> pending;
  std::vector<Json> outbox;
  std::vector<TextRun> runs;
  TextStamp stamp;
  std::vector<std::string> log;
  int renders = 0, animations = 0, paint_requests = 0;
  bool logging = true;  // off for benchmarks and fuzzing, which never read the log
  bool styles_change = false;
  bool size_changed = false;
  bool freeze_on_animate = false;
  bool image_layout_changes = false;

 private:
  void render(ShadowDocument& doc) {
    ++renders;
    // Without this `render_if_dirty` would render on every call.
    doc.document.render_pending = false;
  }
};

// A widget page: the shadow document built from DOM operations, the scripted layout and the
// events record.
struct Page {
  explicit Page(std::string_view ops = "[]") : doc(false) { apply(ops); }
  void apply(std::string_view ops) {
    // A plain document host with no link to `events`, so the record hears nothing of what these
    // ops do, and the messages they produce are dropped.
    zwidget_shadow::DocumentHost none;
    Messages out;
    doc.receive_ops(json(ops), none, out);
  }
  // The order of calls is the paint order: a box added later lies on top.
  void box(int64_t node, float x, float y, float w, float h) {
    host.boxes.emplace_back(node, Position{x, y, w, h});
  }
  void listen(std::string_view types) { events.receive(listen_message(types)); }
  Messages touch(uint32_t phase, double x, double y, int32_t pointer = 0, bool mouse = false,
                 uint32_t button = 0, bool primary = true) {
    return events.touch(doc, host, touch_report(phase, x, y, pointer, mouse, button, primary));
  }
  Messages hover(uint32_t phase, double x, double y) {
    return events.hover(doc, host, phase, x, y, 0);
  }

  zwidget_shadow::Document doc;
  ScriptedHost host;
  Events events;
};

// One line per message: an event as "type@target" ("!" when untrusted), others by their type
// (a bubble with its action and gesture).
inline std::string summary(const Json& m) {
  const std::string_view type = m["type"].as_string();
  if (type == "event") {
    // A trusted click on node 5 reads "click@5", an untrusted one "click@5!".
    std::string s(m["ev"]["type"].as_string());
    s += "@" + m["ev"]["targetId"].dump();
    if (!m["trusted"].as_bool()) s += "!";
    return s;
  }
  if (type == "bubble")
    return "bubble " + std::string(m["action"].as_string()) + " " +
           std::string(m["gesture"].as_string());
  return std::string(type);
}

// Keeps the order of the messages, so one comparison checks both what was sent and in which order.
inline std::vector<std::string> summaries(const Messages& out) {
  std::vector<std::string> lines;
  for (const Json& m : out) lines.push_back(summary(m));
  return lines;
}

}  // namespace zwidget_events::testing
