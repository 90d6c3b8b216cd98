// Modules end to end through an in-memory host: ParseModule's entry lists, loading through the
// host hook, linking with export resolution, evaluation order and errors, namespace objects, and
// the product's refusal of every import.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/error/error.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_evaluation.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_loading.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"

namespace vemla {
namespace {

using namespace modules;

// A host whose modules are texts keyed by specifier; every load answers at once. Without a text
// for a specifier the load fails with a TypeError naming it.
struct MemoryHooks final : HostHooks {
  // Keyed by the exact specifier text, with no path resolution: 'a' and './a' would name two
  // different modules here.
  std::map<std::string, std::string> sources;
  // One module per specifier, so two importers of a name share it and a cycle of imports ends at
  // an entry already made. Failed parses are not kept: a text with an early error is parsed again
  // on each request and fails again.
  std::map<std::string, SourceTextModule> loaded;
  // When set, the hook returns false before it calls finish_loading_imported_module, so a refused
  // request is neither answered nor counted in `loads`.
  bool refuse_all = false;
  // Counts the requests the hook answers, repeats and failed lookups included. Modules fetched
  // directly through module_named do not count.
  int loads = 0;
  // Answers before returning: the module or the error goes to finish_loading_imported_module
  // within this call, so with this host a test needs no job run between loading and linking a
  // static graph.
  bool load_imported_module(Agent& agent, ScriptOrModule referrer, uint32_t request, std::shared_ptr<void>,
                            uint32_t payload) override {
    if (refuse_all) return false;
    ++loads;
    ModuleStore& store = module_store(agent);
    const ModuleRequest r = ModuleRequest::from_id(request);
    // Only the specifier picks the text. The request's attributes are ignored, so requests that
    // differ in their attributes alone end at the same module.
    const std::string name = String::try_from(store.request(r).specifier)->to_string_lossy(agent.heap());
    finish_loading_imported_module(agent, referrer, r, payload, module_named(agent, name));
    return true;
  }
  // Serves both the hook and the fixture, which fetches its root modules here without any import.
  // Parsing does not load the module's own imports, so the result starts in status New.
  JsResult<SourceTextModule> module_named(Agent& agent, const std::string& name) {
    if (auto found = loaded.find(name); found != loaded.end()) return found->second;
    auto text = sources.find(name);
    if (text == sources.end()) return zw::Err(agent.throw_exception(ErrorKind::TypeError, "no module " + name));
    auto parsed = parse_module_text(agent, text->second, agent.current_realm());
    // Uses the scripts' conversion, so an early error in a module reads "SyntaxError: ..." whether
    // the module was run directly or reached through an import.
    if (!parsed) return zw::Err(script::diagnostics_error(agent, parsed.error()));
    // Stored as soon as it is parsed, while its imports are still unloaded: in a cycle A -> B -> A
    // the second request for A is answered from this entry.
    loaded[name] = *parsed;
    return *parsed;
  }
};

// gtest builds a new fixture for each test, so module names, globals and the text in `logged` do
// not carry over from one test to another. Cases of a table inside one test do share them, which
// is why such tests prefix or reset their names.
class Modules : public ::testing::Test {
 protected:
  // The order is fixed: the realm must exist before a context can refer to it, and a context must
  // be running before eval, since run_script parses in the agent's current realm.
  Modules() : gc_agent_(AgentOptions{}, hooks_), agent_(gc_agent_.agent()) {
    root_ = realm::create_default_realm(gc_agent_);
    agent_.enter_from_host(zw::StackBudget::current());
    agent_.push_execution_context(ExecutionContext::realm_only(gc_agent_.get_realm_by_root(root_)));
    // join(list, separator): the modules' way to report a list (symbols by their description);
    // log(x): appends to the global text `logged`.
    EXPECT_EQ(eval("globalThis.join = function (list, sep) { let out = '';"
                   "  for (let i = 0; i < list.length; i++) { const x = list[i];"
                   "    out += (i ? sep : '') + (typeof x === 'symbol' ? 'Symbol(' + x.description + ')' : x); }"
                   "  return out; };"
                   "globalThis.logged = ''; globalThis.log = function (x) { logged += (logged ? ',' : '') + x; }; 'ready'"),
              "ready");
  }
  // Balances the push in the constructor; it runs before the members, the agent among them, are
  // destroyed.
  ~Modules() override { agent_.pop_execution_context(); }

  // Stores the text only. Adding a name again replaces the text but has no effect on a module
  // already parsed under that name.
  void add(const std::string& name, const std::string& text) { hooks_.sources[name] = text; }
  // Parses on first use and neither loads nor links. A failed parse marks the test as failed and
  // yields a default handle, so the call itself does not stop the test.
  SourceTextModule module(const std::string& name) {
    JsResult<SourceTextModule> m = hooks_.module_named(agent_, name);
    EXPECT_TRUE(m.ok()) << name;
    return m ? *m : SourceTextModule();
  }
  SourceTextModuleRecord& record(SourceTextModule m) { return module_store(agent_).get(m); }
  // Asking for a name that has not been parsed yet parses it, so the answer is then New.
  ModuleStatus status(const std::string& name) { return record(module(name)).status; }

