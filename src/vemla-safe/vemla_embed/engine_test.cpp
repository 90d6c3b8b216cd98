// The embedding engine: values and errors of evaluations and calls, captured functions, the
// fault path, host functions and their argument and reply conversions, and the Base64 globals.

#include "vemla-safe/vemla_embed/engine.h"

#include <gtest/gtest.h>

#include "vemla-safe/vemla_embed/base64_globals.h"

namespace vemla_embed {
namespace {

// A host that records every call and answers with `reply`.
class RecordingHost final : public Host {
 public:
  HostValue call(uint32_t index, std::vector<HostArg> arguments) override {
    calls.push_back({index, std::move(arguments)});
    return reply;
  }
  bool should_interrupt() override { return interrupt; }
  int32_t local_time_zone_offset(int64_t) override { return 3600; }
  std::optional<uint64_t> allocated_bytes() override { return std::nullopt; }
  void for_the_process(const std::function<void()>& work) override { work(); }

  struct Call {
    uint32_t index;
    std::vector<HostArg> arguments;
  };
  std::vector<Call> calls;
  HostValue reply;
  bool interrupt = false;
};

struct Fixture {
  std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
  std::unique_ptr<Engine> engine;
  explicit Fixture(uint64_t limit = 0) {
    auto made = Engine::create(limit, 0, host);
    EXPECT_TRUE(made);
    engine = std::move(*made);
  }
  // The text of an evaluation: the value's text, "number N", "undefined", or "error: DISPLAY".
  std::string eval(std::string_view source) {
    auto r = engine->evaluate(source, false);
    if (!r) return "error " + std::string(error_kind_name(r.error().kind())) + ": " + r.error().display();
    switch (r->kind) {
      case EmbedValue::Kind::Text:
        return r->text;
      case EmbedValue::Kind::Number: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "number %g", r->number);
        return buf;
      }
      case EmbedValue::Kind::Undefined:
        break;
    }
    return "undefined";
  }
};

TEST(EmbedEngine, ValuesAndThrownTexts) {
  struct Case {
    std::string source;
    std::string expected;
  };
  const Case cases[] = {
      {"'a' + 'b'", "ab"},
      {"({})", "undefined"},
      {"true", "undefined"},
      {"null", "undefined"},
      {"1.5", "number 1.5"},
      {"throw {}", "error Exception: [object Object]"},
      {"throw {name: 'TypeError', message: 'x'}", "error Exception: TypeError: x"},
      {"throw {message: 'only'}", "error Exception: Error: only"},
      {"throw {name: 'E', message: 'm', stack: 'at f'}", "error Exception: E: m\nat f"},
      {"throw 'plain'", "error Exception: plain"},
      {"null.x", "error Exception: TypeError: Cannot read propert"},
      {"throw {name: 'RangeError', message: 'Out of memory: allocation over the heap limit'}",
       "error Exception: RangeError: Out of memory: allocation over the heap limit"},
  };
  Fixture f;
  for (const auto& c : cases) {
    const std::string got = f.eval(c.source);
    EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.source;
  }
  EXPECT_EQ(f.eval("1 +").substr(0, 28), "error Exception: SyntaxError");
}

// Where an error is: the evaluation whose source holds it (numbered from 1) and its line and
// column there, for a syntax error, an uncaught throw at load, and a throw from a later call
// into a function an earlier evaluation defined; nothing for a throw no bytecode made.
TEST(EmbedEngine, ErrorsNameTheirEvaluationLineAndColumn) {
  struct Case {
    std::string source;  // evaluated; "call NAME" calls the global NAME instead
    std::optional<zw::LineColumn> position;
    uint32_t source_number;
  };
  const Case cases[] = {
      {"let a = 1;\n  throw new Error('x');", zw::LineColumn{2, 3}, 1},
      {"1 +\n", zw::LineColumn{2, 1}, 2},
      {"function late() {\n  if (true) {\n    return null.x;\n  }\n}", std::nullopt, 0},
      {"call late", zw::LineColumn{3, 17}, 3},
      {"try { null.y } catch (e) { }\ntry { throw 1 } finally { }", zw::LineColumn{2, 7}, 4},
      {"call nothing", std::nullopt, 0},
  };
  Fixture f;
  for (const auto& c : cases) {
    const bool call = c.source.rfind("call ", 0) == 0;
    const zw::Result<EmbedValue, Error> r =
        call ? f.engine->call(c.source.substr(5), {}) : f.engine->evaluate(c.source, false);
    if (!c.position && !call) {
      EXPECT_TRUE(r) << c.source;
      continue;
    }
    ASSERT_FALSE(r) << c.source;
    EXPECT_EQ(r.error().position(), c.position) << c.source;
    EXPECT_EQ(r.error().source(), c.source_number) << c.source;
  }
  EXPECT_EQ(f.engine->evaluation_count(), 4u);
}

