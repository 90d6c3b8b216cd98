// Bytes drive a renderer core through random ops batches on a widget of tiles, a text, a canvas
// and an svg of every shape, a group, a gradient and a text: attributes of any shape or stop set
// to values from a vocabulary, classes, inline styles, texts, insertions, removals and canvas
// draws, some batches after a recent activation, frames taken after some batches only. After
// every frame the frame's picture equals the picture of a fresh render of the same document (a
// second core that receives every batch so far as one), and when the frame's damage is valid
// every pixel that changed since the frame before meets it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "ends/testing/fake_platform.h"
#include "raster/canvas.h"
#include "raster/paint_list_raster.h"
#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "renderer_fuzz_input.h"
#include "vellum/names/string_id.h"

namespace {

using zwidget_json::Json;
using zwidget_renderer::Core;
using zwidget_renderer::fuzzing::parse_json;
using zwidget_wire::PaintCommand;

constexpr int kWidth = 160;

// Node ids: body 1, box 10, tiles 11 and 12, text 14 in 13, styled 15, canvas 16, svg 20 with
// shapes 21 to 26, group 27 around 28, stops 31 and 32, text 35 in 34; new nodes from 40.
constexpr const char* kWidget = R"~([
  {"op":"el","id":1,"adopt":"body"},
  {"op":"el","id":2,"tag":"style"},
  {"op":"css","id":2,"text":"body{margin:0}#box{height:200px;overflow:hidden}.tile{width:60px;height:10px;background:#39c}.wide{width:150px}.tall{height:25px}[data-on]{background:#c00}canvas,svg{display:block}"},
  {"op":"ins","id":2,"parent":1},
  {"op":"el","id":10,"tag":"div","attrs":[["id","box"]]},{"op":"ins","id":10,"parent":1},
  {"op":"el","id":11,"tag":"div","attrs":[["class","tile"]]},{"op":"ins","id":11,"parent":10},
  {"op":"el","id":12,"tag":"div","attrs":[["class","tile"]]},{"op":"ins","id":12,"parent":10},
  {"op":"el","id":13,"tag":"div","attrs":[["style","height:14px;font-size:10px"]]},
  {"op":"ins","id":13,"parent":10},
  {"op":"text","id":14,"data":"hello"},{"op":"ins","id":14,"parent":13},
  {"op":"el","id":15,"tag":"div","attrs":[["style","height:6px;background-color:#0c0"]]},
  {"op":"ins","id":15,"parent":10},
  {"op":"el","id":16,"tag":"canvas","attrs":[["width","40"],["height","6"]]},
  {"op":"ins","id":16,"parent":10},
  {"op":"el","id":20,"tag":"svg","ns":"svg","attrs":[["width","150"],["height","100"],["viewBox","0 0 150 100"]]},
  {"op":"ins","id":20,"parent":10},
  {"op":"el","id":21,"tag":"rect","ns":"svg","attrs":[["x","5"],["y","5"],["width","30"],["height","20"],["rx","2"],["fill","#3a7bfd"],["stroke","#222222"],["stroke-width","2"],["stroke-dasharray","4 2"],["opacity","1"]]},
  {"op":"ins","id":21,"parent":20},
  {"op":"el","id":22,"tag":"circle","ns":"svg","attrs":[["cx","60"],["cy","20"],["r","12"],["fill","#2bb673"],["fill-opacity","1"]]},
  {"op":"ins","id":22,"parent":20},
  {"op":"el","id":23,"tag":"ellipse","ns":"svg","attrs":[["cx","100"],["cy","20"],["rx","15"],["ry","8"],["fill","#f5a623"]]},
  {"op":"ins","id":23,"parent":20},
  {"op":"el","id":24,"tag":"line","ns":"svg","attrs":[["x1","5"],["y1","45"],["x2","60"],["y2","45"],["stroke","#d0021b"],["stroke-width","3"],["stroke-opacity","1"]]},
  {"op":"ins","id":24,"parent":20},
  {"op":"el","id":25,"tag":"polyline","ns":"svg","attrs":[["points","70,40 85,55 100,40"],["fill","none"],["stroke","#7b4bd0"],["stroke-width","2"],["stroke-dashoffset","0"]]},
  {"op":"ins","id":25,"parent":20},
  {"op":"el","id":26,"tag":"path","ns":"svg","attrs":[["d","M110 40 L145 40 L128 60 Z"],["fill","#00aa00"]]},
  {"op":"ins","id":26,"parent":20},
  {"op":"el","id":27,"tag":"g","ns":"svg","attrs":[["transform","translate(0,0)"]]},
  {"op":"ins","id":27,"parent":20},
  {"op":"el","id":28,"tag":"rect","ns":"svg","attrs":[["x","5"],["y","65"],["width","20"],["height","20"],["fill","#555555"]]},
  {"op":"ins","id":28,"parent":27},
  {"op":"el","id":29,"tag":"defs","ns":"svg"},{"op":"ins","id":29,"parent":20},
  {"op":"el","id":30,"tag":"linearGradient","ns":"svg","attrs":[["id","grad"]]},
  {"op":"ins","id":30,"parent":29},
  {"op":"el","id":31,"tag":"stop","ns":"svg","attrs":[["offset","0"],["stop-color","#ffffff"]]},
  {"op":"ins","id":31,"parent":30},
  {"op":"el","id":32,"tag":"stop","ns":"svg","attrs":[["offset","1"],["stop-color","#0000ff"]]},
  {"op":"ins","id":32,"parent":30},
  {"op":"el","id":33,"tag":"rect","ns":"svg","attrs":[["x","35"],["y","65"],["width","40"],["height","25"],["fill","url(#grad)"]]},
  {"op":"ins","id":33,"parent":20},
  {"op":"el","id":34,"tag":"text","ns":"svg","attrs":[["x","90"],["y","90"],["font-size","10"]]},
  {"op":"ins","id":34,"parent":20},
  {"op":"text","id":35,"data":"42%"},{"op":"ins","id":35,"parent":34}])~";

