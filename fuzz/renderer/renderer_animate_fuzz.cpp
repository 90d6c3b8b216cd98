// Bytes drive the animation run of one renderer core: widgets made of elements whose classes
// pick CSS animations, transitions, filters, shadows, opacities and backdrop filters from a
// vocabulary (and inline styles of random pieces), script's Web Animations batches, colour
// scheme switches, policy messages, freezes and a clock that moves forward, backward and to
// edge values. After every step: no run is left open, the paint-limit counts equal the boxes
// they count, a limited widget stays limited, and nothing animates or sends events while frozen.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "base/fatal.h"
#include "ends/testing/fake_platform.h"
#include "renderer/core.h"
#include "renderer/renderer_host.h"
#include "renderer_fuzz_input.h"
#include "vellum/names/string_id.h"

namespace {

using zwidget_json::Json;
using zwidget_renderer::fuzzing::parse_json;
using zwidget_renderer::Core;

// These are fragments, not declarations. The inline style step hands them to in.pieces as the
// value of a single opacity or filter property, so unclosed parentheses, stray semicolons and
// property names can turn up inside a value.
const char* const kPieces[] = {
    "opacity:", "0.5", "filter:", "blur(", "3px", ")", "box-shadow:", "0 0 ", "calc(1px + 2px)",
    "backdrop-filter:", "transition:", "opacity 0.2s", ",", "animation:", "k ", "1s ", "infinite",
    "-1s", "light-dark(red, blue)", ";", "none", "e", "%", "(", "transform:", "rotate(", "90deg"};

// This text is pasted unescaped into a JSON string below, so it must hold no double quote,
// backslash or line break. Its one-letter classes are the ones kClasses combines. The dark media
// block redefines the keyframes k from opacity to filter, so a colour scheme switch changes what
// class f animates.
constexpr const char* kSheet =
    ".f{animation:k 0.5s linear infinite}.t{transition:opacity 0.3s,filter 0.2s}"
    ".b{backdrop-filter:blur(2px)}.s{box-shadow:0 0 4px red}.o{opacity:0.4}.x{filter:blur(1px)}"
    ".n{display:none}.g{animation:g 1s 2 alternate}.m{animation:m 0.3s steps(2)}"
    "@keyframes k{50%{opacity:0.1}}@keyframes g{to{backdrop-filter:blur(3px);color:light-dark(red, blue)}}"
    "@keyframes m{from{box-shadow:0 0 0 red}to{box-shadow:0 0 5px red;transform:scale(2)}}"
    "@media (prefers-color-scheme: dark){@keyframes k{to{filter:blur(2px)}}}";

// Recounts both totals from the boxes themselves, so a running count that missed an added, changed
// or removed box fails here, at the step that caused it.
void check_counts(const zwidget_renderer::PaintLimits& p) {
  int32_t heavy = 0, backdrop = 0;
  for (const auto& [key, box] : p.boxes) {
    heavy += box.counts_heavy();
    backdrop += box.counts_backdrop();
  }
  ZW_ASSERT(heavy == p.heavy_count, "the heavy count equals its boxes");
  ZW_ASSERT(backdrop == p.backdrop_count, "the backdrop count equals its boxes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zwidget_renderer::fuzzing::FuzzInput in(data, size);
  vellum::Names names;
  // The names, platform and clock are declared before the core, so they outlive it: locals are
  // destroyed in reverse order. The clock stays shared with this function, and steps move time by
  // writing clock->ms.
  auto platform = std::make_shared<zwidget_ends::testing::FakePlatform>();
  auto clock = std::make_shared<zwidget_renderer::fuzzing::FuzzClock>();
  zwidget_shadow::Document shadow(in.byte() % 2 == 0);
  zwidget_renderer::EventsView events;
  zwidget_renderer::DetachedHost doc_host;
  Core core(names, platform, clock, 320, 1);
  zwidget_renderer::Host host{core, shadow, events};
  if (in.byte() % 3 == 0) core.listeners.insert("animationiteration");
  Core::open(host);
  {
    // Ids 1 and 2 are kept for the body and the style element. Steps draw ids from 10 to 49, so
    // they never recreate or restyle these two.
    Json ops = parse_json(std::string(R"([{"op":"el","id":1,"adopt":"body"},{"op":"el","id":2,"tag":"style"},)"
                                               R"({"op":"css","id":2,"text":")") + kSheet + R"("},{"op":"ins","id":2,"parent":1}])");
    zwidget_shadow::Messages out;
    shadow.receive_ops(ops, doc_host, out);
  }
  static const char* const kClasses[] = {"f", "t", "b", "s", "o", "x", "n", "g", "m", "f b", "t o", "s x g"};
  bool was_limited = false;
  // Input is tested only between steps, so the last step may ask for more bytes than are left.
  for (int step = 0; step < 48 && !in.empty(); ++step) {
    zwidget_shadow::Messages out;
    switch (in.byte() % 8) {
      case 0: {  // a new element under the body or an earlier element
        // A byte of 45 gives id 15. Nothing records which ids were used, so an id can be created
        // again while its earlier element exists.
        const double id = 10 + in.byte() % 40;
        Json op = Json::array();
        Json el = Json::object();
        el.set("op", "el");
        el.set("id", id);
        el.set("tag", in.byte() % 4 == 0 ? "button" : "div");
        op.push(std::move(el));
        Json cls = Json::object();
        cls.set("op", "attr");
        cls.set("id", id);
        cls.set("name", "class");
        cls.set("value", in.pick(kClasses));
        op.push(std::move(cls));
        Json ins = Json::object();
        ins.set("op", "ins");
        ins.set("id", id);
        // An odd byte picks the body. Otherwise the parent may be an id never created, the element
        // itself or one of its descendants, so insertions that cannot succeed are tried too.
        ins.set("parent", in.byte() % 2 ? 1.0 : static_cast<double>(10 + in.byte() % 40));
        op.push(std::move(ins));
        shadow.receive_ops(op, doc_host, out);
        core.render(host, true);
        break;
      }
      case 1: {  // an inline style of random pieces
        Json op = Json::array();
        Json st = Json::object();
        st.set("op", "style");
        // This id may name no element yet.
        st.set("id", static_cast<double>(10 + in.byte() % 40));
        st.set("name", in.byte() % 2 ? "opacity" : "filter");
        st.set("value", in.pieces(kPieces));
        op.push(std::move(st));
        shadow.receive_ops(op, doc_host, out);
        core.render(host, true);
        break;
      }
      case 2: {  // the clock
        static const double kSteps[] = {16, 100, 300, 1000, -50, 0, 1e9};
        clock->ms += kSteps[in.byte() % std::size(kSteps)];
        if (in.byte() % 16 == 0) clock->ms = std::numeric_limits<double>::quiet_NaN();
        // The Web Animations step prints clock->ms into JSON with std::to_string, where nan or inf
        // would not be a number, so the clock must stay finite.
        if (!std::isfinite(clock->ms)) clock->ms = 1000;
        core.animate(shadow);
        break;
      }
      case 3:  // the host tick's sampling step
        if (!shadow.frozen && !shadow.limited && !shadow.stopped) {
          core.sample_animations(shadow, core.now_s());
          core.check_paint_limits(shadow);
        }
        break;
      case 4: {  // a Web Animations batch from script
        const std::string target = std::to_string(10 + in.byte() % 40);
        // The J delimiter is needed because the text contains a parenthesis followed by a quote,
        // after blur(1px, which would end a plain raw string. Durations run from 0 to 2550, and
        // 1e308 iterations times any nonzero one overflows a double. An opacity byte of 51 gives
        // 0.2.
        const std::string batch =
            R"({"anims":[{"aid":)" + std::to_string(in.byte() % 4) + R"(,"target":)" + target +
            R"J(,"keyframes":[{"offset":0,"values":{"backdropFilter":"blur(1px)"}},{"offset":1,"values":{"opacity":")J" +
            std::to_string(in.byte() / 255.0) + R"("}}],"timing":{"duration":)" + std::to_string(in.byte() * 10) +
            R"(,"iterations":)" + (in.byte() % 2 ? "2" : "1e308") + R"(},"startTime":)" +
            std::to_string(clock->ms) + R"(,"playbackRate":)" + (in.byte() % 2 ? "-1" : "3") + "}]}";
        core.animator.apply_web(parse_json(batch), 0);
        core.animate(shadow);
        break;
      }
      case 5:  // the colour scheme
        shadow.set_dark(!shadow.dark);
        core.animate(shadow);
        break;
      case 6: {  // a policy message
        Json policy = Json::object();
        policy.set("type", "policy");
        policy.set("policy", in.byte() % 3 == 0 ? "compat" : "strict");
        policy.set("paintReports", in.byte() % 2 == 0);
        core.set_policy(policy);
        core.check_paint_limits(shadow);
        break;
      }
      case 7: {  // a freeze: nothing animates or goes out after it
        // This leaves only the switch, so the checks after it still run.
        if (in.byte() % 4 != 0) break;
        shadow.frozen = true;
        // Empties what was queued before the freeze; otherwise those messages would land in after
        // and fail the assertion.
        core.take_events(out);
        clock->ms += 500;
        core.animate(shadow);
        zwidget_shadow::Messages after;
        core.take_events(after);
        ZW_ASSERT(after.empty(), "a frozen widget sends no animation messages");
        return 0;
      }
    }
    ZW_ASSERT(!core.animating, "the animation run is closed after every step");
    ZW_ASSERT(core.render_depth == 0, "passes are closed after every step");
    check_counts(core.layers.paint_limits);
    // Compares with the previous step: going from unlimited to limited passes, going back fails,
    // even after a policy message.
    ZW_ASSERT(!was_limited || shadow.limited, "a paint-limit stop is for good");
    was_limited = shadow.limited;
    zwidget_shadow::Messages drained;
    // Drained messages are dropped, so each step starts with an emptied queue.
    core.take_events(drained);
  }
  return 0;
}
