// Compiled scripts: export refusals, the snapshot's tables, instantiation into other agents (on
// other threads too), and the self-differential: corpus sources give the same answers through
// export and instantiation as through parsing.

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "base/stack_thread.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/error/error.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/shape/shape.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/regexp/regexp.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/compiled_script.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script_records.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value_ops.h"

namespace vemla {
namespace {

using scripts::CompiledKeyForm;
using scripts::CompiledObjectKind;
using scripts::CompiledScript;
using scripts::CompiledScriptError;
using scripts::CompiledScriptRefusal;

// One agent with a default realm entered. run() and evaluate() answer the completion's ToString,
// or "<Kind>: <message>" for a thrown error.
class Engine {
 public:
  // Members are initialized in declaration order, so hooks_ must stay declared before gc_agent_,
  // which is built with it, and gc_agent_ before the reference agent_ taken from it.
  Engine() : gc_agent_(AgentOptions{}, hooks_), agent_(gc_agent_.agent()) {
    root_ = realm::create_default_realm(gc_agent_);
    // The stack budget is measured where the constructor runs, so an Engine is built inside the
    // on_widget_stack body that uses it, not outside and passed in.
    agent_.enter_from_host(zw::StackBudget::current());
    agent_.push_execution_context(ExecutionContext::realm_only(realm()));
  }
  // Takes off the realm-only context that the constructor pushed. Pushes and pops in between must
  // balance, or this would remove another context.
  ~Engine() { agent_.pop_execution_context(); }

  Realm realm() { return gc_agent_.get_realm_by_root(root_); }
  Agent& agent() { return agent_; }
  Heap& heap() { return agent_.heap(); }
  scripts::ScriptRecords& records() { return scripts::script_records(agent_); }

  // A syntax error is recorded as a test failure and answered with an empty Script. Sources that
  // are expected to fail must therefore call script::parse_script directly, as differential()
  // does.
  Script parse(std::string_view source) {
    auto s = script::parse_script(agent_, String::from_str(heap(), source), realm());
    if (!s) {
      ADD_FAILURE() << "parse failed: " << (s.error().empty() ? "" : s.error()[0].message());
      return {};
    }
    return *s;
  }
  // The limit caps the snapshot's tables. Passing 1 lets a two-entry source reach a "too many"
  // refusal without a huge script.
  zw::Result<CompiledScript, CompiledScriptError> export_text(std::string_view source, uint64_t limit = scripts::kMaxTableEntries) {
    return CompiledScript::export_script(agent_, parse(source), limit);
  }
  // The script gives up its body here, so a second evaluation needs a newly parsed or instantiated
  // one. Termination is reset first so that a state left by an earlier run on the same agent does
  // not carry over.
  std::string evaluate(Script s) {
    agent_.termination = TerminationReason::None;
    GcScope gc = heap().gc_scope();
    return describe(script::script_evaluation(agent_, gc, s), gc);
  }
  std::string run(std::string_view source) {
    agent_.termination = TerminationReason::None;
    GcScope gc = heap().gc_scope();
    return describe(script::run_script(agent_, gc, source), gc);
  }
  // Each call instantiates a new script from the snapshot, so one snapshot can be run repeatedly,
  // although each script is evaluated once.
  std::string run_compiled(const CompiledScript& c) { return evaluate(c.instantiate(agent_, realm())); }

