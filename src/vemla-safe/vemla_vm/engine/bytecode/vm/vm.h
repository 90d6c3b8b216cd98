#pragma once
// The bytecode interpreter's state of one entry into bytecode (`Vm`), what a run answers
// (`ExecutionResult`), the exception targets and references it keeps, and the entry
// `Vm::execute`.
//
// A Vm lives for one entry from native code: it is built, registered with the agent's
// interpreter roots (so a collection marks and rewrites its stacks and registers wherever the
// loop stands), run to one ExecutionResult and released. The loop itself (`Vm::run`) is in
// execute_instructions/run.cpp; the instruction families are beside it.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/spec/reference.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/iterator_record.h"

namespace vemla::bytecode {

// The reference register's record is the language's Reference Record (types/spec/reference.h):
// binding references (Unresolvable, Variable) name an environment and a binding; property
// references a base value and a key (a property key word for Property, any value for
// PropertyExpression, which converts it on use); super references also the this value.
// `strict` is the running code's strictness when the reference was made. One type serves the
// interpreter's registers and stacks and the reference operations outside it.
using Reference = SpecReference;
using ReferenceKind = SpecReferenceKind;
inline const char* reference_kind_name(ReferenceKind k) { return spec_reference_kind_name(k); }

// An exception target: a catch block (where it continues, and the environments, private
// environment and reference-stack height to restore), or the ignore-and-skip marker.
struct ExceptionHandler {
  enum class Kind : uint8_t { CatchBlock, IgnoreErrorAndNextInstruction };
  Kind kind = Kind::CatchBlock;
  uint32_t ip = 0;
  uint32_t reference_height = 0;
  Environment lexical_environment;
  Environment variable_environment;
  PrivateEnvironment private_environment;
};

class SuspendedVm;  // suspension/suspended_vm.h

// Where an uncaught throw came from: the source code record of the code that threw and the byte
// offset in its text of the statement it threw in.
struct ThrowLocation {
  SourceCode source_code;
  uint32_t offset = 0;
};

// What a run of bytecode answers to native code. A generator's code also stops at a yield: the
// run then answers the yielded value and the interpreter state saved at the suspension point
// (`yield_value` is set for a plain yield expression, clear for a delegating yield's complete
// iterator result). Async code stops at an await the same way, answering the awaited value
// (its caller makes the promise the code waits on).
struct ExecutionResult {
  enum class Kind : uint8_t { Return, Throw, Yield, Await };
  Kind kind = Kind::Return;
  Value value;    // Return, Yield, Await
  JsError error;  // Throw
  std::shared_ptr<SuspendedVm> suspended;  // Yield, Await
  bool yield_value = false;                // Yield

  static ExecutionResult returned(Value v) { return ExecutionResult{Kind::Return, v, {}, {}, false}; }
  static ExecutionResult thrown(JsError e) { return ExecutionResult{Kind::Throw, {}, e, {}, false}; }
  bool is_return() const { return kind == Kind::Return; }
};

// The options that switch the inline tiers off (for differential runs against the general
// paths): operator and comparison fast paths, property and binding caches and sites.
struct VmTiers {
  bool inline_operators = true;
  bool caches = true;
  bool sites = true;
  bool inline_calls = true;
};

class Vm {
 public:
  // Runs `executable` (whose record lives in `store`) in the running execution context. The
  // arguments are absent for script bodies.
  // `this_value` is the this of a function body that runs without a function environment of its
  // own (the zero word otherwise): ResolveThisBinding answers it while the body's variable
  // environment is the one it started with.
  static ExecutionResult execute(Agent& agent, GcScope& gc, ExecutableStore& store, Executable executable,
                                 std::optional<std::span<Value>> arguments = std::nullopt,
                                 Value this_value = Value());

  // The interpreter tiers of the agent's runs (all on by default; tests turn them off).
  static VmTiers& tiers(Agent& agent);
  // Counts the interrupt polls the interpreter makes (tests); null for none.
  static void set_poll_counter(Agent& agent, uint64_t* counter);
  // Where the listing and trace go when the agent's bytecode-printing option is on (standard
  // error by default).
  static void set_trace_stream(Agent& agent, std::FILE* stream);
  // Every executable of `store` is marked and rewritten by collections while it is registered
  // (the store is not a heap record kind yet). Registration lasts until `unregister_store`.
  static void register_store(Agent& agent, ExecutableStore& store);
  static void unregister_store(Agent& agent, ExecutableStore& store);

