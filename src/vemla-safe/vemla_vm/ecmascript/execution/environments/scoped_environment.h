#pragma once
// ScopedEnvironment: an environment record kept alive, and renumbered, across a call that may
// collect. Records are no values, so the handle sits on the scoped root stack as its record tag
// and id; the collector marks it and rewrites the id in place, and get() reads it back. The slot
// is released with the NativeScope open when it was made.

#include <cstddef>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla {

// The root-slot tag of an environment kind.
inline RecordRootTag environment_root_tag(EnvironmentKind k) {
  switch (k) {
    case EnvironmentKind::Declarative: return RecordRootTag::DeclarativeEnvironment;
    case EnvironmentKind::Function: return RecordRootTag::FunctionEnvironment;
    case EnvironmentKind::Global: return RecordRootTag::GlobalEnvironment;
    case EnvironmentKind::Module: return RecordRootTag::ModuleEnvironment;
    case EnvironmentKind::Object: return RecordRootTag::ObjectEnvironment;
    case EnvironmentKind::None: break;
  }
  engine_fault("rooting an environment handle of no kind");
}

class ScopedEnvironment {
 public:
  ScopedEnvironment(Heap& heap, Environment env) : kind_(env.kind()), slot_(heap.roots().scoped.size()) {
    const RecordRootTag tag = environment_root_tag(kind_);
    heap.grow([&] { heap.roots().scoped.push_back(HeapRootData{static_cast<uint8_t>(tag), env.id(), 0}); });
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  Environment get(const Heap& heap) const { return Environment::from_parts(kind_, heap.roots().scoped[slot_].word); }

 private:
  EnvironmentKind kind_;
  size_t slot_;
};

}  // namespace vemla
