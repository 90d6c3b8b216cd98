// The helper's script context: source repair, outcomes and their texts, call limits, deadlines,
// host functions with their argument texts, size limits and failures, and the bundle cache.

#include "js/context/vemla_context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>

namespace zwidget_js {
namespace {

// A platform whose clocks stand still unless a test moves them, so deadline tests do not depend on
// the machine's speed. It also counts CPU clock reads.
class CountingPlatform final : public zwidget::EnginePlatform {
 public:
  double thread_cpu_seconds() override {
    ++cpu_reads;
    return cpu;
  }
  int32_t time_zone_offset(int64_t) override { return 0; }
  void random(uint8_t* bytes, size_t length) override {
    // A fixed byte pattern keeps runs repeatable.
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i);
  }
  double steady_seconds() override { return steady; }
  std::atomic<int> cpu_reads{0};
  double cpu = 1;
  double steady = 1;
};

// One context with its platform kept in reach, so a test can inspect the clocks and counters the
// context's host reads.
struct Fixture {
  std::shared_ptr<CountingPlatform> platform = std::make_shared<CountingPlatform>();
  std::unique_ptr<VemlaContext> context;
  explicit Fixture(uint64_t limit = 64u << 20) {
    auto made = VemlaContext::create(limit, kScriptStackSize, platform);
    EXPECT_TRUE(made);
    context = std::move(*made);
  }
};

// Flattens an outcome to one string so that kind, value and fatality are compared together. A text
// outcome without a text reads "none", which keeps undefined apart from an empty string.
std::string describe(const ScriptOutcome& o) {
  switch (o.kind) {
    case ScriptOutcome::Kind::Text:
      return o.text ? "text " + *o.text : "none";
    case ScriptOutcome::Kind::Number:
      // std::to_string prints six decimals, hence expectations such as "number 2.000000".
      return "number " + std::to_string(o.number);
    case ScriptOutcome::Kind::Failed:
      break;
  }
  return std::string(o.failure.fatal ? "fatal " : "failed ") + o.failure.message;
}

TEST(VemlaContext, OutcomesOfEvaluations) {
  struct Case {
    std::string source;
    std::string expected;
  };
  const Case cases[] = {
      {std::string("'a\xFF" "b'", 5), "text a\xEF\xBF\xBD" "b"},
      {std::string("'\xE2\x82'", 4), "text \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"throw ''", "failed unknown error"},
      {"null.x", "failed TypeError: Cannot read propert"},
      {"undefined", "none"},
      {"2", "number 2.000000"},
  };
  Fixture f;
  for (const auto& c : cases) {
    // Just the expected length is compared, so a case may give the start of a message, as the
    // TypeError one does, without fixing the engine's full wording.
    EXPECT_EQ(describe(f.context->evaluate(c.source, false)).substr(0, c.expected.size()), c.expected) << c.source;
  }
  EXPECT_EQ(describe(f.context->call("nothing", {})), "failed nothing is not a function");
  // A module runs; each import in it is refused (import() as a rejected promise).
  EXPECT_EQ(describe(f.context->evaluate("import x from 'x'", true)), "failed TypeError: modules cannot be imported here");
  EXPECT_EQ(describe(f.context->evaluate("import('x').catch(function (e) { globalThis.seen = e.message; })", true)), "none");
  // The rejection handler runs as a pending job, so the global it sets can be read once the queue
  // is empty.
  while (f.context->run_pending_job()) {
  }
  EXPECT_EQ(describe(f.context->evaluate("seen", false)), "text modules cannot be imported here");
  EXPECT_GT(f.context->memory_used(), 0u);
  EXPECT_FALSE(f.context->has_pending_job());
  EXPECT_FALSE(f.context->run_pending_job());
}

TEST(VemlaContext, SixtyFiveArgumentsAreRefusedUnrun) {
  Fixture f;
  f.context->evaluate("var calls = 0; function count() { calls++; return arguments.length; }", false);
  EXPECT_EQ(describe(f.context->call("count", std::vector<std::string>(65, "x"))), "failed more than 64 arguments to count");
  EXPECT_EQ(describe(f.context->call("count", std::vector<std::string>(64, "x"))), "number 64.000000");
  // One run is the 64-argument call; the refused call left the counter alone.
  EXPECT_EQ(describe(f.context->evaluate("calls", false)), "number 1.000000");
}

TEST(VemlaContext, DeadlinesStopScript) {
  Fixture f;
  // Without a CPU deadline the CPU clock is never read.
  f.context->evaluate("for (var i = 0; i < 100000; i++) {}", false);
  EXPECT_EQ(f.platform->cpu_reads.load(), 0);
  // Minus infinity stops the next poll.
  f.context->deadlines()->cpu_deadline = -std::numeric_limits<double>::infinity();
  // The loop has no end of its own, so the test finishing at all depends on the poll.
  EXPECT_EQ(describe(f.context->evaluate("for (;;) {}", false)), "fatal InternalError: interrupted");
  EXPECT_TRUE(f.context->deadlines()->interrupted);
  // A passed wall deadline.
  f.context->deadlines()->cpu_deadline = std::numeric_limits<double>::infinity();
  // The host sets this flag but does not clear it, so it is reset by hand.
  f.context->deadlines()->interrupted = false;
  // The platform's steady clock stands at 1, which is already past 0.5.
  f.context->deadlines()->deadline = 0.5;
  EXPECT_EQ(describe(f.context->evaluate("for (;;) {}", false)), "fatal InternalError: interrupted");
  f.context->deadlines()->deadline = std::numeric_limits<double>::infinity();
  EXPECT_EQ(describe(f.context->evaluate("'after'", false)), "text after");
}

TEST(VemlaContext, HostFunctionArgumentsAndNames) {
  Fixture f;
  std::vector<std::string> seen;
  ASSERT_TRUE(f.context->register_function("$x_1", [&](const std::vector<std::string>& a) {
    seen = a;
    return HostReply::text("r");
  }));
  EXPECT_EQ(describe(f.context->evaluate("$x_1(3, -2.5, 1e15, NaN, 'ab\\0cd', true, {}, -0)", false)), "text r");
  // 3 is written as integer digits, while 1e15 is just outside that range and comes from format_g
  // with the same look. The text is cut at its NUL, true and the object become empty, and negative
  // zero loses its sign.
  const std::vector<std::string> expected = {"3", "-2.5", "1000000000000000", "nan", "ab", "", "", "0"};
  EXPECT_EQ(seen, expected);
  struct Name {
    std::string name;
    bool ok;
  };
  // The 64 and 65 character names sit on both sides of the length limit.
  const Name names[] = {{"1a", false}, {"", false}, {std::string(65, 'a'), false}, {"a-b", false},
                        {std::string(64, 'a'), true}, {"_ok$", true}};
  for (const auto& n : names) {
    auto r = f.context->register_function(n.name, [](const std::vector<std::string>&) { return HostReply::undefined(); });
    EXPECT_EQ(static_cast<bool>(r), n.ok) << n.name;
    if (!r) {
      EXPECT_EQ(r.error().message, kBadHostName);
    }
  }
}

TEST(VemlaContext, HostFailuresStopTheScript) {
  Fixture f;
  int runs = 0;
  ASSERT_TRUE(f.context->register_function("fails", [&](const std::vector<std::string>&) {
    ++runs;
    return HostReply::failed("boom");
  }));
  EXPECT_EQ(describe(f.context->evaluate("fails(); fails(); for (;;) {}", false)),
            "fatal InternalError: host function failed: boom");
  // The second call did not reach the closure, because the first failure was already recorded.
  EXPECT_EQ(runs, 1);
  // finish cleared the failure, so the same context can run another script.
  EXPECT_EQ(describe(f.context->evaluate("'next'", false)), "text next");
  ASSERT_TRUE(f.context->register_function("oom", [](const std::vector<std::string>&) { return HostReply::failed_out_of_memory(); }));
  EXPECT_EQ(describe(f.context->evaluate("oom()", false)), "fatal InternalError: out of memory");
  ASSERT_TRUE(f.context->register_function("thrower", [](const std::vector<std::string>&) {
    // The explicit length of 4 covers three letters and one invalid byte, which the script sees as
    // a replacement character.
    return HostReply::throw_range_error(std::string("bad\xFF", 4));
  }));
  EXPECT_EQ(describe(f.context->evaluate("try { thrower() } catch (e) { e.name + ':' + e.message }", false)),
            "text RangeError:bad\xEF\xBF\xBD");
}

TEST(VemlaContext, TextsOverTheLimit) {
  // The host-call bridge with a 1000-byte limit.
  auto deadlines = std::make_shared<Deadlines>();
  auto calls = std::make_shared<HostCalls>();
  auto platform = std::make_shared<CountingPlatform>();
  // Built without an engine, so each call and its recorded failure can be checked directly. The
  // stop flag is the default one, which stays unset.
  VemlaHost host(deadlines, calls, std::make_shared<const zw::vemla_meter::Account>(), platform, 1000);
  // Index 0 replies one byte over the limit and index 1, below, exactly at it.
  calls->host_functions.push_back([](const std::vector<std::string>&) { return HostReply::text(std::string(1001, 'x')); });
  calls->host_functions.push_back([](const std::vector<std::string>&) { return HostReply::text(std::string(1000, 'x')); });
  EXPECT_EQ(host.call(1, {}).kind, vemla_embed::HostValue::Kind::Text);
  EXPECT_EQ(calls->host_failure, HostFailure::None);
  EXPECT_EQ(host.call(0, {}).kind, vemla_embed::HostValue::Kind::Undefined);
  EXPECT_EQ(calls->host_failure, HostFailure::OutOfMemory);
  // The recorded failure alone answers the poll, before any deadline is looked at.
  EXPECT_TRUE(host.should_interrupt());
  // Without finish nothing else clears the failure, and the next call would return before
  // measuring its argument.
  calls->host_failure = HostFailure::None;
  // This closure's reply would fit; it is the 1001-byte argument that fails.
  host.call(1, {vemla_embed::HostArg::text(std::string(1001, 'y'))});
  EXPECT_EQ(calls->host_failure, HostFailure::OutOfMemory);
  EXPECT_EQ(host.call(7, {}).kind, vemla_embed::HostValue::Kind::Undefined);
  // A result one byte over the context's limit.
  Fixture f(1000);
  vemla_embed::EmbedValue v;
  v.kind = vemla_embed::EmbedValue::Kind::Text;
  v.text = std::string(1001, 'z');
  EXPECT_EQ(describe(f.context->finish(v)), "fatal InternalError: out of memory");
  // finish received a copy, so v still holds 1001 bytes and dropping one brings it to the limit.
  v.text.pop_back();
  EXPECT_EQ(describe(f.context->finish(v)), "text " + std::string(1000, 'z'));
}

// Growth made by the built-ins' own loops (stores into ordinary objects, arrays, maps, sets,
// strings and typed arrays) counts against the widget's memory limit at the loops' polls: each
// such script ends with the out-of-memory failure, and a second context in the process runs on.
TEST(VemlaContext, NativeLoopsEndAtTheMemoryLimit) {
  // Each source makes a built-in do the growing. Object.assign, for example, copies a string of
  // 2097152 characters as that many separate properties.
  const char* const sources[] = {
      "Array.prototype.fill.call({length: 4294967295}, 2, 0)",
      "var o = {length: 0}; var a = new Array(65535).fill(1); for (;;) Array.prototype.push.apply(o, a)",
      "Object.assign({}, 'x'.repeat(1 << 21))",
      "JSON.parse('[' + '[],'.repeat(1 << 20) + '[]]')",
      "Array.from('x'.repeat(1 << 21))",
  };
  // Made once, outside the loop, so it has to survive every one of the failures.
  Fixture other;
  for (const char* source : sources) {
    Fixture f(4u << 20);
    EXPECT_EQ(describe(f.context->evaluate(source, false)), "fatal InternalError: out of memory") << source;
    EXPECT_EQ(describe(other.context->evaluate("[1, 2, 3].map(function (x) { return x * 2; }).join()", false)), "text 2,4,6");
  }
}

TEST(VemlaContext, WithEveryAccountSlotTakenTheHeapSizeIsTheMemory) {
  // The accounts are kept alive because each holds a slot; dropping them would free slots for the
  // fixture below.
  std::vector<std::unique_ptr<zw::vemla_meter::Account>> taken;
  for (uint32_t i = 0; i < zw::vemla_meter::kSlotCount; ++i) {
    auto a = std::make_unique<zw::vemla_meter::Account>();
    // Slot 0 is the answer when none is left. Other accounts may already hold some, so this can
    // come before the loop's full count.
    if (a->slot() == 0) break;
    taken.push_back(std::move(a));
  }
  Fixture f;
  EXPECT_EQ(f.context->account().slot(), 0u);
  EXPECT_EQ(describe(f.context->evaluate("'still' + ' works'", false)), "text still works");
  // With slot 0 the host reports no metered figure, yet the engine still gives a size above zero.
  EXPECT_GT(f.context->memory_used(), 0u);
}

TEST(VemlaContext, BundleCacheKeepsFourSourcesPerName) {
  Fixture a, b;
  // The cache belongs to the process and may hold entries from elsewhere, so the test compares
  // differences, not totals.
  const BundleCacheCounts before = bundle_cache_counts();
  // Four sources are compiled and run from their compiled form; the fifth runs from its source.
  for (int i = 0; i < 5; ++i) {
    const std::string source = "var bundle" + std::to_string(i) + " = " + std::to_string(i) + "; 'ran'";
    auto r = a.context->evaluate_bundle(source, "cache-test.js");
    ASSERT_TRUE(r) << r.error().message;
    // Indexes 0 to 3 fill the four places; index 4 finds the list full.
    EXPECT_EQ(*r, i < 4) << i;
    // Reading the global shows that the bundle ran, whichever form was used.
    EXPECT_EQ(describe(a.context->evaluate("bundle" + std::to_string(i), false)), "number " + std::to_string(i) + ".000000");
  }
  // A second context takes the same compiled entry; sources beyond four are never cached.
  for (int round = 0; round < 2; ++round) {
    // The text must equal the loop's first source byte for byte, since entries are matched on the
    // whole source.
    auto again = b.context->evaluate_bundle("var bundle0 = 0; 'ran'", "cache-test.js");
    ASSERT_TRUE(again);
    EXPECT_TRUE(*again);
    auto fifth = b.context->evaluate_bundle("var bundle4 = 4; 'ran'", "cache-test.js");
    ASSERT_TRUE(fifth);
    // Still false in the second round, which shows that the first did not store the source.
    EXPECT_FALSE(*fifth);
  }
  // A source that is not UTF-8 is kept as not compilable and runs from its repaired source.
  auto bad = b.context->evaluate_bundle(std::string("var x = '\xFF';", 12), "other-cache-test.js");
  ASSERT_TRUE(bad);
  EXPECT_FALSE(*bad);
  EXPECT_EQ(describe(b.context->evaluate("x", false)), "text \xEF\xBF\xBD");
  const BundleCacheCounts after = bundle_cache_counts();
  // The two names are "cache-test.js" and "other-cache-test.js".
  EXPECT_EQ(after.names, before.names + 2);
  // Four entries come from the first name and one from the source that is not UTF-8, which is
  // stored without a compiled form.
  EXPECT_EQ(after.entries, before.entries + 5);
  // This source compiles, so the error comes from running it, by way of finish.
  auto failed = a.context->evaluate_bundle("throw {name: 'Error', message: 'b'}", "other.js");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "Error: b");
  EXPECT_NE(a.context->debug_text().find("interrupted=false"), std::string::npos);
}

}  // namespace
}  // namespace zwidget_js
