// Boot, the script loop, failure reporting and the steps of the widget engine.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <new>

#include "engine/job_rounds.h"
#include "engine/testing/harness.h"

namespace zwidget_engine {
namespace {

using testing::Backend;
using testing::Harness;
using zwidget_js::ScriptFailure;
using zwidget_js::ScriptOutcome;

// The comparisons below are of exact text, so both constants fix the member order as well as the
// zeros. The content area has two corner members that the device area lacks.
constexpr std::string_view kZeroContent =
    R"({"top":0,"right":0,"bottom":0,"left":0,"cornerLeft":0,"cornerRight":0})";
constexpr std::string_view kZeroDevice = R"({"top":0,"right":0,"bottom":0,"left":0})";

TEST(EngineBoot, PayloadOfTheDefaultAndPreviewConfigurations) {
  // The preview case sets what a preview must not pass on: can_query, wallet, is_copy, chat_type,
  // the viewer and local storage. The expected payload shows them as false, null or an empty
  // storage object, while public_data still arrives as "pub".
  SandboxConfig preview;
  preview.context.preview = true;
  preview.context.can_query = true;
  preview.context.wallet = true;
  preview.context.is_copy = true;
  preview.context.chat_type = "group";
  preview.context.viewer = zwidget_sdk_policy::WidgetViewer{7, "Ann", std::nullopt, std::nullopt, false};
  preview.storage.local["k"] = "v";
  preview.data.public_data = "pub";

  // The rich case feeds values that need adjusting. The policy "Compat" becomes "strict", the
  // unknown feature "foo" is dropped while the repeated "webAnimations" stays twice, the malformed
  // locale becomes "en-US", the colour is lowercased and "junk" disappears.
  SandboxConfig rich;
  rich.policy = "Compat";
  rich.features = {"webAnimations", "foo", "webAnimations"};
  rich.context.can_query = true;
  rich.context.wallet = true;
  rich.context.chat_type = "group";
  rich.context.viewer = zwidget_sdk_policy::WidgetViewer{7, "Ann", std::nullopt, "x", true};
  rich.locale = "not a locale!";
  rich.theme_params = {{"bg_color", "#FFFFFF"}, {"junk", "1"}};
  // The length is given because a plain literal would end at the NUL and leave the valid text "a".
  // With all 3 bytes the text is refused: the widget sees null and a data-rejected diagnostic is
  // reported.
  rich.data.chat_data = std::string("a\0b", 3);

  struct Case {
    std::string name;
    SandboxConfig config;
    std::string payload;
    std::vector<std::string> diags;
  };
  // The limits here are the ones later tests run into: 500 ms of CPU and 8388608 bytes, which is 8
  // MB. The round count is taken from kJobRounds, so changing that constant does not break this
  // text.
  const std::string head =
      R"({"html":"<p>hi</p>","config":{"memoryLimitBytes":8388608,"cpuLimitMs":500,"cpuQuotaMs":300,)"
      R"("cpuQuotaWindowMs":1000,"cpuKillAfterMs":0,"mainThreadQuotaMs":100,"maxTimers":64,)"
      R"("jobRounds":)" + std::to_string(kJobRounds) + ",";
  const std::string view = R"("viewport":{"innerWidth":400,"innerHeight":300,"dpr":1},"theme":"light",)";
  const std::string areas = R"("contentSafeArea":)" + std::string(kZeroContent) +
                            R"(,"deviceSafeArea":)" + std::string(kZeroDevice) +
                            R"(,"surface":"message","profile":1,)";
  // Some literals in the diagnostics are split after \x93 because a hex escape takes every hex
  // digit that follows. Joined to "32" or "9" it would become one oversized escape; before "Z" no
  // split is needed.
  const Case cases[] = {
      {"default", SandboxConfig{},
       head + R"("policy":"strict","visible":true,)" + view + R"("themeParams":{},"locale":"en-US",)" +
           areas +
           R"("storage":{"local":{},"session":{}},"chatData":null,"publicData":null,"isCopy":false,)"
           R"("canQuery":false,"isPreview":false,"chatType":null,"viewer":null,"wallet":false,"features":[]}})",
       {}},
      {"preview", preview,
       head + R"("policy":"strict","visible":true,)" + view + R"("themeParams":{},"locale":"en-US",)" +
           areas +
           R"("storage":{},"chatData":null,"publicData":"pub","isCopy":false,)"
           R"("canQuery":false,"isPreview":true,"chatType":null,"viewer":null,"wallet":false,"features":[]}})",
       {}},
      {"rich", rich,
       head + R"("policy":"strict","visible":true,)" + view +
           R"("themeParams":{"bg_color":"#ffffff"},"locale":"en-US",)" + areas +
           R"("storage":{"local":{},"session":{}},"chatData":null,"publicData":null,"isCopy":false,)"
           R"("canQuery":true,"isPreview":false,"chatType":"group","viewer":{"id":7,"first_name":"Ann","is_premium":true},)"
           R"("wallet":true,"features":["webAnimations","webAnimations"]}})",
       {"diag data-rejected|chatData: not text of at most 1024 bytes (UTF-8, no NUL); the widget sees null",
        "diag data-rejected|viewer.username: not 5\xE2\x80\x93" "32 characters of A\xE2\x80\x93Z, "
        "a\xE2\x80\x93z, 0\xE2\x80\x93" "9 and _; the widget does not see it"}},
  };
  for (const auto& c : cases) {
    Harness h(Backend::Vemla);
    h.boot(c.config);
    auto boots = h.dispatched("boot");
    // An ASSERT, since the next line indexes the list. It also shows that one boot dispatches
    // "boot" exactly once.
    ASSERT_EQ(boots.size(), 1u) << c.name;
    EXPECT_EQ(boots[0], c.payload) << c.name;
    // The whole list is compared, so the default and preview cases also prove that nothing of
    // theirs was rejected.
    EXPECT_EQ(h.delegate->with("diag data-rejected"), c.diags) << c.name;
    EXPECT_EQ(h.delegate->with("diag boot"),
              std::vector<std::string>{"diag boot|sandbox bundle eval 0 ms (compiled)"})
        << c.name;
  }
}

TEST(EngineBoot, StepsBeforeStartShapeThePayload) {
  Harness h(Backend::Vemla);
  SandboxConfig config;
  // The surface decides whether the device safe area reaches the widget: here the payload carries
  // 9, 8, 7, 6, while the default "message" surface gets zeros (see InputTicksAfterBoot).
  config.context.profile = true;
  h.create(config);
  h.engine->set_visible(false);
  // Every side has its own value, so two swapped members would show in the payload. The order is
  // top, right, bottom, left, then the two corners.
  h.engine->content_safe_area({1, 2, 3, 4, 5, 6});
  h.engine->safe_area({9, 8, 7, 6});
  // Unlike the calls above, a resize is a tick and has no member in the boot payload. It is kept
  // until the boot has finished and then run.
  h.engine->resize(R"({"h":1})");
  h.boot();
  auto payload = h.dispatched("boot").at(0);
  EXPECT_NE(payload.find(R"("visible":false)"), std::string::npos);
  EXPECT_NE(payload.find(R"("contentSafeArea":{"top":1,"right":2,"bottom":3,"left":4,"cornerLeft":5,"cornerRight":6})"),
            std::string::npos);
  EXPECT_NE(payload.find(R"("deviceSafeArea":{"top":9,"right":8,"bottom":7,"left":6},"surface":"profile")"),
            std::string::npos);
  // The payload already told the widget that it is hidden, so a visibility tick as well would
  // report the same change twice.
  EXPECT_TRUE(h.dispatched("visibility").empty());
  // The early tick runs after "loaded".
  auto log = h.log();
  // A log entry is the method name, a space and the payload, hence the trailing space for an empty
  // payload. If "loaded" were missing, this would be the end iterator and the comparison with the
  // resize entry would fail.
  auto loaded = std::find(log.begin(), log.end(), "loaded ");
  auto resize = std::find(log.begin(), log.end(), R"(resize {"h":1})");
  ASSERT_NE(resize, log.end());
  EXPECT_LT(loaded, resize);
}

TEST(EngineBoot, FailuresAndTheirTexts) {
  struct Case {
    std::string name;
    Backend backend;
    std::function<void(Harness&)> setup;
    std::vector<std::string> expected;  // diag, log and died lines in order
  };
  const Case cases[] = {
      {"bundle mismatch", Backend::Vemla,
       [](Harness& h) {
         // A changed copy replaces the harness's resources, since the engine takes them as shared
         // const data. The stamp text must stay equal to the one in the expected lines, which
         // compute the refusal from it and dereference the result, so it has to be a stamp that is
         // refused.
         auto r = std::make_shared<zw::SandboxResources>(*h.resources);
         r->sandbox = "/* kelvarn version=0.1 protocol=9 profile=1 sdk=1 */\n";
         h.resources = r;
       },
       {"diag bundle-mismatch|" +
            *zw::BundleStamp::refusal("/* kelvarn version=0.1 protocol=9 profile=1 sdk=1 */\n",
                                      "sandbox-bundle.js"),
        "died sandbox bundle failed to load"}},
      {"bundle throws", Backend::Vemla, [](Harness& h) { h.prelude = "throw 'SyntaxError: x';"; },
       {"log error|Uncaught SyntaxError: x", "diag script-error|Uncaught SyntaxError: x",
        "died sandbox bundle failed to load"}},
      {"no dispatch", Backend::Vemla, [](Harness& h) { h.prelude = "globalThis.__noDispatch = true;"; },
       {"died sandbox bundle failed to load"}},
      {"delete fails", Backend::Vemla,
       [](Harness& h) { h.prelude = "Object.defineProperty(globalThis, '__hostBinary', {configurable: false});"; },
       {"died sandbox bundle failed to load"}},
      {"context fails", Backend::Double,
       [](Harness& h) { h.script->create_failure = ScriptFailure{"no heap", false}; }, {"died no heap"}},
  };
  // Each setup runs before boot() because it changes what the boot reads: the resources, the
  // prelude or the scripted creation failure. Only the last case uses the double, which can be
  // told to fail when the context is created.
  for (const auto& c : cases) {
    Harness h(c.backend);
    c.setup(h);
    h.boot();
    std::vector<std::string> got;
    for (auto& l : h.delegate->lines()) {
      // Task and statistics lines are left out, but every diagnostic is kept. The expected lists
      // therefore also say that a failed boot reports no "diag boot" line.
      if (l.rfind("diag", 0) == 0 || l.rfind("log", 0) == 0 || l.rfind("died", 0) == 0) got.push_back(l);
    }
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_TRUE(h.delegate->with("loaded").empty()) << c.name;
  }
}

TEST(EngineBoot, StopBeforeStartRunsNoTaskAndReportsStatsOnce) {
  Harness h(Backend::Vemla);
  h.create();
  // This event is queued before the stop. It must not reach the script, as the widget is already
  // dead when the thread could run it.
  h.engine->event("{}");
  h.engine->stop("bye");
  h.engine->start();
  h.engine->start();
  testing::sync(*h.engine);
  // The full record is compared: no "task+" line appears, and the second start() adds neither
  // another death nor more statistics.
  EXPECT_EQ(h.delegate->lines(), (std::vector<std::string>{"died bye", "stats"}));
  EXPECT_TRUE(h.dispatched("event").empty());
}

TEST(EngineBoot, AWidgetWithoutDelegateBootsSilently) {
  Harness h(Backend::Vemla);
  // The false leaves the engine without a delegate. The harness still has its recorder, which must
  // stay empty, while the "boot" dispatch shows that script ran all the same.
  h.create({}, false);
  h.boot();
  h.engine->terminate();
  testing::sync(*h.engine);
  EXPECT_TRUE(h.delegate->lines().empty());
  EXPECT_EQ(h.dispatched("boot").size(), 1u);
}

TEST(EngineBoot, TasksComeInPairs) {
  Harness h(Backend::Vemla);
  h.boot();
  h.engine->event("{}");
  testing::sync(*h.engine);
  // Counting the starts before comparing the ends makes an unclosed task show up as a difference
  // between the two numbers.
  auto starts = h.delegate->with("task+").size();
  EXPECT_EQ(starts, 3u);  // boot, loaded, event
  EXPECT_EQ(h.delegate->with("task-").size(), starts);
}

TEST(EngineBoot, TheBundlesWallTimeIsNoNegativeCharge) {
  // The thread waits 500 ms for a core while the bundle takes 30 ms of CPU: the bundle's wall time
  // is reported, and the first statistics charge the boot's own 4 ms, not 4 + 30 - 500.
  Harness h;
  // The two clocks move apart on purpose: burn_ms adds thread CPU only and advance adds wall time
  // only. That is why the boot line reads 500 ms and not 530.
  h.script->on_bundle = [&h](testing::ScriptDouble& s) {
    s.platform().burn_ms(30);
    h.clock.advance(0.5);
  };
  h.script->on_dispatch = [](testing::ScriptDouble& s, const std::string& name, const std::string&) {
    if (name == "boot") s.platform().burn_ms(4);
    return ScriptOutcome{};
  };
  h.boot();
  EXPECT_EQ(h.delegate->with("diag boot"), std::vector<std::string>{"diag boot|sandbox bundle eval 500 ms (source)"});
  const auto stats = h.delegate->stats();
  ASSERT_FALSE(stats.empty());
  // The thread used 30 + 4 = 34 ms of CPU and the exempt bundle span took 30 of them, which leaves
  // 4. Subtracting the span's wall time would give 34 - 500 = -466.
  EXPECT_EQ(stats.front().cpu_ms, 4);
  // The first statistics cover the boot task alone; the "loaded" task comes after them.
  EXPECT_EQ(stats.front().tasks, 1);
}

TEST(ScriptLoop, DescriptionsAndTheirPayloads) {
  struct Case {
    std::string description;
    std::string evaluated;  // the log line of the evaluation, empty when none
    std::string done;
    std::string diag;
  };
  // The delimiter j is needed where the code ends in a call, because the characters )" would close
  // a plain raw string. The ids show the conversion: 2.9 is truncated to 2, a missing id is 0 and
  // 1e20 saturates at 2147483647. Only a src that is text makes a script external, so the src 7 is
  // ignored and its code runs.
  const Case cases[] = {
      {R"j({"id":2.9,"code":"a()"})j", "eval a()", "[2,true]", ""},
      {R"j({"id":5,"src":"https://x/y.js","code":"a()"})j", "", "[5,false]",
       "diag script-skipped|external script not available: https://x/y.js"},
      {R"j({"id":6,"src":7,"code":"b()"})j", "eval b()", "[6,true]", ""},
      {R"j({"code":"m()","type":"module"})j", "eval[module] m()", "[0,true]", ""},
      {R"({"id":-3})", "", "[-3,true]", ""},
      {" \n{\"id\":1e20,\"code\":\"c()\"}\n ", "eval c()", "[2147483647,true]", ""},
  };
  for (const auto& c : cases) {
    Harness h(Backend::Vemla);
    // The evaluated snippets call these functions. Without them each call would throw, and the
    // case would test failure reporting instead.
    h.prelude = "function a() {} function b() {} function c() {} function m() {}";
    h.script->scripts = {c.description};
    h.boot();
    auto log = h.log();
    bool evaluated = std::find(log.begin(), log.end(), c.evaluated) != log.end();
    EXPECT_TRUE(c.evaluated.empty() || evaluated) << c.description;
    // A skipped external script is still answered, with false, and a description without code is
    // answered with true. The bundle thus gets a reply for each script it handed out.
    EXPECT_EQ(h.dispatched("scriptDone"), std::vector<std::string>{c.done}) << c.description;
    EXPECT_EQ(h.delegate->with("diag script-skipped"),
              c.diag.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.diag});
  }
}

TEST(ScriptLoop, EndsOnAnythingButAnObject) {
  // The third text starts with a valid object, but what follows it makes the whole text invalid,
  // so it ends the run like the others.
  for (std::string text : {"null", "[1]", "{\"id\":1} x", "7"}) {
    Harness h(Backend::Vemla);
    h.script->scripts = {text, R"({"id":9})"};
    h.boot();
    // The boot task's run ends at the first answer; the "loaded" task's run takes the next.
    auto log = h.log();
    auto loaded = std::find(log.begin(), log.end(), "loaded ");
    EXPECT_EQ(std::count(log.begin(), loaded, "nextScript "), 1) << text;
    // The text that ended the run gets no "scriptDone", not even the one that carries the id 1.
    EXPECT_EQ(h.dispatched("scriptDone"), std::vector<std::string>{"[9,true]"}) << text;
  }
}

TEST(ScriptLoop, TakesAtMostAThousandDescriptionsPerRun) {
  Harness h(Backend::Vemla);
  h.prelude = "var x;";
  // 1005 is five more than kScriptLoopLimit, so the first run must stop with descriptions still
  // waiting.
  for (int i = 0; i < 1005; ++i) h.script->scripts.push_back(R"({"id":1,"code":"x"})");
  h.boot();
  auto log = h.log();
  // The boot task's run stops at 1000; the "loaded" task's run takes the rest.
  auto loaded = std::find(log.begin(), log.end(), "loaded ");
  ASSERT_NE(loaded, log.end());
  EXPECT_EQ(std::count(log.begin(), loaded, "nextScript "), 1000);
  // Five descriptions are left, and one more call gets the answer that there are none: 5 + 1 = 6.
  // The first run stops at its limit and never makes that closing call.
  EXPECT_EQ(std::count(loaded, log.end(), "nextScript "), 6);
}

TEST(ScriptLoop, FailureTexts) {
  struct Case {
    std::string name;
    std::function<ScriptOutcome(testing::ScriptDouble&)> run;
    std::string expected;
    bool dies;
  };
  const Case cases[] = {
      {"interrupted",
       [](testing::ScriptDouble& s) {
         // One millisecond over the 500 ms limit. The outcome returned is a plain success, so the
         // death comes from the CPU spent and not from a failure of the script.
         s.platform().burn_ms(501);
         return ScriptOutcome{};
       },
       "died CPU limit exceeded: more than 500 ms of continuous execution (inline-script-4.js)", true},
      {"out of memory",
       [](testing::ScriptDouble&) { return ScriptOutcome::failed("RangeError: Out Of Memory", false); },
       "died Memory limit exceeded (8 MB)", true},
      {"fatal",
       [](testing::ScriptDouble&) { return ScriptOutcome::failed("InternalError: boom", true); },
       "died Engine error: InternalError: boom (inline-script-4.js)", true},
      {"thrown",
       [](testing::ScriptDouble&) { return ScriptOutcome::failed("Error: nope", false); },
       "log error|Uncaught Error: nope", false},
  };
  // The memory case is not marked fatal and is written in mixed case, yet it ends the widget: its
  // text alone decides. The file name in the other deaths comes from the script's id, 4.
  for (const auto& c : cases) {
    Harness h;
    h.script->scripts = {R"({"id":4,"code":"x"})", R"({"id":5,"code":"y"})"};
    h.script->on_evaluate = [&c](testing::ScriptDouble& s, const std::string& src, bool) {
      return src == "x" ? c.run(s) : ScriptOutcome{};
    };
    h.boot();
    auto lines = h.delegate->lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.expected), lines.end()) << c.name;
    // A thrown script is logged and the loop goes on with the next one.
    EXPECT_EQ(h.dispatched("scriptDone").size(), c.dies ? 0u : 2u) << c.name;
  }
}

