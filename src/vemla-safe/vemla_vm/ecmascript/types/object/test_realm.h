#pragma once
// Test support: a realm laid out as realm creation lays it out (the intrinsic blocks in their
// heap vectors, consecutive), with the prototype links the kinds' default prototypes need and no
// methods. The agent runs in it. Test-only: never linked into the product.

#include <string_view>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builders/builders.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/execution_context.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::testing_realm {

inline JsResult<Value> return_this(Agent&, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  return this_value;
}
inline const BuiltinBehaviour kPlaceholderBehaviour{&return_this, false};

// Builds the blocks, registers them as realm 1 and enters it.
inline Intrinsics enter_test_realm(Agent& agent) {
  Heap& heap = agent.heap();
  Intrinsics in;
  const Realm realm = Realm::from_id(1);
  std::vector<OrdinaryObject> objects;
  for (uint32_t i = 0; i < kIntrinsicObjectCount; ++i) objects.push_back(builders::new_uninitialised(heap));
  in.object_base = objects[0].id();
  Object object_prototype = Object::ordinary(objects[0]);
  for (uint32_t i = 0; i < kIntrinsicPrimitiveObjectCount; ++i) {
    Value p = i == 0 ? Value::boolean(false) : i == 1 ? Value::integer(0) : String::empty().value();
    PrimitiveObject o = records::create_primitive_object(heap, PrimitiveObjectRecord{p, 0});
    if (i == 0) in.primitive_object_base = o.id();
  }
  for (uint32_t i = 0; i < kIntrinsicBuiltinFunctionCount; ++i) {
    BuiltinFunctionRecord r;
    r.behaviour = &kPlaceholderBehaviour;
    r.realm = realm.id();
    if (i < kIntrinsicConstructorCount) r.backing = objects[kConstructorBackingObjectStart + i].id();
    BuiltinFunction f = records::create_builtin_function(heap, r);
    if (i == 0) in.builtin_function_base = f.id();
  }
  Array array_prototype = array::create_empty(heap);
  in.array_prototype_id = array_prototype.id();
  array::set_backing_object(heap, array_prototype, objects[static_cast<uint32_t>(IntrinsicObjectIndexes::ArrayPrototypeBackingObject)]);
  Object function_prototype = Object::make(ValueTag::BuiltinFunction, in.builtin_function_base + 2);
  Object array_proto_object = Object::make(ValueTag::Array, in.array_prototype_id);
  // Every intrinsic object but %Object.prototype% has %Object.prototype% as its prototype; the
  // constructors' backing objects have %Function.prototype% (its own has %Object.prototype%).
  for (uint32_t i = 0; i < kIntrinsicObjectCount; ++i) {
    std::optional<Object> proto;
    if (i != 0) proto = object_prototype;
    if (i >= kConstructorBackingObjectStart && i != kConstructorBackingObjectStart + 2) proto = function_prototype;
    builders::PropertyList none(0, "test realm");
    builders::create_intrinsic_backing_object(agent, objects[i], proto, none, true);
  }
  uint64_t shape_protos[] = {object_prototype.value().raw(), array_proto_object.value().raw(),
                             Value::heap(ValueTag::PrimitiveObject, in.primitive_object_base + 1).raw(),
                             Value::heap(ValueTag::PrimitiveObject, in.primitive_object_base + 2).raw()};
  for (uint32_t i = 0; i < kIntrinsicShapeCount; ++i) {
    ObjectShape s = heap.create_shape(shape_protos[i], {}, ObjectShape());
    if (i == 0) in.object_shape_base = s.id();
  }
  register_realm_intrinsics(heap, realm, in);
  agent.push_execution_context(ExecutionContext::realm_only(realm));
  return in;
}

// An agent running in the test realm, with the helpers the kinds' tests share (test fixtures
// derive from it beside ::testing::Test).
struct TestRealmAgent {
  TestRealmAgent() : agent(AgentOptions{}, hooks), intrinsics(enter_test_realm(agent)) {}
  Heap& heap() { return agent.heap(); }
  PropertyKey key(std::string_view text) { return PropertyKey::from_str(heap(), text); }

  HostHooks hooks;
  Agent agent;
  Intrinsics intrinsics;
};

}  // namespace vemla::testing_realm