  // --- State (Part of the collector's roots while the Vm lives) --------------------------
  uint32_t ip = 0;
  // A suspension at depth 0 leaves the state in this Vm instead of saving it (a direct generator
  // step's run, whose caller moves the state back into the generator's record).
  bool suspends_in_place = false;
  // The value stack of every frame this Vm runs: the running frame's local slots and operands
  // start at `frame_base` (its callers' lie below, see vm_frames.h).
  std::vector<Value> stack;
  uint32_t frame_base = 0;
  std::vector<Reference> reference_stack;
  std::vector<ExceptionHandler> exception_handler_stack;
  // The iteration records (for-of, spreads, array patterns, for-in, the argument list).
  std::vector<VmIteratorRecord> iterator_stack;
  // The call's arguments when its parameters are bound from them (the SliceIterator's list).
  std::vector<Value> arguments;
  Value result;  // the zero word: empty
  std::optional<Reference> reference;
  // The this memo of the running frame: the this value of a body without a function environment
  // and the environment it applies in (the body's variable environment at entry). An empty value
  // under a set environment is a sloppy body's undefined or null this: the realm's global this,
  // filled at the first read.
  Value this_memo;
  Environment this_memo_environment;
  // The inline frames this Vm pushed on the agent's VmFrames.
  uint32_t depth = 0;
  uint32_t handler_base = 0;
  uint64_t limit = 0;
  // The executable running and its store.
  ExecutableStore* store = nullptr;
  Executable executable;

  // Runs a script function's compiled body in the callee context the caller pushed: the
  // arguments go into the parameters (simple parameter lists) or the argument list the body binds
  // them from; `this_value` as for execute. The caller's list is left as it is.
  static ExecutionResult call_body(Agent& agent, GcScope& gc, ExecutableStore& store, Executable executable,
                                   std::span<const Value> arguments, Value this_value);

  ExecutionResult run(Agent& agent, GcScope& gc);
  // The running frame's values on the stack (its local slots and operands).
  size_t frame_size() const { return stack.size() - frame_base; }
  // The running frame's local slot `s`; a slot beyond the frame is malformed code.
  Value& frame_slot(uint32_t s) {
    if (__builtin_expect(s >= frame_size(), 0)) engine_fault("a local slot beyond the value stack");
    return stack[frame_base + s];
  }
  // Empties every register and stack (capacities kept) for the next entry.
  void reset();
  // ResolveThisBinding: the this memo when it applies, else the this environment's binding.
  JsResult<Value> resolve_this(Agent& agent);
  // Offers a thrown value to the running frame's handlers; true when one took it.
  bool handle_error(Agent& agent, const JsError& error);
  // Records where `error` leaves the running frame at instruction position `at` (past the
  // throwing instruction's start), unless the same value was recorded already.
  [[gnu::cold, gnu::noinline]] void note_throw_site(Agent& agent, const JsError& error, uint32_t at);
};

// Where `error` (as a script run or call answered it) was first thrown by bytecode; none when no
// bytecode threw its value last (a native operation's own error), for a termination, or when
// that code has no source positions.
std::optional<ThrowLocation> uncaught_throw_location(Agent& agent, const JsError& error);
// Where the innermost running bytecode is now (the statement or failing expression of the
// instruction it runs, a call of native code that is running); none outside bytecode or when
// that code has no source positions.
std::optional<ThrowLocation> running_code_location(Agent& agent);
// Drops the recorded throw site (and the value and code it keeps alive): a host does so when an
// entry into script ends, once it has asked where its error came from.
void forget_throw_site(Agent& agent);
// Makes the code of source code record `source_code` host code: an error thrown in it takes
// the place of the call from code that is not host code which led into it (as an error of a
// native function does), or none when no such call is running.
void mark_host_source(Agent& agent, uint32_t source_code);

}  // namespace vemla::bytecode