TEST(EngineSteps, DeathIsReportedOnce) {
  Harness h(Backend::Vemla);
  h.boot();
  // The first reason wins: neither terminate() nor the second stop() adds a death line or changes
  // the text.
  h.engine->stop("first");
  h.engine->terminate();
  h.engine->stop("again");
  testing::sync(*h.engine);
  EXPECT_EQ(h.delegate->with("died"), std::vector<std::string>{"died first"});
}

// A step that throws on the script thread (an allocation outside the engine's own growth points)
// ends that widget with its engine-fault reason; a second widget's thread and the process go on.
TEST(EngineSteps, AThrowingStepEndsOnlyItsWidget) {
  // Two harnesses give two engines, each with its own script thread, so a fault that spread would
  // show in the companion's record.
  Harness failing(Backend::Vemla), companion(Backend::Vemla);
  failing.boot();
  companion.boot();
  // The exception leaves the job itself and not a script, so it takes the job_failed path. The
  // bad_alloc appears in the reason as "memory allocation failed".
  failing.engine->post([](Engine&) { throw std::bad_alloc(); });
  failing.engine->set_visible(false);  // after the death: nothing runs
  companion.engine->set_visible(false);
  testing::sync(*failing.engine);
  testing::sync(*companion.engine);
  EXPECT_EQ(failing.delegate->with("died"),
            std::vector<std::string>{"died Engine error: InternalError: engine fault: a job on the scheduler thread "
                                     "threw: memory allocation failed (scheduler job)"});
  EXPECT_TRUE(failing.dispatched("visibility").empty());
  EXPECT_TRUE(companion.delegate->with("died").empty());
  EXPECT_EQ(companion.dispatched("visibility"), std::vector<std::string>{R"({"visible":false})"});
}

