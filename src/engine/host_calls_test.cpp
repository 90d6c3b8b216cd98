// Host-call routing, layout queries, timers, bridge gates, storage and the CPU quota.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/testing/harness.h"

namespace zwidget_engine {
namespace {

using testing::Backend;
using testing::Harness;
using zwidget_js::HostReply;
using zwidget_js::ScriptOutcome;

// Gives kind and bytes as one string, so a single comparison catches a reply of the right bytes
// but the wrong kind. An empty Text reply reads "text " with its trailing space, which differs
// from both "undefined" and "null".
std::string reply_text(const HostReply& r) {
  switch (r.kind) {
    case HostReply::Kind::Undefined: return "undefined";
    case HostReply::Kind::Null: return "null";
    case HostReply::Kind::Text: return "text " + r.bytes;
    case HostReply::Kind::Number: return "number " + zwidget_json::Json(r.number).dump();
    case HostReply::Kind::Bytes: return "bytes " + r.bytes;
    case HostReply::Kind::Throw: return "throw " + r.bytes;
    case HostReply::Kind::Failed: return "failed " + r.bytes;
  }
  return "";
}

// Each "event" tick's payload is a host call "method\ttext" that its handler makes: the recording
// bundle's handler on the real context, a C++ one on the double.
void route_events_to_host(Harness& h) {
  // Splits at the first tab, so later tabs stay in the text; a payload without a tab is all
  // method, with an empty text. The prelude goes into the resources the engine is created from, so
  // it has to be set before create or boot.
  h.prelude = R"js(globalThis.__on = { event(p, host) {
    let at = 0;
    while (at < p.length && p[at] !== '\t') at++;
    let method = '', text = '';
    for (let i = 0; i < at; i++) method += p[i];
    for (let i = at + 1; i < p.length; i++) text += p[i];
    host(method, text);
  } };)js";
  h.script->on_dispatch = [](testing::ScriptDouble& s, const std::string& name,
                             const std::string& payload) {
    if (name == "event") {
      // The payload must hold a tab here: without one, find gives npos and npos + 1 wraps to 0, so
      // the whole payload would be passed as method and as text.
      size_t tab = payload.find('\t');
      s.host(payload.substr(0, tab), payload.substr(tab + 1));
    }
    return ScriptOutcome{};
  };
}

TEST(HostCalls, Routes) {
  struct Case {
    std::string method, text, reply;
    std::vector<std::string> reports;
  };
  // One byte over the 65536 the refusal names. It is all spaces, so the expected throw depends on
  // the length and not on what the text holds.
  const std::string long_timer(65537, ' ');
  // Log and diag split at the first colon: "warn:disk:full" gives "warn" and "disk:full", and
  // "plain" is all first part. A diag key of 100 bytes is cut to 64. The count of "random" is read
  // as a leading integer, so "1e9" asks for 1 byte, and "-5" for none. Method names are
  // case-sensitive: "Log" answers undefined and reports nothing.
  const Case cases[] = {
      {"log", "warn:disk:full", "undefined", {"log warn|disk:full"}},
      {"log", "plain", "undefined", {"log plain|"}},
      {"diag", std::string(100, 'k') + ":t", "undefined", {"diag " + std::string(64, 'k') + "|t"}},
      {"now", "", "number 100000", {}},
      {"random", "  -5", "text []", {}},
      {"random", "3", "text [7,0,255]", {}},
      {"random", "1e9", "text [7]", {}},
      {"timer", long_timer, "throw arguments too long: 65537 bytes of JSON, at most 65536 (timer)", {}},
      {"intl", "[1]", "text ", {}},
      {"pd", "{}", "undefined", {"pd {}"}},
      {"listen", "[\"tap\"]", "undefined", {"listen [\"tap\"]"}},
      {"anim", "{}", "undefined", {"anim {}"}},
      {"raf", "", "undefined", {"frame"}},
      {"Log", "x:y", "undefined", {}},
      {"query", "{\"q\":1}", "text {}", {"query {\"q\":1}"}},
  };
  for (const auto& c : cases) {
    Harness h(Backend::Vemla);
    h.boot();
    // Booting may report lines of its own, so only the lines recorded past this count are compared
    // with the case's reports.
    auto before = h.delegate->lines().size();
    std::string got;
    h.on_thread([&](Engine& e) { got = reply_text(e.host_call(c.method, c.text)); });
    EXPECT_EQ(got, c.reply) << c.method;
    auto lines = h.delegate->lines();
    std::vector<std::string> reports(lines.begin() + before, lines.end());
    EXPECT_EQ(reports, c.reports) << c.method;
  }
}

TEST(HostCalls, BridgeTextOfTheLimitIsProcessed) {
  Harness h(Backend::Vemla);
  h.boot();
  // A JSON number followed by whitespace is still valid JSON, so the padding makes the text long
  // without breaking it. The expected report complains of the method and arguments, not of the
  // length, which shows that the text got past the size check.
  std::string text(131840, ' ');
  text[0] = '7';
  h.on_thread([&](Engine& e) { EXPECT_EQ(reply_text(e.host_call("bridge", text)), "undefined"); });
  EXPECT_EQ(h.delegate->with("diag bridge-rejected"),
            std::vector<std::string>{"diag bridge-rejected|undefined: unknown method or malformed arguments"});
}

