#pragma once
// The compile pipeline of one source text for tools, tests and the fuzz target: parse, analyse,
// compile the body into an executable (and, depth first, the executables it holds), and report
// the first error of any stage. The script and module drivers of the engine build on the same
// steps.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/stack_budget.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/compile_context.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"

namespace vemla {
class Heap;
}
namespace jyr_ast {
struct Program;
}
namespace jyr_semantic {
class Scoping;
class AstNodes;
}

namespace vemla::bytecode {

// A top-level function declaration compiled for the declaration instantiation of a script or
// eval body: its name and what creating its function object needs.
struct TopLevelFunction {
  std::string name;
  FunctionSummary summary;
};

struct CompileSourceOptions {
  bool module = false;
  // Strict from the start (eval code whose caller is strict), beside a "use strict" directive.
  bool strict = false;
  // When set, each name's last top-level function declaration is compiled and handed over here,
  // in source order, and the body does not instantiate them: the caller's declaration
  // instantiation makes the function objects before the body runs.
  std::vector<TopLevelFunction>* top_level_functions = nullptr;
  // Off: statements keep no completion value, as in function bodies.
  bool completion_values = true;
  // The top level of a Script (not eval code, not a function body made from text): a sloppy
  // direct eval there declares its vars on the global object, which global sites already watch,
  // so a direct eval in the script does not take the top scope's references off their sites.
  bool script = false;
  // Eval code run from a field initialiser inside its constructor's body: new.target there (and
  // in its arrow functions and nested direct evals) is undefined, not the constructor's.
  bool new_target_undefined = false;
  zw::StackBudget budget = zw::StackBudget::here();
  // The compiling realm's %Object.prototype% and %Array.prototype%. Without a realm (the tools),
  // two plain objects of the heap stand in for them.
  std::optional<LiteralPrototypes> prototypes;
  // The bytes the compile's instruction streams may hold at once (the widget's memory left);
  // none: only the code cap bounds them.
  std::optional<uint64_t> memory_budget;
  // Asked every 64 KiB of code (true: the host stops the compilation, which then fails with
  // "Script terminated: interrupted"); none: never asked.
  ExecutableContext::Poll interrupt_poll = nullptr;
  void* interrupt_poll_context = nullptr;
};

// The failure of a compile: the stage's message. `unbuilt` marks a source that uses a construct
// this compiler does not build yet (not a fault of the source).
struct CompileFailure {
  std::string message;
  bool unbuilt = false;
  std::optional<uint32_t> offset;  // where a parse or analysis error points
};

// The compile step alone, over a parsed and analysed program.
zw::Result<Executable, CompileFailure> compile_analysed(Heap& heap, ExecutableStore& store,
                                                        const jyr_ast::Program& program,
                                                        const jyr_semantic::Scoping& scoping,
                                                        const jyr_semantic::AstNodes& nodes,
                                                        const CompileSourceOptions& options);

zw::Result<Executable, CompileFailure> compile_source(Heap& heap, ExecutableStore& store, std::string_view source,
                                                      const CompileSourceOptions& options);

// Every executable of a compiled body, depth first (the body first), as listings.
std::string listings_depth_first(const Heap& heap, const ExecutableStore& store, Executable root);

}  // namespace vemla::bytecode
