#pragma once
// The interpreter's harness for tests, fuzzing and benchmarks: one agent with a default realm
// that runs source text through the script pipeline (ParseScript: parse, analyse, compile; then
// ScriptEvaluation: the global declarations and Vm::execute) and answers the completion value as
// text, or "Uncaught <Kind>: <message>" for an uncaught error (a source that does not parse or
// compile: "Uncaught SyntaxError: <message>"). Test-only: never linked into the product.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::testing {

struct HarnessOptions {
  VmTiers tiers;
  std::optional<uint64_t> heap_limit;
  // A string length cap under the engine's (none: the engine's).
  std::optional<uint64_t> max_string_length;
  // The host asks to stop from this many checks of its interrupt on (none: never): the
  // interpreter's polls and the built-ins' and the collector's own checks all count.
  std::optional<uint64_t> interrupt_after_polls;
  // Called at every check of the host's interrupt, the interpreter's and the built-ins' alike
  // (a benchmark times the gaps between them).
  std::function<void()> on_interrupt_check;
  // The agent's bytecode-printing option, and where the listing and trace go (null: stderr).
  bool print_internals = false;
  std::FILE* trace = nullptr;
};

// The text of a completion value: numbers as ToString (with "-0"), BigInts with "n", strings in
// double quotes with every code unit outside printable ASCII as \uXXXX, objects as "[object]",
// functions as "[function]", symbols as "Symbol(description)".
std::string render(Agent& agent, Value v);

class Harness {
 public:
  explicit Harness(HarnessOptions options = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Runs a script in this harness's realm (globals persist between runs).
  std::string run(std::string_view source);
  // Runs the queued promise jobs in order until none is left: "" then, or the first failure's
  // answer ("Uncaught <Kind>: <message>"), the jobs after it left queued. A stopped script stays
  // stopped here (run clears the termination state, this does not).
  std::string run_jobs();
  // The host no longer asks to stop (a test then reads what a stopped script left behind).
  void cancel_interrupt();
  // The polls the interpreter made so far.
  uint64_t polls() const;
  Agent& agent();
  // The realm scripts run in (tests that call engine operations directly push its context).
  Realm realm();
  // Makes a new default realm and defines its global object as the global `name` of this
  // harness's realm, for scripts that use values and code of another realm.
  void define_other_realm(std::string_view name);

 private:
  struct State;
  State* state_;
};

// One fresh harness, one script.
std::string run_script(std::string_view source, HarnessOptions options = {});

}  // namespace vemla::bytecode::testing