TEST(HostCalls, OpsCountingStatsAndBinary) {
  Harness h(Backend::Vemla);
  h.boot();
  h.on_thread([](Engine& e) {
    // Two entries carry "op", hence 2 ops. The filled "cmds" list has three elements, an object,
    // an array and a string: the commas inside them must not count, and "[ ]" adds none. The cost
    // is 2 * 0.025 + 3 * 0.002 = 0.056 ms.
    e.host_call("ops", R"([{"op":1},{"op":2,"cmds":[{"a":[1,2]},[3,4],"x,y"]},{"cmds":[ ]}])");
    EXPECT_EQ(e.stats().ops, 2);
    EXPECT_DOUBLE_EQ(e.ops_cost_ms(), 2 * 0.025 + 3 * 0.002);
    // Figures from the script are brought into the int range: 1e12 clamps to 2147483647, and -3.7
    // is cut towards zero to -3. The "[1]" that follows is not an object and leaves the figures as
    // they were.
    e.host_call("stat", R"({"cacheHits":1e12,"missed":-3.7})");
    EXPECT_EQ(e.stats().cache_hits, 2147483647);
    EXPECT_EQ(e.stats().missed, -3);
    e.host_call("stat", "[1]");
    EXPECT_EQ(e.stats().cache_hits, 2147483647);
  });
  int answer = 0;
  h.delegate->query = [&answer](Engine&, std::string_view) {
    // Only the first answer carries binary data. The first host_binary call hands it out and the
    // next gives null, so the data is taken once; the two later queries bring none and leave null
    // again.
    return ++answer == 1 ? QueryAnswer{"a", std::string("bin"), 0} : QueryAnswer{"b", std::nullopt, 0};
  };
  h.on_thread([](Engine& e) {
    e.host_call("query", "{}");
    EXPECT_EQ(reply_text(e.host_binary()), "bytes bin");
    EXPECT_EQ(reply_text(e.host_binary()), "null");
    e.host_call("query", "{}");
    e.host_call("query", "{}");
    EXPECT_EQ(reply_text(e.host_binary()), "null");
  });
}

// Once terminated, the engine answers "now" with undefined instead of a number, and a log call no
// longer reaches the delegate.
TEST(HostCalls, NothingAfterDeath) {
  Harness h(Backend::Vemla);
  h.boot();
  h.engine->terminate();
  h.on_thread([](Engine& e) {
    EXPECT_EQ(reply_text(e.host_call("now", "")), "undefined");
    EXPECT_EQ(reply_text(e.host_call("log", "a:b")), "undefined");
  });
  EXPECT_TRUE(h.delegate->with("log").empty());
}

TEST(LayoutQueries, BudgetPerTick) {
  struct Case {
    std::string name;
    int queries;
    double seconds_each;
    bool polls;  // the script stops at its next interrupt poll
    int delegate_calls;
    std::string last_answer;
    std::string death;
  };
  // The 129th query still reaches the delegate and is answered, but it breaks the limit of 128;
  // the 130th gets the error without a delegate call. A script that polls stops right after the
  // 129th, so its last answer is "{}" and the death names the task. By time, two queries of 0.6 s
  // make 1200 ms, over 1000 ms, so the third is refused.
  const Case cases[] = {
      {"count", 130, 0, false, 129, R"({"error":"query budget exceeded"})",
       "died Layout query limit exceeded: more than 128 layout queries in one event task"},
      {"count, interrupted", 130, 0, true, 129, "{}",
       "died Layout query limit exceeded: more than 128 layout queries in one event task (event)"},
      {"time", 3, 0.6, false, 2, R"({"error":"query budget exceeded"})",
       "died Layout query limit exceeded: host queries blocked the renderer for more than 1000 ms "
       "in one event task"},
      {"within", 128, 0, false, 128, "{}", ""},
  };
  for (const auto& c : cases) {
    Harness h;
    h.script->poll_after_calls = c.polls;
    std::vector<std::string> answers;
    h.script->on_dispatch = [&](testing::ScriptDouble& s, const std::string& name, const std::string&) {
      // Other ticks, such as those of the boot, make no queries, so what is counted comes from the
      // one event.
      if (name != "event") return ScriptOutcome{};
      for (int i = 0; i < c.queries; ++i) {
        answers.push_back(s.host("query", "{}").bytes);
        if (c.polls && s.poll()) return ScriptOutcome::failed("InternalError: interrupted", true);
      }
      return ScriptOutcome{};
    };
    h.delegate->query = [&](Engine&, std::string_view) {
      // Moving the clock inside the delegate's answer makes the engine see the query itself as
      // blocking for that long.
      h.clock.advance(c.seconds_each);
      return QueryAnswer{"{}", std::nullopt, 0};
    };
    h.boot();
    h.engine->event("{}");
    testing::sync(*h.engine);
    EXPECT_EQ(static_cast<int>(h.delegate->with("query").size()), c.delegate_calls) << c.name;
    EXPECT_EQ(answers.back(), c.last_answer) << c.name;
    auto died = h.delegate->with("died");
    EXPECT_EQ(died, c.death.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.death})
        << c.name;
  }
}

