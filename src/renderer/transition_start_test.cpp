// Transitions as widget rules start them: through a shorthand or a longhand, from a class, a
// script style or a pseudo-class the pointer sets, each sampled on the real engine where the
// painted value must follow the linear curve.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/engine.h"
#include "renderer/core.h"
#include "renderer/testing_fixture.h"
#include "shadow/test_support.h"

namespace zwidget_renderer {
namespace {

using testing::CoreFixture;
using zwidget_json::Json;

// The press, move and release kinds of the layout document's pointer.
constexpr uint32_t kPress = 0, kMove = 1, kRelease = 2;

// A 100 px square div (node 10, class "a") under `css`, rendered on the fake clock.
struct Square : CoreFixture {
  zwidget_shadow::testing::RecordingHost doc_host;
  explicit Square(const std::string& css) {
    clock->ms = 1000;
    Core::open(host);
    apply(R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":5,"tag":"style"},
              {"op":"css","id":5,"text":)" +
          Json(css).dump() + R"(},{"op":"ins","id":5,"parent":1},
              {"op":"el","id":10,"tag":"div"},{"op":"attr","id":10,"name":"class","value":"a"},
              {"op":"ins","id":10,"parent":1}])");
  }
  void apply(const std::string& ops) {
    zwidget_shadow::Messages out;
    shadow.receive_ops(zwidget_shadow::testing::json(ops), doc_host, out);
    core.render(host, true);
  }
  // The layout document's pointer at the square's middle, settled as the events code settles.
  void pointer(uint32_t kind) {
    if (core.events_host.pointer_to_document(kind, true, 58, 58)) core.animate_now(shadow);
  }
  void leave() {
    if (core.events_host.pointer_leave()) core.animate_now(shadow);
  }
  void at(double ms) {
    clock->ms = ms;
    core.animate(shadow);
  }
  // The painted value of a property on a node: the document's computed style with the sampled
  // values.
  std::string painted(const std::string& property, int64_t node = 10) {
    zwidget_document::BridgeView view = core.bridge_view();
    const Json style = zwidget_document::engine::computed_style_of(view, node, {}, "");
    const Json* v = style.get(property);
    return v != nullptr && v->is_string() ? std::string(v->as_string()) : std::string();
  }
};

// The numbers of a value text, in order ("rgb(1, 2, 3)" gives 1, 2, 3; "12px" gives 12).
std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if ((c >= '0' && c <= '9') || c == '.' || c == '-') {
      char* end = nullptr;
      out.push_back(std::strtod(text.c_str() + i, &end));
      i = static_cast<size_t>(end - text.c_str());
      if (end == text.c_str() + i && i < text.size()) ++i;
    } else {
      ++i;
    }
  }
  return out;
}

struct Case {
  const char* name;
  std::string css;
  // Brings the square to its before-change state, then makes the change at 3000 ms.
  void (*setup)(Square&);
  void (*change)(Square&);
  std::string property;  // as the computed style names it
  double duration_ms;
  std::vector<double> from, to;
};

void nothing(Square&) {}
void hover(Square& s) { s.pointer(kMove); }
void press(Square& s) {
  s.pointer(kMove);
  s.pointer(kPress);
}
void release(Square& s) { s.pointer(kRelease); }
void leave(Square& s) { s.leave(); }
void add_on(Square& s) { s.apply(R"([{"op":"attr","id":10,"name":"class","value":"a on"}])"); }
void script_background(Square& s) {
  s.apply(R"~([{"op":"style","id":10,"name":"background","value":"rgb(0, 0, 200)"}])~");
}

const std::string kSquare = ".a{width:100px;height:100px;";

