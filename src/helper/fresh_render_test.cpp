// Every change a widget makes reaches its picture. A table of change kinds, each applied alone
// to one widget as one ops batch, from a timer, from an animation frame and from a tap's
// handler, through the hosted renderer end. After each, the frame's picture equals the picture
// of a fresh render of the same document (a renderer end that receives the whole document in
// its first batch), and the frame's damage covers every device pixel that changed since the
// frame before.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "compositor/digest.h"
#include "helper/testing/scripted_widget.h"
#include "raster/canvas.h"
#include "raster/paint_list_raster.h"

namespace zwidget_helper::glue {
namespace {

using zwidget_wire::PaintCommand;

constexpr double kWidth = 300;

// A 20×10 and a 30×12 PNG.
#define ZW_PNG_A \
  "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABQAAAAKCAYAAAC0VX7mAAAAF0lEQVR4nGP4z8Dwn5qYYdTAUQOHo4EAf0SOgJVcF6MAAAAASUVORK5CYII="
#define ZW_PNG_B \
  "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAB4AAAAMCAYAAAB1Lg0yAAAAHUlEQVR4nGP4z8DwfyAww6jFoxaPWjxq8ajFxGIAYvrNTzBoqTkAAAAASUVORK5CYII="

// The widget: a fixed box with tiles under attribute and class rules, a text, an inline-styled
// box, a canvas, an image, and an svg of every shape, a group, a gradient and a text. The svg's
// top left corner is at (0, 100).
constexpr std::string_view kWidget = R"~([
  {"op":"el","id":1,"adopt":"body"},
  {"op":"el","id":2,"tag":"style"},
  {"op":"css","id":2,"text":"body{margin:0}#box{height:260px;overflow:hidden}.tile{width:60px;height:20px;background:#39c}.wide{width:150px}[data-on]{background:#c00}canvas,img,svg{display:block}"},
  {"op":"ins","id":2,"parent":1},
  {"op":"el","id":10,"tag":"div","attrs":[["id","box"]]},{"op":"ins","id":10,"parent":1},
  {"op":"el","id":11,"tag":"div","attrs":[["class","tile"]]},{"op":"ins","id":11,"parent":10},
  {"op":"el","id":12,"tag":"div","attrs":[["class","tile"]]},{"op":"ins","id":12,"parent":10},
  {"op":"el","id":13,"tag":"div","attrs":[["style","height:20px;font-size:12px"]]},
  {"op":"ins","id":13,"parent":10},
  {"op":"text","id":14,"data":"hello"},{"op":"ins","id":14,"parent":13},
  {"op":"el","id":15,"tag":"div","attrs":[["style","height:10px;background-color:#0c0"]]},
  {"op":"ins","id":15,"parent":10},
  {"op":"el","id":16,"tag":"canvas","attrs":[["width","60"],["height","10"]]},
  {"op":"ins","id":16,"parent":10},
  {"op":"canvas","id":16,"cmds":[["s","fillStyle","red"],["c","fillRect",0,0,20,10]]},
  {"op":"el","id":17,"tag":"img","attrs":[["src",")~" ZW_PNG_A R"~("]]},
  {"op":"ins","id":17,"parent":10},
  {"op":"el","id":20,"tag":"svg","ns":"svg","attrs":[["width","200"],["height","120"],["viewBox","0 0 200 120"]]},
  {"op":"ins","id":20,"parent":10},
  {"op":"el","id":21,"tag":"rect","ns":"svg","attrs":[["x","10"],["y","10"],["width","40"],["height","30"],["rx","2"],["fill","#3a7bfd"],["stroke","#222222"],["stroke-width","2"],["stroke-dasharray","4 2"],["stroke-dashoffset","0"],["opacity","1"],["fill-opacity","1"],["stroke-opacity","1"]]},
  {"op":"ins","id":21,"parent":20},
  {"op":"el","id":22,"tag":"circle","ns":"svg","attrs":[["cx","90"],["cy","30"],["r","15"],["fill","#2bb673"]]},
  {"op":"ins","id":22,"parent":20},
  {"op":"el","id":23,"tag":"ellipse","ns":"svg","attrs":[["cx","140"],["cy","30"],["rx","20"],["ry","10"],["fill","#f5a623"]]},
  {"op":"ins","id":23,"parent":20},
  {"op":"el","id":24,"tag":"line","ns":"svg","attrs":[["x1","10"],["y1","60"],["x2","80"],["y2","60"],["stroke","#d0021b"],["stroke-width","3"]]},
  {"op":"ins","id":24,"parent":20},
  {"op":"el","id":25,"tag":"polyline","ns":"svg","attrs":[["points","100,50 120,70 140,50"],["fill","none"],["stroke","#7b4bd0"],["stroke-width","2"]]},
  {"op":"ins","id":25,"parent":20},
  {"op":"el","id":26,"tag":"path","ns":"svg","attrs":[["d","M150 50 L190 50 L170 75 Z"],["fill","#00aa00"]]},
  {"op":"ins","id":26,"parent":20},
  {"op":"el","id":27,"tag":"g","ns":"svg","attrs":[["transform","translate(0,0)"]]},
  {"op":"ins","id":27,"parent":20},
  {"op":"el","id":28,"tag":"rect","ns":"svg","attrs":[["x","10"],["y","80"],["width","20"],["height","20"],["fill","#555555"]]},
  {"op":"ins","id":28,"parent":27},
  {"op":"el","id":29,"tag":"defs","ns":"svg"},{"op":"ins","id":29,"parent":20},
  {"op":"el","id":30,"tag":"linearGradient","ns":"svg","attrs":[["id","grad"]]},
  {"op":"ins","id":30,"parent":29},
  {"op":"el","id":31,"tag":"stop","ns":"svg","attrs":[["offset","0"],["stop-color","#ffffff"]]},
  {"op":"ins","id":31,"parent":30},
  {"op":"el","id":32,"tag":"stop","ns":"svg","attrs":[["offset","1"],["stop-color","#0000ff"]]},
  {"op":"ins","id":32,"parent":30},
  {"op":"el","id":33,"tag":"rect","ns":"svg","attrs":[["x","40"],["y","80"],["width","50"],["height","30"],["fill","url(#grad)"]]},
  {"op":"ins","id":33,"parent":20},
  {"op":"el","id":34,"tag":"text","ns":"svg","attrs":[["x","110"],["y","105"],["font-size","12"]]},
  {"op":"ins","id":34,"parent":20},
  {"op":"text","id":35,"data":"42%"},{"op":"ins","id":35,"parent":34}])~";