TEST(LayoutQueries, ExemptTimeAndNoHost) {
  struct Case {
    double exempt;
    double charged_ms;
  };
  // Each query takes 0.2 s, and the answer says how many seconds of it are exempt. 5 covers it
  // all, and the charge stops at 0 instead of going negative; -1 counts as no exemption, so 200 ms
  // are charged; 0.05 leaves 150 ms.
  for (Case c : {Case{5, 0}, Case{-1, 200}, Case{0.05, 150}}) {
    Harness h(Backend::Vemla);
    h.delegate->query = [&](Engine&, std::string_view) {
      h.clock.advance(0.2);
      return QueryAnswer{"{}", std::nullopt, c.exempt};
    };
    h.boot();
    h.on_thread([&](Engine& e) {
      e.host_call("query", "{}");
      EXPECT_NEAR(e.stats().total_query_ms, c.charged_ms, 1e-6) << c.exempt;
    });
  }
  Harness h(Backend::Vemla);
  // The false creates the engine without a delegate. A query then gets an error text at once and
  // is not counted against the budget.
  h.create({}, false);
  h.boot();
  h.on_thread([](Engine& e) {
    EXPECT_EQ(reply_text(e.host_call("query", "{}")), R"(text {"error":"no host"})");
    EXPECT_EQ(e.query_count(), 0);
  });
}

TEST(Timers, ArmRequests) {
  struct Case {
    std::string request;
    bool armed;
    double fires_after;  // seconds
    std::string payload;
  };
  // A request is an id and a delay in milliseconds. A negative or non-numeric delay becomes 0, but
  // a missing delay or an id that is not a number arms nothing. Large values are clamped: id 3e10
  // to 2147483647, and a delay of 1e12 to 86400 s, one day.
  const Case cases[] = {
      {"[5,-10]", true, 0, "5"},
      {"[5,\"x\"]", true, 0, "5"},
      {"[5]", false, 0, ""},
      {"[\"5\",1]", false, 0, ""},
      {"[3e10,1]", true, 0.001, "2147483647"},
      {"[1,1e12]", true, 86400, "1"},
      {" [2,250] ", true, 0.25, "2"},
  };
  for (const auto& c : cases) {
    Harness h(Backend::Vemla);
    h.boot();
    h.on_thread([&](Engine& e) {
      e.host_call("timer", c.request);
      EXPECT_EQ(e.timer_count(), c.armed ? 1u : 0u) << c.request;
    });
    if (!c.armed) continue;
    if (c.fires_after > 0) {
      // Brackets the due time: nothing at 99.9 % of the delay, then fired at 100.2 % less that 0.1
      // %, that is 100.1 %. For 250 ms these are 249.75 ms and about 250.25 ms. The extra
      // microsecond below lets a timer with delay 0 fall due.
      h.advance(c.fires_after * 0.999);
      EXPECT_TRUE(h.dispatched("timer").empty()) << c.request;
    }
    h.advance(c.fires_after * 0.002 + 0.000001);
    EXPECT_EQ(h.dispatched("timer"), std::vector<std::string>{c.payload}) << c.request;
  }
}

TEST(Timers, LimitRefusalIsReportedOnce) {
  Harness h(Backend::Vemla);
  SandboxConfig config;
  config.max_timers = 2;
  h.boot(config);
  h.on_thread([](Engine& e) {
    e.host_call("timer", "[1,10]");
    e.host_call("timer", "[2,10]");
    e.host_call("timer", "[1,20]");  // re-arming an existing id succeeds
    // Ids 3 and 4 are both new while two timers are armed, so both are refused, yet only one
    // report is expected below.
    e.host_call("timer", "[3,10]");
    e.host_call("timer", "[4,10]");
    EXPECT_EQ(e.timer_count(), 2u);
    e.host_call("clearTimer", "1 ");  // not the whole text: nothing
    EXPECT_EQ(e.timer_count(), 2u);
    e.host_call("clearTimer", " 1");
    EXPECT_EQ(e.timer_count(), 1u);
  });
  EXPECT_EQ(h.delegate->with("diag timer"),
            std::vector<std::string>{
                "diag timer-limit-enforced|engine refused a timer beyond maxTimers=2; the shim did not stop it"});
  // Id 1 was cleared and ids 3 and 4 were never armed, so 2 is the only one left to fire.
  h.advance(1);
  EXPECT_EQ(h.dispatched("timer"), std::vector<std::string>{"2"});
}

