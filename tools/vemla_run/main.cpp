// vemla-run: runs a script file through the engine's whole pipeline (pre-scan, parse, analysis,
// global declarations, compile, interpreter) with the test host's globals, then drains the
// queued promise jobs. The conformance runner drives it.

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/allocator_tuning.h"
#include "base/stack_thread.h"
#include "common/args.h"
#include "common/input.h"
#include "common/output.h"
#include "common/source_snippet.h"
#include "jyr_parse/jyr_tool_diagnostics.h"
#include "test_host.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/compiled_script.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/module_evaluation.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script.h"
#include "vemla-safe/vemla_vm/ecmascript/scripts_and_modules/script_records.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace {

constexpr zw_tools::OptionSpec kOptions[] = {
    {"base", "PATH", "resolve the script's dynamic imports beside PATH instead of FILE"},
    {"compiled", "", "parse FILE in a scratch agent, export it as a compiled script and run its instantiation"},
    {"memory-limit", "BYTES", "end the run when the engine's heap grows past BYTES (default 1073741824, 1 GiB)"},
    {"module", "", "run FILE as a module; ./x.js imports load files relative to the importing file"},
    {"prelude", "PATH", "run the script PATH first (with --module: the test harness)"},
    {"print-bytecode", "", "write compile banners, listings and trace lines to stderr"},
    {"timeout", "SECONDS", "interrupt the script after SECONDS of processor time"},
};

const zw_tools::ToolSpec kTool{
    "vemla-run", "FILE",
    "Runs a script with print and $262 (createRealm, evalScript, gc, global, detachArrayBuffer).",
    kOptions, 1, 1,
    "FILE - reads standard input. The engine runs on an 8 MiB thread with a 4,718,592-byte stack budget.\n"
    "A syntax error prints FILE:LINE:COLUMN: SyntaxError: MESSAGE with the source line and a caret\n"
    "(as jyr-parse prints its diagnostics); an uncaught exception prints FILE:LINE:COLUMN: NAME:\n"
    "MESSAGE at the statement that threw, with the line and a caret (the imported module's file\n"
    "when its code threw; NAME: MESSAGE alone for an eval's code); a promise still rejected\n"
    "without a handler once the jobs are done prints FILE: unhandled rejection: NAME: MESSAGE; a\n"
    "heap past the memory limit prints Memory limit exceeded (N MB). All on stderr.\n"
    "Exit status: 0 when the script and its jobs complete, 1 on a syntax error, an uncaught\n"
    "exception, an unhandled rejection or an unreadable FILE, 2 for a usage error, 3 when the engine\n"
    "stops on a broken invariant, 4 when the memory limit is exceeded."};

// The status of a run that went past its memory limit.
constexpr int kMemoryLimitStatus = 4;
constexpr uint64_t kDefaultMemoryLimit = uint64_t{1} << 30;

constexpr size_t kThreadStack = 8u << 20;
constexpr uintptr_t kStackBudget = 4718592;

struct Run {
  std::string source;
  std::string path;
  std::optional<std::string> base;
  bool module = false;
  bool compiled = false;
  std::optional<std::string> prelude;
  std::string prelude_path;
  bool print_bytecode = false;
  std::optional<double> timeout;
  uint64_t memory_limit = kDefaultMemoryLimit;
  int status = 0;
};

// The name FILE goes by in messages.
std::string shown_path(const Run& run) { return run.path == "-" ? "<stdin>" : run.path; }

