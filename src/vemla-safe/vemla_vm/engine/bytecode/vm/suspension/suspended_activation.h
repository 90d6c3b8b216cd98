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

// The compiled body of the function a saved context runs (an engine fault when the context has
// no ECMAScript function).
Executable executable_of(Agent& agent, const ExecutionContext& context);

}  // namespace vemla::bytecode