TEST(Timers, HiddenWidgetsStretchAndBatch) {
  Harness h(Backend::Vemla);
  SandboxConfig config;
  config.visible = false;
  h.boot(config);
  h.on_thread([](Engine& e) {
    e.host_call("timer", "[1,100]");   // waits 1.01 s
    e.host_call("timer", "[2,5000]");  // unchanged
    e.host_call("timer", "[3,300]");   // 1.03 s
  });
  // From here the clock stands at 1.0 s, with nothing due; at 1.04 s, with 1 and 3 due and no
  // longer counted as armed but not yet dispatched; at 2.02 s, still held; and at 2.04 s, where
  // both arrive in one batch. Changing one step shifts all that follow.
  h.advance(1.0);
  h.on_thread([](Engine& e) { EXPECT_EQ(e.timer_count(), 3u); });
  h.advance(0.04);  // 1 and 3 fell due: batched a second after the first
  h.on_thread([](Engine& e) { EXPECT_EQ(e.timer_count(), 1u); });
  EXPECT_TRUE(h.dispatched("timer").empty());
  h.advance(0.98);
  EXPECT_TRUE(h.dispatched("timer").empty());
  h.advance(0.02);
  EXPECT_EQ(h.dispatched("timer"), (std::vector<std::string>{"1", "3"}));
  // Becoming visible flushes what waits.
  h.advance(3.0);  // timer 2 falls due at 5 s
  EXPECT_EQ(h.dispatched("timer").size(), 2u);
  h.engine->set_visible(true);
  testing::sync(*h.engine);
  EXPECT_EQ(h.dispatched("timer"), (std::vector<std::string>{"1", "3", "2"}));
}

TEST(Quota, DefersTimersButNotEventsAndReportsOncePerSecond) {
  Harness h;
  h.script->on_dispatch = [](testing::ScriptDouble& s, const std::string& name, const std::string&) {
    // Only timers and events use CPU time, 400 ms against a budget of 300 ms, so a single one is
    // enough to put the widget over it.
    if (name == "timer" || name == "event") s.platform().burn_ms(400);
    return ScriptOutcome{};
  };
  h.boot();
  h.on_thread([](Engine& e) {
    EXPECT_TRUE(e.run_tick("timer", "1"));
    EXPECT_FALSE(e.run_tick("timer", "2"));
    EXPECT_FALSE(e.run_tick("timer", "2"));  // the same id waits once
  });
  h.clock.advance(0.3);
  // At 0.3 s the frame is deferred, but the first report is less than a second old, so this
  // deferral waits for the next one.
  h.on_thread([](Engine& e) { EXPECT_FALSE(e.run_tick("frame", "1")); });
  h.clock.advance(0.6);
  // The 400 ms of the first timer are still within the last 1000 ms at 0.9 s, yet the event runs:
  // events are charged but not deferred. Its own 400 ms keep the widget over budget at 1.05 s,
  // when the first timer's have left the window.
  h.on_thread([](Engine& e) { EXPECT_TRUE(e.run_tick("event", "{}")); });
  h.clock.advance(0.15);
  h.on_thread([](Engine& e) { EXPECT_FALSE(e.run_tick("frame", "2")); });
  auto reports = h.delegate->with("diag cpu-throttled");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], "diag cpu-throttled|deferred 1 timer: 400 ms of the 300 ms per 1000 ms budget used");
  // 47 is the length of the expected text. The milliseconds after it are left out of the
  // comparison. The timer refused twice counts once here, while the two frames count as two.
  EXPECT_EQ(reports[1].substr(0, 47), "diag cpu-throttled|deferred 2 frames, 1 timer: ");
  // Unlike the report, this figure counts refusals: two of timer 2 and one for each frame make 4.
  h.on_thread([](Engine& e) { EXPECT_GE(e.stats().deferrals, 4); });
  // The flush runs what waits, once each and in order.
  h.advance(2);
  EXPECT_EQ(h.dispatched("timer"), (std::vector<std::string>{"1", "2"}));
  h.advance(2);
  auto frames = h.dispatched("frame");
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), "2");
}

TEST(Quota, EndlessThrottlingKills) {
  Harness h;
  SandboxConfig config;
  config.cpu_kill_after_ms = 2000;
  h.script->on_dispatch = [](testing::ScriptDouble& s, const std::string& name, const std::string&) {
    if (name == "event") s.platform().burn_ms(400);
    return ScriptOutcome{};
  };
  h.boot(config);
  // Every round adds an event that cannot be deferred and burns 400 ms, so the usage never falls
  // under 300 ms per second and the throttling has no gap. Thirty rounds of 0.1 s give 3 s, enough
  // to pass the 2 s limit; the loop ends at the death.
  for (int i = 0; i < 30 && h.delegate->with("died").empty(); ++i) {
    h.on_thread([](Engine& e) {
      e.run_tick("event", "{}");
      e.run_tick("timer", "1");
    });
    h.clock.advance(0.1);
  }
  auto died = h.delegate->with("died");
  ASSERT_EQ(died.size(), 1u);
  EXPECT_EQ(died[0], "died CPU quota: throttled for 2.0 s (300 ms per 1000 ms, cpuKillAfterMs=2000)");
}

