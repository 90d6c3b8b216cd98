// Error, the NativeError constructors, AggregateError (ECMAScript 20.5.1, 20.5.6, 20.5.7) and
// Error.prototype.toString (20.5.3.4).

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/error_objects/error_constructors.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/error/error.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::error_constructors {

using fundamental::arg;

namespace {

// Shared body of the NativeError constructors: argument 0 is the message and argument 1 the
// options, with undefined for those not passed.
JsResult<Value> construct_entry(Agent& agent, ErrorKind kind, std::span<const Value> a, std::optional<Object> new_target,
                                GcScope& gc) {
  auto o = construct_error_object(agent, kind, arg(a, 0), arg(a, 1), new_target, gc);
  if (!o) return zw::Err(o.error());
  return o->value();
}

}  // namespace

// Runs the steps that can call script first, in the order the standard makes observable: prototype
// lookup, message conversion, then the cause. The record is created after all of them, so a throw
// in any step leaves no half-built error. Values needed across those calls are held in Scoped
// roots.
JsResult<Object> construct_error_object(Agent& agent, ErrorKind kind, Value message, Value options,
                                        std::optional<Object> new_target, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // Both arguments must outlive the prototype lookup, which can run a getter and collect.
  Scoped<> rooted_message(heap, message);
  Scoped<> rooted_options(heap, options);
  // 1. newTarget: the active function object when absent.
  const Object target = new_target ? *new_target : Object::from_value(agent.active_function_object());
  // 2. The prototype from GetPrototypeFromConstructor(newTarget, the kind's intrinsic default).
  auto proto = ordinary::get_prototype_from_constructor(agent, target, ordinary::error_prototype_of(kind), gc);
  if (!proto) return zw::Err(proto.error());
  std::optional<Scoped<Object>> rooted_proto;
  // Empty when the kind's default prototype applies; the end of the function then skips setting
  // one.
  if (*proto) rooted_proto.emplace(heap, **proto);
  // 3. If message is not undefined: msg = ToString(message).
  std::optional<Scoped<>> msg;
  // Undefined leaves the error without an own message, while null is converted and gives the
  // message "null".
  if (!rooted_message.get(heap).is_undefined()) {
    auto s = type_conversion::to_string(agent, rooted_message.get(heap), gc);
    if (!s) return zw::Err(s.error());
    msg.emplace(heap, s->value());
  }
  // 4. InstallErrorCause: options is an Object with a "cause" property.
  std::optional<Scoped<>> cause;
  // Options that are not an object, such as a string, are ignored without a throw.
  if (std::optional<Object> opts = Object::try_from_value(rooted_options.get(heap))) {
    const PropertyKey cause_key = PropertyKey::from_static_str(heap, "cause");
    auto has = internal_has_property(agent, *opts, cause_key, gc);
    if (!has) return zw::Err(has.error());
    // Presence decides, not the value: { cause: undefined } gives the error a cause of undefined,
    // and {} gives it none.
    if (*has) {
      // The options are read again from their root, because the presence check can run a Proxy
      // trap.
      auto c = operations_on_objects::get(agent, Object::from_value(rooted_options.get(heap)),
                                          PropertyKey::from_static_str(heap, "cause"), gc);
      if (!c) return zw::Err(c.error());
      cause.emplace(heap, *c);
    }
  }
  // The record with its message and cause; a prototype other than the default goes to the
  // backing object.
  std::optional<Value> message_value, cause_value;
  // Taken from the roots only now, with no script call left before the record is created.
  if (msg) message_value = msg->get(heap);
  if (cause) cause_value = cause->get(heap);
  const Error e = error::create(heap, kind, message_value, cause_value);
  const Object o = Object::make(ValueTag::Error, e.id());
  // The common case ends here, with the fields kept in the record.
  if (!rooted_proto) return o;
  Scoped<Object> made(heap, o);
  auto set = internal_set_prototype_of(agent, o, rooted_proto->get(heap), gc);
  if (!set) return zw::Err(set.error());
  return made.get(heap);
}

JsResult<Value> error_constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> nt, GcScope& gc) {
  return construct_entry(agent, ErrorKind::Error, a, nt, gc);
}
JsResult<Value> eval_error_constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> nt, GcScope& gc) {
  return construct_entry(agent, ErrorKind::EvalError, a, nt, gc);
}
JsResult<Value> range_error_constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> nt, GcScope& gc) {
  return construct_entry(agent, ErrorKind::RangeError, a, nt, gc);
}
JsResult<Value> reference_error_constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> nt,
                                            GcScope& gc) {
  return construct_entry(agent, ErrorKind::ReferenceError, a, nt, gc);
}
JsResult<Value> syntax_error_constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> nt, GcScope& gc) {
  return construct_entry(agent, ErrorKind::SyntaxError, a, nt, gc);
}
JsResult<Value> type_error_constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> nt, GcScope& gc) {
  return construct_entry(agent, ErrorKind::TypeError, a, nt, gc);
}
JsResult<Value> uri_error_constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> nt, GcScope& gc) {
  return construct_entry(agent, ErrorKind::URIError, a, nt, gc);
}

