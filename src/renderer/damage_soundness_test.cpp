// Damage soundness of whole widgets: random edit sequences (attributes, classes, styles, texts,
// inserts, removals, canvas runs) on a small corpus of widgets, through the shadow document,
// the renderer core and its container. After every frame both pictures are drawn at device
// pixel ratios 1 and 2, and whenever the frame's damage is valid every device pixel that
// differs must meet a damage rectangle. A failure names its seed and the shortest edit
// sequence that still fails.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "raster/canvas.h"
#include "raster/paint_list_raster.h"
#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "renderer/testing_fixture.h"

namespace zwidget_renderer {
namespace {

using zwidget_wire::PaintCommand;

constexpr double kWidth = 120;

// The widgets: rows under a class rule, boxes with paint effects, and a canvas among boxes.
// Every widget names its nodes 1 (body) and 10 to 19.
const char* const kWidgets[] = {
    R"~([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":2,"tag":"style"},
        {"op":"text","id":3,"data":".on{background:#eef;border:2px solid red}.big{height:30px}"},
        {"op":"ins","id":3,"parent":2},{"op":"ins","id":2,"parent":1},
        {"op":"el","id":10,"tag":"div"},{"op":"ins","id":10,"parent":1},
        {"op":"text","id":11,"data":"row one"},{"op":"ins","id":11,"parent":10},
        {"op":"el","id":12,"tag":"div"},{"op":"ins","id":12,"parent":1},
        {"op":"text","id":13,"data":"row two"},{"op":"ins","id":13,"parent":12},
        {"op":"el","id":14,"tag":"span"},{"op":"ins","id":14,"parent":12},
        {"op":"text","id":15,"data":"tail"},{"op":"ins","id":15,"parent":14}])~",
    R"~([{"op":"el","id":1,"adopt":"body"},{"op":"style","id":1,"name":"margin","value":"4px"},
        {"op":"el","id":10,"tag":"div"},{"op":"ins","id":10,"parent":1},
        {"op":"style","id":10,"name":"height","value":"30px"},
        {"op":"style","id":10,"name":"background-color","value":"#c33"},
        {"op":"style","id":10,"name":"opacity","value":"0.5"},
        {"op":"el","id":11,"tag":"div"},{"op":"ins","id":11,"parent":10},
        {"op":"style","id":11,"name":"position","value":"absolute"},
        {"op":"style","id":11,"name":"left","value":"30px"},
        {"op":"style","id":11,"name":"top","value":"20px"},
        {"op":"style","id":11,"name":"width","value":"40px"},
        {"op":"style","id":11,"name":"height","value":"25px"},
        {"op":"style","id":11,"name":"background-color","value":"#36c"},
        {"op":"style","id":11,"name":"transform","value":"rotate(10deg)"},
        {"op":"el","id":12,"tag":"div"},{"op":"ins","id":12,"parent":1},
        {"op":"style","id":12,"name":"height","value":"20px"},
        {"op":"style","id":12,"name":"border-radius","value":"8px"},
        {"op":"style","id":12,"name":"box-shadow","value":"3px 3px 0 #000"},
        {"op":"style","id":12,"name":"background-color","value":"#3c3"}])~",
    R"~([{"op":"el","id":1,"adopt":"body"},{"op":"style","id":1,"name":"margin","value":"0"},
        {"op":"el","id":10,"tag":"canvas"},{"op":"ins","id":10,"parent":1},
        {"op":"attr","id":10,"name":"width","value":"40"},
        {"op":"attr","id":10,"name":"height","value":"20"},
        {"op":"canvas","id":10,"cmds":[["s","fillStyle","red"],["c","fillRect",0,0,10,10]]},
        {"op":"el","id":12,"tag":"div"},{"op":"ins","id":12,"parent":1},
        {"op":"style","id":12,"name":"height","value":"15px"},
        {"op":"style","id":12,"name":"background-color","value":"#999"},
        {"op":"el","id":13,"tag":"div"},{"op":"ins","id":13,"parent":12},
        {"op":"style","id":13,"name":"width","value":"50%"},
        {"op":"style","id":13,"name":"height","value":"5px"},
        {"op":"style","id":13,"name":"background-color","value":"#00f"}])~",
};

