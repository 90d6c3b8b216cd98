// The Web Animations of the bundle: the "anim" entries that Element.animate and the Animation
// controls send, the batching per tick, the CSS animations that getAnimations builds from the
// renderer's "anims" answer and the control entries that script sends for them, and the finish
// events and promises on the bundle's own clock.

#include "engine/testing/sandbox_bundle.h"
#include "json/print.h"

namespace zwidget_engine {
namespace {

using testing::Bundle;
using zwidget_json::Json;

const std::string kAnimated = R"(<div id="box">x</div><div id="spin">y</div>)";

// The bundle's timers on the test's clock: Clock::to moves the clock and fires, in order, every
// timer due by then, as the engine would.
class Clock {
 public:
  explicit Clock(Bundle& b) : b_(b) {}
  void to(double ms) {
    for (;;) {
      take();
      auto next = std::min_element(due_.begin(), due_.end(),
                                   [](const auto& x, const auto& y) { return x.second < y.second; });
      if (next == due_.end() || next->second > ms) break;
      const int id = next->first;
      b_.now_ms = std::max(b_.now_ms, next->second);
      due_.erase(next);
      b_.tick("timer", std::to_string(id));
    }
    b_.now_ms = ms;
  }

 private:
  // The timers set and cleared since the last look.
  void take() {
    for (; seen_ < b_.calls.size(); ++seen_) {
      const std::string& c = b_.calls[seen_];
      if (c.rfind("timer ", 0) == 0) {
        const Json t = testing::parse(c.substr(6));
        due_[static_cast<int>(t.at(0).as_number())] = b_.now_ms + t.at(1).as_number();
      } else if (c.rfind("clearTimer ", 0) == 0) {
        due_.erase(std::stoi(c.substr(11)));
      }
    }
  }
  Bundle& b_;
  size_t seen_ = 0;
  std::map<int, double> due_;
};

// The "anim" texts the bundle sent since `from`, in order.
std::vector<std::string> anims(const Bundle& b, size_t from = 0) {
  std::vector<std::string> out;
  for (size_t i = from; i < b.calls.size(); ++i)
    if (b.calls[i].rfind("anim ", 0) == 0) out.push_back(b.calls[i].substr(5));
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// What animate() sends: the keyframes with their computed offsets, easings, composites and CSS
// property names, the whole timing, and the held time 0 while it is pending; once its pending
// task has run, its start time on the bundle's clock.
TEST(SandboxBundleAnimations, AnimateSendsTheWholeDescription) {
  struct Case {
    std::string script;
    std::string pending;  // the entry sent at the end of the script's tick
    std::string started;  // the entry sent once the pending task ran at 20 ms
  };
  const std::string box = "const el = document.getElementById('box'); ";
  const Case cases[] = {
      {box + "el.animate([{opacity: 0}, {opacity: 1}], 1000)",
       R"([{"aid":1,"target":3,"keyframes":[{"offset":0,"easing":"linear","values":{"opacity":"0"}},)"
       R"({"offset":1,"easing":"linear","values":{"opacity":"1"}}],"timing":{"duration":1000,"delay":0,"endDelay":0,)"
       R"("iterations":1,"iterationStart":0,"direction":"normal","fill":"none","easing":"linear"},"composite":"replace",)"
       R"("playbackRate":1,"holdTime":0}])",
       R"("playbackRate":1,"startTime":20}])"},
      // Every timing member, a keyframe easing and composite, camelCase and custom properties, the
      // offsets left out spread between the given ones.
      {box + "el.animate([{backgroundColor: 'red', '--x': 1}, {opacity: 0.5, offset: 0.6, easing: 'ease-in', composite: 'add'},"
             " {cssFloat: 'left'}, {webkitTransform: 'none'}], {duration: 1000, delay: 100, endDelay: -50, iterations: Infinity,"
             " iterationStart: 0.5, direction: 'alternate', easing: 'steps(2, start)', fill: 'both', composite: 'accumulate', id: 'a'})",
       R"([{"aid":1,"target":3,"keyframes":[{"offset":0,"easing":"linear","values":{"--x":"1","background-color":"red"}},)"
       R"({"offset":0.6,"easing":"ease-in","composite":"add","values":{"opacity":"0.5"}},)"
       R"({"offset":0.8,"easing":"linear","values":{"float":"left"}},{"offset":1,"easing":"linear","values":{"-webkit-transform":"none"}}],)"
       R"("timing":{"duration":1000,"delay":100,"endDelay":-50,"iterations":null,"iterationStart":0.5,"direction":"alternate",)"
       R"J("fill":"both","easing":"steps(2, start)"},"composite":"accumulate","playbackRate":1,"holdTime":0}])J",
       R"("playbackRate":1,"startTime":20}])"},
      // One object of value lists: the lists merged by offset, a lone value at 1, the easings
      // given repeated; dashed names and the reserved members are no properties. Of no length,
      // it has finished once started and holds its end.
      {box + "el.animate({opacity: [0, 0.5, 1], width: ['1px', '3px'], transform: 'scale(2)', 'background-color': 'red',"
             " easing: ['ease', 'linear']}, {duration: 'auto', fill: 'forwards'})",
       R"([{"aid":1,"target":3,"keyframes":[{"offset":0,"easing":"ease","values":{"opacity":"0","width":"1px"}},)"
       R"({"offset":0.5,"easing":"linear","values":{"opacity":"0.5"}},)"
       R"J({"offset":1,"easing":"ease","values":{"opacity":"1","transform":"scale(2)","width":"3px"}}],)J"
       R"("timing":{"duration":0,"delay":0,"endDelay":0,"iterations":1,"iterationStart":0,"direction":"normal","fill":"forwards",)"
       R"("easing":"linear"},"composite":"replace","playbackRate":1,"holdTime":0}])",
       R"("playbackRate":1,"holdTime":0}])"},
  };
  for (const Case& c : cases) {
    Bundle b(kAnimated);
    Clock clock(b);
    const size_t from = b.calls.size();
    b.now_ms = 20;
    b.run(c.script);
    const std::string target = R"("target":)" + std::to_string(b.node("box"));
    std::string expected = c.pending;
    expected.replace(expected.find(R"("target":3)"), 10, target);
    EXPECT_EQ(joined(anims(b, from)), expected + "\n") << c.script;
    const size_t later = b.calls.size();
    clock.to(20);
    const auto sent = anims(b, later);
    ASSERT_EQ(sent.size(), 1u) << c.script;
    expected.replace(expected.rfind(R"("playbackRate":1,"holdTime":0}])"), std::string::npos, c.started);
    EXPECT_EQ(sent[0], expected) << c.script;
    EXPECT_EQ(b.all_logs(), "") << c.script;
  }
}

// The controls of a running animation (started at 20 ms, 1000 ms long), each sent as the
// animation's entry afresh, with the time it holds or its start time on the bundle's clock; a
// finished one holds its end.
TEST(SandboxBundleAnimations, ControlsSendTheNewTimes) {
  struct Case {
    std::string script;    // run at 120 ms
    std::string tail;      // the end of the entry sent, or the whole entry
    std::string logged;
  };
  const Case cases[] = {
      {"a.pause(); console.log(a.playState, a.currentTime, a.pending)", R"("playbackRate":1,"holdTime":100}])",
       "info:paused 100 true\n"},
      {"a.currentTime = 250; console.log(a.playState, a.currentTime, a.startTime)", R"("playbackRate":1,"startTime":-130}])",
       "info:running 250 -130\n"},
      {"a.playbackRate = 2; console.log(a.currentTime, a.startTime)", R"("playbackRate":2,"startTime":70}])",
       "info:100 70\n"},
      {"a.startTime = 60; console.log(a.currentTime)", R"("playbackRate":1,"startTime":60}])", "info:60\n"},
      {"a.cancel(); console.log(a.playState, a.currentTime, a.startTime)", R"([{"aid":1,"remove":true}])",
       "info:idle null null\n"},
      {"a.finish(); console.log(a.playState, a.currentTime)", R"("playbackRate":1,"holdTime":1000}])",
       "info:finished 1000\n"},
      // Reversed: the rate changes once ready; meanwhile it holds its time.
      {"a.reverse(); console.log(a.playbackRate, a.playState, a.pending, a.currentTime)", R"("playbackRate":1,"holdTime":100}])",
       "info:1 running true 100\n"},
      // Play on a running animation changes nothing, so nothing is sent.
      {"a.play(); console.log(a.playState)", "", "info:running\n"},
  };
  for (const Case& c : cases) {
    Bundle b(kAnimated);
    Clock clock(b);
    b.now_ms = 20;
    b.run("globalThis.a = document.getElementById('box').animate({opacity: [0, 1]}, {duration: 1000, fill: 'forwards'})");
    clock.to(20);
    clock.to(120);
    const size_t from = b.calls.size();
    b.logs.clear();
    b.run(c.script);
    const auto sent = anims(b, from);
    if (c.tail.empty()) {
      EXPECT_TRUE(sent.empty()) << c.script << "\n" << joined(sent);
    } else {
      ASSERT_EQ(sent.size(), 1u) << c.script;
      EXPECT_EQ(sent[0].substr(sent[0].size() - std::min(sent[0].size(), c.tail.size())), c.tail) << c.script;
    }
    EXPECT_EQ(b.all_logs(), c.logged) << c.script;
  }
}

// The changes of one tick go as one batch, each animation once with its last state; an
// animation of an element out of the document is sent once the element is in it, and described
// again with the new node when it is inserted again.
TEST(SandboxBundleAnimations, OneBatchATickAndTheTargetFollowsTheNode) {
  Bundle b(kAnimated);
  Clock clock(b);
  size_t from = b.calls.size();
  b.run("const box = document.getElementById('box');"
        "globalThis.x = box.animate({opacity: [0, 1]}, 1000); x.pause(); x.currentTime = 300;"
        "globalThis.y = document.getElementById('spin').animate({opacity: [1, 0]}, 500);"
        "globalThis.loose = document.createElement('p'); globalThis.z = loose.animate({opacity: [0, 1]}, 800);");
  auto sent = anims(b, from);
  ASSERT_EQ(sent.size(), 1u) << joined(sent);
  const Json batch = testing::parse(sent[0]);
  ASSERT_EQ(batch.size(), 2u) << sent[0];
  EXPECT_EQ(batch.at(0)["aid"].as_number(), 1);
  EXPECT_EQ(batch.at(0)["holdTime"].as_number(), 300);
  EXPECT_EQ(batch.at(1)["aid"].as_number(), 2);
  EXPECT_EQ(batch.at(1)["target"].as_number(), static_cast<double>(b.node("spin")));
  // The loose element goes in: its animation follows in the same tick.
  from = b.calls.size();
  b.run("document.body.appendChild(loose);");
  sent = anims(b, from);
  ASSERT_EQ(sent.size(), 1u);
  const Json in = testing::parse(sent[0]);
  ASSERT_EQ(in.size(), 1u) << sent[0];
  EXPECT_EQ(in.at(0)["aid"].as_number(), 3);
  const double first = in.at(0)["target"].as_number();
  EXPECT_GT(first, 0);
  // Out of the document: removed; in again: a new node, described again.
  from = b.calls.size();
  b.run("loose.remove();");
  EXPECT_EQ(joined(anims(b, from)), "[{\"aid\":3,\"remove\":true}]\n");
  from = b.calls.size();
  b.run("document.body.appendChild(loose);");
  sent = anims(b, from);
  ASSERT_EQ(sent.size(), 1u);
  const double second = testing::parse(sent[0]).at(0)["target"].as_number();
  EXPECT_GT(second, first);
  // A tick without changes sends nothing.
  from = b.calls.size();
  b.run("x.currentTime;");
  EXPECT_TRUE(anims(b, from).empty());
}

// The finish comes at the time the animation ends on the bundle's clock, not before: the
// finished promise first, then the event in a task of its own, then the removal of an
// animation that fills nothing.
TEST(SandboxBundleAnimations, FinishComesWhenTheAnimationEnds) {
  struct Case {
    std::string options;
    double end;  // on the clock, with the ready time at 10 ms
  };
  const Case cases[] = {
      {"100", 110},
      {"{duration: 100, delay: 50, endDelay: 25}", 185},
      {"{duration: 100, iterations: 3}", 310},
      {"{duration: 200, iterationStart: 0.5, iterations: 1.5}", 310},
  };
  for (const Case& c : cases) {
    Bundle b(kAnimated);
    Clock clock(b);
    b.now_ms = 10;
    b.run("globalThis.a = document.getElementById('box').animate({opacity: [0, 1]}, " + c.options + ");"
          "a.finished.then((x) => console.log('promise', x === a, a.playState, performance.now()));"
          "a.onfinish = (e) => console.log('onfinish', e.currentTime, performance.now());"
          "a.addEventListener('finish', (e) => console.log('listener', e.type, e instanceof AnimationPlaybackEvent));");
    clock.to(10);
    clock.to(c.end - 1);
    EXPECT_EQ(b.all_logs(), "") << c.options;
    const size_t from = b.calls.size();
    clock.to(c.end);
    const std::string end = zwidget_json::format_g(c.end, 17);
    const double length = c.end - 10;
    const std::string current = zwidget_json::format_g(length, 17);
    EXPECT_EQ(b.all_logs(), "info:promise true finished " + end + "\ninfo:onfinish " + current + " " + end +
                                "\ninfo:listener finish true\n") << c.options;
    EXPECT_EQ(joined(anims(b, from)), "[{\"aid\":1,\"remove\":true}]\n") << c.options;
    // The renderer's listener set never hears of an animation's events.
    for (const std::string& call : b.calls) {
      if (call.rfind("listen ", 0) == 0) {
        EXPECT_EQ(call.find("finish"), std::string::npos) << call;
      }
    }
  }
}

// A cancelled animation rejects its promise with an AbortError and fires "cancel" in a task of
// its own; an infinite one never finishes and never arms a timer for it.
TEST(SandboxBundleAnimations, CancelAndInfinity) {
  Bundle b(kAnimated);
  Clock clock(b);
  b.run("globalThis.a = document.getElementById('box').animate({opacity: [0, 1]}, 100);"
        "a.finished.catch((e) => console.log('rejected', e.name));"
        "a.oncancel = (e) => console.log('cancel', e.type, a.playState);"
        "globalThis.forever = document.getElementById('spin').animate({opacity: [0, 1]}, {duration: 100, iterations: Infinity});"
        "forever.finished.then(() => console.log('forever finished'));");
  clock.to(10);
  b.run("a.cancel(); console.log('cancelled');");
  EXPECT_EQ(b.all_logs(), "info:cancelled\ninfo:rejected AbortError\n");
  clock.to(11);
  EXPECT_EQ(b.all_logs(), "info:cancelled\ninfo:rejected AbortError\ninfo:cancel cancel idle\n");
  clock.to(100000);
  EXPECT_EQ(b.all_logs(), "info:cancelled\ninfo:rejected AbortError\ninfo:cancel cancel idle\n");
  b.logs.clear();
  b.run("console.log(forever.playState, forever.currentTime, document.getAnimations().length);"
        "try { forever.finish(); } catch (e) { console.log(e.name + ': ' + e.message); }");
  EXPECT_EQ(b.all_logs(),
            "info:running 99995 1\ninfo:InvalidStateError: Failed to execute 'finish' on 'Animation': Cannot finish "
            "Animation with an infinite target effect end.\n");
}

// Finished animations that fill are removed once later finished ones of the element animate all
// their properties: the renderer drops them, getAnimations no longer lists them, and "remove"
// fires; a persisted one stays.
TEST(SandboxBundleAnimations, ReplacedAnimationsAreRemoved) {
  Bundle b(kAnimated);
  Clock clock(b);
  b.now_ms = 10;
  b.run("const box = document.getElementById('box'); const f = {duration: 100, fill: 'forwards'};"
        "globalThis.a = [box.animate({opacity: [0, 1]}, f), box.animate({opacity: [0, 1], width: ['1px', '2px']}, f),"
        "  box.animate({opacity: [1, 0]}, f), box.animate({transform: ['none', 'scale(2)']}, f),"
        "  box.animate({transform: ['none', 'scale(3)']}, f), box.animate({transform: ['none', 'scale(4)']}, f)];"
        "a[4].persist();"
        "a.forEach((x, i) => { x.onremove = (e) => console.log('remove', i, e.type, x.replaceState); });");
  clock.to(10);
  const size_t from = b.calls.size();
  clock.to(110);
  b.run("console.log(a.map((x) => x.replaceState + ' ' + x.playState).join(), box.getAnimations().map((x) => a.indexOf(x)).join());");
  EXPECT_EQ(b.all_logs(),
            "info:remove 0 remove removed\ninfo:remove 3 remove removed\n"
            "info:removed finished,active finished,active finished,removed finished,persisted finished,active finished 1,2,4,5\n");
  const std::string sent = joined(anims(b, from));
  EXPECT_NE(sent.find(R"({"aid":1,"remove":true})"), std::string::npos) << sent;
  EXPECT_NE(sent.find(R"({"aid":4,"remove":true})"), std::string::npos) << sent;
  EXPECT_EQ(sent.find(R"({"aid":2,"remove":true})"), std::string::npos) << sent;
  EXPECT_EQ(sent.find(R"({"aid":5,"remove":true})"), std::string::npos) << sent;
}

// getAnimations lists the renderer's CSS transitions and animations first, as CSSTransition and
// CSSAnimation objects (the same object at each call), then the Web Animations still current or
// in effect; script's control of a CSS animation goes as a control entry naming it.
TEST(SandboxBundleAnimations, CssAnimationsAreListedAndControlled) {
  std::vector<std::string> asked;
  Bundle b(kAnimated, [&](const Json& q) -> std::string {
    if (q["q"].as_string() != "anims") return R"({"error":"no host"})";
    asked.push_back(q.dump());
    return R"({"list":[{"kind":"transition","id":6,"name":"opacity","index":0,"origin":1000,"currentTime":50,)"
           R"("playbackRate":1,"paused":false,"duration":300,"delay":0,"iterations":1,"direction":"normal","fill":"backwards",)"
           R"("easing":"ease"},{"kind":"animation","id":6,"name":"spin","index":0,"origin":900,"currentTime":150,"playbackRate":1,)"
           R"("paused":false,"duration":2000,"delay":100,"direction":"normal","fill":"none","easing":"linear","iterations":null}]})";
  });
  ASSERT_EQ(b.node("spin"), 6);
  Clock clock(b);
  b.run("const spin = document.getElementById('spin'); globalThis.mine = spin.animate({opacity: [0, 1]}, 500);"
        "const list = spin.getAnimations();"
        "globalThis.css = list[1];"
        "console.log(list.length, list[0] instanceof CSSTransition, list[0].transitionProperty, list[0].currentTime,"
        "  css instanceof CSSAnimation, css.animationName, css.currentTime, css.effect.getTiming().iterations,"
        "  css.effect.getTiming().delay, list[2] === mine, spin.getAnimations()[1] === css);");
  clock.to(5);
  EXPECT_EQ(b.all_logs(), "info:3 true opacity 50 true spin 150 Infinity 100 true true\n");
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0], R"({"q":"anims","id":6,"subtree":false})");
  b.run("document.getAnimations();");
  EXPECT_EQ(asked.back(), R"({"q":"anims","id":1,"subtree":true})");
  struct Case {
    std::string script;
    std::string entry;
  };
  const Case cases[] = {
      {"css.pause(); css.currentTime = 400;",
       R"([{"aid":3,"target":6,"css":{"kind":"animation","name":"spin","origin":900},"playbackRate":1,"holdTime":400}])"},
      {"css.play();", R"([{"aid":3,"target":6,"css":{"kind":"animation","name":"spin","origin":900},"playbackRate":1,"holdTime":400}])"},
      {"css.cancel();", R"([{"aid":3,"target":6,"css":{"kind":"animation","name":"spin","origin":900},"cancelled":true}])"},
  };
  for (const Case& c : cases) {
    const size_t from = b.calls.size();
    b.run(c.script);
    EXPECT_EQ(joined(anims(b, from)), c.entry + "\n") << c.script;
  }
  // Played again after its pending task: its start time on the bundle's clock.
  b.now_ms = 50;
  b.run("css.play();");
  const size_t from = b.calls.size();
  clock.to(50);
  EXPECT_EQ(joined(anims(b, from)),
            R"([{"aid":3,"target":6,"css":{"kind":"animation","name":"spin","origin":900},"playbackRate":1,"startTime":50}])"
            "\n");
}

}  // namespace
}  // namespace zwidget_engine