TEST(Quota, MainThreadBudgetNamesItself) {
  Harness h(Backend::Vemla);
  h.delegate->query = [&h](Engine&, std::string_view) {
    h.clock.advance(0.03);
    return QueryAnswer{"{}", std::nullopt, 0};
  };
  route_events_to_host(h);
  h.boot();
  // Five queries of 30 ms make 150 ms against 100 ms. The budget is passed at the fourth (120 ms),
  // but the fifth event still runs; the resize tick after them is what gets deferred.
  for (int i = 0; i < 5; ++i) h.engine->event("query\t{}");
  testing::sync(*h.engine);
  h.on_thread([](Engine& e) { EXPECT_FALSE(e.run_tick("resize", "{}")); });
  auto reports = h.delegate->with("diag cpu-throttled");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("deferred 1 resize: 150 ms of the 100 ms per 1000 ms main-thread budget "
                            "used by layout queries and ops"),
            std::string::npos)
      << reports[0];
}

TEST(Stats, AtMostFiveTimesASecond) {
  Harness h(Backend::Vemla);
  h.boot();
  auto base = h.delegate->with("stats").size();
  // Puts the last statistics report well in the past, so the next event reports at once. The event
  // 50 ms later falls within the 200 ms spacing and is held back; its figures are not lost but
  // come once the spacing is over.
  h.clock.advance(1);
  h.engine->event("{}");
  testing::sync(*h.engine);
  h.clock.advance(0.05);
  h.engine->event("{}");
  testing::sync(*h.engine);
  EXPECT_EQ(h.delegate->with("stats").size(), base + 1);
  h.advance(0.2);
  EXPECT_EQ(h.delegate->with("stats").size(), base + 2);
}

// ---- Bridge calls ----------------------------------------------------------------------------

constexpr std::string_view kWallet = R"(["wallet",%d,"signData",{"type":"text","text":"hi"},"d"])";

std::string wallet_call(int id) {
  char buf[128];
  // The view covers a whole string literal, so data() ends in a NUL and can serve as a format.
  // kWallet must keep exactly one conversion, the %d for the id, and the result has to fit the 128
  // bytes, or snprintf cuts it.
  std::snprintf(buf, sizeof buf, kWallet.data(), id);
  return buf;
}

// The extra text is pasted in as raw JSON and must bring its own leading comma: request_call(1,
// ",{\"wallet\":true}") gives ["request",1,"data1",{"wallet":true}].
std::string request_call(int id, std::string_view extra = "") {
  return "[\"request\"," + std::to_string(id) + ",\"data" + std::to_string(id) + "\"" +
         std::string(extra) + "]";
}

// Plays a widget whose handler makes the bridge call it is sent. The routing has to be set up
// before create, which takes in the prelude. Each step syncs with the engine, so a test can check
// the outcome or move the clock right after it.
struct BridgeHarness : Harness {
  explicit BridgeHarness(SandboxConfig config, testing::Backend b = testing::Backend::Vemla) : Harness(b) {
    route_events_to_host(*this);
    create(config);
    boot();
  }
  // The call is made inside the handler of an event that carries a gesture, so it counts as made
  // by a tap; background() sends the same text without one.
  void tap(const std::string& call, int gesture) {
    engine->activation_event("bridge\t" + call, gesture);
    testing::sync(*engine);
  }
  void background(const std::string& call) {
    engine->event("bridge\t" + call);
    testing::sync(*engine);
  }
  // The index is the order in which calls reached the delegate, requests and wallet calls
  // together; refused calls take no place. at() throws if no such call was made.
  void answer(size_t index, std::optional<std::string> result, uint8_t code = 0) {
    delegate->responders().at(index)->respond(std::move(result), code);
    testing::sync(*engine);
  }
  std::vector<std::string> answers() {
    std::vector<std::string> out;
    // The widget is sent other bridge messages too, so only the answers are kept.
    for (auto& b : dispatched("bridge")) {
      if (b.find("\"answer\"") != std::string::npos) out.push_back(b);
    }
    return out;
  }
};

SandboxConfig with_context(bool can_query, bool background, bool wallet, bool visible = true) {
  SandboxConfig c;
  c.context.can_query = can_query;
  c.context.background_query = background;
  c.context.wallet = wallet;
  c.visible = visible;
  return c;
}