  // Runs module `name`: "ok", or "<Kind>: <message>" of the error.
  std::string run(const std::string& name) {
    // The helpers that run code open a GcScope of their own, so tests that hold one close its
    // block before they call run, run_async, drain or eval.
    GcScope gc = agent_.heap().gc_scope();
    JsResult<SourceTextModule> m = hooks_.module_named(agent_, name);
    if (!m) return describe(m.error());
    // "ok" means no error was known when run_module returned. A graph waiting at a top-level await
    // gives "ok" too, even if it fails later; run_async is the helper that sees the later outcome.
    JsResult<Value> r = run_module(agent_, gc, *m);
    return r ? "ok" : describe(r.error());
  }
  // Runs module `name`, then the promise jobs: "fulfilled", "pending", or "rejected: <Kind>:
  // <message>" of its evaluation promise.
  std::string run_async(const std::string& name) {
    GcScope gc = agent_.heap().gc_scope();
    JsResult<SourceTextModule> m = hooks_.module_named(agent_, name);
    // A module that does not parse has no evaluation promise, so this text comes without the
    // "rejected: " prefix.
    if (!m) return describe(m.error());
    JsResult<Value> r = run_module(agent_, gc, *m);
    // Load errors, link errors and throws known before any job ran get the same prefix as a
    // rejected promise, so an expected text need not say at which point the failure surfaced.
    if (!r) return "rejected: " + describe(r.error());
    if (JsResult<void> jobs = hooks_.run_queued_jobs(agent_, gc); !jobs) return "jobs: " + describe(jobs.error());
    // Evaluate is called a second time only to get hold of the promise: for a module already
    // evaluated it answers the existing one and runs no body.
    return outcome(evaluate(agent_, gc, *m));
  }
  std::string outcome(Promise p) {
    switch (state(p)) {
      case PromiseStateKind::Pending: return "pending";
      case PromiseStateKind::Fulfilled: return "fulfilled";
      // Leaves the switch so that the promise's result is read as a rejection reason only in this
      // state.
      case PromiseStateKind::Rejected: break;
    }
    return "rejected: " + describe(JsError::thrown(promise_abstract_operations::promise_result(agent_.heap(), p)));
  }
  // Runs the queued promise jobs.
  void drain() {
    GcScope gc = agent_.heap().gc_scope();
    // ASSERT_TRUE returns from drain() alone, so after a failure the calling test still goes on to
    // its own checks.
    ASSERT_TRUE(hooks_.run_queued_jobs(agent_, gc).ok());
  }
  // A script's completion as text (the way tests read what modules left on the global object).
  std::string eval(std::string_view source) {
    GcScope gc = agent_.heap().gc_scope();
    JsResult<Value> r = script::run_script(agent_, gc, source);
    // An error becomes the returned text, so an unexpected throw shows up in the caller's
    // comparison, and tests that ignore the result see nothing of it. No promise job is run here;
    // that is left to drain().
    if (!r) return describe(r.error());
    // ToString is applied to the completion, so a number compares as text: the sum 1 + 1 reads
    // back as "2".
    JsResult<String> s = type_conversion::to_string(agent_, *r, gc);
    return s ? s->to_string_lossy(agent_.heap()) : "<no text>";
  }
  // Errors come in two shapes: engine errors, whose message the agent holds, and thrown Error
  // objects, read from the heap. Both give "<Kind>: <message>", so expectations do not depend on
  // which one arrived. A thrown value that is not an Error gives just "thrown".
  std::string describe(const JsError& e) {
    Heap& heap = agent_.heap();
    if (e.is_engine_error()) return std::string(error_kind_name(e.kind)) + ": " + agent_.error_message(e);
    if (e.value.tag() == ValueTag::Error) {
      const Error err = Error::from_id(e.value.heap_id());
      // A message that is absent or not a string leaves the text empty after the colon, as in
      // "TypeError: ".
      std::optional<Value> msg = error::message(heap, err);
      return std::string(error_kind_name(error::kind(heap, err))) + ": " +
             (msg && msg->is_string() ? String::try_from(*msg)->to_string_lossy(heap) : std::string());
    }
    return "thrown";
  }
  PromiseStateKind state(Promise p) { return promise_abstract_operations::promise_state(agent_.heap(), p); }
  // An entry without a name means the whole namespace and is written "*", so `import * as ns`
  // prints as "ns<-*". A value that is present must be a string.
  std::string text(Value v) { return v.is_some() ? String::try_from(v)->to_string_lossy(agent_.heap()) : "*"; }
  std::string specifier(ModuleRequest r) { return text(module_store(agent_).request(r).specifier); }

