#pragma once
// Fresh instances of constructors: OrdinaryCreateFromConstructor's object once its prototype is
// known, made on the root shape the last object on the same prototype got. The first object on a
// prototype goes through create_builtin_object, which makes the prototype unique (every
// prototype of a shape has a unique shape) and finds its root shape; both hold until the next
// collection, so later objects on that prototype are made on the remembered shape at once.

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm_roots.h"

namespace vemla::bytecode::fresh_instances {

// OrdinaryObjectCreate(prototype) of an ordinary object with no properties yet (the running
// realm's %Object.prototype% for none). An allocation failure is the thrown error.
inline JsResult<Object> create(Agent& agent, std::optional<Object> prototype) {
  if (!prototype) return ordinary::create_builtin_object(agent, ProtoIntrinsics::Object, prototype);
  Heap& heap = agent.heap();
  const uint64_t word = prototype->value().raw();
  auto& memo = vm_roots(agent).instance_roots;
  // By the prototype's id: the prototypes of classes defined together have neighbouring ids.
  VmRoots::InstanceRoot& e = memo.fresh(heap.gc_count())[prototype->id() % memo.size()];
  if (e.prototype == word && word != 0) {
    auto made = heap.try_create_object(ObjectShape::from_id(e.root), {});
    if (!made) return zw::Err(agent.throw_allocation_exception(made.error()));
    return Object::ordinary(*made);
  }
  JsResult<Object> made = ordinary::create_builtin_object(agent, ProtoIntrinsics::Object, prototype);
  if (made && made->kind() == ValueTag::Object) {
    e = VmRoots::InstanceRoot{word, heap.object(OrdinaryObject::from_id(made->id())).shape_handle().id()};
  }
  return made;
}

}  // namespace vemla::bytecode::fresh_instances