TEST(EmbedEngine, AFakedHeapLimitErrorIsOutOfMemoryOnlyUnderALimit) {
  Fixture limited(64u << 20);
  EXPECT_EQ(limited.eval("throw {name: 'RangeError', message: 'Out of memory: allocation over the heap limit'}"),
            "error OutOfMemory: InternalError: out of memory");
}

TEST(EmbedEngine, DatesAskTheEnteredHostForTheLocalOffset) {
  // The host answers +3600 seconds east of UTC for every instant.
  Fixture f;
  EXPECT_EQ(f.eval("new Date(0).getTimezoneOffset()"), "number -60");
  EXPECT_EQ(f.eval("new Date(0).toString()"), "Thu Jan 01 1970 01:00:00 GMT+0100");
  EXPECT_EQ(f.eval("new Date(1970, 0, 1, 1).getTime()"), "number 0");
}

TEST(EmbedEngine, CallsAndCapturedFunctions) {
  Fixture f;
  f.eval("var n = 1; function twice(s) { return s + s; }");
  auto r = f.engine->call("twice", {"ab"});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->text, "abab");
  auto not_fn = f.engine->call("n", {});
  ASSERT_FALSE(not_fn);
  EXPECT_EQ(not_fn.error().display(), "n is not a function");
  EXPECT_EQ(not_fn.error().kind(), Error::Kind::NotAFunction);
  // A captured function stays callable after its global is deleted.
  auto captured = f.engine->capture_global_function("twice");
  ASSERT_TRUE(captured);
  EXPECT_TRUE(*captured);
  f.eval("delete globalThis.twice; twice = undefined;");
  r = f.engine->call("twice", {"x"});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->text, "xx");
  auto none = f.engine->capture_global_function("n");
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
  // Arguments that are not UTF-8 arrive repaired.
  f.eval("function len(s) { return s.length; }");
  r = f.engine->call("len", {std::string("a\xFF", 2)});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->number, 2);
}

TEST(EmbedEngine, APanicPoisonsTheEngineForGood) {
  Fixture f;
  auto r = f.engine->panic_for_tests("boom");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display(), "engine fault: the engine panicked: boom");
  EXPECT_TRUE(f.engine->is_faulted());
  auto later = f.engine->evaluate("1", false);
  ASSERT_FALSE(later);
  EXPECT_EQ(later.error().kind(), Error::Kind::Fault);
  EXPECT_EQ(later.error().display(), "engine fault: the engine panicked: boom");
  EXPECT_EQ(f.engine->memory_used(), 0u);
  EXPECT_FALSE(f.engine->has_pending_job());
  EXPECT_FALSE(f.engine->run_pending_job());
  EXPECT_FALSE(f.engine->register_function("late", 0, 2, false));
}

