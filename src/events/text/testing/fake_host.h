/*
 * Feeds the events code canned text and records what it asks for. A test builds runs with
 * `run_of`, hands them to `lay_out`, and the code under test then sees a changed `text_stamp` and
 * fetches the list through `text_runs_of`. Answers come from public fields the test may change
 * between calls, while counters and logs show how often the host was asked, which is how caching
 * is checked.
 */
#pragma once
// Test and benchmark fixture: an events host whose laid-out text is a list of runs the test writes, measured
// by a fixed width per character, with a settable clock, element transforms and fonts. Every
// other operation does nothing.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/events_host.h"

namespace zwidget_events::testing {

using zwidget_document::EditorGeometry;
using zwidget_document::FontInfo;
using zwidget_document::LayoutStamp;
using zwidget_document::MessageList;
using zwidget_document::Position;
using zwidget_document::ShadowDocument;
using zwidget_document::TextRun;
using zwidget_document::TextStamp;

// A run at (x, y) with a box of `width` x `height`.
inline TextRun run_of(std::string text, int64_t node, uint64_t start, float x, float y, float width,
                      float height = 20, uint32_t block = 1, bool selectable = true) {
  TextRun r;
  r.text = std::move(text);
  r.node = node;
  // Byte offset of this run in its node's whole text, added to hits inside the run: start 10 and a
  // hit at byte 3 give position 13.
  r.start = start;
  r.rect = {x, y, width, height};
  r.font = 7;
  r.block = block;
  r.selectable = selectable;
  return r;
}

class FakeHost : public zwidget_document::EventsHost {
 public:
  // Replaces the laid-out text: a new text stamp and a new document identity.
  void lay_out(std::vector<TextRun> next) {
    runs = std::move(next);
    // `update_text_runs` returns early while the stamp equals its cached key, so assigning `runs`
    // directly, without this step, would leave a filled cache on the old list.
    ++stamp.revision;
    ++layout.layout_generation;
  }

  double now_ms() override { return now; }
  double width() override { return widget_width; }
  bool render_if_dirty(ShadowDocument&, MessageList&) override { return false; }
  void begin_render(ShadowDocument&, bool) override {}
  void report_size(MessageList& out) override {
    ++size_reports;
    (void)out;
  }
  void animate_now(ShadowDocument&) override {}
  void request_paint() override { ++paint_requests; }
  void set_pointer(uint64_t, double, double) override {}
  int64_t element_at_point(Position*, double, double) override { return 0; }
  Position node_box(int64_t) override { return {}; }
  bool find_node(int64_t) override { return false; }
  std::optional<std::string> touch_action(int64_t) override { return std::nullopt; }
  bool selectable(int64_t) override { return true; }
  bool pointer_to_document(uint32_t, bool, double, double) override { return false; }
  bool pointer_leave() override { return false; }
  std::string cursor() override { return {}; }
  std::optional<EditorGeometry> editor_geometry(int64_t node, const Position& clip) override {
    geometry_asks.push_back({node, clip});
    return geometry;
  }
  std::optional<zwidget_document::ImageSize> image_size(std::string_view) override {
    return std::nullopt;
  }
  bool set_image_size(uint32_t, float, float) override { return false; }
  std::pair<float, float> placement(int64_t) override { return {0, 0}; }
  void take_events(MessageList&) override {}
  TextStamp text_stamp() override { return stamp; }
  std::vector<TextRun> text_runs_of() override {
    ++runs_built;
    // Returns a copy, so prefix widths and paint state that the cache stores in its runs never
    // reach the host's list.
    return runs;
  }
  // Every character (UTF-8 start byte) is `char_width` wide.
  double text_width(std::string_view text, uint64_t) override {
    ++measures;
    if (record_measures) measured.emplace_back(text);
    double w = 0;
    // Continuation bytes add nothing: "a\xC3\xA9" is three bytes but 20 wide at the default width.
    // The run's box is not consulted, so a test wanting consistent widths must size the box to
    // match.
    for (char c : text)
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) w += char_width;
    return w;
  }
  std::optional<FontInfo> font_info(uint64_t font) override {
    auto it = fonts.find(font);
    if (it == fonts.end()) return std::nullopt;
    return it->second;
  }
  std::optional<zwidget_wire::Affine> element_transform(int64_t node, double) override {
    // Counted before the lookup, so asks for a node without a transform count too.
    ++transform_asks;
    auto it = transforms.find(node);
    if (it == transforms.end()) return std::nullopt;
    return it->second;
  }
  LayoutStamp layout_stamp() override { return layout; }
  bool has_selectable_text() override {
    ++selectable_asks;
    // Looks only at whether there are runs; a list made up of unselectable ones still answers
    // true.
    return !runs.empty();
  }
  void set_platform(std::shared_ptr<zwidget_document::PlatformRequests>) override {}
  void finish_pass(ShadowDocument&, MessageList&) override {}
  void finish_pass_quiet(ShadowDocument&) override {}
  std::vector<std::string> take_pending() override { return {}; }

  double now = 0;
  double widget_width = 300;
  double char_width = 10;
  bool record_measures = true;
  std::vector<TextRun> runs;
  // Starts equal to a new `TextRunCache` key, so an update before the first `lay_out` builds
  // nothing.
  TextStamp stamp;
  LayoutStamp layout;
  std::map<uint64_t, FontInfo> fonts;
  std::map<int64_t, zwidget_wire::Affine> transforms;
  std::optional<EditorGeometry> geometry;
  std::vector<std::pair<int64_t, Position>> geometry_asks;
  std::vector<std::string> measured;
  // The host never resets these; a test measuring one step zeroes the counter first or compares it
  // with an earlier reading.
  int runs_built = 0, measures = 0, transform_asks = 0, selectable_asks = 0, paint_requests = 0,
      size_reports = 0;
};

}  // namespace zwidget_events::testing
