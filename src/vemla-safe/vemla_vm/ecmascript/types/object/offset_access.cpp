#include "vemla-safe/vemla_vm/ecmascript/types/object/offset_access.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/heap/object_side_tables.h"

namespace vemla {

namespace {

// Where a kind keeps the properties that offsets name: an ordinary object itself, else its
// backing object (none while it has none).
std::optional<OrdinaryObject> offset_storage(const Heap& heap, Object o) { return get_backing_object(heap, o); }

std::optional<ElementDescriptor> descriptor_at(const Heap& heap, OrdinaryObject o, uint32_t offset) {
  return heap.property_attributes(o, offset);
}

// The slot at `offset` of `o`; an offset outside the object is a cache that lies.
Value& slot_at(Heap& heap, OrdinaryObject o, uint32_t offset) {
  std::span<Value> values = heap.object_values(o);
  if (offset >= values.size()) engine_fault("cached property offset outside its object");
  return values[offset];
}

// The answer of a virtual property: the kind's own lookup for the key.
TryOutcome<TryGetResult> get_virtual(Agent& agent, Object holder, PropertyKey key) {
  auto d = try_get_own_property(agent, holder, key);
  if (!d) return zw::Err(d.error());
  if (!*d) engine_fault("cached virtual property missing from its holder");
  const PropertyDescriptor& p = **d;
  if (!p.is_accessor()) return TryGetResult::of(p.value.value_or(Value::undefined()));
  if (p.get && p.get->is_function()) return TryGetResult::getter(*p.get);
  return TryGetResult::of(Value::undefined());
}

}  // namespace

TryOutcome<TryGetResult> get_own_property_at_offset(Agent& agent, Object holder, PropertyKey key,
                                                    uint16_t offset_word) {
  if (holder.kind() == ValueTag::Proxy) return TryGetResult::of_proxy(Proxy::from_id(holder.id()));
  if (holder.kind() == ValueTag::Module || (offset_word & kOffsetCustomBit)) return get_virtual(agent, holder, key);
  Heap& heap = agent.heap();
  std::optional<OrdinaryObject> b = offset_storage(heap, holder);
  if (!b) engine_fault("cached property offset on an object without property storage");
  uint32_t offset = offset_word & kCacheOffsetMask;
  Value v = slot_at(heap, *b, offset);
  if (std::optional<ElementDescriptor> d = descriptor_at(heap, *b, offset); d && d->is_accessor()) {
    std::optional<Value> getter = d->getter_function();
    if (getter) return TryGetResult::getter(*getter);
    return TryGetResult::of(Value::undefined());
  }
  return TryGetResult::of(v.is_some() ? v : Value::undefined());
}

TryOutcome<SetResult> set_at_offset(Agent& agent, Object owner, const WriteRecord& write, uint16_t offset_word) {
  if (owner.kind() == ValueTag::Proxy) return SetResult::of_proxy(Proxy::from_id(owner.id()));
  // Virtual properties, properties of a holder up the chain, module namespaces and writes for
  // another receiver take the generic [[Set]] of the owner's kind, which finds the same property.
  bool own_receiver = write.receiver == owner.value();
  bool on_holder = (offset_word & kCacheHolderBit) && !(offset_word & kCacheMissingBit);
  if ((offset_word & kOffsetCustomBit) || on_holder || owner.kind() == ValueTag::Module || !own_receiver) {
    return try_set(agent, owner, write.key, write.value, write.receiver);
  }
  Heap& heap = agent.heap();
  std::optional<OrdinaryObject> b = offset_storage(heap, owner);
  // Absent on the whole chain: the property is added to the owner (its backing object is made
  // when it has none), unless the owner is not extensible.
  if (offset_word & kCacheMissingBit) {
    auto ok = try_define_own_property(agent, owner, write.key, PropertyDescriptor::data(write.value));
    if (!ok) return zw::Err(ok.error());
    return SetResult::of_bool(*ok);
  }
  if (!b) engine_fault("OrdinarySet at offset with valid offset but no backing object");
  uint32_t offset = offset_word & kCacheOffsetMask;
  Value& slot = slot_at(heap, *b, offset);
  if (std::optional<ElementDescriptor> d = descriptor_at(heap, *b, offset)) {
    if (d->is_accessor()) {
      std::optional<Value> setter = d->setter_function();
      return setter ? SetResult::setter(*setter) : SetResult::accessor();
    }
    if (!d->is_writable_data()) return SetResult::unwritable();
  }
  slot = write.value;
  return SetResult::done();
}

}  // namespace vemla