// A failing call or member access in the middle of a long one-line script (a minified
// library's whole body is one statement) points at itself, not at the statement: `@` marks the
// expected column in each row and is taken out before the evaluation.
TEST(EmbedEngine, ErrorsPointAtTheFailingCallOrMemberAccess) {
  const std::string head = "var o = {a: {b: 1}, f: function () { return 1; }, list: [1, 2]}; var n = 0; n = o.f() + o.a.b; ";
  const std::string tail = "; n = o.list.length + o.f();";
  struct Case {
    std::string middle;  // `@` before the expected column
    std::string error;   // the start of the error's text
  };
  const Case cases[] = {
      // A member access of undefined: its property's name.
      {"n = o.a.x.@y", "TypeError"},
      {"n = o.list.map(function (v) { return v; }).x.@y + 1", "TypeError"},
      // A computed one: its key.
      {"n = o.x[@'k' + n]", "TypeError"},
      // A call of no function: a method's name, or the callee.
      {"n = o.a.@b(1, 2)", "TypeError"},
      {"n = o.@g()", "TypeError"},
      {"n = @(0, o.a.b)()", "TypeError"},
      // A write: the property's name, or the key.
      {"o.x.@b = n + 1", "TypeError"},
      {"o.x[@n] = o.f()", "TypeError"},
      // An argument fails before its call.
      {"n = o.f(o.z.@w)", "TypeError"},
      // A name no scope declares.
      {"n = o.f() + @navigator.userAgent", "ReferenceError"},
      {"n = @missing()", "ReferenceError"},
      // A construction of no constructor.
      {"n = @new o.a.b()", "TypeError"},
      // An error out of a native function: its call.
      {"n = JSON.@parse('{')", "SyntaxError"},
      // The throw of a thrown value points at its statement.
      {"@throw new Error('plain')", "Error: plain"},
  };
  for (const auto& c : cases) {
    const size_t at = c.middle.find('@');
    ASSERT_NE(at, std::string::npos) << c.middle;
    const std::string source = head + c.middle.substr(0, at) + c.middle.substr(at + 1) + tail;
    Fixture f;
    const zw::Result<EmbedValue, Error> r = f.engine->evaluate(source, false);
    ASSERT_FALSE(r) << source;
    EXPECT_EQ(r.error().text().substr(0, c.error.size()), c.error) << source;
    const zw::LineColumn expected{1, static_cast<uint32_t>(head.size() + at + 1)};
    EXPECT_EQ(r.error().position(), expected) << source;
  }
  // On a later line of a function called afterwards, in a chain of method calls.
  Fixture f;
  ASSERT_TRUE(f.engine->evaluate("function chain(items) {\n  return items.filter(Boolean).sorted().join();\n}", false));
  const zw::Result<EmbedValue, Error> r = f.engine->evaluate("chain([1, 0, 2])", false);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().position(), (zw::LineColumn{2, 32}));
  EXPECT_EQ(r.error().source(), 1u);
}

// Host code throws as a native function does: its error is placed at the call from script
// that led into it (a method's name), through host frames calling each other, by a call through
// a built-in, or by a getter; a script's own throw inside a callback of host code keeps its
// place; an error caught within host code leaves no trace; with no script on the way, no place.
TEST(EmbedEngine, HostCodeErrorsArePlacedAtTheScriptsCall) {
  const std::string host =
      "var dom = { add(n) { return check(n); }, get first() { return check(this.n); }, run(f) { return f(); },"
      " quiet() { try { check(0); } catch (e) { return 'caught'; } } };"
      "function check(n) { if (!n) throw new TypeError('parameter 1 is not of type Node.'); return n; }";
  struct Case {
    std::string script;  // `@` before the expected column
    bool placed;
    std::string error;
  };
  const Case cases[] = {
      {"var a = 1;\nvar b = dom.@add(0);", true, "TypeError: parameter 1 is not of type Node."},
      {"var x = [1].map(function () { return dom.@add(0); });", true, "TypeError: parameter 1 is not of type Node."},
      {"var y = dom.add.@call(dom, 0);", true, "TypeError: parameter 1 is not of type Node."},
      {"var z = dom.@first;", true, "TypeError: parameter 1 is not of type Node."},
      {"dom.run(function () { @throw new RangeError('mine'); });", true, "RangeError: mine"},
      {"if (dom.quiet() === 'caught') dom.@add(null);", true, "TypeError: parameter 1 is not of type Node."},
  };
  for (const auto& c : cases) {
    Fixture f;
    ASSERT_TRUE(f.engine->evaluate_host_code(host));
    const size_t at = c.script.find('@');
    const std::string source = c.script.substr(0, at) + c.script.substr(at + 1);
    const size_t line_start = source.rfind('\n', at == 0 ? 0 : at - 1);
    const uint32_t line = static_cast<uint32_t>(std::count(source.begin(), source.begin() + static_cast<ptrdiff_t>(at), '\n') + 1);
    const uint32_t column = static_cast<uint32_t>(line_start == std::string::npos ? at + 1 : at - line_start);
    const zw::Result<EmbedValue, Error> r = f.engine->evaluate(source, false);
    ASSERT_FALSE(r) << source;
    EXPECT_EQ(r.error().display(), c.error) << source;
    EXPECT_EQ(r.error().position(), (zw::LineColumn{line, column})) << source;
    EXPECT_EQ(r.error().source(), 1u) << source;
  }
  // A compiled copy is host code too; its throw with no script on the way has no place.
  auto compiled = CompiledScript::compile(host + "; function fail() { check(0); }");
  ASSERT_TRUE(compiled);
  Fixture f;
  ASSERT_TRUE(f.engine->evaluate_compiled(**compiled, true));
  const zw::Result<EmbedValue, Error> r = f.engine->evaluate("dom.add(0)", false);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().position(), (zw::LineColumn{1, 5}));
  const zw::Result<EmbedValue, Error> alone = f.engine->call("fail", {});
  ASSERT_FALSE(alone);
  EXPECT_EQ(alone.error().display(), "TypeError: parameter 1 is not of type Node.");
  EXPECT_FALSE(alone.error().position().has_value());
}

