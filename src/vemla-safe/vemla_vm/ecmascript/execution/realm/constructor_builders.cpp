// Constructors' backing objects and %ThrowTypeError%'s.
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/constructor_builders.h"

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/builders/builders.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsic_tables.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::realm {
namespace {

// A constructor's own [[Prototype]]: %Function.prototype%, another constructor (a slot), or for
// %Function.prototype% itself %Object.prototype%.
constexpr uint8_t kFunctionProto = 0xff;
constexpr uint8_t kErrorSlot = 5, kTypedArraySlot = 12, kFunctionSlot = 1;
// Both ends of each range are inclusive: slot 23 still gives 12, while 24 falls through to 0xff.
// That result is a marker and not a slot, so a caller must translate it before passing it to
// function_value.
constexpr uint8_t parent_of(uint32_t slot) {
  if (slot >= 13 && slot <= 23) return kTypedArraySlot;
  if (slot >= 34 && slot <= 36) return kFunctionSlot;
  if (slot >= 38 && slot <= 44) return kErrorSlot;
  return kFunctionProto;
}

// Computes a handle from the base index alone and reads nothing from the heap, so a parent can be
// named before its own backing object has been filled in. The constructor tables therefore need no
// parent-first order.
Value function_value(const Intrinsics& in, uint32_t slot) {
  return Value::heap(ValueTag::BuiltinFunction, in.builtin_function_base + slot);
}

// %ThrowTypeError%'s backing object: a new object (not a reserved one) with "length" 0 and
// "name" "", both fixed, under %Function.prototype%, not extensible.
void build_thrower(Agent& agent, const Intrinsics& in) {
  Heap& heap = agent.heap();
  builders::PropertyList list(2, "%ThrowTypeError% has two properties");
  list.add(builders::value_property(PropertyKey::from_static_str(heap, "length"), Value::integer(0), false, false, false));
  list.add(builders::value_property(PropertyKey::from_static_str(heap, "name"), String::empty().value(), false, false, false));
  OrdinaryObject o = builders::new_uninitialised(heap);
  builders::create_intrinsic_backing_object(agent, o, Object::from_value(function_value(in, 2)), list, false);
  const auto slot = static_cast<uint32_t>(IntrinsicFunctionIndexes::ThrowTypeError);
  // The new object's id is known only now, so the function's heap record has to be pointed at it
  // here. Without this store nothing in this function would tie the object to %ThrowTypeError%.
  heap.kinds().builtin_functions[in.builtin_function_base - 1 + slot].backing = o.id();
}

}  // namespace

void build_constructors(Agent& agent, Realm realm, const Intrinsics& in) {
  Heap& heap = agent.heap();
  const Object object_prototype = Object::ordinary(in.object_prototype());
  build_thrower(agent, in);
  // Both keys are the same for every constructor, so they are made once, ahead of the loop.
  const PropertyKey length_key = PropertyKey::from_static_str(heap, "length");
  const PropertyKey name_key = PropertyKey::from_static_str(heap, "name");
  for (const realm_tables::ConstructorTable& t : realm_tables::constructor_tables()) {
    const uint32_t slot = t.slot;
    // The slot number is used directly as the row index, so the rows must stay in slot order.
    const realm_tables::SlotRow& s = realm_tables::slot_rows()[slot];
    const bool is_function_prototype = slot == static_cast<uint32_t>(IntrinsicConstructorIndexes::FunctionPrototype);
    // The two extra places are for "length" and "name"; a table with 5 rows gets a list of 7.
    builders::PropertyList list(static_cast<uint32_t>(t.rows.size()) + 2, "constructor backing object longer than declared");
    // Unlike the thrower's, these two properties stay configurable, though neither writable nor
    // enumerable.
    list.add(builders::value_property(length_key, Value::integer(s.length), false, false, true));
    list.add(builders::value_property(name_key, String::from_static_str(heap, s.name).value(), false, false, true));
    add_table_rows(agent, realm, in, t.rows, list);
    std::optional<Object> parent;
    // %Function.prototype% needs its own case, since the fallback to slot 2 would make it its own
    // parent. For the others, slot 13 gets parent 12, and slot 5 yields the 0xff marker, which
    // becomes 2.
    if (is_function_prototype) parent = object_prototype;
    else parent = Object::from_value(function_value(in, parent_of(slot) == kFunctionProto ? 2 : parent_of(slot)));
    builders::create_intrinsic_backing_object(agent, in.backing_object(static_cast<IntrinsicConstructorIndexes>(slot)),
                                              parent, list, true);
  }
}

}  // namespace vemla::realm