std::string attr(int id, std::string_view name, std::string_view value) {
  return R"([{"op":"attr","id":)" + std::to_string(id) + R"(,"name":")" + std::string(name) +
         R"(","value":")" + std::string(value) + R"("}])";
}

struct Change {
  std::string name;
  std::string ops;
  bool inside_svg = false;  // the change is to the svg's content, which the svg's box bounds
};

// Each change alone; attributes the widget already carries, and a few set for the first time.
std::vector<Change> changes() {
  return {
      {"rect x", attr(21, "x", "20"), true},
      {"rect y", attr(21, "y", "4"), true},
      {"rect width", attr(21, "width", "60"), true},
      {"rect height", attr(21, "height", "12"), true},
      {"rect rx", attr(21, "rx", "9"), true},
      {"rect ry first set", attr(21, "ry", "12"), true},
      {"circle cx", attr(22, "cx", "100"), true},
      {"circle cy", attr(22, "cy", "40"), true},
      {"circle r", attr(22, "r", "25"), true},
      {"ellipse rx", attr(23, "rx", "8"), true},
      {"ellipse ry", attr(23, "ry", "18"), true},
      {"line x1", attr(24, "x1", "30"), true},
      {"line y1", attr(24, "y1", "80"), true},
      {"line x2", attr(24, "x2", "60"), true},
      {"line y2", attr(24, "y2", "45"), true},
      {"polyline points", attr(25, "points", "100,70 120,50 140,70"), true},
      {"path d", attr(26, "d", "M150 50 L195 60 L160 75 Z"), true},
      {"fill", attr(21, "fill", "#ff00ff"), true},
      {"stroke", attr(21, "stroke", "#00ff00"), true},
      {"stroke-width", attr(21, "stroke-width", "6"), true},
      {"stroke-dasharray", attr(21, "stroke-dasharray", "10 5"), true},
      {"stroke-dashoffset", attr(21, "stroke-dashoffset", "3"), true},
      {"opacity", attr(21, "opacity", "0.3"), true},
      {"fill-opacity", attr(21, "fill-opacity", "0.5"), true},
      {"stroke-opacity", attr(21, "stroke-opacity", "0.2"), true},
      {"fill-opacity first set", attr(22, "fill-opacity", "0.4"), true},
      {"group transform", attr(27, "transform", "translate(30,-20) rotate(10)"), true},
      {"shape transform first set", attr(28, "transform", "scale(1.5)"), true},
      {"viewBox", attr(20, "viewBox", "0 0 100 60")},
      {"stop offset", attr(31, "offset", "0.7"), true},
      {"stop-color", attr(32, "stop-color", "#ff0000"), true},
      {"svg text", R"([{"op":"data","id":35,"data":"100%"}])", true},
      {"attribute a selector matches", attr(11, "data-on", "")},
      {"class", attr(12, "class", "tile wide")},
      {"inline style", R"([{"op":"style","id":15,"name":"background-color","value":"#00f"}])"},
      {"text", R"([{"op":"data","id":14,"data":"a longer greeting"}])"},
      {"insertion", R"([{"op":"el","id":40,"tag":"div","attrs":[["class","tile"]]},)"
                    R"({"op":"ins","id":40,"parent":10,"before":12}])"},
      {"removal", R"([{"op":"rm","id":12}])"},
      {"svg insertion", R"([{"op":"el","id":41,"tag":"circle","ns":"svg","attrs":[["cx","180"],)"
                        R"(["cy","100"],["r","8"],["fill","#123456"]]},{"op":"ins","id":41,"parent":20}])",
       true},
      {"svg removal", R"([{"op":"rm","id":22}])", true},
      {"canvas draw", R"([{"op":"canvas","id":16,"cmds":[["s","fillStyle","blue"],)"
                      R"(["c","fillRect",30,0,20,10]]}])"},
      {"image src", attr(17, "src", ZW_PNG_B)},
  };
}

enum class Source { timer, animation_frame, tap };
constexpr std::string_view source_name(Source s) {
  return s == Source::timer ? "timer" : s == Source::animation_frame ? "animation frame" : "tap";
}

// A renderer end of the widget at device pixel ratio `dpr`.
struct End : scripted::HostedEnd {
  explicit End(double dpr) : HostedEnd(1000, kWidth, dpr, make_hosted_events()) {}
  void ops(std::string_view batch) {
    hosted->receive(scripted::parsed(R"({"type":"ops","ops":)" + std::string(batch) + "}"));
  }
  std::vector<PaintCommand> frame() {
    hosted->tick();
    return hosted->paint();
  }
  int32_t height() { return hosted->core().layout_height; }
};

// The batch `a` followed by the batch `b`, as one batch.
std::string joined(std::string_view a, std::string_view b) {
  std::string s(a.substr(0, a.rfind(']')));
  s += ",";
  s += b.substr(b.find('[') + 1);
  return s;
}

std::vector<uint8_t> picture(const std::vector<PaintCommand>& list, int32_t height, double dpr) {
  const int w = int(kWidth * dpr), h = int(height * dpr);
  zw_raster::Canvas canvas(w, h, float(dpr));
  zw_raster::draw_paint_list(list, canvas);
  return canvas.rgba_over_white();
}

bool covered(const std::vector<zwidget_wire::WireRect>& damage, int px, int py, double dpr) {
  // The device pixel [px, px + 1) meets a damage rectangle in CSS pixels.
  const double x0 = px / dpr, y0 = py / dpr, x1 = (px + 1) / dpr, y1 = (py + 1) / dpr;
  for (const zwidget_wire::WireRect& r : damage)
    if (x0 < r.x + r.width && r.x < x1 && y0 < r.y + r.height && r.y < y1) return true;
  return false;
}

// The first device pixel that differs between the pictures outside the damage, or "".
std::string first_undamaged(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                            const std::vector<zwidget_wire::WireRect>& damage, int32_t height,
                            double dpr) {
  const int w = int(kWidth * dpr), h = int(height * dpr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t at = (size_t(y) * size_t(w) + size_t(x)) * 4;
      if (std::equal(a.begin() + long(at), a.begin() + long(at + 4), b.begin() + long(at)))
        continue;
      if (covered(damage, x, y, dpr)) continue;
      return std::to_string(x) + "," + std::to_string(y);
    }
  return "";
}

// The canvas of the widget meets the damage.
bool canvas_damaged(const std::vector<zwidget_wire::WireRect>& damage) {
  for (const zwidget_wire::WireRect& r : damage)
    if (r.x < 60 && r.x + r.width > 0 && r.y < 80 && r.y + r.height > 70) return true;
  return false;
}

// Where two paint lists part first, for the failure message.
std::string first_difference(const std::vector<PaintCommand>& a, const std::vector<PaintCommand>& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i <= n; ++i) {
    if (i < n && zwidget_compositor::paint_digest(std::span(&a[i], 1)) ==
                     zwidget_compositor::paint_digest(std::span(&b[i], 1)))
      continue;
    std::ostringstream why;
    why << "command " << i << " of " << a.size() << " and " << b.size();
    for (const auto* list : {&a, &b})
      if (i < list->size()) {
        const PaintCommand& c = (*list)[i];
        why << " | kind " << int(c.kind) << " rect " << c.rect.x << "," << c.rect.y << " "
            << c.rect.width << "x" << c.rect.height << " id " << c.id << " '" << c.text.substr(0, 40) << "'";
      }
    return why.str();
  }
  return "";
}