// The promises rejected with no handler that gained none by the end of the job drain: oldest
// first, each as its reason's text, placed at the throw that rejected it or at the call that
// did; one that gets a handler later in the same drain is not among them, and past the limit
// they are only counted.
TEST(EmbedEngine, UnhandledRejectionsAreListedWithTheirPlaces) {
  const std::vector<std::string> lines = {
      "Promise.reject(new Error('nobody handles this'));",
      "Promise.resolve().then(() => { throw new Error('in a then'); });",
      "(async () => { await 0; missing.x; })();",
      "var later = Promise.reject(1); Promise.resolve().then(() => later.catch(() => {}));",
      "new Promise((resolve, reject) => reject('plain'));",
  };
  std::string source;
  for (const std::string& l : lines) source += l + "\n";
  struct Expected {
    std::string text;
    uint32_t line;
    std::string at;  // the text its column starts
  };
  const Expected expected[] = {
      {"Error: nobody handles this", 1, "reject("},
      {"plain", 5, "reject('plain')"},
      {"Error: in a then", 2, "throw"},
      {"ReferenceError: missing is not defined", 3, "missing"},
  };
  Fixture f;
  ASSERT_TRUE(f.engine->evaluate(source, false));
  for (int jobs = 0; f.engine->has_pending_job() && jobs < 100; ++jobs) ASSERT_TRUE(f.engine->run_pending_job());
  auto taken = f.engine->take_unhandled_rejections();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->untracked, 0u);
  ASSERT_EQ(taken->errors.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    const Error& got = taken->errors[i];
    EXPECT_EQ(got.kind(), Error::Kind::Exception) << e.text;
    EXPECT_EQ(got.text().substr(0, e.text.size()), e.text) << got.text();
    const uint32_t column = static_cast<uint32_t>(lines[e.line - 1].find(e.at) + 1);
    EXPECT_EQ(got.position(), (zw::LineColumn{e.line, column})) << e.text;
    EXPECT_EQ(got.source(), 1u) << e.text;
  }
  // Taken once: the list is empty now.
  taken = f.engine->take_unhandled_rejections();
  ASSERT_TRUE(taken);
  EXPECT_TRUE(taken->errors.empty());
  // A flood: the first kMaxTrackedRejections are kept, the rest counted.
  ASSERT_TRUE(f.engine->evaluate("for (var i = 0; i < " + std::to_string(kMaxTrackedRejections + 5) + "; i++) Promise.reject(i);", false));
  taken = f.engine->take_unhandled_rejections();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->errors.size(), kMaxTrackedRejections);
  EXPECT_EQ(taken->untracked, 5u);
  EXPECT_EQ(taken->errors.back().text(), std::to_string(kMaxTrackedRejections - 1));
  taken = f.engine->take_unhandled_rejections();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->untracked, 0u);
  EXPECT_EQ(f.eval("'alive'"), "alive");
}

