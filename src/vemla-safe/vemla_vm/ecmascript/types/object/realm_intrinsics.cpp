#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla {

void register_realm_intrinsics(Heap& heap, Realm realm, const Intrinsics& i) {
  RealmBlockBases row;
  row.realm = realm.id();
  row.object_base = i.object_base;
  row.object_shape_base = i.object_shape_base;
  row.primitive_object_base = i.primitive_object_base;
  row.array_prototype_id = i.array_prototype_id;
  row.builtin_function_base = i.builtin_function_base;
  for (RealmBlockBases& r : heap.kinds().realm_bases) {
    if (r.realm == realm.id()) {
      r = row;
      return;
    }
  }
  heap.grow([&] { heap.kinds().realm_bases.push_back(row); });
}

Intrinsics realm_intrinsics(const Heap& heap, Realm realm) {
  for (const RealmBlockBases& r : heap.kinds().realm_bases) {
    if (r.realm != realm.id()) continue;
    Intrinsics i;
    i.object_base = r.object_base;
    i.object_shape_base = r.object_shape_base;
    i.primitive_object_base = r.primitive_object_base;
    i.array_prototype_id = r.array_prototype_id;
    i.builtin_function_base = r.builtin_function_base;
    return i;
  }
  engine_fault("a realm without intrinsics");
}

Intrinsics current_intrinsics(const Agent& agent) { return realm_intrinsics(agent.heap(), agent.current_realm()); }

Object intrinsic_default_proto(const Agent& agent, ProtoIntrinsics kind) {
  return Object::from_value(current_intrinsics(agent).get_intrinsic_default_proto(kind));
}

}  // namespace vemla
