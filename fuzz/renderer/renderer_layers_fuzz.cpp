// Bytes drive a renderer core with its layer tree switched on: widgets whose classes pick
// transform, opacity, shimmer and layout animations, clips and rounded corners, paint effects
// and canvases from a vocabulary; inline transform writes from random pieces (which build up
// script-transform streaks), insertions (growing streaks), canvas paints, frames, hit tests and a
// clock that moves forward, backward and far. After every step the layer map keeps its
// invariants: at most 256 layers, `layer_ids` equal to its keys, every track non-empty and at
// most 1,024 samples in progress order, every scale in [1, 3], and the tracked sets within 256.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/fatal.h"
#include "ends/testing/fake_platform.h"
#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "renderer/testing/layers_on.h"
#include "renderer_fuzz_input.h"
#include "vellum/names/string_id.h"

namespace {

using zwidget_json::Json;
using zwidget_renderer::fuzzing::parse_json;
using zwidget_renderer::Core;

const char* const kPieces[] = {
    "translate(", "rotate(", "scale(", "skewX(", "matrix(", "1,", "0,", "2", "10px", "-5px",
    "45deg", "0.01deg", ")", " ", "50%", "calc(", "+", "1e30", "none", "0.5", "3", "nan"};

constexpr const char* kSheet =
    "div{width:30px;height:12px}.t{animation:t 1s linear infinite}.r{animation:r 0.7s ease infinite alternate}"
    ".e{animation:e 0.3s steps(3)}.w{animation:w 1s infinite}.c{background-color:red;animation:c 1s infinite}"
    ".h{width:100px;height:20px;background:linear-gradient(90deg,red,blue) no-repeat;background-size:300px 20px;"
    "animation:h 1s linear infinite}.k{overflow:hidden;border-radius:6px;padding:8px}.p{position:relative;"
    "top:-10px}.x{filter:blur(1px)}.o{opacity:0.5;transform-origin:0 0}.z{transition:opacity 1s}.big{width:2000px;height:1000px}"
    "@keyframes t{to{translate:40px 3px}}@keyframes r{to{rotate:200deg;scale:2.5}}@keyframes e{to{transform:scale(4)}}"
    "@keyframes w{to{width:60px}}@keyframes c{to{background-color:blue}}"
    "@keyframes h{from{background-position:0% 0}to{background-position:100% 0}}";

void check_layers(const zwidget_renderer::layers::Layers& l) {
  ZW_ASSERT(l.map.size() <= 256, "at most 256 layers");
  ZW_ASSERT(l.layer_ids.size() == l.map.size(), "the id set holds the map's keys");
  for (const auto& [id, layer] : l.map) {
    ZW_ASSERT(l.layer_ids.count(id) == 1, "the id set holds the map's keys");
    ZW_ASSERT(!layer.samples.empty() && layer.samples.size() <= 1024, "a track has 1 to 1,024 samples");
    for (size_t i = 1; i < layer.samples.size(); ++i)
      ZW_ASSERT(layer.samples[i - 1].progress <= layer.samples[i].progress, "a track is in progress order");
    ZW_ASSERT(layer.scale >= 1 && layer.scale <= 3, "a layer's scale lies in [1, 3]");
  }
  ZW_ASSERT(l.restyled.size() <= 256 && l.growing_parents.size() <= 256 && l.busy_canvases.size() <= 256,
            "the tracked sets stay within 256");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zwidget_renderer::fuzzing::FuzzInput in(data, size);
  vellum::Names names;
  auto platform = std::make_shared<zwidget_ends::testing::FakePlatform>();
  auto clock = std::make_shared<zwidget_renderer::fuzzing::FuzzClock>();
  zwidget_shadow::Document shadow(false);
  zwidget_renderer::EventsView events;
  Core core(names, platform, clock, 320, 1 + in.byte() % 3);
  core.layers = zwidget_renderer::layers::Layers(zwidget_renderer::layers::testing::LayersOn{});
  zwidget_renderer::Host host{core, shadow, events};
  zwidget_renderer::RendererHost doc_host(core, events);
  Core::open(host);
  {
    Json ops = parse_json(std::string(R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":2,"tag":"style"},)"
                                      R"({"op":"css","id":2,"text":")") +
                          kSheet + R"("},{"op":"ins","id":2,"parent":1}])");
    zwidget_shadow::Messages out;
    shadow.receive_ops(ops, doc_host, out);
  }
  static const char* const kClasses[] = {"t", "r", "e", "w", "c", "h", "k", "p", "x", "o", "z", "big", "t p",
                                         "k t", "c k", "r o", "h k", "w k", "p x"};
  for (int step = 0; step < 64 && !in.empty(); ++step) {
    zwidget_shadow::Messages out;
    const double id = 10 + in.byte() % 32;
    switch (in.byte() % 7) {
      case 0: {  // an element (or a canvas) under the body or an earlier element
        const bool canvas = in.byte() % 5 == 0;
        const std::string ops = R"([{"op":"el","id":)" + std::to_string(int(id)) + R"(,"tag":")" +
                                (canvas ? "canvas" : "div") + R"("},{"op":"attr","id":)" + std::to_string(int(id)) +
                                R"(,"name":"class","value":")" + in.pick(kClasses) + R"("},{"op":"ins","id":)" +
                                std::to_string(int(id)) + R"(,"parent":)" +
                                std::to_string(in.byte() % 2 ? 1 : 10 + in.byte() % 32) + "}]";
        shadow.receive_ops(parse_json(ops), doc_host, out);
        core.render(host, true);
        break;
      }
      case 1: {  // a compositor property written by script, as an ops batch
        static const char* const kNames[] = {"transform", "translate", "rotate", "scale", "opacity"};
        Json st = Json::object();
        st.set("op", "style");
        st.set("id", id);
        st.set("name", in.pick(kNames));
        st.set("value", in.pieces(kPieces));
        Json batch = Json::array();
        batch.push(std::move(st));
        Json message = Json::object();
        message.set("type", "ops");
        message.set("ops", std::move(batch));
        core.receive_ops(host, doc_host, message, -100, out);
        break;
      }
      case 2: {  // a canvas paint
        const std::string ops = R"([{"op":"canvas","id":)" + std::to_string(int(id)) +
                                R"(,"cmds":[["c","fillRect",0,0,5,5]]}])";
        shadow.receive_ops(parse_json(ops), doc_host, out);
        break;
      }
      case 3: {  // the clock and the animation run
        static const double kSteps[] = {16, 100, 350, 1000, -50, 0, 1e9};
        clock->ms += kSteps[in.byte() % std::size(kSteps)];
        if (!std::isfinite(clock->ms)) clock->ms = 1000;
        core.animate(shadow);
        break;
      }
      case 4:  // a full layer update at the clock's time
        if (in.byte() % 2) core.layers.motion_digest = 0;
        core.update_layers(shadow, core.now_s());
        break;
      case 5:  // a frame
        core.produce_frame(host, out);
        break;
      case 6: {  // a hit test
        std::optional<zwidget_renderer::layers::Rect> box;
        core.element_at_point(&box, in.byte() - 20.0, in.byte() / 4.0);
        break;
      }
    }
    ZW_ASSERT(core.render_depth == 0, "passes are closed after every step");
    check_layers(core.layers);
  }
  return 0;
}