TEST(EmbedEngine, OnlyRejectionsThatKeepNoHandlerAreCountedAsNotReported) {
  const std::string flood = std::to_string(kMaxTrackedRejections + 500);
  const std::string bound = std::to_string(kMaxTrackedRejections);
  const std::string past_half = std::to_string(kMaxTrackedRejections + 250);
  struct Case {
    const char* name;
    std::string source;
    size_t listed;
    uint64_t untracked;
  };
  const Case cases[] = {
      // Every rejection gets its handler in the next job: nothing to report.
      {"all handled", "var ps = []; for (var i = 0; i < " + flood + "; i++) ps.push(Promise.reject(i));"
                      "Promise.resolve().then(() => ps.forEach(p => p.catch(() => {})));", 0, 0},
      // Only those past the bound get one: the first ones are listed, none is counted.
      {"the last handled", "var ps = []; for (var i = 0; i < " + flood + "; i++) ps.push(Promise.reject(i));"
                           "Promise.resolve().then(() => ps.slice(" + bound + ").forEach(p => p.catch(() => {})));",
       kMaxTrackedRejections, 0},
      // Half of those past the bound get one.
      {"half of the last", "var ps = []; for (var i = 0; i < " + flood + "; i++) ps.push(Promise.reject(i));"
                           "Promise.resolve().then(() => ps.slice(" + past_half + ").forEach(p => p.catch(() => {})));",
       kMaxTrackedRejections, 250},
  };
  for (const Case& c : cases) {
    Fixture f;
    ASSERT_TRUE(f.engine->evaluate(c.source, false)) << c.name;
    for (int jobs = 0; f.engine->has_pending_job() && jobs < 100; ++jobs) ASSERT_TRUE(f.engine->run_pending_job());
    auto taken = f.engine->take_unhandled_rejections();
    ASSERT_TRUE(taken) << c.name;
    EXPECT_EQ(taken->errors.size(), c.listed) << c.name;
    EXPECT_EQ(taken->untracked, c.untracked) << c.name;
  }
  // Handlers that come in a later run for promises already listed do not lessen its count.
  Fixture f;
  ASSERT_TRUE(f.engine->evaluate("var old = []; for (var i = 0; i < 10; i++) old.push(Promise.reject(i));", false));
  auto taken = f.engine->take_unhandled_rejections();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->errors.size(), 10u);
  ASSERT_TRUE(f.engine->evaluate("for (var i = 0; i < " + flood + "; i++) Promise.reject(i);"
                                 "old.forEach(p => p.catch(() => {}));", false));
  taken = f.engine->take_unhandled_rejections();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->errors.size(), kMaxTrackedRejections);
  EXPECT_EQ(taken->untracked, 500u);
}

TEST(EmbedEngine, AsyncFunctionsResumeInTheJobDrain) {
  Fixture f;
  EXPECT_EQ(f.eval("var log = []; async function sdk(x) { log.push('call ' + x); var v = await Promise.resolve(x * 2);"
                   "log.push('got ' + v); return v; }"
                   "(async () => { log.push('sum ' + ((await sdk(1)) + (await sdk(2)))); })(); log.join()"),
            "call 1");
  int jobs = 0;
  while (f.engine->has_pending_job() && jobs < 100) {
    EXPECT_TRUE(f.engine->run_pending_job());
    ++jobs;
  }
  EXPECT_FALSE(f.engine->has_pending_job());
  EXPECT_EQ(f.eval("log.join()"), "call 1,got 2,call 2,got 4,sum 6");
  // 10^5 async functions left pending for good: the engine goes on.
  EXPECT_EQ(f.eval("var ps = []; for (var i = 0; i < 100000; i++) ps.push((async () => { await new Promise(() => {}); })());"
                   "ps.length"),
            "number 100000");
  EXPECT_EQ(f.eval("'alive'"), "alive");
  // Under an 8 MiB heap they are counted: the out-of-memory stop long before 3 * 10^5.
  Fixture small(8u << 20);
  ASSERT_TRUE(small.engine->set_out_of_memory_fatal(true));
  EXPECT_EQ(small.eval("var ps = []; for (var i = 0; i < 300000; i++) ps.push((async () => { await new Promise(() => {}); })());"
                       "ps.length"),
            "error OutOfMemory: InternalError: out of memory");
  EXPECT_EQ(small.eval("'alive'"), "alive");
}

TEST(EmbedEngine, InterruptsAndMemory) {
  Fixture f;
  f.host->interrupt = true;
  EXPECT_EQ(f.eval("for (;;) {}"), "error Interrupted: InternalError: interrupted");
  f.host->interrupt = false;
  EXPECT_EQ(f.eval("'again'"), "again");
  Fixture small(8u << 20);
  ASSERT_TRUE(small.engine->set_out_of_memory_fatal(true));
  EXPECT_EQ(small.eval("var s = 'xxxxxxxx'; for (;;) s = s + s;"), "error OutOfMemory: InternalError: out of memory");
  EXPECT_EQ(small.eval("'alive'"), "alive");
  EXPECT_GT(small.engine->memory_used(), 0u);
}