// One random edit batch of a widget.
std::string random_edit(std::mt19937& rng, int& next_node) {
  const auto pick = [&rng](std::initializer_list<const char*> list) {
    return std::string(list.begin()[rng() % list.size()]);
  };
  const std::string node = std::to_string(10 + rng() % 6);
  const auto style = [&node](const std::string& name, const std::string& value) {
    return R"([{"op":"style","id":)" + node + R"(,"name":")" + name + R"(","value":")" + value +
           R"("}])";
  };
  switch (rng() % 12) {
    case 0: return R"([{"op":"attr","id":)" + node + R"(,"name":"class","value":")" +
                   pick({"on", "big", "on big", ""}) + R"("}])";
    case 1: return style("background-color", pick({"#f00", "#0a0", "#00f", "transparent"}));
    case 2: return style("height", std::to_string(rng() % 40) + "px");
    case 3: return style("width", std::to_string(10 + rng() % 100) + "px");
    case 4: return style("margin-left", std::to_string(rng() % 30) + "px");
    case 5: return style("transform", pick({"none", "translate(7px, 3px)", "rotate(20deg)",
                                            "scale(1.5)"}));
    case 6: return style("opacity", pick({"1", "0.4", "0"}));
    case 7: return style(pick({"display", "visibility"}),
                         pick({"none", "block", "hidden", "visible"}));
    case 8: return R"([{"op":"text","id":)" + std::to_string(11 + 2 * (rng() % 3)) +
                   R"(,"data":")" + pick({"x", "a longer line of text", ""}) + R"("}])";
    case 9: {
      const std::string id = std::to_string(next_node++);
      return R"([{"op":"el","id":)" + id + R"(,"tag":"div"},{"op":"style","id":)" + id +
             R"(,"name":"height","value":"6px"},{"op":"style","id":)" + id +
             R"(,"name":"background-color","value":"#f0f"},{"op":"ins","id":)" + id +
             R"(,"parent":)" + pick({"1", "10", "12"}) + "}]";
    }
    case 10: return R"([{"op":"rm","id":)" + node + "}]";
    default:
      return R"([{"op":"canvas","id":10,"cmds":[["s","fillStyle",")" + pick({"red", "blue"}) +
             R"("],["c","fillRect",)" + std::to_string(rng() % 30) + R"(,0,8,8]]}])";
  }
}

std::vector<uint8_t> picture(const std::vector<PaintCommand>& list, int width, int height,
                             int scale) {
  zw_raster::Canvas canvas(width * scale, height * scale, float(scale));
  zw_raster::draw_paint_list(list, canvas);
  return canvas.rgba_over_white();
}

bool covered(const std::vector<layers::Rect>& damage, int px, int py, int scale) {
  // The device pixel [px, px + 1) meets a damage rectangle in CSS pixels.
  const float x0 = float(px) / scale, y0 = float(py) / scale;
  const float x1 = float(px + 1) / scale, y1 = float(py + 1) / scale;
  for (const layers::Rect& r : damage)
    if (x0 < r[0] + r[2] && r[0] < x1 && y0 < r[1] + r[3] && r[1] < y1) return true;
  return false;
}

// Runs the widget through the edits, a frame after each; the first pixel that changed outside
// the damage, or none.
// `changed` (when given) counts the frames checked in which some pixel changed.
std::optional<std::string> first_miss(const char* widget, const std::vector<std::string>& edits,
                                      int* changed = nullptr) {
  testing::PageFixture p;
  Core::set_width(p.host, kWidth, p.out);
  RendererHost doc_host(p.core, p.events);
  const auto batch = [&](const std::string& ops) {
    p.shadow.receive_ops(zwidget_shadow::testing::json(ops), doc_host, p.out);
    p.core.render(p.host, true);
  };
  batch(widget);
  std::vector<PaintCommand> before = p.core.produce_frame(p.host, p.out);
  int32_t before_height = p.core.layout_height;
  for (size_t step = 0; step < edits.size(); ++step) {
    batch(edits[step]);
    std::vector<PaintCommand> after = p.core.produce_frame(p.host, p.out);
    const int32_t height = p.core.layout_height;
    if (p.core.layers.damage_valid && height == before_height) {
      for (int scale : {1, 2}) {
        const int w = int(kWidth), h = int(height);
        const auto a = picture(before, w, h, scale), b = picture(after, w, h, scale);
        if (changed && scale == 1 && a != b) ++*changed;
        for (int y = 0; y < h * scale; ++y)
          for (int x = 0; x < w * scale; ++x) {
            const size_t at = (size_t(y) * size_t(w * scale) + size_t(x)) * 4;
            if (std::equal(a.begin() + long(at), a.begin() + long(at + 4), b.begin() + long(at)))
              continue;
            if (covered(p.core.layers.damage, x, y, scale)) continue;
            std::ostringstream why;
            why << "step " << step << " dpr " << scale << " pixel " << x << "," << y;
            return why.str();
          }
      }
    }
    before = std::move(after);
    before_height = height;
  }
  return std::nullopt;
}

TEST(WidgetDamage, EveryChangedPixelIsDamaged) {
  int changed = 0;
  for (size_t w = 0; w < std::size(kWidgets); ++w) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      std::mt19937 rng(seed * 31 + uint32_t(w));
      int next_node = 100;
      std::vector<std::string> edits;
      for (int i = 0; i < 10; ++i) edits.push_back(random_edit(rng, next_node));
      std::optional<std::string> miss = first_miss(kWidgets[w], edits, &changed);
      if (!miss) continue;
      // Shrink: leave out one edit at a time while the sequence still misses.
      for (size_t i = edits.size(); i-- > 0;) {
        std::vector<std::string> shorter = edits;
        shorter.erase(shorter.begin() + long(i));
        if (auto m = first_miss(kWidgets[w], shorter)) {
          edits = std::move(shorter);
          miss = m;
        }
      }
      std::ostringstream why;
      why << "widget " << w << " seed " << seed << ": " << *miss << " after";
      for (const auto& e : edits) why << "\n  " << e;
      ADD_FAILURE() << why.str();
    }
  }
  // Many frames change pixels under a valid damage: the test is not vacuous.
  EXPECT_GT(changed, 100);
}

}  // namespace
}  // namespace zwidget_renderer