TEST(BridgeGates, Refusals) {
  struct Case {
    std::string name;
    SandboxConfig config;
    std::function<void(BridgeHarness&)> play;
    std::vector<std::string> answers;
    std::vector<std::string> requests;
    std::string blocked;  // the last request-blocked report
  };
  const Case cases[] = {
      {"disabled", with_context(false, false, false),
       [](BridgeHarness& h) { h.tap(request_call(1), 1); },
       {R"({"type":"answer","id":1,"error":"NOT_ALLOWED","reason":"disabled"})"},
       {},
       "diag request-blocked|request refused (disabled): the server allows no requests for this "
       "message (no can_query: a widget sent without allow_queries, or a forwarded copy of one sent "
       "without fwd_allow_queries)"},
      {"busy", with_context(true, false, false),
       [](BridgeHarness& h) {
         // The first request is left unanswered. The second has a tap of its own and is refused
         // all the same, because one is in flight.
         h.tap(request_call(1), 1);
         h.tap(request_call(2), 2);
       },
       {R"({"type":"answer","id":2,"error":"BUSY","reason":"busy"})"},
       {"request 1 data1"},
       "diag request-blocked|request refused (busy): a request is already in flight"},
      {"no tap, no background", with_context(true, false, false),
       [](BridgeHarness& h) { h.background(request_call(1)); },
       {R"({"type":"answer","id":1,"error":"NOT_ALLOWED","reason":"no-activation"})"},
       {},
       "diag request-blocked|request refused (no-activation): it needs a tap on the visible widget, "
       "one request per tap; this message allows no background requests (no background_query)"},
      {"rate limited", with_context(true, true, false),
       [](BridgeHarness& h) {
         // The first request is answered, so the refusal of the second is not for being busy: 3 s
         // have passed of the 5 s between background requests.
         h.background(request_call(1));
         h.answer(0, "ok");
         h.clock.advance(3);
         h.background(request_call(2));
       },
       {R"({"type":"answer","id":1,"result":"ok"})",
        R"({"type":"answer","id":2,"error":"RATE_LIMITED","reason":"rate-limited"})"},
       {"request 1 data1"},
       "diag request-blocked|request refused (rate-limited): background requests at most once per 5 s"},
      {"spaced", with_context(true, true, false),
       [](BridgeHarness& h) {
         h.background(request_call(1));
         // No text with code 0 is a success whose result is null, not an error. 6 s later the
         // spacing of 5 s is over.
         h.answer(0, std::nullopt);
         h.clock.advance(6);
         h.background(request_call(2));
       },
       {R"({"type":"answer","id":1,"result":null})"},
       {"request 1 data1", "request 2 data2"},
       ""},
      {"visibility clears the spacing", with_context(true, true, false),
       [](BridgeHarness& h) {
         h.background(request_call(1));
         h.answer(0, "a");
         // Hiding and showing the widget resets the spacing: the next request passes after 2 s,
         // although it would be refused after 3 s without this step.
         h.engine->set_visible(false);
         h.engine->set_visible(true);
         h.clock.advance(2);
         h.background(request_call(2));
       },
       {R"({"type":"answer","id":1,"result":"a"})"},
       {"request 1 data1", "request 2 data2"},
       ""},
      {"parked while hidden", with_context(true, true, false, false),
       [](BridgeHarness& h) {
         // A background request of a hidden widget is held, not refused, and already counts as in
         // flight, so the second one is busy. The delegate gets the first when the widget becomes
         // visible.
         h.background(request_call(1));
         h.background(request_call(2));
         h.engine->set_visible(true);
         testing::sync(*h.engine);
       },
       {R"({"type":"answer","id":2,"error":"BUSY","reason":"busy"})"},
       {"request 1 data1"},
       "diag request-blocked|request refused (busy): a request is already in flight"},
      {"wallet flag without a wallet", with_context(true, false, false),
       [](BridgeHarness& h) { h.tap(request_call(1, ",{\"wallet\":true}"), 1); },
       {R"({"type":"answer","id":1,"error":"NOT_ALLOWED","reason":"no-wallet"})"},
       {},
       "diag request-blocked|request refused (no-wallet): the client has no wallet for this user "
       "(no WidgetContext::wallet)"},
      {"wallet window", with_context(true, false, true),
       [](BridgeHarness& h) {
         h.tap(request_call(1), 1);
         h.answer(0, "ok");
         h.clock.advance(9);
         // No tap is live here and background requests are not allowed; the call passes only
         // because the tap call was answered 9 s before. Call 3 comes 20 s after that answer and
         // is refused. Code 4 reads REJECTED for a wallet call, but FAILED for a request, as the
         // "answers" case shows.
         h.background(wallet_call(2));  // within 10 s of the tap call's answer
         h.answer(1, std::nullopt, 4);
         h.clock.advance(11);
         h.background(wallet_call(3));
       },
       {R"({"type":"answer","id":1,"result":"ok"})",
        R"({"type":"answer","id":2,"error":"REJECTED"})",
        R"({"type":"answer","id":3,"error":"NOT_ALLOWED","reason":"no-activation"})"},
       {"request 1 data1", "wallet signData"},
       "diag request-blocked|wallet.signData refused (no-activation): it needs a tap on the visible "
       "widget, or the answer to a call made by a tap within 10 s; one call each"},
      {"answers", with_context(true, false, false),
       [](BridgeHarness& h) {
         h.tap(request_call(1), 1);
         h.answer(0, std::nullopt, 4);
         h.tap(request_call(2), 2);
         // The length of 3 is needed to keep the NUL in the string, and the NUL is what makes the
         // answer invalid.
         h.answer(1, std::string("a\0b", 3));
         h.tap(request_call(3), 3);
         h.delegate->responders().at(2)->unsupported();
         h.delegate->responders().at(2)->respond("late", 0);  // only the first answer counts
         testing::sync(*h.engine);
       },
       {R"({"type":"answer","id":1,"error":"FAILED"})",
        R"({"type":"answer","id":2,"error":"INVALID_ANSWER"})",
        R"({"type":"answer","id":3,"error":"NOT_ALLOWED","reason":"unsupported"})"},
       {"request 1 data1", "request 2 data2", "request 3 data3"},
       "diag request-blocked|request refused: the client handles no requests (onRequest)"},
  };
  for (const auto& c : cases) {
    BridgeHarness h(c.config);
    c.play(h);
    EXPECT_EQ(h.answers(), c.answers) << c.name;
    auto requests = h.delegate->with("request ");
    auto wallets = h.delegate->with("wallet ");
    // Wallet calls are appended after the requests, so the order between the two kinds is not
    // checked.
    requests.insert(requests.end(), wallets.begin(), wallets.end());
    EXPECT_EQ(requests, c.requests) << c.name;
    auto blocked = h.delegate->with("diag request-blocked");
    EXPECT_EQ(blocked.empty() ? "" : blocked.back(), c.blocked) << c.name;
  }
}