TEST(EngineSteps, VisibilityTicksAndPendingFrames) {
  Harness h(Backend::Vemla);
  h.boot();
  h.engine->set_visible(true);   // unchanged: nothing
  h.engine->set_visible(false);
  h.engine->set_visible(false);  // unchanged
  h.engine->frame(16.67);        // hidden: dropped, frame pending
  h.engine->set_visible(true);
  testing::sync(*h.engine);
  EXPECT_EQ(h.dispatched("visibility"),
            (std::vector<std::string>{R"({"visible":false})", R"({"visible":true})"}));
  // Showing the widget again does not replay the dropped frame. The delegate got one "frame" line,
  // and script sees a frame only when the next tick is sent.
  EXPECT_TRUE(h.dispatched("frame").empty());
  EXPECT_EQ(h.delegate->with("frame").size(), 1u);
  h.engine->frame(16.67);
  testing::sync(*h.engine);
  // The time is cut to one decimal and not rounded: 16.67 gives 16.6, where rounding would give
  // 16.7.
  EXPECT_EQ(h.dispatched("frame"), std::vector<std::string>{"16.6"});
}

TEST(EngineSteps, InputTicksAfterBoot) {
  Harness h(Backend::Vemla);
  h.boot();
  h.engine->content_safe_area({1, 0, 0, 0, 0, 0});
  // These values are not zero on purpose: on this surface the tick is still dispatched, but with
  // four zeros.
  h.engine->safe_area({5, 5, 5, 5});
  h.engine->viewport(320, 200.5, 2);
  // Theme parameters are filtered as at boot: the colour is lowercased and the pair "x", "y" is
  // dropped.
  h.engine->theme("dark", {{"text_color", "#ABCDEF"}, {"x", "y"}});
  h.engine->activation_event("{}", -2);
  zwidget_sdk_policy::WidgetData data;
  data.chat_data = "c";
  h.engine->set_data(data);
  testing::sync(*h.engine);
  // at(0) throws when the tick never arrived, which fails the test instead of reading past the end
  // of an empty list.
  EXPECT_EQ(h.dispatched("safeArea").at(0),
            R"({"top":1,"right":0,"bottom":0,"left":0,"cornerLeft":0,"cornerRight":0})");
  EXPECT_EQ(h.dispatched("deviceSafeArea").at(0), kZeroDevice);  // not a profile surface
  EXPECT_EQ(h.dispatched("viewport").at(0), R"({"innerWidth":320,"innerHeight":200.5,"dpr":2})");
  EXPECT_EQ(h.dispatched("theme").at(0), R"({"theme":"dark","themeParams":{"text_color":"#abcdef"}})");
  EXPECT_EQ(h.dispatched("event").size(), 1u);
  // New data travels as a "bridge" tick of type "data". The field that was not set is sent as null
  // and not left out.
  EXPECT_EQ(h.dispatched("bridge").at(0), R"({"type":"data","chatData":"c","publicData":null})");
}

TEST(EngineSteps, ViewportAndThemeTicksTellTheDelegateOnceTheyRan) {
  // The renderer waits for this word before it shows a new width or theme: once per such tick,
  // after the tick ran, with the tick's payload, and never for other ticks.
  Harness h(Backend::Vemla);
  h.boot();
  h.engine->frame(16.67);
  h.engine->event("{}");
  testing::sync(*h.engine);
  // This check comes before the viewport and theme calls, so a "settled" line caused by the frame
  // or the event could not hide among theirs.
  EXPECT_TRUE(h.delegate->with("settled").empty());
  h.engine->viewport(320, 200, 2);
  h.engine->theme("dark", {});
  testing::sync(*h.engine);
  EXPECT_EQ(h.dispatched("viewport").size(), 1u);
  EXPECT_EQ(h.dispatched("theme").size(), 1u);
  // The lines carry the payloads in the order of the calls, which lets the renderer match each one
  // to the change it is waiting for.
  EXPECT_EQ(h.delegate->with("settled"),
            (std::vector<std::string>{R"(settled {"innerWidth":320,"innerHeight":200,"dpr":2})",
                                      R"(settled {"theme":"dark","themeParams":{}})"}));
}

TEST(EngineSteps, Probes) {
  // The double: probes wrap the expression in String(), which the engine does not have yet.
  Harness h;
  EXPECT_EQ(h.create().probe("1"), "ERROR no runtime");  // no context yet
  // The double matches on the wrapped text: for the expression "()" it looks for the start of
  // "String(())". Anything unmatched, such as "void 0", gets an empty outcome, which the probe
  // reads as "undefined".
  h.script->on_evaluate = [](testing::ScriptDouble&, const std::string& src, bool) {
    if (src.find("String(1+1)") != std::string::npos) return ScriptOutcome::of_text("2");
    if (src.find("String(7)") != std::string::npos) return ScriptOutcome::of_number(7);
    if (src.find("String(()") != std::string::npos)
      return ScriptOutcome::failed("SyntaxError: bad", false);
    return ScriptOutcome{};
  };
  h.boot();
  EXPECT_EQ(h.engine->probe("1+1"), "2");
  EXPECT_EQ(h.engine->probe("7"), "7");
  // A probe's failure goes only to its caller. It must not take the path of an uncaught script
  // error or end the widget, as the check for deaths below confirms.
  EXPECT_EQ(h.engine->probe("()"), "ERROR SyntaxError: bad");
  EXPECT_EQ(h.engine->probe("void 0"), "undefined");
  EXPECT_TRUE(h.delegate->with("died").empty());
  h.engine->release();
  EXPECT_EQ(h.engine->probe("1+1"), "ERROR no runtime");
}

// A delegate that releases its engine from on_died: the release does not join.
struct ReleasingDelegate : testing::RecordingDelegate {
  // Not owned: the harness holds the engine. It must be set before start(), since on_died uses it
  // without a null check.
  SandboxEngine* engine = nullptr;
  void on_died(Engine& e, std::string_view r) override {
    // The death is recorded before the release, so the test can still find it afterwards.
    RecordingDelegate::on_died(e, r);
    engine->release();
  }
};

TEST(EngineSteps, ADelegateMayReleaseItsEngineWhenItDies) {
  Harness h(Backend::Vemla);
  auto d = std::make_shared<ReleasingDelegate>();
  // Created without a delegate because this one needs the engine's address first; it is attached
  // before the thread starts.
  h.create({}, false);
  d->engine = h.engine.get();
  h.engine->set_delegate(d);
  h.engine->start();
  h.engine->terminate();
  // Called from the test's thread, which may wait for the script thread. Only after that is the
  // recorded death sure to be there.
  h.engine->release();  // joins once the thread has ended
  EXPECT_EQ(d->with("died"), std::vector<std::string>{"died terminated"});
  // A released engine refuses new events, and the return value tells the caller so.
  EXPECT_FALSE(h.engine->event("{}"));
}

TEST(EngineSteps, ReplacingTheDelegateBetweenTicks) {
  Harness h(Backend::Vemla);
  h.prelude = "globalThis.__on = { event(payload, host) { host('log', 'info:x'); } };";
  h.boot();
  auto second = std::make_shared<testing::RecordingDelegate>();
  h.engine->event("{}");
  // The first event must have finished before the delegate is replaced; otherwise its log could go
  // to the second one.
  testing::sync(*h.engine);
  h.engine->set_delegate(second);
  h.engine->event("{}");
  testing::sync(*h.engine);
  EXPECT_EQ(h.delegate->with("log").size(), 1u);
  EXPECT_EQ(second->with("log").size(), 1u);
}

TEST(EngineSteps, EveryUncaughtErrorAndNoLogOfTheBundlesIsReportedAsAScriptError) {
  // The bundle logs a text that looks like the engine's report (as a widget's console.error
  // would), then a handler throws and a rejection goes unhandled.
  Harness h(Backend::Vemla);
  h.prelude = R"js(globalThis.__on = { event(payload, host) {
    host('log', 'error:Uncaught TypeError: only words');
    Promise.reject('unhandled');
    throw new Error('thrown');
  } };)js";
  h.boot();
  h.engine->event("{}");
  testing::sync(*h.engine);
  std::vector<std::string> got;
  for (const auto& l : h.delegate->lines()) {
    if (l.rfind("log error", 0) == 0 || l.rfind("diag script-error", 0) == 0) got.push_back(l);
  }
  // The bundle's own log has no diagnostic after it although its text looks like an uncaught
  // error. The thrown error comes before the rejection, which is reported only after the job queue
  // has run.
  EXPECT_EQ(got, (std::vector<std::string>{
                     "log error|Uncaught TypeError: only words",
                     "log error|Uncaught Error: thrown",
                     "diag script-error|Uncaught Error: thrown",
                     "log error|Uncaught (in promise) unhandled",
                     "diag script-error|Uncaught (in promise) unhandled",
                 }));
}