const char* const kSvgNames[] = {
    "x", "y", "width", "height", "cx", "cy", "r", "rx", "ry", "x1", "y1", "x2", "y2", "points",
    "d", "fill", "stroke", "stroke-width", "stroke-dasharray", "stroke-dashoffset", "opacity",
    "fill-opacity", "stroke-opacity", "transform", "offset", "stop-color", "display",
    "visibility", "viewBox"};
const char* const kSvgValues[] = {
    "0", "5", "12", "40", "-4", "0.5", "150%", "#f0a", "red", "none", "url(#grad)", "",
    "translate(10,5)", "rotate(30)", "scale(1.5)", "10,10 40,30 70,10", "M5 5 L60 40 Z",
    "3 2", "0 0 75 50", "hidden", "1e30", "nan"};
const char* const kClasses[] = {"tile", "tile wide", "tile tall", "", "wide tall"};
const char* const kStyles[] = {"#f00", "transparent", "#00f"};
const char* const kTexts[] = {"x", "a longer line", "", "97%", "100%"};

std::string attr_op(int id, const char* name, const char* value) {
  Json op = Json::object(4);
  op.set("op", "attr");
  op.set("id", id);
  op.set("name", name);
  op.set("value", value);
  return op.dump();
}

// One random operation of a batch (the bytes read in a fixed order, so a seed means the same
// batches under every compiler).
std::string random_op(zwidget_renderer::fuzzing::FuzzInput& in, int& next_node) {
  const int svg_node = 20 + in.byte() % 16;
  switch (in.byte() % 10) {
    case 0:
    case 1:
    case 2: {
      const char* name = in.pick(kSvgNames);
      return attr_op(svg_node, name, in.pick(kSvgValues));
    }
    case 3: {
      const int tile = 11 + in.byte() % 2;
      return attr_op(tile, "class", in.pick(kClasses));
    }
    case 4:
      return in.byte() % 2 ? attr_op(11, "data-on", "")
                           : R"({"op":"rattr","id":11,"name":"data-on"})";
    case 5:
      return R"({"op":"style","id":15,"name":"background-color","value":")" +
             std::string(in.pick(kStyles)) + R"("})";
    case 6: {
      const std::string node = in.byte() % 2 ? "14" : "35";
      return R"({"op":"data","id":)" + node + R"(,"data":")" + in.pick(kTexts) + R"("})";
    }
    case 7: {
      const std::string id = std::to_string(next_node++);
      if (in.byte() % 2)
        return R"({"op":"el","id":)" + id + R"(,"tag":"div","attrs":[["class","tile"]]},)" +
               R"({"op":"ins","id":)" + id + R"(,"parent":10,"before":)" +
               std::to_string(11 + in.byte() % 6) + "}";
      return R"({"op":"el","id":)" + id + R"(,"tag":"circle","ns":"svg","attrs":[["cx","130"],)" +
             R"(["cy","80"],["r","6"],["fill","#123456"]]},{"op":"ins","id":)" + id +
             R"(,"parent":)" + (in.byte() % 2 ? "20" : "27") + "}";
    }
    case 8: return R"({"op":"rm","id":)" + std::to_string(11 + in.byte() % 25) + "}";
    default: {
      const std::string colour = in.byte() % 2 ? "red" : "blue";
      return R"({"op":"canvas","id":16,"cmds":[["s","fillStyle",")" + colour +
             R"("],["c","fillRect",)" + std::to_string(in.byte() % 40) + ",0,8,6]]}";
    }
  }
}