TEST(BridgeGates, AnswerRejectedIsReported) {
  BridgeHarness h(with_context(true, false, false));
  h.tap(request_call(1), 1);
  h.answer(0, std::string(1025, 'a'));
  EXPECT_EQ(h.delegate->with("diag answer-rejected"),
            std::vector<std::string>{"diag answer-rejected|the answer's result is not text of at "
                                     "most 1024 bytes (UTF-8, no NUL); the widget gets INVALID_ANSWER"});
}

TEST(BridgeGates, PrivilegedActionsNeedAFreshTap) {
  const std::string link = R"(["openLink","https://example.com/"])";
  BridgeHarness h({}, testing::Backend::Double);  // handlers changed between ticks
  h.on_thread([&](Engine& e) { e.run_tick("timer", "1"); });
  h.script->on_dispatch = [&](testing::ScriptDouble& s, const std::string& name, const std::string& payload) {
    if (name == "timer") s.host("bridge", link);
    if (name == "event") {
      s.host("bridge", payload);
      s.host("bridge", payload);  // the tap is consumed by the first
    }
    return ScriptOutcome{};
  };
  h.on_thread([&](Engine& e) { e.run_tick("timer", "1"); });
  // The handler set above passes the payload on whole as the bridge text, so the event carries the
  // bare call without the "bridge\t" prefix. Its two calls give one action and one refusal; the
  // other refusal came from the timer.
  h.engine->activation_event(link, 7);
  testing::sync(*h.engine);
  auto blocked = h.delegate->with("diag activation-blocked");
  ASSERT_EQ(blocked.size(), 2u);
  EXPECT_EQ(blocked[0],
            "diag activation-blocked|openLink ignored: it needs a tap on the visible widget and runs "
            "in that tap's handler, one call per tap (called from the timer task)");
  EXPECT_EQ(h.delegate->with("action").size(), 1u);
  EXPECT_EQ(h.delegate->with("bridge openLink").size(), 1u);
}