TEST(TransitionStart, ALinearTransitionFollowsItsCurveWhateverStartsIt) {
  const std::vector<double> red{200, 0, 0}, blue{0, 0, 200}, green{0, 200, 0};
  const Case cases[] = {
      {":hover entered", kSquare + "background-color:rgb(200,0,0);"
       "transition:background-color 1000ms linear}.a:hover{background-color:rgb(0,0,200)}",
       nothing, hover, "background-color", 1000, red, blue},
      {":hover left", kSquare + "background-color:rgb(200,0,0);"
       "transition:background-color 1000ms linear}.a:hover{background-color:rgb(0,0,200)}",
       hover, leave, "background-color", 1000, blue, red},
      {":active released under transition:none", kSquare + "background-color:rgb(200,0,0);"
       "transition:background-color 500ms linear}.a:hover{background-color:rgb(0,200,0)}"
       ".a:active{background-color:rgb(0,0,200);transition:none}",
       press, release, "background-color", 500, blue, green},
      {"a class setting background", kSquare + "background:rgb(200,0,0);"
       "transition:background-color 1000ms linear}.a.on{background:rgb(0,0,200)}",
       nothing, add_on, "background-color", 1000, red, blue},
      {"a class setting background-color", kSquare + "background-color:rgb(200,0,0);"
       "transition:background-color 1000ms linear}.a.on{background-color:rgb(0,0,200)}",
       nothing, add_on, "background-color", 1000, red, blue},
      {"script setting style.background", kSquare + "background:rgb(200,0,0);"
       "transition:background-color 1000ms linear}",
       nothing, script_background, "background-color", 1000, red, blue},
      {"transition:background over background-color", kSquare + "background-color:rgb(200,0,0);"
       "transition:background 200ms linear}.a.on{background-color:rgb(0,0,200)}",
       nothing, add_on, "background-color", 200, red, blue},
      {"border-color through border", kSquare + "border:4px solid rgb(200,0,0);"
       "transition:border-color 1000ms linear}.a.on{border:4px solid rgb(0,0,200)}",
       nothing, add_on, "border-top-color", 1000, red, blue},
      {"padding through padding", kSquare + "padding:10px;"
       "transition:padding 1000ms linear}.a.on{padding:20px}",
       nothing, add_on, "padding-left", 1000, {10}, {20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Square s(c.css);
    c.setup(s);
    s.at(2500);
    s.at(3000);
    EXPECT_EQ(numbers(s.painted(c.property)), c.from) << "before: " << s.painted(c.property);
    c.change(s);
    s.at(3000 + 0.3 * c.duration_ms);
    const std::vector<double> mid = numbers(s.painted(c.property));
    EXPECT_EQ(mid.size(), c.from.size()) << "at 30%: " << s.painted(c.property);
    for (size_t i = 0; i < mid.size() && i < c.from.size(); ++i) {
      const double linear = c.from[i] + 0.3 * (c.to[i] - c.from[i]);
      EXPECT_NEAR(mid[i], linear, 0.05 * std::abs(c.to[i] - c.from[i]) + 1e-9)
          << "at 30%: " << s.painted(c.property);
    }
    s.at(3000 + c.duration_ms);
    EXPECT_EQ(numbers(s.painted(c.property)), c.to) << "at the end: " << s.painted(c.property);
  }
}

TEST(TransitionStart, ThePointerStateOutlivesAListenersChange) {
  // A press and release on a control (node 20, class "btn", in the square); then, as a click
  // listener would, a change to the document: ones the layout document takes as a patch, and
  // ones it is built afresh for. The fade from the :active colour back to the :hover one goes on
  // and ends on the :hover colour.
  const std::string css = ".a{width:100px;height:100px}.btn{display:block;width:100px;"
      "height:100px;margin:0;padding:0;border:0;background:rgb(200,0,0);"
      "transition:background-color 500ms linear}.btn:hover{background:rgb(0,200,0)}"
      ".btn:active{background:rgb(0,0,200);transition:none}.btn.done{border-radius:12px}"
      ".sw::after{content:'';display:block;width:10px;height:10px}";
  struct Change {
    const char* name;
    const char* tag;
    const char* ops;
  };
  const Change changes[] = {
      {"a class on a pressed div", "div",
       R"([{"op":"attr","id":20,"name":"class","value":"btn done"}])"},
      {"a class on a pressed button", "button",
       R"([{"op":"attr","id":20,"name":"class","value":"btn done"}])"},
      {"an inserted check box", "div", R"([{"op":"el","id":11,"tag":"input"},)"
       R"({"op":"attr","id":11,"name":"type","value":"checkbox"},)"
       R"({"op":"ins","id":11,"parent":1}])"},
      {"an inserted switch drawn with ::after", "div", R"([{"op":"el","id":12,"tag":"span"},)"
       R"({"op":"attr","id":12,"name":"class","value":"sw"},{"op":"ins","id":12,"parent":1}])"},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    Square s(css);
    s.apply(std::string(R"([{"op":"el","id":20,"tag":")") + c.tag +
            R"("},{"op":"attr","id":20,"name":"class","value":"btn"},)"
            R"({"op":"ins","id":20,"parent":10}])");
    s.pointer(kMove);
    s.at(2000);
    EXPECT_EQ(s.painted("background-color", 20), "rgb(0, 200, 0)") << "hovered";
    s.pointer(kPress);
    s.at(2100);
    EXPECT_EQ(s.painted("background-color", 20), "rgb(0, 0, 200)") << "pressed";
    s.pointer(kRelease);
    s.at(2116);
    s.apply(c.ops);
    s.at(2250);
    const std::string mid = s.painted("background-color", 20);
    const std::vector<double> rgb = numbers(mid);
    EXPECT_EQ(rgb.size(), 3u) << mid;
    if (rgb.size() == 3) {
      EXPECT_NEAR(rgb[1], 200 * 0.3, 10) << mid;
      EXPECT_NEAR(rgb[2], 200 * 0.7, 10) << mid;
    }
    s.at(2700);
    EXPECT_EQ(s.painted("background-color", 20), "rgb(0, 200, 0)") << "at the end";
  }
}

}  // namespace
}  // namespace zwidget_renderer
