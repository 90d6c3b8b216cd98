// The source pipeline, ParseScript, ScriptEvaluation with its global declarations, eval and
// EvalDeclarationInstantiation, run end to end through run_script in a default realm.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/stack_thread.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/error/error.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script_records.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/source_code.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/source_nesting.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value_ops.h"

namespace vemla {
namespace {

using source_nesting::estimate_nesting;
using source_nesting::kMaxNesting;

std::string repeat(std::string_view s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// One agent with a default realm entered; run() answers the completion's ToString, or
// "<Kind>: <message>" for a thrown error.
class Engine {
 public:
  Engine() : gc_agent_(AgentOptions{}, hooks_), agent_(gc_agent_.agent()) {
    root_ = realm::create_default_realm(gc_agent_);
    agent_.enter_from_host(zw::StackBudget::current());
    agent_.push_execution_context(ExecutionContext::realm_only(gc_agent_.get_realm_by_root(root_)));
  }
  ~Engine() { agent_.pop_execution_context(); }

  std::string run(std::string_view source) {
    agent_.termination = TerminationReason::None;
    GcScope gc = agent_.heap().gc_scope();
    JsResult<Value> r = script::run_script(agent_, gc, source);
    if (r) return text(*r, gc);
    const JsError& e = r.error();
    Heap& heap = agent_.heap();
    if (e.is_engine_error()) return std::string(error_kind_name(e.kind)) + ": " + agent_.error_message(e);
    if (e.value.tag() == ValueTag::Error) {
      const Error err = Error::from_id(e.value.heap_id());
      std::optional<Value> m = error::message(heap, err);
      return std::string(error_kind_name(error::kind(heap, err))) + ": " +
             (m && m->is_string() ? String::try_from(*m)->to_string_lossy(heap) : std::string());
    }
    return "thrown " + text(e.value, gc);
  }
  Agent& agent() { return agent_; }
  scripts::ScriptRecords& records() { return scripts::script_records(agent_); }
  void collect() { gc_agent_.gc(); }

 private:
  std::string text(Value v, GcScope& gc) {
    if (v.is_number() && numeric::is_neg_zero(agent_.heap(), v)) return "-0";
    JsResult<String> s = type_conversion::to_string(agent_, v, gc);
    return s ? s->to_string_lossy(agent_.heap()) : "<no text>";
  }
  HostHooks hooks_;
  GcAgent gc_agent_;
  Agent& agent_;
  RealmRoot root_ = 0;
};

// Runs `body` on a thread with the widget contexts' stack: 8 MiB, a 4,718,592-byte budget.
void on_widget_stack(const std::function<void()>& body) {
  ASSERT_TRUE(zw::run_on_stack(8u << 20, body));
}

TEST(SourceNesting, EstimatesTheDepthOfTheText) {
  struct Case {
    std::string text;
    bool refused;
    const char* what;
  };
  const Case cases[] = {
      {repeat("(", 2999), false, "2999 parentheses: depth 3000 counting the outermost level"},
      {repeat("(", 3000), true, "3000 parentheses"},
      {"x = 1" + repeat("+1", 3000), true, "one statement adding 3001 operands"},
      {repeat(repeat("+1", 300) + ";", 20), false, "the same operands split into statements"},
      {"'" + repeat("(", 5000) + "'", false, "brackets inside a string"},
      {"/*" + repeat("(", 5000) + "*/", false, "brackets inside a block comment"},
      {"//" + repeat("[", 5000), false, "brackets inside a line comment"},
      {"`" + repeat("{", 5000) + "`", false, "brackets inside template characters"},
      {"`${" + repeat("(", 3000) + "}`", true, "brackets inside a template substitution"},
      {"x = /" + repeat("(", 5000) + "/", false, "brackets inside a regular expression after ="},
      {"x = a /" + repeat("(", 3000), true, "a slash after an identifier is division"},
      {repeat(")", 5000) + "1", false, "unbalanced closing parentheses"},
      {repeat("if (a) {} else ", 1600) + ";", true, "else nestings are not reset by statements"},
      {repeat("if (a) {} elsewhere; ", 1600), false, "a word that only begins with else resets"},
      {repeat("[", 2999), false, "2999 brackets"},
      {repeat("a(", 1500), true, "calls count the bracket and the call"},
  };
  for (const Case& c : cases) EXPECT_EQ(estimate_nesting(c.text) > kMaxNesting, c.refused) << c.what;
}

TEST(SourceNesting, RefusalsAndGuardsEndInSyntaxErrorsOnTheWidgetStack) {
  on_widget_stack([] {
    Engine e;
    e.agent().stack.set_limit(4718592);
    EXPECT_EQ(e.run(repeat("(", 3000)), "SyntaxError: Source text nests too deeply to be parsed");
    EXPECT_EQ(e.run("eval('" + repeat("[", 3000) + "')"),
              "SyntaxError: Invalid eval source text: Source text nests too deeply to be parsed");
    // Texts that defeat the estimate: the parser's, the analysis's or the compiler's guard stops them.
    const std::string defeats[] = {
        "x = (" + repeat("{} in ", 200000) + "{})",
        "x = 1" + repeat("\xc2\xa0+\xc2\xa0" "1", 200000),
        "x = " + repeat("class extends ", 200000) + "Object {}",
    };
    // Refused, guarded or run: what matters is an answer instead of an exhausted native stack.
    for (const std::string& d : defeats) EXPECT_FALSE(e.run(d).empty());
  });
}

TEST(ParseScript, DirectivesStrictnessAndRecords) {
  Engine e;
  EXPECT_EQ(e.run("'use strict';"), "use strict");
  EXPECT_EQ(e.run("'use strict'; (function () { return this; })() === undefined"), "true");
  EXPECT_EQ(e.run("function f() { return 1 } function f() { return 2 } f()"), "2");
  const size_t sources = e.records().source_code_count(), scripts = e.records().script_count();
  EXPECT_EQ(e.run("var = 1").substr(0, 13), "SyntaxError: ");
  EXPECT_EQ(e.records().source_code_count(), sources) << "a script that does not parse makes no SourceCode";
  EXPECT_EQ(e.records().script_count(), scripts);
  EXPECT_EQ(e.run("1"), "1");
  EXPECT_EQ(e.records().source_code(SourceCode::from_id(static_cast<uint32_t>(e.records().source_code_count()))).text, "1");
}

TEST(ParseScript, LoneSurrogatesAreRepaired) {
  Engine e;
  Heap& heap = e.agent().heap();
  // "'\uD800'" as WTF-8: the lone surrogate's three bytes ED A0 80.
  const uint16_t units[] = {'\'', 0xD800, '\''};
  const String source = String::from_wtf8_buf(heap, Wtf8Buf::from_ill_formed_utf16(units, 3));
  EXPECT_EQ(source_code::to_utf8_source_text(e.agent(), source), "'\xef\xbf\xbd'");
}

TEST(GlobalDeclarationInstantiation, MessagesAndOrder) {
  struct Case {
    const char* first;
    const char* second;
    const char* answer;
  };
  const Case cases[] = {
      {"var x;", "let x;", "SyntaxError: Redeclaration of restricted global property 'x'."},
      {"", "let undefined;", "SyntaxError: Redeclaration of restricted global property 'undefined'."},
      {"let y;", "let y;", "SyntaxError: Redeclaration of restricted global property 'y'."},
      {"let y;", "var y;", "SyntaxError: Redeclaration of lexical binding 'y'."},
      {"let y;", "function y() {}", "SyntaxError: Redeclaration of lexical binding 'y'."},
      {"", "function NaN() {}", "TypeError: Cannot declare global function 'NaN'."},
      {"", "var a, b; function a() {} typeof a", "function"},
      {"", "var v, v, w; typeof v + ',' + typeof w", "undefined,undefined"},
      {"", "const c = 1; c", "1"},
  };
  for (const Case& c : cases) {
    Engine e;
    if (*c.first) {
      ASSERT_EQ(e.run(c.first), "undefined") << c.first;
    }
    EXPECT_EQ(e.run(c.second), c.answer) << c.second;
  }
}

TEST(GlobalDeclarationInstantiation, AFailedCheckBindsNothing) {
  Engine e;
  EXPECT_EQ(e.run("let q;"), "undefined");
  EXPECT_EQ(e.run("var fresh; function g() {} var q;"), "SyntaxError: Redeclaration of lexical binding 'q'.");
  EXPECT_EQ(e.run("typeof fresh + typeof g"), "undefinedundefined");
  // A body that throws at once still leaves its functions and vars.
  EXPECT_EQ(e.run("var kept; function h() {} throw 1;"), "thrown 1");
  EXPECT_EQ(e.run("typeof h + ',' + ('kept' in this)"), "function,true");
}

TEST(Eval, Table) {
  struct Case {
    const char* source;
    const char* answer;
  };
  const Case cases[] = {
      {"eval(42)", "42"},
      {"eval()", "undefined"},
      {"eval('')", "undefined"},
      {"eval(\"'abc'\")", "abc"},
      {"eval(\"'abc'; var k\")", "abc"},
      {"eval('1 +')", "SyntaxError: Invalid eval source text: Unexpected token"},
      {"(0, eval)('var g1 = 4'); g1", "4"},
      {"function f() { (0, eval)('var g2 = 5') } f(); g2", "5"},
      {"function f() { eval('var l1 = 6'); return l1 } f() + typeof l1", "6undefined"},
      {"function f() { 'use strict'; eval('var s1 = 1'); return typeof s1 } f()", "undefined"},
      {"function f() { eval('\"use strict\"; var s2 = 1'); return typeof s2 } f()", "undefined"},
      {"eval('new.target')", "SyntaxError: new.target only allowed within functions"},
      {"(0, eval)('new.target')", "SyntaxError: Invalid eval source text: Unexpected new.target expression"},
      {"function f() { eval('super.x') } f()",
       "SyntaxError: use of super property accesses only valid within methods or eval code within methods"},
      {"let x1 = 1; (0, eval)('var x1')", "SyntaxError: Redeclaration of lexical declaration 'x1'"},
      {"function f() { { let y; eval('var y') } } f()", "SyntaxError: Redeclaration of variable 'y'"},
      {"function f() { 'use strict'; { let y; eval('var y') } return 1 } f()", "1"},
      {"(0, eval)('function NaN() {}')", "TypeError: Cannot declare global function 'NaN'."},
      {"eval('function q() { return 1 } function q() { return 2 }'); q()", "2"},
      {"eval('var vf = 1; function vf() {}'); typeof vf", "number"},
      {"function f() { var fn = 1; eval('function fn() { return 7 }'); return fn() } f()", "7"},
      {"eval('let e1 = 3; e1') + typeof e1", "3undefined"},
      {"var o = { eval }; o.eval('1 + 1')", "2"},
      // Bodies that declare nothing run in the caller's lexical environment.
      {"function f(){ let y = 2; return eval('y + 1'); } f()", "3"},
      {"let z = 5; eval('(function(){ return z; })')()", "5"},
      {"eval('{ let q = 1; } typeof q')", "undefined"},
      {"function g(){ eval('var w = 7'); return eval('w * 2'); } g()", "14"},
  };
  for (const Case& c : cases) {
    Engine e;
    EXPECT_EQ(e.run(c.source), c.answer) << c.source;
  }
}

TEST(Eval, ALoopKeepsTheExecutableAndSourceCounts) {
  Engine e;
  ASSERT_EQ(e.run("var a = 1; eval('a + 1')"), "2");
  const size_t sources = e.records().source_code_count();
  ASSERT_EQ(e.run("for (var i = 0; i < 1000; i++) eval('a + 1'); 1"), "1");
  // The repeated text's body is kept once, with its text; after a collection it is the only
  // executable left (the loop script's body went with its run).
  e.collect();
  EXPECT_EQ(e.records().store().live_count(), 1u);
  EXPECT_EQ(e.records().source_code_count(), sources + 2) << "the loop script's text and the kept eval text";
  EXPECT_EQ(e.records().eval_cache.size(), 1u);
  // Another loop over the same text reuses the kept body.
  ASSERT_EQ(e.run("for (var i = 0; i < 1000; i++) eval('a + 1'); 1"), "1");
  e.collect();
  EXPECT_EQ(e.records().store().live_count(), 1u);
  EXPECT_LE(e.records().store().size(), 2u);
  EXPECT_EQ(e.records().source_code_count(), sources + 3);
}

// A Function constructor text that comes back is parsed and compiled once: its body and source
// record serve every later function, so a loop adds neither executables nor source texts (each
// text used to stay for the agent's life), and texts that never repeat keep nothing.
TEST(FunctionConstructor, ALoopKeepsOneBodyAndSource) {
  Engine e;
  ASSERT_EQ(e.run("new Function('a', 'return a + 1')(1)"), "2");
  const size_t sources = e.records().source_code_count();
  ASSERT_EQ(e.run("var s = 0; for (var i = 0; i < 1000; i++) s += new Function('a', 'return a + 1')(i); s"), "500500");
  EXPECT_EQ(e.records().source_code_count(), sources + 2) << "the loop script's text and the kept function text";
  EXPECT_EQ(e.records().dynamic_function_cache.size(), 1u);
  e.collect();
  ASSERT_EQ(e.run("var f = Function('a', 'return a + 1'), g = Function('a', 'return a + 1'); [f === g, f(2), g(3)].join()"),
            "false,3,4");
  EXPECT_EQ(e.records().source_code_count(), sources + 3);
  ASSERT_EQ(e.run("for (var i = 0; i < 100; i++) Function('return ' + i); 1"), "1");
  EXPECT_EQ(e.records().dynamic_function_cache.size(), 1u) << "texts seen once are not kept";
}

// Kept eval bodies answer as fresh compilations would: their binding sites resolve again in each
// caller's environments (a local shadowing a global, a var added by another eval, a with object,
// strict callers), the early errors of the context are checked at each use, realms and direct or
// indirect calls keep bodies apart, and a collection between uses changes nothing.
TEST(Eval, KeptBodiesAnswerAsFreshOnes) {
  struct Case {
    const char* source;
    const char* answer;
  };
  const Case cases[] = {
      {"var a = 1; function g() { var a = 10; return eval('a+1'); } function h() { return eval('a+1'); }"
       "[eval('a+1'), eval('a+1'), g(), h(), g(), h()].join()",
       "2,2,11,2,11,2"},
      {"var a = 1; function k() { var r = eval('a+1'); eval('var a = 50'); return r + '/' + eval('a+1'); }"
       "[k(), k(), k()].join()",
       "2/51,2/51,2/51"},
      {"var a = 1; var o = { a: 7 }; var r = []; with (o) { r.push(eval('a+1'), eval('a+1')); } r.push(eval('a+1'));"
       "r.join()",
       "8,8,2"},
      {"var a = 1; (function () { 'use strict'; return [eval('a+1'), eval('a+1'), eval('this'), eval('this')]; })()"
       ".join()",
       "2,2,,"},
      {"var a = 1; var ind = eval; [ind('a+1'), ind('a+1'), eval('a+1'), (function(){ var a = 5; return "
       "[ind('a+1'), eval('a+1'), ind('a+1'), eval('a+1')].join(); })()].join()",
       "2,2,2,2,6,2,6"},
      {"function nt() { return eval('new.target'); } var r = [String(nt()), String(nt())];"
       "for (var i = 0; i < 2; i++) try { eval('new.target'); } catch (e) { r.push(e.name); } r.join()",
       "undefined,undefined,SyntaxError,SyntaxError"},
      {"var n = 0; for (var i = 0; i < 5; i++) n += eval('i * 2'); n", "20"},
  };
  for (const Case& c : cases) {
    Engine e;
    EXPECT_EQ(e.run(c.source), c.answer) << c.source;
  }
  Engine e;
  ASSERT_EQ(e.run("var b = 3; eval('b * 2') + eval('b * 2')"), "12");
  e.collect();
  EXPECT_EQ(e.run("b = 4; eval('b * 2')"), "8");
  e.collect();
  EXPECT_EQ(e.run("(function () { var b = 9; return eval('b * 2'); })()"), "18");
}

// Functions made by evals of distinct texts keep their bodies only while they live: after a
// collection the agent's store holds the survivors' executables alone, and positions are reused.
TEST(Eval, DistinctTextsLeaveNoExecutablesBehindACollection) {
  Engine e;
  ASSERT_EQ(e.run("var keep = []; for (var i = 0; i < 100000; i++) {"
                  "  var f = eval('(function(){ return ' + i + '; })');"
                  "  if (i % 25000 == 0) keep[keep.length] = f; }"
                  "keep.length + ':' + keep[3]()"),
            "4:75000");
  e.collect();
  scripts::ScriptRecords& r = e.records();
  // The four kept functions' bodies (and the fixture's own script, at most).
  EXPECT_LE(r.store().live_count(), 8u);
  const uint64_t after_first = e.agent().heap().heap_bytes();
  ASSERT_EQ(e.run("keep = null; for (var i = 0; i < 100000; i++) (0, eval)('(function(){ return ' + i + '; })')(); 1"), "1");
  e.collect();
  EXPECT_LE(r.store().live_count(), 4u);
  EXPECT_LE(r.store().size(), 4096u) << "freed positions are reused between collections";
  EXPECT_LE(e.agent().heap().heap_bytes(), after_first + 65536);
  // The functions still run after their neighbours' bodies were freed.
  ASSERT_EQ(e.run("var g = eval('(function(a){ return a * 2; })'); eval('1'); g(21)"), "42");
  e.collect();
  EXPECT_EQ(e.run("g(4)"), "8");
}

// A sloppy direct eval that declares a var in a function must invalidate the binding sites that
// resolved the name past that function's environment before the eval ran.
TEST(Eval, SloppyDirectEvalVarInvalidatesBindingSites) {
  Engine e;
  EXPECT_EQ(e.run("var x = 'global';"
                  "function f() {"
                  "  function g() { return x; }"
                  "  var before = g();"
                  "  eval('var x = \"local\"');"
                  "  return before + ',' + g();"
                  "}"
                  "f()"),
            "global,local");
  EXPECT_EQ(e.run("function h() {"
                  "  var out = '';"
                  "  for (var i = 0; i < 3; i++) { out += (i ? ',' : '') + x; if (i == 1) eval('var x = \"mine\"'); }"
                  "  return out;"
                  "}"
                  "h()"),
            "global,global,mine");
}

// new.target reads the [[NewTarget]] of the nearest function environment with a this binding:
// the constructor under `new` (here returned as the construction's object), undefined for a
// call, and the enclosing function's inside an arrow and a direct eval.
TEST(ScriptEvaluation, NewTargetOfCallsAndConstructions) {
  Engine e;
  EXPECT_EQ(e.run("function g() { new.target } g(); 'compiled and ran'"), "compiled and ran");
  EXPECT_EQ(e.run("function h() { this.t = new.target; return new.target === undefined }"
                  "h() + ',' + (new h().t === h)"),
            "true,true");
  EXPECT_EQ(e.run("function a() { return (() => new.target)() }"
                  "function d() { return eval('new.target') }"
                  "(a() === undefined) + ',' + (new a() === a) + ',' + (d() === undefined) + ',' +"
                  "(Reflect.construct(function () { this.x = eval('new.target') }, [], a).x === a)"),
            "true,true,true,true");
}

// Collections that run while the interpreter holds cached global and property references
// (a binding cache on its reference stack, executables' inline caches) keep those caches.
TEST(ScriptEvaluation, CollectionsKeepTheLookupCachesOfCachedReads) {
  Engine e;
  EXPECT_EQ(e.run("var i = 0, s = 0, t;"
                  "while (i < 1000000) { t = 'x' + i; i++; s += Math.PI; }"
                  "t + ' ' + (s > 3141592 && s < 3141593)"),
            "x999999 true");
  EXPECT_EQ(e.run("var n = 0; for (var k = 0; k < 300000; k++) { var o = {a: k}; n += o.a; } n"), "44999850000");
}

}  // namespace
}  // namespace vemla