TEST(EmbedEngine, LiveArrayElementsCountAgainstTheMemoryLimit) {
  // Element storage is held outside the records the heap counts by size: kept arrays of every
  // shape (one made at its length, grown by push, small literal copies) must reach the limit.
  const char* const scripts[] = {
      "var keep = []; for (var i = 0; i < 400; i++) keep.push(new Array(60000).fill(1)); keep.length",
      "var keep = []; for (var i = 0; i < 4000; i++) { var a = []; for (var j = 0; j < 5000; j++) a.push(j); keep.push(a); }"
      "keep.length",
      "var keep = []; for (var i = 0; i < 400000; i++) keep.push([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12].slice()); keep.length",
      "var keep = []; for (var i = 0; i < 400000; i++) { var o = {}; for (var j = 0; j < 20; j++) o['p' + j] = j; keep.push(o); }"
      "keep.length",
  };
  for (const char* source : scripts) {
    Fixture small(8u << 20);
    ASSERT_TRUE(small.engine->set_out_of_memory_fatal(true));
    EXPECT_EQ(small.eval(source), "error OutOfMemory: InternalError: out of memory") << source;
  }
  // Garbage arrays are not: 2,000 dropped 50,000-element arrays under the same limit.
  Fixture small(8u << 20);
  ASSERT_TRUE(small.engine->set_out_of_memory_fatal(true));
  EXPECT_EQ(small.eval("var n = 0; for (var i = 0; i < 2000; i++) n += new Array(50000).fill(i).length; String(n)"), "100000000");
}

TEST(EmbedEngine, CompiledCodeCountsAgainstTheMemoryLimit) {
  // try statements nested in finally blocks: the code doubles per level (the normal copy and
  // the exception copy), so 24 levels in 800 bytes of source ask for hundreds of megabytes. The
  // compile takes the engine's out-of-memory path at the widget's limit instead.
  auto nested = [](int depth) {
    std::string s = "var x = 0;";
    for (int i = 0; i < depth; ++i) s += "try { x++; } finally {";
    s += "x++;";
    for (int i = 0; i < depth; ++i) s += "}";
    return s + " x";
  };
  const std::string out_of_memory = "error Fault: engine fault: the engine panicked: out of memory";
  struct Case {
    std::string source;
    std::string answer;
  };
  const Case cases[] = {
      {nested(8), "number 9"},
      {nested(24), out_of_memory},
      // The same when the text comes to eval or the Function constructor at run time.
      {"eval('" + nested(8) + "')", "number 9"},
      {"eval('" + nested(24) + "')", out_of_memory},
      {"Function('" + nested(24) + "')", out_of_memory},
  };
  for (const Case& c : cases) {
    Fixture small(16u << 20);
    EXPECT_EQ(small.eval(c.source), c.answer) << c.source.size();
  }
  // Without a limit the code cap still bounds it; 12 levels are plain code.
  Fixture unlimited;
  EXPECT_EQ(unlimited.eval(nested(12)), "number 13");
}

TEST(EmbedEngine, ModulesRunAloneAndEveryImportIsRefused) {
  Fixture f;
  struct Case {
    const char* module;
    const char* answer;  // the module's evaluation: "ok", or the error's display text
    const char* check;   // a script run afterwards, and what it answers
    const char* seen;
  };
  const Case cases[] = {
      {"export const x = 1; globalThis.ran = 6 * 7;", "ok", "'' + ran", "42"},
      {"import 'dep'; globalThis.imported = true;", "TypeError: modules cannot be imported here",
       "typeof imported", "undefined"},
      {"export * from 'dep';", "TypeError: modules cannot be imported here", "'after'", "after"},
      {"globalThis.p = import('dep').catch(e => globalThis.why = e.message);", "ok", "typeof p.then", "function"},
      {"globalThis.meta = Object.getPrototypeOf(import.meta);", "ok", "String(meta)", "null"},
      {"globalThis.phase = 1; await 0; globalThis.phase = 2;", "ok", "'' + phase", "1"},
      {"throw new RangeError('module threw');", "RangeError: module threw", "'alive'", "alive"},
      {"export let = 1;", "SyntaxError", "'alive'", "alive"},
  };
  for (const Case& c : cases) {
    auto m = f.engine->evaluate(c.module, true);
    const std::string answer = m ? "ok" : m.error().display();
    EXPECT_EQ(answer.substr(0, std::string(c.answer).size()), c.answer) << c.module;
    EXPECT_EQ(f.eval(c.check), c.seen) << c.module;
  }
  // The promise jobs finish the awaiting module and reject the dynamic import.
  for (int i = 0; i < 100; ++i) {
    auto ran = f.engine->run_pending_job();
    ASSERT_TRUE(ran);
    if (!*ran) break;
  }
  EXPECT_EQ(f.eval("phase + ' ' + why"), "2 modules cannot be imported here");
}