TEST(EngineSteps, PromiseJobsRunInTheirTicksDrain) {
  // A handler's reactions run after it returns and before the tick ends, in order, with the
  // bundle's "endTick" after them; a reaction that throws rejects its derived promise, which no
  // handler takes: it is logged once the jobs have run.
  Harness h(Backend::Vemla);
  // The first reaction logs "b" after the handler's own "a", although it was registered earlier,
  // since reactions wait until the handler returns.
  h.prelude = R"js(globalThis.__on = { event(payload, host) {
    Promise.resolve('b').then((v) => host('log', 'info:' + v)).then(() => { throw 'late'; });
    host('log', 'info:a');
  } };)js";
  h.boot();
  h.engine->event("{}");
  testing::sync(*h.engine);
  std::vector<std::string> got;
  for (const auto& l : h.delegate->lines()) {
    if (l.rfind("log", 0) == 0 || l == "task-") got.push_back(l);
  }
  // The boot and "loaded" tasks leave lines of their own, so only the last four are compared. The
  // min keeps the iterator from moving before the start when fewer lines were recorded.
  const std::vector<std::string> tail(got.end() - std::min<size_t>(got.size(), 4), got.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"log info|a", "log info|b", "log error|Uncaught (in promise) late", "task-"}));
  const auto log = h.log();
  // The search for "endTick" starts at this event, so one from an earlier tick cannot satisfy it.
  const auto event = std::find(log.begin(), log.end(), "event {}");
  EXPECT_NE(std::find(event, log.end(), "endTick "), log.end());
}

}  // namespace
}  // namespace zwidget_engine