// A renderer core with its own platform, clock and shadow document.
struct Renderer {
  explicit Renderer(double dpr) : core(names, platform, clock, kWidth, dpr) { Core::open(host); }
  void batch(const std::string& ops, double last_activation) {
    Json message = Json::object(2);
    message.set("type", "ops");
    message.set("ops", parse_json(ops));
    core.receive_ops(host, doc_host, message, last_activation, out);
  }
  std::vector<PaintCommand> frame() { return core.produce_frame(host, out); }

  vellum::Names names;
  std::shared_ptr<zwidget_ends::testing::FakePlatform> platform =
      std::make_shared<zwidget_ends::testing::FakePlatform>();
  std::shared_ptr<zwidget_renderer::fuzzing::FuzzClock> clock =
      std::make_shared<zwidget_renderer::fuzzing::FuzzClock>();
  zwidget_shadow::Document shadow{false};
  zwidget_renderer::EventsView events;
  Core core;
  zwidget_renderer::Host host{core, shadow, events};
  zwidget_renderer::RendererHost doc_host{core, events};
  zwidget_shadow::Messages out;
};

std::vector<uint8_t> picture(const std::vector<PaintCommand>& list, int32_t height, int dpr) {
  zw_raster::Canvas canvas(kWidth * dpr, height * dpr, float(dpr));
  zw_raster::draw_paint_list(list, canvas);
  return canvas.rgba_over_white();
}

bool covered(const std::vector<zwidget_renderer::layers::Rect>& damage, int px, int py, int dpr) {
  const float x0 = float(px) / dpr, y0 = float(py) / dpr;
  const float x1 = float(px + 1) / dpr, y1 = float(py + 1) / dpr;
  for (const auto& r : damage)
    if (x0 < r[0] + r[2] && r[0] < x1 && y0 < r[1] + r[3] && r[1] < y1) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zwidget_renderer::fuzzing::FuzzInput in(data, size);
  const int dpr = 1 + in.byte() % 2;
  Renderer r(dpr);
  std::string all = kWidget;
  r.batch(all, -100);
  std::vector<PaintCommand> before = r.frame();
  int32_t before_height = r.core.layout_height;
  int next_node = 40;
  for (int step = 0; step < 24 && !in.empty(); ++step) {
    // 1. One batch of one to four operations, after a recent activation or a quiet time.
    std::string batch = "[";
    for (int n = 1 + in.byte() % 4; n > 0; --n) {
      if (batch.size() > 1) batch += ",";
      batch += random_op(in, next_node);
    }
    batch += "]";
    const bool tapped = in.byte() % 4 == 0;
    r.clock->ms += tapped ? 16 : 1000;
    r.batch(batch, tapped ? r.core.now_s() : -100);
    all.pop_back();
    all += "," + batch.substr(1);
    // 2. Some batches go without a frame.
    if (in.byte() % 3 == 0) continue;
    const std::vector<PaintCommand> after = r.frame();
    const int32_t height = r.core.layout_height;
    // 3. The frame shows what a fresh render of the same document shows.
    Renderer fresh(dpr);
    fresh.batch(all, -100);
    const std::vector<PaintCommand> reference = fresh.frame();
    ZW_ASSERT(fresh.core.layout_height == height, "a frame's height is a fresh render's");
    const std::vector<uint8_t> now = picture(after, height, dpr);
    ZW_ASSERT(now == picture(reference, height, dpr), "a frame shows what a fresh render shows");
    // 4. Every pixel that changed since the frame before meets the damage.
    if (r.core.layers.damage_valid && height == before_height) {
      const std::vector<uint8_t> then = picture(before, height, dpr);
      for (int y = 0; y < height * dpr; ++y)
        for (int x = 0; x < kWidth * dpr; ++x) {
          const size_t at = (size_t(y) * size_t(kWidth * dpr) + size_t(x)) * 4;
          bool same = true;
          for (size_t k = 0; k < 4; ++k) same = same && then[at + k] == now[at + k];
          if (!same)
            ZW_ASSERT(covered(r.core.layers.damage, x, y, dpr), "a changed pixel meets the damage");
        }
    }
    before = after;
    before_height = height;
  }
  return 0;
}