// AggregateError ( errors, message [ , options ] ).
JsResult<Value> aggregate_error_constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> nt,
                                            GcScope& gc) {
  namespace iter = operations_on_iterator_objects;
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // Building the error runs script before the errors argument is used, so that argument is rooted
  // first.
  Scoped<> errors(heap, arg(a, 0));
  // 1.-4. O with message and cause, from the second and third arguments.
  auto o = construct_error_object(agent, ErrorKind::AggregateError, arg(a, 1), arg(a, 2), nt, gc);
  // A failing message or cause therefore throws before the iterable is touched.
  if (!o) return zw::Err(o.error());
  Scoped<Object> made(heap, *o);
  // 5. errorsList = IteratorToList(GetIterator(errors, sync)).
  auto record = iter::get_iterator(agent, errors.get(heap), gc);
  if (!record) return zw::Err(record.error());
  // An empty record is a separate outcome from a thrown error, and is turned into a throw here.
  if (!*record) return zw::Err(agent.throw_not_a_function());
  auto list = iter::iterator_to_list(agent, **record, gc);
  if (!list) return zw::Err(list.error());
  // 6. "errors": CreateArrayFromList(errorsList); an array that cannot be made is its error.
  const std::vector<Value> values = list->entry(heap).values;
  // The values were copied out of the list entry above, so the array is built from a vector of its
  // own.
  auto array = operations_on_objects::create_array_from_list(agent, values);
  if (!array) return zw::Err(array.error());
  ordinary::PropertyDescriptor desc;
  desc.value = Value::heap(ValueTag::Array, array->id());
  desc.writable = true;
  // Hidden from enumeration, but still writable and configurable, as the standard asks for
  // "errors".
  desc.enumerable = false;
  desc.configurable = true;
  // The error is fetched from its root, since iterating may have run script and collected.
  auto ok = operations_on_objects::define_property_or_throw(agent, made.get(heap), PropertyKey::from_static_str(heap, "errors"),
                                                            desc, gc);
  if (!ok) return zw::Err(ok.error());
  return made.get(heap).value();
}

// Error.prototype.toString().
JsResult<Value> error_prototype_to_string(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>,
                                          GcScope& gc) {
  Heap& heap = agent.heap();
  // 1.-2. If O is not an Object, throw a TypeError.
  std::optional<Object> o = Object::try_from_value(this_value);
  // Any object is accepted, not just errors: { name: "A", message: "b" } gives "A: b".
  if (!o) return zw::Err(fundamental::type_error(agent, "'this' is not an object"));
  NativeScope scope(heap);
  // The first lookup can run a getter, so the object is rooted before it and read back for the
  // second.
  Scoped<Object> rooted(heap, *o);
  // 3.-4. name = Get(O, "name"); undefined is "Error".
  auto name_value = operations_on_objects::get(agent, *o, PropertyKey::from_static_str(heap, "name"), gc);
  if (!name_value) return zw::Err(name_value.error());
  // The fallback covers undefined alone; an empty name stays empty and is handled at the end.
  String name = String::from_static_str(heap, "Error");
  if (!name_value->is_undefined()) {
    auto s = type_conversion::to_string(agent, *name_value, gc);
    if (!s) return zw::Err(s.error());
    name = *s;
  }
  // Reading and converting the message can run script, so the finished name is rooted across both.
  Scoped<String> kept_name(heap, name);
  // 5.-6. msg = Get(O, "message"); undefined is the empty string.
  auto msg_value = operations_on_objects::get(agent, rooted.get(heap), PropertyKey::from_static_str(heap, "message"), gc);
  if (!msg_value) return zw::Err(msg_value.error());
  String msg = String::empty();
  if (!msg_value->is_undefined()) {
    auto s = type_conversion::to_string(agent, *msg_value, gc);
    if (!s) return zw::Err(s.error());
    msg = *s;
  }
  // Replaces the handle held from before those calls with the rooted one.
  name = kept_name.get(heap);
  // 7.-9. name, msg, or name + ": " + msg within the string cap.
  if (name.len(heap) == 0) return msg.value();
  // An empty part also drops the separator. When both are empty, the check above has already
  // returned the empty message.
  if (msg.len(heap) == 0) return name.value();
  // Checked before concatenating, in both length measures, with 2 added for the separator.
  // "TypeError" and "boom" give 9 + 4 + 2 = 15, the length of "TypeError: boom".
  if (auto ok = agent.check_string_size(name.utf16_len(heap) + msg.utf16_len(heap) + 2, name.len(heap) + msg.len(heap) + 2); !ok)
    return zw::Err(ok.error());
  const String parts[] = {name, String::from_small_string(": "), msg};
  return String::concat(heap, parts).value();
}

}  // namespace vemla::error_constructors