  // The member order matters. The agent is built with hooks_, so hooks_ comes first and, by
  // reverse destruction, outlives it; agent_ refers into gc_agent_ and must follow it.
  MemoryHooks hooks_;
  GcAgent gc_agent_;
  Agent& agent_;
  // Set in the constructor body; the tests that collect use it to get a Realm handle to pass to
  // gc().
  RealmRoot root_ = 0;
};

// Reads the record straight after parsing. None of the imported specifiers has a text, and the
// status is still New at the end: parsing alone builds these lists.
TEST_F(Modules, ParseModuleBuildsTheEntryLists) {
  add("m",
      "export * from 'b'; import 'a'; import d, * as ns from 'c'; import { x as y, z } from 'c';\n"
      "export { y as w, ns, local as out }; export * as all from 'e'; export { q as r } from 'f';\n"
      "var local = 1; export let l1 = 1, l2 = 2; export const k = 3; export function f() {} export class C {}\n"
      "export default 42;");
  const SourceTextModuleRecord& r = record(module("m"));
  // Imports' requests first, then the export-from ones, each declaration its own request.
  std::vector<std::string> requests;
  for (ModuleRequest q : r.requested_modules) requests.push_back(specifier(q));
  // 'b' is fourth although its declaration opens the text, because it is an export-from; 'c'
  // stands twice for its two import declarations.
  EXPECT_EQ(requests, (std::vector<std::string>{"a", "c", "c", "b", "e", "f"}));
  std::vector<std::string> imports;
  for (const ImportEntry& e : r.import_entries) imports.push_back(text(e.local_name) + "<-" + text(e.import_name));
  // A default import is an import of the name "default", and one declaration gives an entry for
  // each name it binds: 'd' and 'ns' come from the same line of text.
  EXPECT_EQ(imports, (std::vector<std::string>{"d<-default", "ns<-*", "y<-x", "z<-z"}));
  std::vector<std::string> locals;
  for (const LocalExportEntry& e : r.local_export_entries) locals.push_back(text(e.export_name) + "=" + text(e.local_name));
  // `export { ns }` counts as local because a namespace import is a binding of this module,
  // whereas y, imported by name, is missing here and turns up among the indirect exports. The
  // default expression is exported from the binding "*default*".
  EXPECT_EQ(locals, (std::vector<std::string>{"ns=ns", "out=local", "l1=l1", "l2=l2", "k=k", "f=f", "C=C",
                                              "default=*default*"}));
  std::vector<std::string> indirect;
  for (const IndirectExportEntry& e : r.indirect_export_entries)
    indirect.push_back(text(e.export_name) + "=" + text(e.import_name) + "@" + specifier(e.request));
  // "w=x@c" skips the local alias: y was imported as x from 'c', so exporting y as w refers to x
  // of 'c' directly.
  EXPECT_EQ(indirect, (std::vector<std::string>{"w=x@c", "all=*@e", "r=q@f"}));
  ASSERT_EQ(r.star_export_entries.size(), 1u);
  EXPECT_EQ(specifier(r.star_export_entries[0].request), "b");
  // `export default 42` declares no name, so the need for its binding is kept as this flag; it has
  // no entry in the lexical list below.
  EXPECT_TRUE(r.default_binding);
  EXPECT_EQ(r.var_names, (std::vector<std::string>{"local"}));
  std::vector<std::string> lexical;
  for (const ModuleLexicalDeclaration& l : r.lex_declarations)
    lexical.push_back(l.name + (l.is_constant ? " const" : "") + (l.function ? " fn" : ""));
  // At the top level of a module a function declaration is lexical, so f appears here with its
  // mark and not in var_names, which holds only `local`.
  EXPECT_EQ(lexical, (std::vector<std::string>{"l1", "l2", "k const", "f fn", "C"}));
  EXPECT_EQ(r.status, ModuleStatus::New);
}

TEST_F(Modules, HasTlaOnlyForAwaitOutsideFunctions) {
  // The flag follows the syntax: an await inside a function belongs to that function, one in a
  // branch that never runs still counts, and `for await` counts without an await expression.
  const struct {
    const char* text;
    bool has_tla;
  } cases[] = {
      {"async function f() { await 1; }", false},
      {"const g = async () => await 1;", false},
      {"await 1;", true},
      {"if (false) { await 1; }", true},
      {"for await (const x of []) {}", true},
      {"export default 1;", false},
  };
  int i = 0;
  for (const auto& c : cases) {
    // Each case needs its own name, since a name already parsed would give back the earlier case's
    // module.
    const std::string name = "t" + std::to_string(i++);
    add(name, c.text);
    EXPECT_EQ(record(module(name)).has_tla, c.has_tla) << c.text;
  }
}

TEST_F(Modules, EarlyErrorsAreSyntaxErrors) {
  // "dup" exports one name twice and "missing" exports a name it never declares. Both are early
  // errors, so run() returns at the parse and no body starts.
  add("dup", "export let a = 1; export { a };");
  add("missing", "export { nope };");
  // rfind with position 0 can match only at the start, so this compares the prefix and leaves the
  // message open.
  EXPECT_EQ(run("dup").rfind("SyntaxError: ", 0), 0u) << run("dup");
  EXPECT_EQ(run("missing").rfind("SyntaxError: ", 0), 0u) << run("missing");
}

TEST_F(Modules, TheProductRefusesEveryImport) {
  hooks_.refuse_all = true;
  add("root", "import 'dep'; globalThis.ran = true;");
  add("alone", "globalThis.alone = 1 + 1;");
  // The hook's false return surfaces as this TypeError from the engine; the host raises no error
  // itself.
  EXPECT_EQ(run("root"), "TypeError: modules cannot be imported here");
  // A refused load leaves the root where parsing put it: never linked, hence never run, which the
  // typeof check below confirms.
  EXPECT_EQ(status("root"), ModuleStatus::New);
  EXPECT_EQ(eval("typeof ran"), "undefined");
  // A module without imports still runs.
  EXPECT_EQ(run("alone"), "ok");
  EXPECT_EQ(eval("alone"), "2");
}

TEST_F(Modules, LoadingWithoutRequestsSettlesAtOnce) {
  add("leaf", "");
  // No job is run before the checks, so the promise must already be fulfilled when the call
  // returns.
  const Promise p = load_requested_modules(agent_, module("leaf"));
  EXPECT_EQ(state(p), PromiseStateKind::Fulfilled);
  EXPECT_EQ(status("leaf"), ModuleStatus::Unlinked);
}

TEST_F(Modules, EqualRequestsWithReorderedAttributesShareOneEntry) {
  add("root", "import 'a' with { x: '1', y: '2' }; import 'a' with { y: '2', x: '1' }; import 'a';");
  add("a", "");
  const SourceTextModule root = module("root");
  // The returned promise can be dropped, as this host has answered all three requests by the time
  // the call returns.
  load_requested_modules(agent_, root);
  const SourceTextModuleRecord& r = record(root);
  ModuleStore& store = module_store(agent_);
  EXPECT_TRUE(store.requests_equal(r.requested_modules[0], r.requested_modules[1]));
  // Equal requests must have equal hashes whatever order their attributes were written in, or a
  // lookup by hash would miss the match.
  EXPECT_EQ(store.request(r.requested_modules[0]).hash, store.request(r.requested_modules[1]).hash);
  EXPECT_FALSE(store.requests_equal(r.requested_modules[0], r.requested_modules[2]));
  // The first two requests share an entry and the one without attributes has its own: two entries,
  // although this host gives the same module for all three.
  EXPECT_EQ(r.loaded_modules.size(), 2u);
  // Every request still went to the host.
  EXPECT_EQ(hooks_.loads, 3);
}

TEST_F(Modules, StarExportsResolveOrAreAmbiguous) {
  add("a", "export let x = 'a'; export let only_a = 1; export default 'da';");
  add("b", "export let x = 'b'; export let only_b = 2;");
  add("same1", "export * from 'a';");
  add("same2", "export * from 'a';");
  // Here x is reached by two paths that end at different bindings, a's and b's, which makes it
  // ambiguous. In "not_amb" both paths end at a's x, a single binding, so the name resolves.
  add("amb", "export * from 'a'; export * from 'b';");
  add("not_amb", "export * from 'same1'; export * from 'same2';");
  add("ns_user", "import * as ns from 'amb'; globalThis.keys = join(Object.keys(ns), ','); globalThis.hasx = 'x' in ns;");
  add("bad_import", "import { x } from 'amb';");
  add("bad_reexport", "export { x } from 'amb';");
  add("good_import", "import { x } from 'not_amb'; globalThis.gx = x;");
  EXPECT_EQ(run("ns_user"), "ok");
  // Sorted, without the ambiguous name and without the star-exported default.
  EXPECT_EQ(eval("keys"), "only_a,only_b");
  // The name is missing from the namespace altogether, so `in` answers false; importing the whole
  // namespace is no error.
  EXPECT_EQ(eval("hasx"), "false");
  EXPECT_EQ(run("bad_import"), "SyntaxError: resolution is null or ambiguous");
  // A link that fails ends at Unlinked, the status the module had after loading, rather than
  // somewhere in between.
  EXPECT_EQ(status("bad_import"), ModuleStatus::Unlinked);
  // The re-export fails although no module imports x from "bad_reexport": a module's own indirect
  // exports are checked when it is linked. The different message tells this check from the one on
  // imports.
  EXPECT_EQ(run("bad_reexport"), "SyntaxError: ambiguous imports");
  EXPECT_EQ(run("good_import"), "ok");
  EXPECT_EQ(eval("gx"), "a");
}

TEST_F(Modules, StarExportCyclesListEveryNameOnce) {
  add("p", "export * from 'q'; export let p1 = 1;");
  add("q", "export * from 'p'; export let q1 = 2;");
  add("user", "import * as ns from 'p'; globalThis.pk = join(Object.keys(ns), ',');");
  EXPECT_EQ(run("user"), "ok");
  // Collecting p's names goes through q and back to p, so the walk must stop at a module it has
  // already visited; p1 is then listed once even though q exports it as well.
  EXPECT_EQ(eval("pk"), "p1,q1");
}

TEST_F(Modules, NamespaceNamesSortByUtf16CodeUnits) {
  // U+FFFD sorts after U+1F600 by UTF-16 code units (0xD83D) but before it by code points.
  add("m", "export let b = 1, a = 2; let s = 3, r = 4; export { s as '\U0001F600', r as '\uFFFD' }; export let B = 5;");
  add("user", "import * as ns from 'm'; globalThis.order = join(Reflect.ownKeys(ns), ' ');");
  EXPECT_EQ(run("user"), "ok");
  // The string keys come first, by code unit: B is 0x42, a 0x61, b 0x62, then 0xD83D and 0xFFFD.
  // The symbol key follows the strings, and join writes it by its description.
  EXPECT_EQ(eval("order"), "B a b \U0001F600 \uFFFD Symbol(Symbol.toStringTag)");
}

TEST_F(Modules, CyclesLinkAsOneComponent) {
  add("A", "import { b } from 'B'; export let a = 'a'; globalThis.order = (globalThis.order || '') + 'A' + b;");
  add("B", "import { a } from 'A'; export let b = 'b'; globalThis.order = (globalThis.order || '') + 'B';"
           "globalThis.tdz = (() => { try { return a; } catch (e) { return e.constructor.name; } })();");
  const SourceTextModule a = module("A");
  // Declared outside the blocks because the later Evaluate calls, in a scope of their own, are
  // compared with it.
  Promise first;
  {
    GcScope gc = agent_.heap().gc_scope();
    load_requested_modules(agent_, a);
    ASSERT_TRUE(link(agent_, gc, a).ok());
    const SourceTextModule b = module("B");
    EXPECT_EQ(record(a).status, ModuleStatus::Linked);
    EXPECT_EQ(record(b).status, ModuleStatus::Linked);
    // B imports A again, so its ancestor index drops to A's own index. That marks B as unable to
    // finish alone: the two leave the traversal together.
    EXPECT_EQ(record(b).dfs_ancestor_index, record(a).dfs_index);
    // Linking again does nothing.
    ASSERT_TRUE(link(agent_, gc, a).ok());
    first = evaluate(agent_, gc, a);
    EXPECT_EQ(state(first), PromiseStateKind::Fulfilled);
    // The link to A is what lets a later Evaluate of B answer with A's promise.
    EXPECT_EQ(record(b).cycle_root, a);
  }
  // B ran first and saw A's binding in its temporal dead zone.
  EXPECT_EQ(eval("order"), "BAb");
  EXPECT_EQ(eval("tdz"), "ReferenceError");
  {
    // A second Evaluate answers the same promise and runs nothing.
    GcScope gc = agent_.heap().gc_scope();
    EXPECT_EQ(evaluate(agent_, gc, a), first);
    EXPECT_EQ(evaluate(agent_, gc, module("B")), first);
  }
  EXPECT_EQ(eval("order"), "BAb");
}

// An error thrown by a body, before or after a top-level await, stays with the failed modules:
// a later graph that reaches them gets it again without running any body.
TEST_F(Modules, AnErrorIsReplayedWithoutRunningBodies) {
  struct Case {
    const char* prefix;
    const char* throws;  // the thrower's statements after its count
    const char* error;
    bool partner_keeps_error;  // the cycle partner ran before the thrower awaited, or not
  };
  const Case cases[] = {
      {"sync_", "throw new RangeError('boom');", "RangeError: boom", true},
      {"late_", "await 0; throw new RangeError('late');", "RangeError: late", false},
  };
  for (const Case& c : cases) {
    // Both cases run in one realm, so the prefix keeps apart the module names and the counters; it
    // must also form a valid identifier, as in `sync_runs`.
    const std::string p = c.prefix;
    add(p + "thrower", "import '" + p + "partner'; globalThis." + p + "runs = (globalThis." + p + "runs || 0) + 1;" + c.throws);
    add(p + "partner", "import '" + p + "thrower'; globalThis." + p + "partner = (globalThis." + p + "partner || 0) + 1;");
    add(p + "later", "import '" + p + "thrower'; globalThis." + p + "later = 1;");
    // The thrower is the root, so the partner is its dependency and runs first; then the thrower
    // counts its run and fails.
    EXPECT_EQ(run_async(p + "thrower"), std::string("rejected: ") + c.error);
    EXPECT_EQ(status(p + "thrower"), ModuleStatus::Evaluated);
    EXPECT_EQ(status(p + "partner"), ModuleStatus::Evaluated);
    // A synchronous throw arrives while both members of the cycle are still being evaluated, so
    // both take the error. In the late case it arrives from a promise job, after the partner's
    // body completed, and the partner has none.
    EXPECT_EQ(record(module(p + "partner")).evaluation_error.has_value(), c.partner_keeps_error) << p;
    // Plain run() is enough here even for the late error: the failure is already stored, so it
    // comes out without waiting for a job.
    EXPECT_EQ(run(p + "later"), c.error);
    EXPECT_EQ(eval(p + "runs + ',' + " + p + "partner + ',' + typeof " + p + "later"), "1,1,undefined");
  }
}

TEST_F(Modules, ConstImportsAreCopiesAndLetImportsLive) {
  add("src", "export const k = 'k0'; export let v = 'v0'; export function set() { v = 'v1'; }");
  add("mid", "import 'src';");
  add("use", "import { k, v, set } from 'src'; import * as ns from 'src';"
             "set(); globalThis.seen = join([k, v, ns.v, ns.k], ',');"
             "globalThis.assign = (() => { try { v = 2; } catch (e) { return e.constructor.name; } })();");
  // src linked (and evaluated) first, so the const import becomes a plain binding.
  EXPECT_EQ(run("mid"), "ok");
  EXPECT_EQ(run("use"), "ok");
  // set() ran before the reads, so v shows "v1" through the import and through the namespace
  // alike, while k has its one value by both routes.
  EXPECT_EQ(eval("seen"), "k0,v1,v1,k0");
  // An imported name cannot be assigned in the importer, even when the exporting module declared
  // it with let.
  EXPECT_EQ(eval("assign"), "TypeError");
}

TEST_F(Modules, ReexportsReadTheirTargetsBindings) {
  add("base", "export let x = 1; export function bump() { x++; }");
  add("re", "export { x as y, bump } from 'base'; export * as inner from 'base'; import { x } from 'base'; export { x as z };");
  add("use", "import * as ns from 're'; ns.bump();"
             "globalThis.got = join([ns.y, ns.z, ns.inner.x, join(Object.keys(ns), '|')], ',');");
  // bump() raises x from 1 to 2 before anything is read, so a stale copy along any of the routes
  // y, z or inner.x would show as 1.
  EXPECT_EQ(run("use"), "ok");
  // There is no x among the keys: importing a name does not export it, and it leaves "re" only as
  // y and z.
  EXPECT_EQ(eval("got"), "2,2,2,bump|inner|y|z");
}

TEST_F(Modules, DefaultExports) {
  add("expr", "export default 6 * 7;");
  add("fn", "export default function named() { return 'named'; } globalThis.hoisted = typeof named;");
  add("anon", "export default function () { return 'anon'; }");
  add("cls", "export default class {}");
  add("use", "import e from 'expr'; import f, * as fns from 'fn'; import a from 'anon'; import C from 'cls';"
             "globalThis.defaults = join([e, f(), fns.default === f, a(), a.name, C.name], ',');");
  EXPECT_EQ(run("use"), "ok");
  // An anonymous default function or class gets the name "default", while a named one keeps its
  // own and is still exported as default: the function called as f returns "named".
  EXPECT_EQ(eval("defaults"), "42,named,true,anon,default,default");
  // The declared name is also a binding inside its module, next to the default export.
  EXPECT_EQ(eval("hoisted"), "function");
}

TEST_F(Modules, NamespaceInternalMethods) {
  add("m", "export let a = 1; export let b = 2; let d = 'd'; export { d as default }; export let later;"
           "globalThis.early = (() => { try { return ns.tdz; } catch (e) { return e.constructor.name; } })();"
           "import * as ns from 'self'; export let tdz = 0;");
  // `export *` leaves out default, so it is re-exported by name. Through this module "m" gets a
  // namespace with its own bindings and can read `ns.tdz` while its body has not yet reached that
  // declaration.
  add("self", "export * from 'm'; export { default } from 'm';");
  // The export name is the string '0', so a read with the number 0 has to find it: z[0] gives
  // "zero", whereas ns[0] is undefined.
  add("zero", "let v = 'zero'; export { v as '0' };");
  add("use",
      "import * as ns from 'm'; import * as z from 'zero'; const r = []; r.push = function (...xs) {"
      "  for (const x of xs) this[this.length] = x; };"
      "r.push(Object.prototype.toString.call(ns), Object.getPrototypeOf(ns), Object.isExtensible(ns));"
      "r.push(join(Reflect.ownKeys(ns), '|'));"
      "r.push(ns.nope, 'nope' in ns, Reflect.deleteProperty(ns, 'nope'), Reflect.deleteProperty(ns, 'a'));"
      "r.push(Reflect.set(ns, 'a', 5), ns.a, Reflect.setPrototypeOf(ns, null), Reflect.setPrototypeOf(ns, {}));"
      "const d = Object.getOwnPropertyDescriptor(ns, 'a'); r.push(join([d.value, d.writable, d.enumerable, d.configurable], '/'));"
      "r.push(Reflect.defineProperty(ns, 'a', { value: 1 }), Reflect.defineProperty(ns, 'a', { value: 2 }),"
      "       Reflect.defineProperty(ns, 'a', { enumerable: false }), Reflect.defineProperty(ns, 'a', { configurable: true }));"
      "r.push(ns[0], 0 in ns, Reflect.deleteProperty(ns, 0), z[0], 0 in z, Reflect.deleteProperty(z, 0));"
      "r.push(Reflect.deleteProperty(ns, Symbol.toStringTag), Reflect.deleteProperty(ns, Symbol.iterator));"
      "r.push(Reflect.preventExtensions(ns));"
      "globalThis.rows = join(r, ',');");
  EXPECT_EQ(run("use"), "ok");
  // join writes null and undefined as words. Points to watch: a set answers false and leaves a at
  // 1 although the descriptor says writable; redefining a with its current value 1 succeeds while
  // a changed value or attribute fails; setting the prototype to null, which it already is,
  // succeeds; deleting a name that is not exported answers true, an exported one false.
  EXPECT_EQ(eval("rows"),
            "[object Module],null,false,a|b|default|later|tdz|Symbol(Symbol.toStringTag),undefined,false,true,false,"
            "false,1,true,false,1/true/true/false,true,false,false,false,undefined,false,true,zero,true,false,false,true,"
            "true");
  EXPECT_EQ(eval("early"), "ReferenceError");
}

TEST_F(Modules, AnUnlinkedModulesNamespaceReadThrows) {
  add("m", "export let a = 1;");
  const SourceTextModule m = module("m");
  // Loads but does not link, so the export names are known while the module's bindings have not
  // been set up.
  load_requested_modules(agent_, m);
  GcScope gc = agent_.heap().gc_scope();
  JsResult<Value> ns = get_module_namespace(agent_, m);
  ASSERT_TRUE(ns.ok());
  // Getting the namespace succeeds; only the read needs the binding, and it must end in a
  // ReferenceError that script could catch.
  JsResult<Value> read = internal_get(agent_, Object::from_value(*ns), PropertyKey::from_str(agent_.heap(), "a"), *ns, gc);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(describe(read.error()), "ReferenceError: Could not resolve module 'a'.");
}

TEST_F(Modules, ModulesSurviveCollections) {
  add("m", "export let s = 'a string long enough to live on the heap'; export function f() { return s.length; }");
  add("use", "import * as ns from 'm'; globalThis.ns = ns; globalThis.len = ns.f();");
  EXPECT_EQ(run("use"), "ok");
  for (int i = 0; i < 3; ++i) {
    // Each round has its own scope and fetches the realm anew through its root, so no handle from
    // before one collection is used in the next.
    GcScope gc = agent_.heap().gc_scope();
    Realm realm = gc_agent_.get_realm_by_root(root_);
    agent_.gc(gc, std::span<Realm>(&realm, 1));
  }
  // The text has 40 characters. ns.f() reads s from the module's environment after three
  // collections, while len was stored before them; both must be 40.
  EXPECT_EQ(eval("ns.s + ':' + ns.f() + ':' + len"), "a string long enough to live on the heap:40:40");
}


// Each case: the modules of a graph with top-level await, the root to run, the order the bodies
// logged in and the root's evaluation outcome after the promise jobs.
TEST_F(Modules, TopLevelAwaitOrdersTheGraph) {
  struct Case {
    // The last pair is the root. Imports are written '@x' in the texts and get the case's prefix
    // below.
    std::vector<std::pair<std::string, std::string>> modules;
    std::string log;
    std::string outcome;
  };
  // In the second case "slow" passes three awaits and "fast" one, so "fast" logs first although it
  // is imported second. In the third, "side" depends on nothing that waits and logs before the
  // leaf. In the last, A is the root and B its dependency, so B's await holds A back.
  const Case cases[] = {
      // The dependency awaits: its importer runs once its promise is fulfilled.
      {{{"dep", "log('dep1'); await 0; log('dep2');"}, {"root", "import '@dep'; log('root');"}},
       "dep1,dep2,root", "fulfilled"},
      // Two awaiting dependencies: the importer waits for both, whichever finishes first.
      {{{"slow", "await 0; await 0; await 0; log('slow');"}, {"fast", "await 0; log('fast');"},
        {"root", "import '@slow'; import '@fast'; log('root');"}},
       "fast,slow,root", "fulfilled"},
      // A synchronous module between an awaiting leaf and the root runs after the leaf.
      {{{"leaf", "await 0; log('leaf');"}, {"mid", "import '@leaf'; log('mid');"},
        {"side", "log('side');"}, {"root", "import '@mid'; import '@side'; log('root');"}},
       "side,leaf,mid,root", "fulfilled"},
      // The root itself awaits after its dependencies ran.
      {{{"dep", "log('dep');"}, {"root", "import '@dep'; log('r1'); await null; log('r2');"}}, "dep,r1,r2", "fulfilled"},
      // A rejected async module rejects its importers, whose bodies never run.
      {{{"bad", "log('bad'); await 0; throw new RangeError('late');"}, {"mid", "import '@bad'; log('mid');"},
        {"root", "import '@mid'; log('root');"}},
       "bad", "rejected: RangeError: late"},
      // A throw before the first await rejects as well.
      {{{"root", "log('root'); if (true) throw new TypeError('early'); await 0;"}}, "root", "rejected: TypeError: early"},
      // An awaited rejection is thrown at the await and can be caught there.
      {{{"root", "try { await Promise.reject(new Error('no')); } catch (e) { log(e.message); } log('on');"}},
       "no,on", "fulfilled"},
      // The body's last value is no result: a thenable left there is not adopted.
      {{{"root", "log('r'); await 0; ({ then(f) { log('adopted'); f(); } });"}}, "r", "fulfilled"},
      // A cycle with an awaiting member finishes as one component.
      {{{"B", "import '@A'; await 0; log('B');"}, {"A", "import '@B'; log('A');"}}, "B,A", "fulfilled"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The cases share one realm and one map of loaded modules, so the name "root" would otherwise
    // give the first case's module again.
    const std::string prefix = "g" + std::to_string(n++) + "_";
    std::string root;
    for (const auto& [name, text] : c.modules) {
      std::string t = text;
      // Module names are made unique per case: '@x' becomes 'g<n>_x'.
      for (size_t at = t.find("'@"); at != std::string::npos; at = t.find("'@", at)) t.replace(at, 2, "'" + prefix);
      add(prefix + name, t);
      root = prefix + name;
    }
    // log() adds a comma only when `logged` is not empty, so the text must be emptied between
    // cases.
    eval("logged = ''");
    EXPECT_EQ(run_async(root), c.outcome) << root;
    EXPECT_EQ(eval("logged"), c.log) << root;
  }
}

TEST_F(Modules, AnAwaitingDependencyHoldsItsImporter) {
  add("dep", "await 0; log('dep');");
  add("root", "import 'dep'; log('root');");
  const SourceTextModule root = module("root");
  {
    GcScope gc = agent_.heap().gc_scope();
    // The call succeeds although no body has finished: waiting is not an error.
    ASSERT_TRUE(run_module(agent_, gc, root).ok());
    // Both wait: the importer counts one pending dependency and is the dependency's async parent.
    EXPECT_EQ(record(root).status, ModuleStatus::EvaluatingAsync);
    EXPECT_EQ(record(root).pending_async_dependencies, 1u);
    EXPECT_EQ(record(module("dep")).async_parent_modules, std::vector<SourceTextModule>{root});
    // The dependency gets its number first and the importer the next one, so the numbers keep the
    // order in which the modules became asynchronous.
    EXPECT_EQ(record(module("dep")).async_evaluation_order.value() + 1, record(root).async_evaluation_order.value());
    // Evaluating again answers the one pending promise and runs nothing.
    const Promise first = evaluate(agent_, gc, root);
    EXPECT_EQ(evaluate(agent_, gc, root), first);
    EXPECT_EQ(outcome(first), "pending");
    // A collection while the bodies are suspended keeps them.
    Realm realm = gc_agent_.get_realm_by_root(root_);
    agent_.gc(gc, std::span<Realm>(&realm, 1));
    ASSERT_TRUE(hooks_.run_queued_jobs(agent_, gc).ok());
    // The promise is fetched again, not read from `first`, which was taken before the collection.
    EXPECT_EQ(outcome(evaluate(agent_, gc, root)), "fulfilled");
    EXPECT_EQ(record(root).status, ModuleStatus::Evaluated);
    // Once finished, the number gives way to a marker, so a completed module cannot be mistaken
    // for one still waiting.
    EXPECT_EQ(record(root).async_evaluation_order, kAsyncEvaluationDone);
  }
  EXPECT_EQ(eval("logged"), "dep,root");
}

TEST_F(Modules, SuspendedModulesSurviveCollections) {
  add("root", "const o = { s: 'a string long enough to live on the heap' }; let n = 0;"
              "for (let i = 0; i < 3; i++) { await null; n += o.s.length; } log(n);");
  const SourceTextModule root = module("root");
  {
    GcScope gc = agent_.heap().gc_scope();
    ASSERT_TRUE(run_module(agent_, gc, root).ok());
    Realm realm = gc_agent_.get_realm_by_root(root_);
    // Collects before each run of the jobs, while the body may be suspended. The limit of four
    // rounds ends the loop even if jobs kept coming; the check on the log would then fail.
    for (int i = 0; i < 4 && hooks_.queued_job_count() > 0; ++i) {
      agent_.gc(gc, std::span<Realm>(&realm, 1));
      ASSERT_TRUE(hooks_.run_queued_jobs(agent_, gc).ok());
    }
  }
  // Three turns of the loop add the string's length of 40 each: 120. Both n and o must therefore
  // outlive the suspensions and the collections.
  EXPECT_EQ(eval("logged"), "120");
}

// import(): every failure of the import itself rejects the promise; nothing is thrown at the call.
TEST_F(Modules, DynamicImportRejectsItsFailures) {
  add("x", "export let v = 'x';");
  struct Case {
    const char* call;
    const char* settled;  // "ok <value of v>" or "<Kind>: <message>"
  };
  // The outcomes follow the order of the steps: the specifier's conversion, the shape of the
  // options, the attributes, then the load. A null `with` is named "object", as typeof has it, and
  // an attribute under a symbol key is skipped, so that import succeeds.
  const Case cases[] = {
      {"import(Symbol())", "TypeError"},
      {"import('x', 1)", "TypeError: import: expected object or undefined, got number"},
      {"import('x', { with: 1 })", "TypeError: import: expected object or undefined, got number"},
      {"import('x', { with: null })", "TypeError: import: expected object or undefined, got object"},
      {"import('x', { with: { type: 'json' } })", "TypeError: Unsupported import attributes"},
      {"import('x', { with: { type: 1 } })", "TypeError: Unsupported import attributes"},
      {"import('x', { get with() { throw new RangeError('getter'); } })", "RangeError: getter"},
      {"import({ toString() { throw new EvalError('spec'); } })", "EvalError: spec"},
      {"import('missing')", "TypeError: no module missing"},
      {"import('x', { with: undefined })", "ok x"},
      {"import('x', {})", "ok x"},
      {"import({ toString() { return 'x'; } })", "ok x"},
      {"import('x', { with: { [Symbol()]: 'ignored' } })", "ok x"},
  };
  for (const Case& c : cases) {
    // If the call itself threw, no handler would be attached and `settled` would stay "pending",
    // which matches no expected text.
    eval(std::string("globalThis.settled = 'pending'; ") + c.call +
         ".then(ns => settled = 'ok ' + ns.v, e => settled = e instanceof Error ? e.name + (e.message ? ': ' + e.message : '') : 'thrown ' + e); 'called'");
    drain();
    const std::string got = eval("settled");
    // Compares only as many characters as the expectation has: the bare "TypeError" for a symbol
    // specifier leaves its message open.
    EXPECT_EQ(got.substr(0, std::string(c.settled).size()), c.settled) << c.call;
  }
}

TEST_F(Modules, DynamicImportLoadsLinksAndEvaluatesOnce) {
  add("dep", "log('dep'); export let v = 1; export function bump() { v++; }");
  add("tla", "await 0; log('tla'); export default 'late';");
  add("bad_link", "import { nope } from 'dep';");
  // Both imports start before any job runs, yet they must share one evaluation: "dep" is logged
  // once.
  eval("globalThis.p1 = import('dep'); globalThis.p2 = import('dep'); 'called'");
  drain();
  eval("Promise.all([p1, p2]).then(([a, b]) => { a.bump(); globalThis.same = (a === b) + ':' + b.v; }); 'x'");
  drain();
  // bump() is called through one namespace and v read through the other: "true:2" shows one object
  // with a live binding.
  EXPECT_EQ(eval("same"), "true:2");
  EXPECT_EQ(eval("logged"), "dep");
  // A module with top-level await resolves the import once it has finished.
  eval("import('tla').then(ns => log('got ' + ns.default)); 'x'");
  drain();
  EXPECT_EQ(eval("logged"), "dep,tla,got late");
  // A link error rejects the import; the product's host refuses every import.
  eval("import('bad_link').catch(e => log(e.name + ': ' + e.message)); 'x'");
  drain();
  EXPECT_EQ(eval("logged"), "dep,tla,got late,SyntaxError: resolution is null or ambiguous");
  // "dep" is already loaded and evaluated at this point; the import below still has to ask the
  // host and is refused.
  hooks_.refuse_all = true;
  eval("import('dep').catch(e => log(e.message)); 'x'");
  drain();
  EXPECT_EQ(eval("logged"), "dep,tla,got late,SyntaxError: resolution is null or ambiguous,modules cannot be imported here");
}

TEST_F(Modules, ImportMetaIsOneObjectPerModule) {
  add("m", "const a = import.meta; const f = () => import.meta;"
           "globalThis.meta = join([a === f(), Object.getPrototypeOf(a), Reflect.ownKeys(a).length, Object.isExtensible(a)], ',');"
           "export const m1 = a;");
  add("n", "import { m1 } from 'm'; globalThis.other = m1 !== import.meta;");
  EXPECT_EQ(run("n"), "ok");
  // The first four values are m's: the same object at both reads, a null prototype, no own keys,
  // extensible. The last compares m's object, passed on as m1, with n's own.
  EXPECT_EQ(eval("meta + ',' + other"), "true,null,0,true,true");
}

}  // namespace
}  // namespace vemla
