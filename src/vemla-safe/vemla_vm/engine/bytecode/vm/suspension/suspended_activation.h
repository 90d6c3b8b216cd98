#pragma once
// What a suspended generator or async function body keeps between its runs: the saved Vm and
// the execution context it runs in (whose function leads back to the compiled body). The heap
// record that owns it (a generator, an await reaction) traces it through mark and sweep.

#include <memory>

#include "vemla-safe/vemla_vm/ecmascript/execution/execution_context.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/suspension/suspended_vm.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla::bytecode {

class SuspendedActivation final : public SuspendedState {
 public:
  std::shared_ptr<SuspendedVm> vm;
  ExecutionContext context;

  void mark(WorkQueues& q) const override;
  void sweep(const CompactionLists& lists) override;

  // The bytes the record and its saved vectors hold (charged to the heap at each suspension).
  uint64_t bytes() const override { return sizeof(SuspendedActivation) + (vm ? vm->bytes() : 0); }
};

// The compiled body a saved context runs: its ECMAScript function's, or, for a module body
// suspended at a top-level await, the module's (an engine fault when the context has neither).
Executable executable_of(Agent& agent, const ExecutionContext& context);

// Where a suspended module body's code is found: the module layer answers it (once per process).
using ModuleBodyCode = Executable (*)(Agent& agent, SourceTextModule module);
void install_module_body_code(ModuleBodyCode code);

}  // namespace vemla::bytecode