 private:
  // A failure comes in three forms: an engine error whose message the agent supplies, an Error
  // object whose kind and message are read from the heap, and any other thrown value, so that
  // throw 5 reads "thrown 5". The first two share one format, so answers compare equal whichever
  // way the error was raised.
  std::string describe(const JsResult<Value>& r, GcScope& gc) {
    if (r) return text(*r, gc);
    const JsError& e = r.error();
    if (e.is_engine_error()) return std::string(error_kind_name(e.kind)) + ": " + agent_.error_message(e);
    if (e.value.tag() == ValueTag::Error) {
      const Error err = Error::from_id(e.value.heap_id());
      std::optional<Value> m = error::message(heap(), err);
      return std::string(error_kind_name(error::kind(heap(), err))) + ": " +
             (m && m->is_string() ? String::try_from(*m)->to_string_lossy(heap()) : std::string());
    }
    return "thrown " + text(e.value, gc);
  }
  std::string text(Value v, GcScope& gc) {
    // ToString turns negative zero into "0", which would hide a sign difference between two runs,
    // so it is told apart first.
    if (v.is_number() && numeric::is_neg_zero(heap(), v)) return "-0";
    // ToString can itself throw, for instance for a symbol. The answer is then a fixed text, and
    // the new error is not reported.
    JsResult<String> s = type_conversion::to_string(agent_, v, gc);
    return s ? s->to_string_lossy(heap()) : "<no text>";
  }
  HostHooks hooks_;
  GcAgent gc_agent_;
  Agent& agent_;
  RealmRoot root_ = 0;
};

// Gives the body a stack of 8u << 20 bytes, which is 8 MiB. A fatal assertion inside the body
// returns only from that lambda, so a test that continues after this call must check its results
// again.
void on_widget_stack(const std::function<void()>& body) { ASSERT_TRUE(zw::run_on_stack(8u << 20, body)); }

// A file that cannot be opened gives an empty string and no error, which is why the caller asserts
// a minimum size.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A snapshot made in a scratch agent that is gone when it is used.
CompiledScript compile(std::string_view source) {
  Engine scratch;
  auto c = scratch.export_text(source);
  if (!c) {
    ADD_FAILURE() << c.error().display();
    // The refusal is already recorded as a failure. The snapshot of a trivial source lets the
    // caller run on to its own checks without an empty result.
    return *Engine().export_text("0");
  }
  return std::move(*c);
}

TEST(CompiledScriptError, DisplaysTheReasonAfterThePrefix) {
  // A default-constructed error means an evaluated script, and its text is the one without the
  // "the compiled script holds" prefix. RefusesWhatASnapshotCannotHold makes the same exception
  // when it builds the expected text.
  EXPECT_EQ(CompiledScriptError{}.display(), "the script was already evaluated");
  EXPECT_EQ(scripts::refusal(CompiledScriptRefusal::TooManyStrings).display(), "the compiled script holds too many strings");
  EXPECT_EQ(scripts::refusal(CompiledScriptRefusal::UsedRegExpLiteral).display(),
            "the compiled script holds a RegExp literal that was used");
}

// Every refusal, reached through a script whose records were bent where no source reaches.
TEST(CompiledScript, RefusesWhatASnapshotCannotHold) {
  on_widget_stack([] {
    struct Case {
      const char* source;
      std::function<void(Engine&, Script)> bend;  // none: the source alone
      uint64_t limit;
      // Empty when the export must succeed, otherwise the refusal's text without the common
      // prefix.
      std::string error;
    };
    auto body = [](Engine& e, Script s) -> bytecode::ExecutableHeapData& {
      // The reference points into the executable store, and the bends look it up again on each
      // use.
      return e.records().store().get_mut(e.records().script(s).executable);
    };
    // Replaces constant 0, so a source used with it must compile to at least one constant. The
    // string literal in those cases provides it.
    auto first_constant = [body](Engine& e, Script s, Value v) { body(e, s).code->constants_for_update()[0] = v; };
    const uint64_t all = scripts::kMaxTableEntries;
    const Case cases[] = {
        {"var x = 1; x", [](Engine& e, Script s) { (void)e.evaluate(s); }, all, "the script was already evaluated"},
        {"function f() {} f()",
         [](Engine& e, Script s) {
           // The function's field initializer is made to point back at the script's own
           // executable. The tables list children before what refers to them, and a cycle has no
           // such order.
           auto& r = e.records().script(s);
           e.records().store().get_mut(r.function_declarations[0].summary.executable).field_initializer = r.executable;
         },
         all, "a script executable referred to from its own functions"},
        {"(function f() {})",
         [body](Engine& e, Script s) {
           // The shortest cycle: the body's first function names its own executable as its field
           // initializer.
           auto& f = e.records().store().get_mut(body(e, s).functions[0].summary.executable);
           f.field_initializer = body(e, s).functions[0].summary.executable;
         },
         all, "an executable that refers to itself"},
        {"(function f() {})", nullptr, 1, "too many executables"},
        {"var o = {}; o.someLongName", [](Engine&, Script) {}, all, ""},
        {"var o = {}; o.someLongName",
         [body](Engine& e, Script s) { body(e, s).code->caches_for_update()[0] = 0x7FFFFFF0; }, all,
         "a property lookup cache without a key"},
        {"var o = {}; o.ab + o.cd", nullptr, 1, "too many property lookup caches"},
        {"var o = {}; o.someLongName",
         [body](Engine& e, Script s) {
           // Property names in source text give string keys, so a cache keyed by a symbol has to
           // be put in by hand.
           const Symbol sym = e.heap().create_symbol(SymbolHeapData{Value::undefined()});
           body(e, s).code->caches_for_update()[0] =
               PropertyLookupCache::get_or_create(e.heap(), PropertyKey::from(sym)).id();
         },
         all, "a symbol or private name property key"},
        {"({a: 1, b: 2})",
         [body](Engine& e, Script s) {
           // An object literal's shape normally has %Object.prototype%. The empty shape of the
           // array prototype replaces it here, and the refusal is about that prototype, not the
           // missing keys.
           const Value proto = realm_intrinsics(e.heap(), e.realm()).get_intrinsic_default_proto(ProtoIntrinsics::Array);
           body(e, s).shapes[0] = shape::get_shape_for_prototype(e.heap(), proto.raw())->id();
         },
         all, "an object literal shape with another prototype"},
        {"({a: 1}); ({b: 2})", nullptr, 1, "too many object shapes"},
        {"'a longer string'",
         [first_constant](Engine& e, Script s) {
           // The array prototype is itself an array, so it serves as an array constant that no
           // tagged template made.
           first_constant(e, s, Value::heap(ValueTag::Array, realm_intrinsics(e.heap(), e.realm()).array_prototype().id()));
         },
         all, "an array constant that is not a template object"},
        {"'a longer string'",
         [first_constant](Engine& e, Script s) {
           first_constant(e, s, Value::heap(ValueTag::Symbol, e.heap().create_symbol(SymbolHeapData{Value::undefined()}).id()));
         },
         all, "an object constant that is not a RegExp or template literal's"},
        {"/a/.source + /b/.source", nullptr, 1, "too many object constants"},
        {"/abc/g",
         [body](Engine& e, Script s) {
           // Heap ids start at 1, while the table of RegExp records is indexed from 0, hence the
           // subtraction below.
           const Value r = body(e, s).code->constants()[0];
           e.heap().kinds().reg_exps[r.heap_id() - 1].last_index = 3;
         },
         all, "a RegExp literal that was used"},
        {"'a longer string'",
         [first_constant](Engine& e, Script s) {
           // Allocating the record directly gives "abc" a heap string, although a text of this
           // length fits in a small string value.
           first_constant(e, s, Value::heap(ValueTag::String, e.heap().alloc_string_record("abc").id()));
         },
         all, "a heap string short enough to be a small string"},
        {"'a longer string' + 'another long one'", nullptr, 1, "too many strings"},
    };
    for (const Case& c : cases) {
      // Each case gets its own engine because the bends leave the agent's records inconsistent.
      Engine e;
      const Script s = e.parse(c.source);
      // Cases without a bend hold an empty std::function, and calling one would throw.
      if (c.bend) c.bend(e, s);
      auto r = CompiledScript::export_script(e.agent(), s, c.limit);
      if (c.error.empty()) {
        EXPECT_TRUE(r) << c.source << ": " << r.error().display();
      } else {
        // The assertion leaves the whole lambda, so the first case that exports wrongly also ends
        // the cases after it.
        ASSERT_FALSE(r) << c.source << " exported, expected " << c.error;
        EXPECT_EQ(r.error().display(), c.error == "the script was already evaluated" ? c.error : "the compiled script holds " + c.error);
      }
    }
  });
}

TEST(CompiledScript, TablesHoldEachThingOnceChildrenFirst) {
  on_widget_stack([] {
    const CompiledScript c = compile(
        "var re = /ab+c/gi;\n"
        "function tag(s) { return s; }\n"
        "var t = tag`x${1}\\unicode-bad${2}y`;\n"
        "var o = {alpha: 1, beta: 2}; var p = {alpha: 3, beta: 4};\n"
        "function outer() { return function inner() { return () => 1; }; }\n"
        "var big = 123456789012345678901234567890n, f = 1.25e300;");
    // The RegExp literal: kind 0 with its pattern and flags.
    size_t regexps = 0, templates = 0;
    for (const scripts::CompiledObject& o : c.objects()) {
      if (o.kind == CompiledObjectKind::RegExpLiteral) {
        ++regexps;
        EXPECT_EQ(o.pattern.form, CompiledKeyForm::Inline);
      }
      if (o.kind == CompiledObjectKind::TemplateObject) {
        ++templates;
        // The two substitutions split the template into three strings: x, the invalid escape and
        // y. Cooked and raw must have equal lengths even though the middle cooked entry is
        // undefined.
        ASSERT_EQ(o.cooked.size(), 3u);
        EXPECT_EQ(o.raw.size(), 3u);
        // The invalid escape has no cooked text: undefined stays undefined.
        EXPECT_EQ(o.cooked[1].bits, Value::undefined().raw());
        EXPECT_EQ(o.cooked[1].form, scripts::CompiledConstantForm::Inline);
      }
    }
    EXPECT_EQ(regexps, 1u);
    EXPECT_EQ(templates, 1u);
    // Two literals with keys alpha then beta share one shape of %Object.prototype%.
    ASSERT_EQ(c.shapes().size(), 1u);
    EXPECT_FALSE(c.shapes()[0].null_prototype);
    ASSERT_EQ(c.shapes()[0].keys.size(), 2u);
    // Both keys are short enough for small strings, so their words hold the text itself and can be
    // compared although the exporting agent is gone.
    EXPECT_EQ(c.shapes()[0].keys[0].word, Value::try_from_str("alpha")->raw());
    EXPECT_EQ(c.shapes()[0].keys[1].word, Value::try_from_str("beta")->raw());
    EXPECT_EQ(c.bigints().size(), 1u);
    // The body is last; every executable index is below the index of what refers to it.
    const auto& exes = c.executables();
    ASSERT_GE(exes.size(), 5u);  // body, tag, outer, inner, the arrow
    for (size_t i = 0; i < exes.size(); ++i) {
      // An index equal to i would be a self-reference and also fails. The no-executable marker is
      // let through because it refers to nothing.
      auto below = [&](uint32_t j) { EXPECT_TRUE(j == scripts::kNoExecutable || j < i) << j << " in " << i; };
      below(exes[i].field_initializer);
      for (const auto& f : exes[i].functions) below(f.summary.body);
      for (const auto& a : exes[i].arrows) below(a.summary.body);
      for (const auto& k : exes[i].classes) below(k.field_initializer);
    }
    // The added one keeps a declaration from naming the last entry, the script body. With five
    // executables the body is 4, so a function may have index 3 at most.
    for (const auto& d : c.function_declarations()) EXPECT_LT(d.summary.body + 1, exes.size());
  });
}

TEST(CompiledScript, ASiteWhoseNameIsNoConstantKeepsNoName) {
  on_widget_stack([] {
    Engine scratch;
    const Script s = scratch.parse("typeof someGlobalName");
    auto& body = scratch.records().store().get_mut(scratch.records().script(s).executable);
    ASSERT_FALSE(body.code->sites().empty());
    // The index is copied out before the temporary snapshot is destroyed. Exporting does not use
    // up the script, so the same one is exported again below.
    const uint16_t named = *CompiledScript::export_script(scratch.agent(), s)->executables().back().site_names.data();
    EXPECT_NE(named, UINT16_MAX);
    // A name that no constant holds (as past the first 65535 constants) is not kept.
    body.code->sites_for_update()[0].name = Value::try_from_str("other")->raw();
    // The site now names a text missing from the constants. The export must still succeed,
    // dropping the name and not refusing the script.
    auto c = CompiledScript::export_script(scratch.agent(), s);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->executables().back().site_names[0], UINT16_MAX);
  });
}

TEST(CompiledScript, InstantiatesIntoTheTargetAgentAndRealm) {
  on_widget_stack([] {
    const CompiledScript c = compile(
        "var shared = 'a string the agent already holds';\n"
        "class Point { constructor(x) { this.x = x; } get twice() { return this.x * 2; } }\n"
        "var proto = Object.getPrototypeOf(Point.prototype) === Object.prototype;\n"
        "var fproto = Object.getPrototypeOf(Point) === Function.prototype;\n"
        "[new Point(21).twice, proto, fproto, ({k: 1}).k, 2n ** 70n, 1.25e300, `t${1}`].join()");
    Engine e;
    // A string the target agent holds already becomes that same string.
    e.run("var mine = 'a string the agent already holds'");
    // The id is noted before instantiation. An unchanged id afterwards shows that the lookup still
    // finds the string that was there first.
    const Value held = Value::heap(ValueTag::String, e.heap().find_equal_string("a string the agent already holds").string.id());
    const Script s = c.instantiate(e.agent(), e.realm());
    EXPECT_EQ(e.heap().find_equal_string("a string the agent already holds").string.id(), held.heap_id());
    // The values cover a getter (21 * 2), both prototype links, an object literal, a BigInt power,
    // a heap number and a template, so a constant or shape bound to the wrong realm would show up
    // here.
    EXPECT_EQ(e.evaluate(s), "42,true,true,1,1180591620717411303424,1.25e+300,t1");
    // The instantiated script is an ordinary script: evaluated, it gives up its body.
    EXPECT_EQ(CompiledScript::export_script(e.agent(), s).error().display(), "the script was already evaluated");
  });
}

TEST(CompiledScript, AShortSourceInstantiates) {
  on_widget_stack([] {
    const CompiledScript c = compile("6*7");
    EXPECT_EQ(c.source_text(), "6*7");
    Engine e;
    // Run twice on one agent to show that instantiation leaves the snapshot unchanged.
    EXPECT_EQ(e.run_compiled(c), "42");
    EXPECT_EQ(e.run_compiled(c), "42");
  });
}

// The fixture run in two agents: each has its own RegExp objects and globals.
constexpr std::string_view kIndependence =
    "var re = typeof re === 'undefined' ? /o/g : re;\n"
    "re.lastIndex = (re.lastIndex | 0) + 2;\n"
    "var counter = (typeof counter === 'undefined' ? 0 : counter) + 1;\n"
    "function fresh() { var r = /o/g; r.lastIndex = (r.lastIndex | 0) + 1; return r.lastIndex; }\n"
    "[re.lastIndex, counter, fresh(), typeof onlyInFirst].join()";

TEST(CompiledScript, TwoAgentsRunIndependently) {
  on_widget_stack([] {
    const CompiledScript c = compile(kIndependence);
    Engine first, second;
    // On the first run re is undefined, so a new RegExp gets lastIndex 0 + 2, counter becomes 0 +
    // 1, and fresh() returns 0 + 1.
    EXPECT_EQ(first.run_compiled(c), "2,1,1,undefined");
    first.run("var onlyInFirst = 1");
    // The globals persist, so lastIndex goes from 2 to 4 and counter from 1 to 2. fresh() still
    // returns 1, because its literal makes a new RegExp on each call.
    EXPECT_EQ(first.run_compiled(c), "4,2,1,number");
    // The second agent starts from the beginning even though the first has already run the same
    // snapshot twice.
    EXPECT_EQ(second.run_compiled(c), "2,1,1,undefined");
  });
}

// The committed bundles, exported once and instantiated on two threads at the same time.
TEST(CompiledScript, BundlesInstantiateOnTwoThreads) {
  const std::string lodash = read_file(ZW_SOURCE_DIR "/testdata/jyr/lodash-4.17.21.js");
  const std::string jquery = read_file(ZW_SOURCE_DIR "/testdata/jyr/jquery-3.7.1.js");
  // Catches a missing or cut-off bundle, which would otherwise give equal but meaningless answers
  // on both sides.
  ASSERT_GT(lodash.size(), 100000u);
  ASSERT_GT(jquery.size(), 100000u);
  std::optional<CompiledScript> lodash_c, jquery_c;
  on_widget_stack([&] {
    Engine scratch;
    auto l = scratch.export_text(lodash);
    ASSERT_TRUE(l) << l.error().display();
    lodash_c = std::move(*l);
    auto j = scratch.export_text(jquery);
    ASSERT_TRUE(j) << j.error().display();
    jquery_c = std::move(*j);
  });
  // Assertions in the lambda above leave only the lambda, so the test itself has to stop here
  // before the threads dereference empty optionals.
  ASSERT_TRUE(lodash_c && jquery_c);
  // What the bundles do when parsed, as far as this engine's built-ins take them.
  const std::string probe = "typeof _ + ',' + (typeof _ === 'function' && _.chunk([1, 2, 3, 4, 5], 2).length)";
  std::string want;
  on_widget_stack([&] {
    Engine e;
    // The order matters because the globals stay in the agent. The probe reads "function,3" when
    // lodash loaded, as five elements in chunks of two make three, and "undefined,false" when it
    // did not define its global.
    want = e.run(lodash) + "|" + e.run(probe) + "|" + e.run(jquery) + "|" + e.run(kIndependence);
  });
  std::string answers[2];
  auto work = [&](int k) {
    // Each thread has its own large stack and its own Engine. The two bundle snapshots are shared
    // and only read.
    ASSERT_TRUE(zw::run_on_stack(8u << 20, [&] {
      Engine e;
      // Each thread writes only its own element of answers, so no lock is needed.
      answers[k] = e.run_compiled(*lodash_c) + "|" + e.run(probe) + "|" + e.run_compiled(*jquery_c) + "|" +
                   e.run_compiled(compile(kIndependence));
    }));
  };
  std::thread a(work, 0), b(work, 1);
  // Both threads must end before their answers are read and before the snapshots they use are
  // destroyed.
  a.join();
  b.join();
  EXPECT_EQ(answers[0], want);
  EXPECT_EQ(answers[1], want);
  // Equal answers could also be equal errors, so the fixture's known result must appear in the
  // parsed answer.
  EXPECT_NE(want.find("|2,1,1,undefined"), std::string::npos) << want;
}

// --- Self-differential ---------------------------------------------------------------------------

std::vector<std::string> corpus_sources(const char* path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.rfind('\t');
    if (tab != std::string::npos) out.push_back(line.substr(0, tab));
  }
  return out;
}