// An uncaught throw on stderr: FILE:LINE:COLUMN: NAME: MESSAGE at the statement that threw, with
// the source line and a caret as a syntax error is printed, when bytecode of FILE, of the prelude
// or of an imported module's file threw it (that file named); NAME: MESSAGE alone otherwise (a
// throw from other code: an eval, a native operation).
void print_uncaught(vemla::Agent& agent, vemla::GcScope& gc, const Run& run, vemla_run::FileModuleLoader& loader,
                    const vemla::JsError& error) {
  // The place first: the name and message are read by property gets, which run script.
  const std::optional<vemla::bytecode::ThrowLocation> at = vemla::bytecode::uncaught_throw_location(agent, error);
  const vemla_run::ThrownText thrown = vemla_run::thrown_text(agent, gc, error);
  std::optional<std::string> text;
  std::string file;
  if (at) {
    const std::string& source = vemla::scripts::script_records(agent).source_code(at->source_code).text;
    std::optional<std::string> module_path;
    if (source == run.source) {
      file = shown_path(run);
    } else if (run.prelude && source == *run.prelude) {
      file = run.prelude_path;
    } else if ((module_path = loader.path_of_source(agent, at->source_code.id()))) {
      file = *module_path;
    }
    if (!file.empty()) text = source;
  }
  if (!text) {
    zw_tools::write_stderr((thrown.error_like ? thrown.name + ": " : thrown.name + " ") + thrown.message + "\n");
    return;
  }
  zw_tools::SnippetDiagnostic d;
  d.severity = thrown.name;
  d.message = thrown.message;
  d.labels.push_back({at->offset, 1, "", true});
  zw_tools::write_stderr(zw_tools::render_diagnostic(file, zw_tools::SourceMap(*text), d));
}

// ParseScript of the run's source in `realm`; a syntax error is printed at its place, as the
// script tools print their diagnostics.
std::optional<vemla::Script> parse_or_report(vemla::Agent& agent, const Run& run, vemla::Realm realm) {
  auto parsed = vemla::script::parse_script_source(agent, run.source, realm);
  if (parsed) return *parsed;
  jyr_tool::print_diagnostics(run.path, run.source, parsed.error(), 1, "SyntaxError");
  return std::nullopt;
}

// The compiled-bundle path: ParseScript in a scratch agent of its own, export, then instantiation
// in the running realm and ScriptEvaluation. A parse error is the one the plain path throws.
// A syntax error is printed at its place and leaves nothing to run.
std::optional<vemla::JsResult<vemla::Value>> run_compiled(vemla::Agent& agent, vemla::GcScope& gc, const Run& run) {
  using namespace vemla;
  std::optional<scripts::CompiledScript> snapshot;
  {
    HostHooks scratch_hooks;
    GcAgent scratch(AgentOptions{}, scratch_hooks);
    const RealmRoot root = realm::create_default_realm(scratch);
    Agent& a = scratch.agent();
    std::optional<Script> parsed = parse_or_report(a, run, scratch.get_realm_by_root(root));
    if (!parsed) return std::nullopt;
    auto exported = scripts::CompiledScript::export_script(a, *parsed);
    if (!exported) return zw::Err(agent.throw_exception(ErrorKind::Error, exported.error().display()));
    snapshot = std::move(*exported);
  }
  const Script s = snapshot->instantiate(agent, agent.current_realm());
  return script::script_evaluation(agent, gc, s);
}