struct Outcome {
  std::string difference;
  bool same_picture = false;
  bool incremental = false;
  std::string undamaged;  // a changed pixel outside the damage
  bool changed = false;   // some pixel changed
  double damaged = 0;     // the damage's share of the frame
};

// Plays one change from one source on a fresh widget.
Outcome play(const Change& c, Source source, double dpr) {
  End end(dpr);
  end.ops(kWidget);
  const std::vector<PaintCommand> before = end.frame();
  const int32_t before_height = end.height();
  switch (source) {
    case Source::timer:
      end.clock_ms += 1000;
      end.ops(c.ops);
      break;
    case Source::animation_frame:
      // The frame's tick runs the widget's callbacks; their batch comes before the next paint.
      end.clock_ms += 16;
      end.hosted->tick();
      end.clock_ms += 2;
      end.ops(c.ops);
      end.clock_ms += 14;
      break;
    case Source::tap:
      // A tap on the svg's first rect; the handler's batch follows the release.
      end.clock_ms += 500;
      end.hosted->touch(0, 0, true, false, 25, 125, 0, 0);
      end.hosted->tick();
      end.clock_ms += 60;
      end.hosted->touch(2, 0, true, false, 25, 125, 0, 0);
      end.ops(c.ops);
      break;
  }
  const std::vector<PaintCommand> after = end.frame();
  Outcome out;
  std::vector<zwidget_wire::WireRect> damage;
  out.incremental = end.hosted->damage(damage) && end.height() == before_height;
  for (const zwidget_wire::WireRect& r : damage)
    out.damaged += double(r.width) * r.height / (kWidth * before_height);
  End fresh(dpr);
  fresh.ops(joined(kWidget, c.ops));
  const std::vector<PaintCommand> reference = fresh.frame();
  // The lists may differ where one replays a cached group that the other records: their
  // pictures may not.
  out.same_picture = end.height() == fresh.height() &&
                     picture(after, end.height(), dpr) == picture(reference, end.height(), dpr);
  if (!out.same_picture) out.difference = first_difference(after, reference);
  if (out.incremental) {
    const auto a = picture(before, before_height, dpr), b = picture(after, before_height, dpr);
    out.changed = a != b;
    out.undamaged = first_undamaged(a, b, damage, before_height, dpr);
    if (c.name == "canvas draw" && !canvas_damaged(damage)) out.undamaged = "the canvas";
  }
  return out;
}