TEST(EmbedEngine, CompiledScriptsRunInEveryEngine) {
  auto compiled = CompiledScript::compile("var base = 40; function add(n) { return base + n; } add(2)");
  ASSERT_TRUE(compiled) << compiled.error().display();
  EXPECT_GT((*compiled)->byte_size(), 0u);
  for (int i = 0; i < 2; ++i) {
    Fixture f;
    auto r = f.engine->evaluate_compiled(**compiled);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->number, 42);
    EXPECT_EQ(f.eval("add(1)"), "number 41");
  }
  auto bad = CompiledScript::compile("var = ;");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind(), Error::Kind::Exception);
  EXPECT_EQ(bad.error().display().substr(0, 12), "SyntaxError:");
}

TEST(EmbedHostFunctions, ArgumentsRepliesAndSlots) {
  Fixture f;
  ASSERT_TRUE(f.engine->register_function("host", 7, 2, false));
  f.host->reply = HostValue::text("ok");
  EXPECT_EQ(f.eval("host('a', 2.5, true, undefined, {}, 'f', 'g', 'h', 'i', 'j')"), "ok");
  ASSERT_EQ(f.host->calls.size(), 1u);
  const auto& call = f.host->calls[0];
  EXPECT_EQ(call.index, 7u);
  ASSERT_EQ(call.arguments.size(), 8u);
  EXPECT_EQ(call.arguments[0].kind, HostArg::Kind::Text);
  EXPECT_EQ(call.arguments[0].bytes, "a");
  EXPECT_EQ(call.arguments[1].kind, HostArg::Kind::Number);
  EXPECT_EQ(call.arguments[1].number, 2.5);
  EXPECT_EQ(call.arguments[2].kind, HostArg::Kind::Undefined);
  EXPECT_EQ(call.arguments[4].kind, HostArg::Kind::Undefined);
  EXPECT_EQ(call.arguments[7].bytes, "h");
  // The function's own properties and its global's attributes.
  EXPECT_EQ(f.eval("var e = ''; for (var k in globalThis) if (k === 'host') e = 'enumerable'; host.name + host.length + e"),
            "host2enumerable");

  struct Reply {
    HostValue value;
    std::string expected;
  };
  const Reply replies[] = {
      {HostValue::null(), "null"},
      {HostValue::undefined(), "undefined"},
      {HostValue::of_number(-3.25), "-3.25"},
      {HostValue::raw_text(std::string("A\xED\xA0\xBD\xED\xB8\x80", 7)), "A\xF0\x9F\x98\x80"},
      {HostValue::throw_range_error("bad"), "RangeError:bad"},
  };
  for (const auto& r : replies) {
    f.host->reply = r.value;
    EXPECT_EQ(f.eval("try { '' + host() } catch (e) { (e instanceof RangeError ? 'RangeError:' : '') + e.message }"),
              r.expected);
  }
  // Bytes arrive as a new fixed-length ArrayBuffer holding exactly them.
  f.host->reply = HostValue::of_bytes(std::string("\x01\xFF\x00\x7F", 4));
  EXPECT_EQ(f.eval("var b = host(); var v = new DataView(b); [b instanceof ArrayBuffer, b.byteLength, b.resizable,"
                   " v.getUint8(0), v.getUint8(1), v.getUint8(2), v.getUint8(3)].join()"),
            "true,4,false,1,255,0,127");
  // Typed arrays view the host's bytes in place.
  f.host->reply = HostValue::of_bytes(std::string("\x01\xFF\x00\x7F", 4));
  EXPECT_EQ(f.eval("var u = new Uint8Array(host()); [u.length, u[1], new Int8Array(u.buffer)[1],"
                   " new Uint16Array(u.buffer)[0], Array.from(u).join(' ')].join()"),
            "4,255,-1,65281,1 255 0 127");
  f.host->reply = HostValue::of_bytes("");
  EXPECT_EQ(f.eval("'' + host().byteLength"), "0");
  // A 33rd function is refused and defines nothing.
  for (uint32_t i = 1; i < kMaxHostSlots; ++i) ASSERT_TRUE(f.engine->register_function("h" + std::to_string(i), i, 0, false));
  auto refused = f.engine->register_function("h32", 32, 0, false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().display(), "more than 32 host functions");
  EXPECT_EQ(f.eval("typeof h32 + typeof h31"), "undefinedfunction");
}

