// for-in enumeration.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/for_in.h"

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"

namespace vemla::bytecode::for_in {

namespace {

// The work units a step charges for each object it reaches (an entry into bytecode charges the
// same), so a long chain of objects without enumerable keys still reaches a poll.
constexpr uint32_t kUnitsPerObject = 8;

}  // namespace

JsResult<std::optional<Value>> step(Agent& agent, GcScope& gc, Vm& vm, VmIteratorRecord& record) {
  (void)vm;
  Heap& heap = agent.heap();
  // The state lives behind its own pointer: collections rewrite it in place, and the iterator
  // stack does not move while this Vm's own step runs.
  ObjectPropertiesIteratorRecord& s = *record.properties;
  for (;;) {
    if (!s.object.is_some()) return std::optional<Value>();  // done earlier
    if (!s.loaded) {
      // Step 2: one tick of the countdown per object.
      if (JsResult<void> ok = agent.charge(kUnitsPerObject); !ok) return zw::Err(ok.error());
      // Step 3: the own keys, without symbols, reversed.
      JsResult<std::vector<PropertyKey>> keys = internal_own_property_keys(agent, Object::from_value(s.object), gc);
      if (!keys) return zw::Err(keys.error());
      std::vector<uint64_t> remaining;
      heap.grow([&] { remaining.reserve(keys->size()); });
      for (auto it = keys->rbegin(); it != keys->rend(); ++it)
        if (!it->is_symbol()) remaining.push_back(it->raw());
      s.remaining_keys = std::move(remaining);
      s.loaded = true;
    }
    // Step 4: examine the remaining keys, the next one last.
    while (!s.remaining_keys.empty()) {
      if (s.visited_keys.count(s.remaining_keys.back()) != 0) {
        s.remaining_keys.pop_back();
        continue;
      }
      // The key stays in the list (a root) while its descriptor is read.
      JsResult<std::optional<ordinary::PropertyDescriptor>> desc = internal_get_own_property(
          agent, Object::from_value(s.object), PropertyKey::from_raw(s.remaining_keys.back()), gc);
      if (!desc) return zw::Err(desc.error());
      const uint64_t key = s.remaining_keys.back();
      s.remaining_keys.pop_back();
      // Deleted after the keys were loaded: skipped, and it hides nothing further up.
      if (!*desc) continue;
      heap.grow([&] { s.visited_keys.insert(key); });
      if ((*desc)->enumerable.value_or(false)) return std::optional<Value>(PropertyKey::from_raw(key).convert_to_value(heap));
    }
    // Step 5: on to the prototype.
    JsResult<std::optional<Object>> proto = internal_get_prototype_of(agent, Object::from_value(s.object), gc);
    if (!proto) return zw::Err(proto.error());
    if (!*proto) {
      s.object = Value();
      return std::optional<Value>();
    }
    s.object = (*proto)->value();
    s.inherited = true;
    s.loaded = false;
  }
}

JsResult<Continuation> enumerate_object_properties(Agent& agent, GcScope&, Vm& vm, const ColdInstruction&) {
  Heap& heap = agent.heap();
  if (!vm.result.is_some()) engine_fault("EnumerateObjectProperties with an empty result register");
  // The compiler skips undefined and null, so ToObject cannot fail here.
  JsResult<Object> o = type_conversion::to_object(agent, vm.result);
  if (!o) engine_fault("EnumerateObjectProperties of undefined or null");
  VmIteratorRecord r;
  r.kind = IteratorRecordKind::ObjectProperties;
  heap.grow([&] { r.properties = std::make_unique<ObjectPropertiesIteratorRecord>(); });
  r.properties->object = o->value();
  heap.grow([&] { vm.iterator_stack.push_back(std::move(r)); });
  vm.result = Value();
  return Continuation::Continue;
}

}  // namespace vemla::bytecode::for_in
