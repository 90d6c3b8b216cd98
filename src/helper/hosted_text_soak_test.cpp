// Widgets whose text is laid out again every frame, hosted for 10,000 frames, 16 ms apart, by
// the real renderer end: the most live heap after frame 1,000 passes the most before it by less
// than 64 KiB. One sets four CSS variables on the root every frame (colour, padding, gap and the
// label's width) and gives a wrapping label a new text every 30 frames; one inserts 20 rows of
// text into a list and removes them again every 12 frames. Both break their text into lines
// every frame, so a line breaker or a width kept per frame shows here. A paragraph whose font
// size an animation changes every frame asks for a new font every frame: the document's font
// table and the container's fonts stay bounded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "base/testing/live_heap.h"
#include "helper/testing/scripted_widget.h"

namespace zwidget_helper::glue {
namespace {

using scripted::parsed;
using zw::testing::live_heap_bytes;

// The sanitizer build's helper runs several times slower: it hosts 4,000 frames, which still
// gives a leak of one text's breaker a frame 3,000 frames to pass the allowance many times over.
#if defined(ZW_LIVE_HEAP_FROM_SANITIZER)
constexpr int kFrames = 4'000;
#else
constexpr int kFrames = 10'000;
#endif
constexpr int kWarmUp = 1'000;
constexpr uint64_t kAllowance = uint64_t{64} << 10;

std::string quoted(const std::string& text) { return Json(text).dump(); }

std::string style_op(int id, const std::string& name, const std::string& value) {
  return R"({"op":"style","id":)" + std::to_string(id) + R"(,"name":)" + quoted(name) +
         R"(,"value":)" + quoted(value) + "}";
}

// A label long enough to wrap at the widths the variables give it.
std::string label_text(int n) {
  return "Reading " + std::to_string(n) + " of the sensor, taken at " + std::to_string(n * 0.016) +
         " seconds, rounded to the nearest tenth and shown beside its unit";
}

constexpr int kHtml = 10;

// The first batch: `roots` adopted first, then the body (id 1) with a style sheet, then `rest`.
std::string styled_body(const std::string& css, const std::string& rest,
                        const std::string& roots = "") {
  return R"({"type":"ops","ops":[)" + roots + R"({"op":"el","id":1,"adopt":"body"},)" +
         R"({"op":"el","id":9,"tag":"style"},{"op":"css","id":9,"text":)" + quoted(css) +
         R"(},{"op":"ins","id":9,"parent":1},)" + rest + "]}";
}

std::string variables_page() {
  return styled_body(
      "body{margin:0;font:14px sans-serif;padding:var(--pad);color:rgb(var(--tone),40,90)}"
      ".l{width:var(--width);margin-top:var(--gap)}",
      R"({"op":"el","id":3,"tag":"p"},{"op":"attr","id":3,"name":"class","value":"l"},)"
      R"({"op":"ins","id":3,"parent":1},{"op":"text","id":4,"data":)" +
          quoted(label_text(0)) + R"(},{"op":"ins","id":4,"parent":3})",
      R"({"op":"el","id":10,"adopt":"html"},)");
}

// Frame n: the four variables on the root, as a requestAnimationFrame callback sets them, and a
// new label text every 30 frames.
std::string variables_frame(int n) {
  std::string ops = R"({"type":"ops","ops":[)" +
                    style_op(kHtml, "--tone", std::to_string(n % 256)) + "," +
                    style_op(kHtml, "--pad", std::to_string(n % 7) + "px") + "," +
                    style_op(kHtml, "--gap", std::to_string(n % 5) + "px") + "," +
                    style_op(kHtml, "--width", std::to_string(150 + n % 90) + "px");
  if (n % 30 == 0)
    ops += R"(,{"op":"text","id":4,"data":)" + quoted(label_text(n / 30)) + "}";
  return ops + "]}";
}

constexpr int kRows = 20;
constexpr int kFirstRow = 100;
constexpr int kIdsPerRow = 5;

std::string rows_page() {
  return styled_body(
      "body{margin:0;font:13px sans-serif;background:#eef}li{width:140px;padding:2px}"
      ".v{color:#357}",
      R"({"op":"el","id":2,"tag":"ul"},{"op":"ins","id":2,"parent":1})");
}

std::string child_op(const std::string& op, int id, int parent, const std::string& field) {
  return R"({"op":")" + op + R"(","id":)" + std::to_string(id) + "," + field +
         R"(},{"op":"ins","id":)" + std::to_string(id) + R"(,"parent":)" +
         std::to_string(parent) + "},";
}

// Every 12 frames the rows go in, each a name and a value that wrap inside the item, with new
// ids, or out again. The texts come round every ten rounds, as a feed's items do.
std::string rows_frame(int n) {
  if (n % 12 != 0) return R"({"type":"ops","ops":[]})";
  const int round = n / 12;
  const int base = kFirstRow + (round / 2 % 50) * kIdsPerRow * kRows;
  std::string ops = R"({"type":"ops","ops":[)";
  for (int r = 0; r < kRows; ++r) {
    const int row = base + kIdsPerRow * r;
    if (round % 2 == 1) {
      ops += R"({"op":"rm","id":)" + std::to_string(row) + "},";
      continue;
    }
    const std::string item = std::to_string(r) + " of round " + std::to_string(round / 2 % 10);
    ops += child_op("el", row, 2, R"("tag":"li")");
    ops += child_op("el", row + 1, row, R"("tag":"span")");
    ops += child_op("text", row + 2, row + 1, R"("data":)" + quoted("Row " + item + " named "));
    ops += child_op("el", row + 3, row, R"("tag":"span","attrs":[["class","v"]])");
    ops += child_op("text", row + 4, row + 3,
                    R"("data":)" + quoted("with the value of row " + item + " beside it"));
  }
  ops.pop_back();
  return ops + "]}";
}

// A paragraph whose font size a CSS animation changes every frame, never coming back to a size
// within the run.
std::string font_size_page() {
  return styled_body(
      "body{margin:0;background:#fff}p{animation:f 400s linear infinite alternate}"
      "@keyframes f{from{font-size:10px}to{font-size:30px}}",
      R"({"op":"el","id":3,"tag":"p"},{"op":"ins","id":3,"parent":1},)"
      R"({"op":"text","id":4,"data":"Growing text"},{"op":"ins","id":4,"parent":3})");
}

struct Soak {
  std::string name;
  std::function<std::string()> page;
  std::function<std::string(int)> frame;
};

// Hosts the widget for kFrames frames; the most live heap up to kWarmUp and the most after it.
// A list's removed records stay until the document's stale-record allowance is spent and it is
// built afresh, so its heap rises and falls; the warm-up holds a full round of that.
std::pair<uint64_t, uint64_t> host(const Soak& soak) {
  scripted::HostedEnd end(1000, 320, 2, nullptr);
  // The platform's side keeps nothing per request, as a long-running platform end does.
  end.fonts.recording = false;
  Hosted& hosted = *end.hosted;
  hosted.receive(parsed(soak.page()));
  uint64_t at_warm_up = 0, most = 0;
  std::vector<zwidget_wire::WireRect> damage;
  for (int n = 1; n <= kFrames; ++n) {
    end.clock_ms += 16;
    hosted.receive(parsed(soak.frame(n)));
    hosted.tick();
    const std::vector<zwidget_wire::PaintCommand> paint = hosted.paint();
    EXPECT_FALSE(paint.empty()) << soak.name << " frame " << n;
    if (paint.empty()) break;
    // The texts layout might break wait for one batch of widths within a layout only.
    const bool none_pending = hosted.core().container.pending_breakable.read()->empty();
    EXPECT_TRUE(none_pending) << soak.name << " frame " << n;
    if (!none_pending) break;
    damage.clear();
    hosted.damage(damage);
    end.channel->sent.clear();
    end.channel->requests.clear();
    const uint64_t live = live_heap_bytes();
    if (n <= kWarmUp) at_warm_up = std::max(at_warm_up, live);
    else most = std::max(most, live);
  }
  EXPECT_FALSE(hosted.shadow().stopped) << soak.name;
  return {at_warm_up, most};
}

TEST(HostedTextSoak, TextLaidOutEveryFrameKeepsTheLiveHeapWithin64KiBOfFrameOneThousand) {
  const Soak soaks[] = {
      {"CSS variables every frame, a new label every 30", variables_page, variables_frame},
      {"20 rows in and out every 12 frames", rows_page, rows_frame},
  };
  for (const Soak& soak : soaks) {
    const auto [at_warm_up, most] = host(soak);
    std::printf("%s: most live heap up to frame 1,000: %llu bytes; most after it: %llu\n",
                soak.name.c_str(), static_cast<unsigned long long>(at_warm_up),
                static_cast<unsigned long long>(most));
    EXPECT_LT(most, at_warm_up + kAllowance)
        << soak.name << ": up to frame 1,000: " << at_warm_up << " bytes, most after it: " << most;
  }
}

TEST(HostedTextSoak, AFontSizeAnimatedEveryFrameKeepsTheFontTablesBounded) {
  constexpr int kAnimatedFrames = 3'000;
  constexpr size_t kMost = 2 * vellum::Document::kFontsBeforeRelease;
  scripted::HostedEnd end(1000, 320, 2, nullptr);
  end.fonts.recording = false;
  Hosted& hosted = *end.hosted;
  hosted.receive(parsed(font_size_page()));
  size_t most_document = 0, most_records = 0;
  for (int n = 1; n <= kAnimatedFrames; ++n) {
    end.clock_ms += 16;
    hosted.tick();
    ASSERT_FALSE(hosted.paint().empty()) << n;
    end.channel->sent.clear();
    end.channel->requests.clear();
    most_document = std::max(most_document, hosted.core().document->font_count());
    most_records = std::max(most_records, hosted.core().container.fonts.read()->records.size());
  }
  // Every frame asked for a font of its own size; the paragraph still has one, a live one.
  const auto paragraph = hosted.core().node_index.find(3);
  ASSERT_NE(paragraph, hosted.core().node_index.end());
  const uint64_t font = hosted.core().document->el(paragraph->second).parts->css.font;
  EXPECT_NE(hosted.core().container.fonts.read()->record(font), nullptr);
  EXPECT_LE(most_document, kMost);
  EXPECT_LE(most_records, kMost);
  EXPECT_LE(hosted.core().container.fonts.read()->entries.size(),
            zwidget_document::kFacesBeforeTrim);
}

}  // namespace
}  // namespace zwidget_helper::glue
