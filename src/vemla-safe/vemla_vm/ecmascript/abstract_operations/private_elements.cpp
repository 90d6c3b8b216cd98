/*
 * Looks up, reads and writes private elements, and builds the error texts for failed property
 * access. Reads and writes go through find_on, which turns a base that can't hold the element into
 * an error, and then branch on the kind of element found. The try forms finish fields and methods
 * themselves and hand back an accessor's function; private_get and private_set call that function,
 * which is where script can run. The message helpers at the end share the key and base wording,
 * and only throw_refused_write may run script while making its text.
 */
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/private_elements.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value_ops.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::operations_on_objects {
namespace {

JsError not_the_right_class(Agent& agent) {
  return agent.create_exception_with_static_message(ErrorKind::TypeError,
                                                    "can't access private field or method: object is not the right class");
}
// Proxies get a plain Error with its own text, not the TypeError used for an object of the wrong
// class.
JsError proxy_private(Agent& agent) {
  return agent.create_exception_with_static_message(
      ErrorKind::Error, "can't access private field or method: proxy private fields are not supported yet");
}

// The element kinds the storage may hold; any other descriptor breaks the storage invariant.
enum class Element : uint8_t { Field, Method, Accessor };
// The storage keeps no descriptor for a plain data entry, so its absence marks a field. Accessors
// are answered before the flag check, which then applies to methods only: they must be neither
// writable nor enumerable.
Element element_kind(const PrivateElementSlot& slot) {
  if (!slot.descriptor) return Element::Field;
  const ElementDescriptor& d = *slot.descriptor;
  if (d.is_accessor()) return Element::Accessor;
  if (d.is_writable_data() || d.enumerable()) engine_fault("a private element whose descriptor is neither a method's nor an accessor's");
  return Element::Method;
}

// The element of `name` on a base value, or the error of a base that cannot hold it.
JsResult<PrivateElementSlot> find_on(Agent& agent, Value base, PropertyKey name) {
  auto o = Object::try_from_value(base);
  if (!o) return zw::Err(not_the_right_class(agent));
  // This must come before the lookup, which answers nothing for a proxy and would turn this case
  // into the wrong-class error.
  if (o->kind() == ValueTag::Proxy) return zw::Err(proxy_private(agent));
  auto slot = private_element_find(agent.heap(), *o, name);
  // A field whose initialiser has not run yet is not there for script code.
  if (!slot || (!slot->descriptor && !agent.heap().object_values(slot->storage)[slot->offset].is_some()))
    return zw::Err(not_the_right_class(agent));
  return *slot;
}

}  // namespace

// Uses the same presence rule as find_on but answers false where that makes an error, proxies
// included.
bool private_element_present(Heap& heap, Object o, PropertyKey name) {
  const std::optional<PrivateElementSlot> slot = private_element_find(heap, o, name);
  return slot && (slot->descriptor || heap.object_values(slot->storage)[slot->offset].is_some());
}

// Searches only the object's own storage, never its prototypes. It also finds a field that has no
// value yet, so callers acting for script must check the slot themselves.
std::optional<PrivateElementSlot> private_element_find(Heap& heap, Object o, PropertyKey name) {
  if (o.kind() == ValueTag::Proxy) return std::nullopt;
  auto storage = get_backing_object(heap, o);
  if (!storage) return std::nullopt;
  auto offset = ordinary::find_own_offset(heap, *storage, name);
  if (!offset) return std::nullopt;
  PrivateElementSlot slot{*storage, *offset, std::nullopt};
  slot.descriptor = heap.property_attributes(*storage, *offset);
  return slot;
}

// Runs no script: an accessor's getter is returned for the caller to call, and an accessor without
// one is an error, not undefined.
TryOutcome<TryGetResult> try_private_get(Agent& agent, Value base, PropertyKey name) {
  auto slot = find_on(agent, base, name);
  if (!slot) return zw::Err(TryError::thrown(slot.error()));
  switch (element_kind(*slot)) {
    case Element::Field:
    case Element::Method: return TryGetResult::of(agent.heap().object_values(slot->storage)[slot->offset]);
    case Element::Accessor: break;
  }
  auto getter = slot->descriptor->getter_function();
  if (!getter) return zw::Err(TryError::thrown(throw_no_private_getter(agent)));
  return TryGetResult::getter(*getter);
}

JsResult<Value> private_get(Agent& agent, Value base, PropertyKey name, GcScope& gc) {
  auto r = try_private_get(agent, base, name);
  if (!r) return zw::Err(r.error().error);
  // `base` is passed on unchanged as `this`; find_on has already refused anything but an object.
  if (r->kind == TryGetResult::Kind::Get) return call_function(agent, Object::from_value(r->function), base, {}, gc);
  return r->value;
}

TryOutcome<SetResult> try_private_set(Agent& agent, Object o, PropertyKey name, Value value) {
  auto slot = find_on(agent, o.value(), name);
  if (!slot) return zw::Err(TryError::thrown(slot.error()));
  switch (element_kind(*slot)) {
    case Element::Field:
      // The value goes straight into the slot, with no property definition and no script. An
      // uninitialised field never gets here, because find_on refuses it.
      agent.heap().object_values(slot->storage)[slot->offset] = value;
      return SetResult::done();
    case Element::Method:
      return zw::Err(TryError::thrown(
          agent.create_exception_with_static_message(ErrorKind::TypeError, "cannot assign to private method")));
    case Element::Accessor: break;
  }
  auto setter = slot->descriptor->setter_function();
  if (!setter) {
    return zw::Err(TryError::thrown(
        agent.create_exception_with_static_message(ErrorKind::TypeError, "setting getter-only private field")));
  }
  return SetResult::setter(*setter);
}

JsResult<void> private_set(Agent& agent, Object o, PropertyKey name, Value value, GcScope& gc) {
  auto r = try_private_set(agent, o, name, value);
  if (!r) return zw::Err(r.error().error);
  // Any other kind means the try form has already stored the value, so there is nothing left to
  // call.
  if (r->kind != SetResult::Kind::Set) return zw::Ok();
  // The argument list is a one-element view of the local `value`. What the setter returns is
  // dropped, and only its error is passed on.
  auto called = call_function(agent, Object::from_value(r->function), o.value(), {&value, 1}, gc);
  if (!called) return zw::Err(called.error());
  return zw::Ok();
}

std::string key_text_for_message(Agent& agent, Value key) {
  Heap& heap = agent.heap();
  if (auto k = type_conversion::to_property_key_value(heap, key)) return k->display(heap);
  if (auto s = type_conversion::try_to_string(agent, key)) return s->to_string_lossy(heap);
  return kind_name(key).to_string_lossy(heap);
}

JsError throw_private_get_error(Agent& agent, Value key, Value base) {
  // Any base but null is worded as undefined, so callers must pass one of those two. Key `x` on
  // null gives "Cannot read property 'x' of null."
  return agent.throw_exception(ErrorKind::TypeError, "Cannot read property '" + key_text_for_message(agent, key) +
                                                         "' of " + (base.is_null() ? "null" : "undefined") + ".");
}

JsError throw_private_set_error(Agent& agent, std::string_view base_text, PropertyKey key) {
  return agent.throw_exception(ErrorKind::TypeError, "Could not set property '" + key.display(agent.heap()) + "' of " +
                                                         std::string(base_text) + ".");
}

JsError throw_refused_write(Agent& agent, PropertyKey key, Value base, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // ToString below may run script and so collect, which can renumber the key. The handle keeps it
  // current until the message is built.
  Scoped<PropertyKey> k(heap, key);
  std::string text;
  // Symbols are taken first because ToString throws on them, which would leave only the kind name
  // in the message.
  if (base.is_symbol()) {
    text = symbols::descriptive_string(heap, Symbol::from_id(base.heap_id())).to_string_lossy(heap);
  } else if (auto s = type_conversion::to_string(agent, base, gc)) {
    text = s->to_string_lossy(agent.heap());
  } else if (agent.termination != TerminationReason::None) {
    return s.error();
  } else {
    text = kind_name(base).to_string_lossy(agent.heap());
  }
  return throw_private_set_error(agent, text, k.get(heap));
}

}  // namespace vemla::operations_on_objects