namespace zwidget_engine {
namespace {

// A file that cannot be opened gives an empty string and no error, so callers have to check the
// content. Binary mode keeps the bytes as they are on disk.
std::string read_fixture(const std::string& name) {
  std::ifstream in(std::string(ZW_SOURCE_DIR) + "/testdata/engine/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Fixtures, BundlesFollowTheProtocol) {
  zw::SandboxResources resources;
  resources.sandbox = read_fixture("minimal-sandbox-bundle.js");
  resources.validator = read_fixture("validator-bundle.js");
  // Stops here when the fixture could not be read, rather than failing on every name below.
  ASSERT_FALSE(resources.sandbox.empty());
  EXPECT_EQ(zw::BundleStamp::refusal_of(resources), std::nullopt);
  // These are plain text searches and the method names include their single quotes, so a fixture
  // that wrote them in double quotes would fail even if it behaved the same.
  for (std::string_view part : {"g.__host", "g.__hostBinary", "g.__zwDispatch", "'nextScript'",
                                "'scriptDone'", "'endTick'", "'boot'", "'loaded'"}) {
    EXPECT_NE(resources.sandbox.find(part), std::string::npos) << part;
  }
  // An unreadable validator file is caught here: an empty text contains none of these names.
  for (std::string_view part : {"__zwValidator", "processOps", "validateQuery", "validateListen",
                                "validatePreventDefault", "validateAnim", "setTheme",
                                "rewriteMediaQuery", "nodeCount", "markLoaded", "create(",
                                "setPolicy", "__diag"}) {
    EXPECT_NE(resources.validator.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace zwidget_engine