TEST(FreshRender, EveryChangeAloneReachesTheFrame) {
  int incremental = 0, plays = 0;
  for (const Change& c : changes())
    for (Source s : {Source::timer, Source::animation_frame, Source::tap})
      for (double dpr : {1.0, 2.0}) {
        const Outcome o = play(c, s, dpr);
        std::ostringstream row;
        row << c.name << " from a " << source_name(s) << " at ratio " << dpr;
        EXPECT_TRUE(o.same_picture) << row.str() << ": the frame differs from a fresh render's: " << o.difference;
        EXPECT_EQ(o.undamaged, "") << row.str() << ": a changed pixel outside the damage";
        // Every change but the canvas's (its picture is no part of the paint list) moves pixels
        // of the picture.
        if (o.incremental && c.name != "canvas draw") {
          EXPECT_TRUE(o.changed) << row.str() << ": no pixel changed";
        }
        // A change inside the svg repaints the svg at most, not the frame.
        if (c.inside_svg) {
          EXPECT_LT(o.damaged, 0.5) << row.str() << ": the damage covers " << o.damaged;
        }
        incremental += o.incremental;
        ++plays;
      }
  // Frames stay incremental: a change leaves the rest of the picture to the frame before.
  EXPECT_EQ(incremental, plays);
}

}  // namespace
}  // namespace zwidget_helper::glue