int run_engine(Run& run) {
  using namespace vemla;
  vemla_run::TestHooks hooks;
  vemla_run::FileModuleLoader loader;
  hooks.modules = &loader;
  loader.script_path = run.base ? *run.base : run.path;
  if (run.timeout) {
    hooks.cpu_deadline = vemla_run::TestHooks::process_cpu_seconds() + *run.timeout;
    hooks.wall_deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(*run.timeout));
  }
  GcAgent gc_agent(AgentOptions{false, run.print_bytecode}, hooks);
  Agent& agent = gc_agent.agent();
  // Past the limit the run ends: the script cannot catch it.
  gc_agent.set_heap_limit(run.memory_limit);
  agent.out_of_memory_fatal = true;
  int status = 0;
  bool syntax_error = false;
  try {
    const RealmRoot root = realm::create_default_realm(gc_agent);
    agent.enter_from_host(zw::StackBudget::current());
    agent.stack.set_limit(kStackBudget);
    agent.push_execution_context(ExecutionContext::realm_only(gc_agent.get_realm_by_root(root)));
    {
      GcScope gc = agent.heap().gc_scope();
      JsResult<void> installed = vemla_run::install_test_globals(agent, gc);
      JsResult<Value> completion = Value::undefined();
      if (!installed) completion = zw::Err(installed.error());
      else if (run.prelude) completion = script::run_script(agent, gc, *run.prelude);
      std::optional<SourceTextModule> module;
      if (completion && run.module) {
        auto root = loader.parse_root(agent, run.path, run.source);
        if (root) module = *root;
        completion = root ? modules::run_module(agent, gc, *root) : zw::Result<Value, JsError>(zw::Err(root.error()));
      } else if (completion && run.compiled) {
        auto ran = run_compiled(agent, gc, run);
        syntax_error = !ran;
        if (ran) completion = std::move(*ran);
      } else if (completion) {
        std::optional<Script> parsed = parse_or_report(agent, run, agent.current_realm());
        syntax_error = !parsed;
        if (parsed) completion = script::script_evaluation(agent, gc, *parsed);
      }
      if (syntax_error) completion = zw::Err(JsError::engine(ErrorKind::SyntaxError, "reported"));
      if (completion) {
        JsResult<void> jobs = hooks.run_queued_jobs(agent, gc);
        if (!jobs) completion = zw::Err(jobs.error());
      }
      // A module with top-level await may fail after the jobs ran: its evaluation's rejection.
      if (completion && module) {
        const Promise evaluation = modules::evaluate(agent, gc, *module);
        if (promise_abstract_operations::promise_state(agent.heap(), evaluation) == PromiseStateKind::Rejected)
          completion = zw::Err(JsError::thrown(promise_abstract_operations::promise_result(agent.heap(), evaluation)));
      }
      if (agent.termination == TerminationReason::OutOfMemory) {
        zw_tools::write_stderr("Memory limit exceeded (" + std::to_string(run.memory_limit / 1048576) + " MB)\n");
        status = kMemoryLimitStatus;
      } else if (syntax_error) {
        status = 1;
      } else if (!completion) {
        print_uncaught(agent, gc, run, loader, completion.error());
        status = 1;
      } else if (!hooks.unhandled_rejections.empty()) {
        // The first promise still rejected without a handler.
        const Promise p = Promise::from_id(hooks.unhandled_rejections.front().get(agent.heap()).heap_id());
        const Value reason = promise_abstract_operations::promise_result(agent.heap(), p);
        zw_tools::write_stderr(shown_path(run) + ": unhandled rejection: " +
                               vemla_run::describe_thrown(agent, gc, JsError::thrown(reason)) + "\n");
        status = 1;
      }
    }
    agent.pop_execution_context();
  } catch (const EngineFault& fault) {
    zw_tools::write_stderr(std::string("vemla-run: engine fault: ") + fault.what() + "\n");
    status = 3;
  }
  hooks.drop_queued_jobs();
  hooks.drop_rejections(agent.heap());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  zw::tune_allocator_for_engine();
  auto args = zw_tools::read_args(kTool, argc, argv);
  if (!args) return args.error();
  Run run;
  run.print_bytecode = args->has("print-bytecode");
  if (auto t = args->value("timeout")) {
    char* end = nullptr;
    const std::string text(*t);
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(seconds > 0)) return zw_tools::usage_error(kTool, "--timeout needs a positive number of seconds");
    run.timeout = seconds;
  }
  if (auto m = args->value("memory-limit")) {
    char* end = nullptr;
    const std::string text(*m);
    const unsigned long long bytes = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || text[0] < '0' || text[0] > '9' || *end != '\0' || bytes == 0 || bytes == ULLONG_MAX) {
      return zw_tools::usage_error(kTool, "--memory-limit needs a positive number of bytes");
    }
    run.memory_limit = bytes;
  }
  run.module = args->has("module");
  if (auto b = args->value("base")) run.base = std::string(*b);
  run.compiled = args->has("compiled");
  if (auto p = args->value("prelude")) {
    auto prelude = zw_tools::read_input(kTool.tool, *p);
    if (!prelude) return 1;
    run.prelude = std::move(*prelude);
    run.prelude_path = std::string(*p);
  }
  run.path = std::string(args->operands()[0]);
  auto text = zw_tools::read_input(kTool.tool, args->operands()[0]);
  if (!text) return 1;
  run.source = std::move(*text);
  if (!zw::run_on_stack(kThreadStack, [&] { run.status = run_engine(run); })) {
    zw_tools::report(kTool.tool, "cannot start the engine thread");
    return 1;
  }
  std::fflush(stdout);
  return run.status;
}