TEST(EmbedHostFunctions, RegistrationRefusals) {
  struct Case {
    std::string setup;  // evaluated before the registration
    std::string name;
    std::string refusal;
  };
  const Case cases[] = {
      {"", "", "a host function name must be 1 to 64 bytes"},
      {"", std::string(65, 'n'), "a host function name must be 1 to 64 bytes"},
      {"Object.defineProperty(globalThis, 'fixed', {value: 1, writable: false, configurable: false})", "fixed",
       "the global fixed cannot be defined"},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.eval(c.setup);
    auto refused = f.engine->register_function(c.name, 0, 0, false);
    ASSERT_FALSE(refused) << c.name;
    EXPECT_EQ(refused.error().kind(), Error::Kind::Refused);
    EXPECT_EQ(refused.error().display(), c.refusal);
    // No slot was used: the next registration takes slot 0 and is called through it.
    ASSERT_TRUE(f.engine->register_function("next", 5, 0, false));
    f.eval("next()");
    ASSERT_EQ(f.host->calls.size(), 1u) << c.name;
    EXPECT_EQ(f.host->calls[0].index, 5u);
  }
  // A 64-byte name is taken, and its length is capped at 255.
  Fixture f;
  ASSERT_TRUE(f.engine->register_function(std::string(64, 'n'), 0, 1000, false));
  EXPECT_EQ(f.eval(std::string(64, 'n') + ".length"), "number 255");
}

TEST(EmbedEngine, LimitsOfZeroAreDefaults) {
  // No heap limit: a text far over a small limit is made; a 0 stack budget keeps the 1 MiB default,
  // which deep recursion meets as a RangeError, not a crash.
  Fixture f(0);
  EXPECT_EQ(f.eval("var s = 'x'; for (var i = 0; i < 24; i++) s = s + s; s.length"), "number 1.67772e+07");
  EXPECT_EQ(f.eval("function r() { return r() + 1; } try { r() } catch (e) { e.name }"), "RangeError");
  EXPECT_EQ(f.eval("'alive'"), "alive");
}

TEST(EmbedHostFunctions, HostBytesBecomeStrings) {
  struct Case {
    std::string bytes;
    std::string wtf8;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {std::string("A\xED\xA0\xBD\xED\xB8\x80", 7), "A\xF0\x9F\x98\x80"},  // a pair joins
      {std::string("\xED\xA0\x80", 3), std::string("\xED\xA0\x80", 3)},    // a lone lead stays
      {std::string("\xFF", 1), "\xEF\xBF\xBD"},
      {std::string("a\xE2\x82", 3), "a\xEF\xBF\xBD"},                       // incomplete at the end
      {std::string("\xC0\x80z", 3), "\xEF\xBF\xBD\xEF\xBF\xBDz"},
  };
  for (const auto& c : cases) EXPECT_EQ(wtf8_from_host_bytes(c.bytes), c.wtf8);
}

TEST(Base64Globals, EdgeCases) {
  struct Case {
    std::string source;
    std::string expected;
  };
  const std::string kDecodeError = "InvalidCharacterError|5|The string to be decoded is not correctly encoded";
  const std::string kEncodeError = "InvalidCharacterError|5|String contains an invalid character";
  const Case cases[] = {
      {"atob('QQ==')", "A"},
      {"atob('QQ')", "A"},
      {"atob(' Q\\nQ\\t=\\r= ')", "A"},
      {"atob('QR==')", "A"},
      {"atob('QQ=')", kDecodeError},
      {"atob('Q')", kDecodeError},
      {"atob()", kDecodeError},
      {"atob('QQ\\v==')", kDecodeError},
      {"atob('/w==') === '\\u00ff' ? 'ff' : 'no'", "ff"},
      {"btoa('\\u00ff')", "/w=="},
      {"btoa('')", ""},
      {"btoa('\\u0100')", kEncodeError},
      {"btoa('\\ud800')", kEncodeError},
      {"btoa('Man')", "TWFu"},
      {"atob.length + atob.name + btoa.name", "1atobbtoa"},
      {"(function () { for (var k in globalThis) if (k === 'atob' || k === 'btoa') return k; return 'hidden'; })()", "hidden"},
  };
  Fixture f;
  for (const auto& c : cases) {
    const std::string wrapped = "try { '' + (" + c.source + ") } catch (e) { e.name + '|' + e.code + '|' + e.message }";
    EXPECT_EQ(f.eval(wrapped), c.expected) << c.source;
  }
  EXPECT_EQ(work_units(0), 1u);
  EXPECT_EQ(work_units(4096), 4u);
  EXPECT_EQ(work_units(uint64_t{1} << 50), UINT32_MAX);
}

}  // namespace
}  // namespace vemla_embed