// Every corpus source in two agents, one parsing it and one instantiating its snapshot, in the
// same order (globals persist in each): the answers must be equal.
void differential(const char* path, size_t at_least) {
  const std::vector<std::string> sources = corpus_sources(path);
  // An unreadable file gives an empty list, which would pass the loop without testing anything.
  ASSERT_GE(sources.size(), at_least) << path << " is missing or short";
  on_widget_stack([&] {
    // The scratch agent only parses and exports, so no source's globals reach the snapshots
    // through it.
    Engine parsed, instantiated, scratch;
    size_t differ = 0, refused = 0;
    for (const std::string& s : sources) {
      const std::string want = parsed.run(s);
      auto script = script::parse_script(scratch.agent(), String::from_str(scratch.heap(), s), scratch.realm());
      std::string got;
      if (!script) {
        got = instantiated.run(s);  // the same SyntaxError through the parse
      } else if (auto c = CompiledScript::export_script(scratch.agent(), *script)) {
        got = instantiated.run_compiled(*c);
      } else {
        ++refused;
        ADD_FAILURE() << s << "\n  refused: " << c.error().display();
        // The refused source has already run in the parsed agent but not in the instantiated one,
        // so later sources that use its globals may differ as well.
        continue;
      }
      // Every difference is counted, but only the first 20 are printed: the increment comes before
      // the comparison, so the 21st is silent.
      if (got != want && ++differ <= 20) ADD_FAILURE() << s << "\n  parsed: " << want << "\n  compiled: " << got;
    }
    EXPECT_EQ(differ, 0u) << "of " << sources.size();
    EXPECT_EQ(refused, 0u);
  });
}

TEST(CompiledScriptDifferential, InterpreterCorpus) {
  differential(ZW_SOURCE_DIR "/testdata/vemla/interp/interp_cases.txt", 3000);
}
TEST(CompiledScriptDifferential, Es2015Corpus) {
  differential(ZW_SOURCE_DIR "/testdata/vemla/interp/es2015_cases.txt", 300);
}

}  // namespace
}  // namespace vemla