TEST(BridgeGates, CompatPolicyNeedsNoTap) {
  SandboxConfig c;
  c.policy = "compat";
  BridgeHarness h(c);
  h.background(R"(["openLink","https://example.com/"])");
  EXPECT_EQ(h.delegate->with("action").size(), 1u);
  EXPECT_TRUE(h.delegate->with("diag activation-blocked").empty());
}

TEST(BridgeGates, PreviewsAndRejectedCalls) {
  SandboxConfig c;
  c.context.preview = true;
  // Requests are allowed here, so the refusal can only come from the preview. "ready" still goes
  // through.
  c.context.can_query = true;
  BridgeHarness h(c);
  h.on_thread([](Engine& e) {
    e.host_call("bridge", R"(["ready"])");
    e.host_call("bridge", R"(["request",4,"x"])");
    // One more malformed call than the 20 reports expected below: past that number they are
    // dropped silently.
    for (int i = 0; i < 21; ++i) e.host_call("bridge", "{}");
  });
  testing::sync(*h.engine);
  EXPECT_EQ(h.delegate->with("bridge ready"), std::vector<std::string>{"bridge ready null"});
  EXPECT_EQ(h.answers(),
            std::vector<std::string>{R"({"type":"answer","id":4,"error":"NOT_ALLOWED","reason":"preview"})"});
  EXPECT_EQ(h.delegate->with("diag preview-blocked"),
            std::vector<std::string>{"diag preview-blocked|request ignored: a preview (an inline "
                                     "result not sent yet) takes no actions"});
  EXPECT_EQ(h.delegate->with("diag bridge-rejected").size(), 20u);
}

TEST(BridgeGates, WithoutDelegateRequestsAreUnsupported) {
  Harness h(Backend::Vemla);
  route_events_to_host(h);
  h.create(with_context(true, false, false), false);
  h.boot();
  h.engine->activation_event("bridge\t" + request_call(9), 1);
  testing::sync(*h.engine);
  // The answer reaches the widget in a dispatch of its own after the event, so a second sync waits
  // for work queued during the first.
  testing::sync(*h.engine);
  EXPECT_EQ(h.dispatched("bridge"),
            std::vector<std::string>{R"({"type":"answer","id":9,"error":"NOT_ALLOWED","reason":"unsupported"})"});
}

TEST(BridgeGates, HapticsOfAHiddenWidgetAreDroppedWithOneReportASecond) {
  BridgeHarness h(with_context(false, false, false, false));
  h.on_thread([](Engine& e) {
    e.host_call("bridge", R"(["haptic","selection"])");
    e.host_call("bridge", R"(["haptic","selection"])");
  });
  EXPECT_EQ(h.delegate->with("diag haptic-limit"),
            std::vector<std::string>{"diag haptic-limit|haptics of a hidden widget are dropped"});
  EXPECT_TRUE(h.delegate->with("action").empty());
}

TEST(EngineStatsSteps, ValidatorTimeIsChargedToTheWidget) {
  Harness h(Backend::Vemla);
  h.boot();
  // Neither a negative time nor NaN may change the totals: only the 250 ms count, both as
  // validator time and against the widget's CPU budget.
  h.engine->charge_validator(-1);
  h.engine->charge_validator(std::nan(""));
  h.engine->charge_validator(250);
  testing::sync(*h.engine);
  h.on_thread([](Engine& e) {
    EXPECT_DOUBLE_EQ(e.stats().validator_ms, 250);
    EXPECT_DOUBLE_EQ(e.stats().budget_used_ms, 250);
  });
}

// ---- Storage ---------------------------------------------------------------------------------

TEST(Storage, CommitLimits) {
  const std::string quota_text =
      "diag storage-rejected|a storage commit that is not { local?, session? } objects of strings "
      "within 4096 bytes each; the client keeps the previous content";
  // The parts around the value take 17 + 3 = 20 bytes, so the text is exactly
  // kMaxStorageCommitBytes long and passes the length check. It is then refused for its content,
  // since the session area is far over 4096 bytes.
  std::string at_limit = R"({"session":{"k":")" + std::string(kMaxStorageCommitBytes - 20, 'v') + "\"}}";
  at_limit.resize(kMaxStorageCommitBytes, ' ');
  struct Case {
    std::string name, text;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"over the quota", std::string(98369, ' '),
       {"diag storage-rejected|a commit of 98369 bytes cannot be within the quota"}},
      {"at the quota, parsed and checked", at_limit, {quota_text}},
      {"no area", "{}", {quota_text}},
      {"session only", R"({"session":{"a":"b"}})", {"storage session {\"a\":\"b\"}"}},
      {"both", R"({"local":{"x":"1"},"session":{}})",
       {"storage local {\"x\":\"1\"}", "storage session {}"}},
  };
  for (const auto& c : cases) {
    Harness h(Backend::Vemla);
    h.boot();
    auto before = h.delegate->lines().size();
    h.on_thread([&](Engine& e) { e.host_call("storage", c.text); });
    auto lines = h.delegate->lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + before, lines.end()), c.reports) << c.name;
  }
  Harness h(Backend::Vemla);
  h.boot();
  h.on_thread([](Engine& e) {
    // Reports of refused commits stop at 20, as those of malformed bridge calls do.
    for (int i = 0; i < 21; ++i) e.host_call("storage", "[]");
  });
  EXPECT_EQ(h.delegate->with("diag storage-rejected").size(), 20u);
  SandboxConfig preview;
  preview.context.preview = true;
  Harness p(Backend::Vemla);
  p.boot(preview);
  // The same "[]" is reported for an ordinary widget; in a preview the commit is dropped without a
  // report.
  p.on_thread([](Engine& e) { e.host_call("storage", "[]"); });
  EXPECT_TRUE(p.delegate->with("diag storage").empty());
}

}  // namespace
}  // namespace zwidget_engine

namespace zwidget_engine {
namespace {

TEST(Numbers, ParseIntAndI32) {
  struct Case {
    std::string text;
    int64_t value;
    size_t end;
  };
  // The end is the offset after the last digit used, counting skipped whitespace and the sign: "
  // \t-7x" ends at 4. Without a digit it is 0, even after a sign, so a caller can tell "no number"
  // from a real 0. Overflow saturates, but all the digits are still consumed.
  const Case cases[] = {
      {"12", 12, 2},
      {" \t-7x", -7, 4},
      {"+3", 3, 2},
      {"", 0, 0},
      {"-", 0, 0},
      {"abc", 0, 0},
      {"99999999999999999999", INT64_MAX, 20},
      {"-99999999999999999999", INT64_MIN, 21},
      {"-9223372036854775808", INT64_MIN, 20},
      {"9223372036854775807", INT64_MAX, 19},
  };
  for (const auto& c : cases) {
    auto [value, end] = parse_int(c.text);
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(end, c.end) << c.text;
  }
  EXPECT_EQ(to_i32(std::nan("")), 0);
  // Infinity gives 0 like NaN, whereas finite values out of range clamp to the nearest limit. The
  // lower limit is written as -2147483647 - 1 because 2147483648 does not fit an int.
  EXPECT_EQ(to_i32(INFINITY), 0);
  EXPECT_EQ(to_i32(3e10), 2147483647);
  EXPECT_EQ(to_i32(-3e10), -2147483647 - 1);
  EXPECT_EQ(to_i32(-2.9), -2);
  EXPECT_EQ(cut_bytes("h\xC3\xA9llo", 2), "h\xC3");  // bytes, not characters
}

}  // namespace
}  // namespace zwidget_engine
