// A widget hosted for 10,000 frames, 16 ms apart, by the real renderer end: a box shadow that a
// CSS animation moves, a canvas redrawn with new text every frame, a paragraph whose text
// changes every frame and a text measured every frame. Everything it makes per frame must be
// given back or bounded in bytes: from frame 1,000 on the process's live heap grows by at most
// 4 KiB. That is what this widget needs (some 200 bytes) with room to spare, and far below the
// bound of any cache, so a cache that keeps per-frame values fails it: the sampled animation
// values, kept in the declaration cache, grow the heap by 10 to 30 KB past frame 1,000 even once
// they have filled the cache and only turn it over.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/testing/live_heap.h"
#include "helper/testing/scripted_widget.h"

namespace zwidget_helper::glue {
namespace {

using scripted::parsed;
using zw::testing::live_heap_bytes;

constexpr char kCss[] =
    "body{margin:0}"
    ".b{width:120px;height:40px;margin:12px;animation:k 13.001s linear infinite;"
    "box-shadow:0 0 1px red,1px 1px 2px blue,2px 2px 3px green,inset 0 0 4px black}"
    "@keyframes k{from{box-shadow:0 0 1px red,1px 1px 2px blue,2px 2px 3px green,"
    "inset 0 0 4px black}to{box-shadow:19px 9px 11px red,11px 17px 12px blue,12px 12px 23px green,"
    "inset 0 0 14px black}}";

std::string first_batch() {
  return R"({"type":"ops","ops":[{"op":"el","id":1,"adopt":"body"},)"
         R"({"op":"el","id":9,"tag":"style"},{"op":"css","id":9,"text":)" +
         Json(std::string(kCss)).dump() +
         R"(},{"op":"ins","id":9,"parent":1},)"
         R"({"op":"el","id":2,"tag":"div"},{"op":"attr","id":2,"name":"class","value":"b"},)"
         R"({"op":"ins","id":2,"parent":1},)"
         R"({"op":"el","id":3,"tag":"canvas"},{"op":"attr","id":3,"name":"width","value":"160"},)"
         R"({"op":"attr","id":3,"name":"height","value":"40"},{"op":"ins","id":3,"parent":1},)"
         R"({"op":"el","id":4,"tag":"p"},{"op":"ins","id":4,"parent":1},)"
         R"({"op":"text","id":5,"data":"0"},{"op":"ins","id":5,"parent":4}]})";
}

// Frame n's batch: the paragraph's new text and the canvas drawn again with it.
std::string frame_batch(int n) {
  const std::string text = "frame " + std::to_string(n) + " at " + std::to_string(n * 0.016) + " s";
  const std::string quoted = Json(text).dump();
  const std::string colour =
      "rgb(" + std::to_string(n % 256) + "," + std::to_string(n * 7 % 256) + ",90)";
  return R"~({"type":"ops","ops":[{"op":"text","id":5,"data":)~" + quoted +
         R"~(},{"op":"canvas","id":3,"cmds":[["c","clearRect",0,0,160,40],["s","fillStyle",")~" +
         colour + R"~("],["c","fillRect",)~" + std::to_string(n % 150) +
         R"~(,0,10,10],["s","font","12px sans-serif"],["c","fillText",)~" + quoted +
         R"~(,2,30]]}]})~";
}

std::string measure_query(int n) {
  return R"({"type":"query","qid":)" + std::to_string(n) +
         R"(,"query":{"q":"measureText","text":"width of frame )" + std::to_string(n) + R"("}})";
}

// The box shadow the running animation gives the div, "" when none.
std::string animated_shadow(Hosted& hosted) {
  const auto& animated = hosted.core().style.animated;
  const auto it = animated.find(2);
  if (it == animated.end()) return "";
  for (const auto& [name, value] : it->second)
    if (name == "box-shadow") return value;
  return "";
}

TEST(HostedSoak, TenThousandFramesKeepTheLiveHeapWithinFourKiBOfFrameOneThousand) {
  constexpr int kFrames = 10'000;
  constexpr int kWarmUp = 1'000;
  constexpr uint64_t kAllowance = uint64_t{4} << 10;
  scripted::HostedEnd end(1000, 320, 2, nullptr);
  // The platform's side keeps nothing per request, as a long-running platform end does.
  end.fonts.recording = false;
  Hosted& hosted = *end.hosted;
  hosted.receive(parsed(first_batch()));
  uint64_t at_warm_up = 0, most = 0;
  std::string shadow_at_warm_up;
  std::vector<zwidget_wire::WireRect> damage;
  for (int n = 1; n <= kFrames; ++n) {
    end.clock_ms += 16;
    hosted.receive(parsed(frame_batch(n)));
    hosted.receive(parsed(measure_query(n)));
    hosted.tick();
    const std::vector<zwidget_wire::PaintCommand> paint = hosted.paint();
    ASSERT_FALSE(paint.empty()) << n;
    damage.clear();
    hosted.damage(damage);
    end.channel->sent.clear();
    end.channel->requests.clear();
    if (n == kWarmUp) {
      at_warm_up = live_heap_bytes();
      shadow_at_warm_up = animated_shadow(hosted);
    }
    if (n > kWarmUp) most = std::max(most, live_heap_bytes());
  }
  ASSERT_FALSE(hosted.shadow().stopped);
  // The frames did their work to the end: the shadow moved on.
  EXPECT_NE(animated_shadow(hosted), shadow_at_warm_up);
  EXPECT_NE(shadow_at_warm_up, "");
  std::printf("live heap at frame 1,000: %llu bytes; most after it: %llu\n",
              static_cast<unsigned long long>(at_warm_up), static_cast<unsigned long long>(most));
  EXPECT_LE(most, at_warm_up + kAllowance)
      << "frame 1,000: " << at_warm_up << " bytes, most after it: " << most;
}

}  // namespace
}  // namespace zwidget_helper::glue
