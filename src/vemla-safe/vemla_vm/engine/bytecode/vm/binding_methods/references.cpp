// References: identifier resolution, GetValue and PutValue, binding sites.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/binding_methods/references.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/private_elements.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/proxy/proxy_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/typed_array.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/function_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/global_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/module_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/object_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/private_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/resolution.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value_ops.h"
#include "vemla-safe/vemla_vm/heap/element_array/element_descriptor.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::bytecode::references {

namespace {

Reference from_binding_reference(const resolution::BindingReference& r) {
  Reference out;
  out.strict = r.is_strict();
  out.name = r.name;
  out.cache = r.cache;
  if (r.is_unresolvable()) {
    out.kind = ReferenceKind::Unresolvable;
  } else {
    out.kind = ReferenceKind::Variable;
    out.env = r.base;
  }
  return out;
}

std::string name_text(Agent& agent, Value name) { return binding_name_text(agent.heap(), name); }

JsResult<Value> get_binding_value(Agent& agent, GcScope& gc, Environment env, Value name, bool strict) {
  Environments& envs = agent.environments();
  switch (env.kind()) {
    case EnvironmentKind::Declarative: return declarative_environment::get_binding_value(agent, env.as_declarative(), name);
    case EnvironmentKind::Function:
      return declarative_environment::get_binding_value(agent, envs.get(env.as_function()).declarative, name);
    case EnvironmentKind::Global: {
      GlobalEnvironmentRecord& g = envs.get(env.as_global());
      DeclarativeEnvironment d = g.declarative_record;
      if (declarative_environment::has_binding(agent, d, name)) return declarative_environment::get_binding_value(agent, d, name);
      return object_environment::get_binding_value(agent, g.object_record, name, strict, gc);
    }
    case EnvironmentKind::Object: return object_environment::get_binding_value(agent, env.as_object(), name, strict, gc);
    case EnvironmentKind::Module: {
      return module_environment::get_binding_value_or_throw(agent, env.as_module(), name);
    }
    case EnvironmentKind::None: break;
  }
  engine_fault("a binding reference without an environment");
}

// Whether a reference's name word is a private name (o.#x). The word of a computed member access
// may be any value, so it is looked at by its tag before it is read as a key.
bool is_private_name_word(Value name) {
  return static_cast<uint8_t>(name.raw() & 0xFF) == static_cast<uint8_t>(PropertyKeyKind::PrivateName);
}

// The value of an own data property of an arguments object (undefined for an empty slot), or
// none for an accessor or an absent key. The object is made with "length", "callee" and
// Symbol.iterator first and the indexes after them: a key is looked for at that offset first,
// and anywhere else when it has moved.
std::optional<Value> arguments_data_value(Heap& heap, OrdinaryObject o, PropertyKey key) {
  constexpr uint32_t kFirstIndexOffset = 3;
  std::optional<uint32_t> at;
  const std::span<const Value> keys = heap.shape_keys(heap.object(o).shape_handle());
  const std::optional<uint32_t> index = key.into_u32();
  const uint64_t expected = index ? uint64_t{*index} + kFirstIndexOffset : 0;
  if (expected < keys.size() && keys[expected].raw() == key.raw()) at = static_cast<uint32_t>(expected);
  else at = ordinary::find_own_offset(heap, o, key);
  if (!at) return std::nullopt;
  if (const std::optional<ElementDescriptor> d = heap.property_attributes(o, *at); d && d->is_accessor()) return std::nullopt;
  const Value v = heap.object_values(o)[*at];
  return v.is_some() ? v : Value::undefined();
}

// The text of a property key for messages, made without running script code. A private name is
// no value: its description is found through the running private environments.
std::string key_text(Agent& agent, Value key) {
  if (is_private_name_word(key)) {
    const std::optional<Value> d = private_environment::find_private_name_description(
        agent, agent.current_private_environment(), PropertyKey::from_raw(key.raw()).private_number());
    const std::optional<String> text = d ? String::try_from(*d) : std::nullopt;
    if (!text) return "#<private name>";
    std::string out = text->to_string_lossy(agent.heap());
    return out.starts_with('#') ? out : "#" + out;
  }
  if (std::optional<PropertyKey> k = type_conversion::to_property_key_value(agent.heap(), key)) return k->display(agent.heap());
  TryOutcome<String> s = type_conversion::try_to_string(agent, key);
  if (s) return s->to_string_lossy(agent.heap());
  return kind_name(key).to_string_lossy(agent.heap());
}

JsError cannot_read(Agent& agent, Value base, Value key) {
  return agent.throw_exception(ErrorKind::TypeError, "Cannot read property '" + key_text(agent, key) + "' of " +
                                                         (base.is_null() ? "null" : "undefined") + ".");
}

}  // namespace

JsResult<Reference> resolve_binding(Agent& agent, GcScope& gc, Value name, PropertyLookupCache cache) {
  resolution::BindingReference r = resolution::get_identifier_reference(agent, name, cache);
  if (!r.is_finished()) {
    JsResult<resolution::BindingReference> full = resolution::resolve_binding(
        agent, gc, agent.current_lexical_environment(), name, cache, agent.is_strict_mode());
    if (!full) return zw::Err(full.error());
    r = *full;
  }
  return from_binding_reference(r);
}

JsResult<Value> to_property_key_word(Agent& agent, GcScope& gc, Value key) {
  if (std::optional<PropertyKey> k = type_conversion::to_property_key_value(agent.heap(), key)) return Value::from_raw(k->raw());
  JsResult<PropertyKey> k = type_conversion::to_property_key(agent, key, gc);
  if (!k) return zw::Err(k.error());
  return Value::from_raw(k->raw());
}

JsResult<void> convert_expression_reference(Agent& agent, GcScope& gc, Reference& reference) {
  if (reference.kind != ReferenceKind::PropertyExpression) return zw::Ok();
  if (reference.base.is_undefined() || reference.base.is_null()) return zw::Err(cannot_read(agent, reference.base, reference.name));
  JsResult<Value> key = to_property_key_word(agent, gc, reference.name);
  if (!key) return zw::Err(key.error());
  reference.name = *key;
  reference.kind = ReferenceKind::Property;
  return zw::Ok();
}

namespace {

// `o[key] = value` of an index key on an ordinary object when no script can run: an own writable
// data property is overwritten in place (the shape stays), and a key absent along a chain of
// ordinary objects is appended to an extensible object. Anything else (an accessor, a read-only
// or inherited property, a link of another kind, a failed allocation, which leaves the object as
// it was) goes on to [[Set]].
bool ordinary_index_write(Heap& heap, OrdinaryObject o, PropertyKey key, Value value) {
  if (o.id() == 0 || o.index() >= heap.object_count()) return false;
  if (const std::optional<uint32_t> at = ordinary::find_own_offset(heap, o, key)) {
    if (ElementDescriptor::kind_blocks_write(heap.attribute_kind(heap.object(o).shape_handle(), *at))) return false;
    const std::span<Value> slots = heap.object_values(o);
    if (*at >= slots.size() || !slots[*at].is_some()) return false;
    slots[*at] = value;
    return true;
  }
  if (!ordinary::is_extensible(heap, o)) return false;
  // Chains of ordinary objects end: a prototype that would close a cycle is refused.
  for (std::optional<Object> p = ordinary::get_prototype_of(heap, o); p;) {
    if (p->kind() != ValueTag::Object) return false;
    const OrdinaryObject link = OrdinaryObject::from_id(p->id());
    if (ordinary::find_own_offset(heap, link, key)) return false;
    p = ordinary::get_prototype_of(heap, link);
  }
  return static_cast<bool>(ordinary::add_absent_data_property(heap, o, key, value));
}

// The lookup cache of the key that string `name` converts to, when it has one: an inline text used
// so again soon gets its cache (PropertyLookupCache::get_for_repeated_read).
PropertyLookupCache cache_of_text_key(Heap& heap, Value name, PropertyKey key) {
  return name.tag() == ValueTag::SmallString ? PropertyLookupCache::get_for_repeated_read(heap, key)
                                             : PropertyLookupCache::get(heap, key);
}

}  // namespace

// An ordinary object's [[Get]] of a string key along a chain of ordinary objects when it runs no
// script: through the key's lookup cache when it has one, else by the shapes alone. An inline
// text read so again soon gets its cache, which this lookup fills and the loop's keyed read then
// answers from (a table of names read by key, `table[name]`); a key read once makes no record,
// so a dictionary's many keys cost none, and heap-text keys make none (a cache keeps its key).
// An index key (`o[3]`, `o["3"]`) gets no cache, as caches live as long as the heap: the own
// shape and the chain answer it.
Value keyed_ordinary_read(Heap& heap, Value base, Value name) {
  const std::optional<PropertyKey> key = type_conversion::to_property_key_value(heap, name);
  if (!key) return Value();
  const PropertyLookupCache cache = key->is_integer() ? PropertyLookupCache() : cache_of_text_key(heap, name, *key);
  const OrdinaryObject o = OrdinaryObject::from_id(base.heap_id());
  if (cache) {
    if (const Value hit = cache_fast_paths::find_value_word(heap, o, cache); hit.is_some()) return hit;
  }
  const ordinary::GetResult g = ordinary::get(heap, o, *key, cache);
  return g.getter || g.next ? Value() : g.value;
}

bool keyed_ordinary_write(Heap& heap, Value base, Value name, Value value) {
  const std::optional<PropertyKey> key = type_conversion::to_property_key_value(heap, name);
  if (!key) return false;
  const OrdinaryObject o = OrdinaryObject::from_id(base.heap_id());
  if (key->is_integer()) return ordinary_index_write(heap, o, *key, value);
  const PropertyLookupCache cache = cache_of_text_key(heap, name, *key);
  return cache && cache_fast_paths::try_set_or_add_value(heap, o, *key, cache, value) == cache_fast_paths::SetOutcome::Stored;
}

JsResult<Value> get_value(Agent& agent, GcScope& gc, const Reference& reference) {
  switch (reference.kind) {
    case ReferenceKind::Unresolvable:
      return zw::Err(agent.throw_exception(ErrorKind::ReferenceError, name_text(agent, reference.name) + " is not defined"));
    case ReferenceKind::Variable: return get_binding_value(agent, gc, reference.env, reference.name, reference.strict);
    case ReferenceKind::Property:
    case ReferenceKind::PropertyExpression: {
      Value base = reference.base;
      // The base is checked before the key is converted.
      if (base.is_undefined() || base.is_null()) return zw::Err(cannot_read(agent, base, reference.name));
      // A typed array element by an integer key: the view answers ([[Get]] of a numeric key).
      if (reference.name.tag() == ValueTag::Integer && typed_array::is_typed_array(base)) {
        return typed_array::get_element(agent, Object::from_value(base), reference.name.integer_value())
            .value_or(Value::undefined());
      }
      // A private reference (o.#x): PrivateGet.
      if (is_private_name_word(reference.name))
        return operations_on_objects::private_get(agent, base, PropertyKey::from_raw(reference.name.raw()), gc);
      // An arguments object is an ordinary record: an own data property by a named key or an
      // index (arguments.length, arguments[i]) is read from it at once; anything else (callee,
      // inherited keys, other key values) takes [[Get]].
      if (base.tag() == ValueTag::Arguments) {
        std::optional<PropertyKey> k;
        if (reference.kind == ReferenceKind::Property) k = PropertyKey::from_raw(reference.name.raw());
        else if (reference.name.tag() == ValueTag::Integer && reference.name.integer_value() >= 0)
          k = PropertyKey::try_from(static_cast<int64_t>(reference.name.integer_value()));
        if (k) {
          if (std::optional<Value> v = arguments_data_value(agent.heap(), OrdinaryObject::from_id(base.heap_id()), *k)) return *v;
        }
      }
      // A proxy by a named key: its [[Get]] with itself as the receiver at once (it roots what
      // it keeps across its trap).
      if (base.tag() == ValueTag::Proxy && reference.kind == ReferenceKind::Property)
        return proxy::internal_get(agent, Proxy::from_id(base.heap_id()), PropertyKey::from_raw(reference.name.raw()), base, gc);
      // An ordinary object by a string or index key (`o[k]`) that names a data property, or none,
      // along a plain chain: read through the key's lookup cache when the key has one, else by
      // shapes.
      if (base.tag() == ValueTag::Object && (reference.name.is_string() || reference.name.tag() == ValueTag::Integer)) {
        if (const Value v = keyed_ordinary_read(agent.heap(), base, reference.name); v.is_some()) return v;
      }
      Heap& heap = agent.heap();
      NativeScope scope(heap);
      Scoped<> b(heap, base);
      JsResult<Value> key = to_property_key_word(agent, gc, reference.name);
      if (!key) return key;
      PropertyKey k = PropertyKey::from_raw(key->raw());
      return operations_on_objects::get_v(agent, b.get(heap), k, gc);
    }
    case ReferenceKind::Super:
    case ReferenceKind::SuperExpression: {
      // The super base is the home object's prototype: an object, or null.
      Value base = reference.base;
      if (!base.is_object()) return zw::Err(cannot_read(agent, base, reference.name));
      Heap& heap = agent.heap();
      NativeScope scope(heap);
      Scoped<> b(heap, base);
      Scoped<> receiver(heap, reference.this_value);
      JsResult<Value> key = to_property_key_word(agent, gc, reference.name);
      if (!key) return key;
      return internal_get(agent, Object::from_value(b.get(heap)), PropertyKey::from_raw(key->raw()), receiver.get(heap), gc);
    }
  }
  engine_fault("a reference of no kind reached GetValue");
}

JsResult<void> put_value(Agent& agent, GcScope& gc, const Reference& reference, Value value) {
  switch (reference.kind) {
    case ReferenceKind::Unresolvable: {
      if (reference.strict)
        return zw::Err(agent.throw_exception(ErrorKind::ReferenceError,
                                             "Cannot assign to undeclared variable '" + name_text(agent, reference.name) + "'."));
      Object global = realm::global_object(agent.heap(), agent.current_realm());
      PropertyKey key = PropertyKey::from(agent.heap(), *String::try_from(reference.name));
      return operations_on_objects::set(agent, global, key, value, false, gc);
    }
    case ReferenceKind::Variable:
      return environment::set_mutable_binding(agent, reference.env, reference.name, value, reference.strict, gc);
    case ReferenceKind::Property:
    case ReferenceKind::PropertyExpression: {
      Value base = reference.base;
      if (base.is_undefined() || base.is_null())
        return zw::Err(agent.throw_exception_with_static_message(ErrorKind::TypeError, "Argument cannot be converted into an object"));
      // A typed array element by an integer key with an already converted value: the store of
      // TypedArraySetElement ([[Set]] on the typed array itself never fails).
      if (reference.name.tag() == ValueTag::Integer && typed_array::is_typed_array(base) &&
          (typed_array::is_big_int_kind(base.tag()) ? value.is_bigint() : value.is_number())) {
        typed_array::store_element(agent, Object::from_value(base), reference.name.integer_value(), value);
        return zw::Ok();
      }
      // A private reference (o.#x = v): PrivateSet on the object itself.
      if (is_private_name_word(reference.name)) {
        if (!base.is_object())
          return zw::Err(agent.throw_exception_with_static_message(ErrorKind::TypeError, "Argument cannot be converted into an object"));
        return operations_on_objects::private_set(agent, Object::from_value(base), PropertyKey::from_raw(reference.name.raw()), value, gc);
      }
      Heap& heap = agent.heap();
      NativeScope scope(heap);
      // An ordinary object's existing writable data property (or a new one where the key is
      // absent along a plain chain of an extensible object) by a string or index key (`o[k] = v`),
      // through the key's lookup cache when the key has one.
      if (base.tag() == ValueTag::Object && (reference.name.is_string() || reference.name.tag() == ValueTag::Integer) &&
          keyed_ordinary_write(heap, base, reference.name, value)) {
        return zw::Ok();
      }
      // A proxy by a named key: its [[Set]] with itself as the receiver at once; a refusal in
      // strict code names the key, as for any object.
      if (base.tag() == ValueTag::Proxy && reference.kind == ReferenceKind::Property) {
        Scoped<PropertyKey> kept_key(heap, PropertyKey::from_raw(reference.name.raw()));
        JsResult<bool> done = proxy::internal_set(agent, Proxy::from_id(base.heap_id()),
                                                  PropertyKey::from_raw(reference.name.raw()), value, base, gc);
        if (!done) return zw::Err(done.error());
        if (*done || !reference.strict) return zw::Ok();
        return zw::Err(operations_on_objects::create_error_with_format(agent, kept_key.get(heap)));
      }
      Scoped<> b(heap, base);
      Scoped<> v(heap, value);
      JsResult<Value> key = to_property_key_word(agent, gc, reference.name);
      if (!key) return zw::Err(key.error());
      PropertyKey k = PropertyKey::from_raw(key->raw());
      JsResult<Object> o = type_conversion::to_object(agent, b.get(heap));
      if (!o) return zw::Err(o.error());
      if (b.get(heap).is_object()) return operations_on_objects::set(agent, *o, k, v.get(heap), reference.strict, gc);
      // A primitive base: [[Set]] on its wrapper with the primitive itself as the receiver
      // (GetThisValue), which refuses to create or write a data property on it; strict code
      // throws for the refusal.
      Scoped<PropertyKey> kept_key(heap, k);
      JsResult<bool> done = operations_on_objects::set_with_receiver(agent, *o, k, v.get(heap), b.get(heap), gc);
      if (!done) return zw::Err(done.error());
      if (*done || !reference.strict) return zw::Ok();
      return zw::Err(operations_on_objects::create_error_with_format(agent, kept_key.get(heap)));
    }
    case ReferenceKind::Super:
    case ReferenceKind::SuperExpression: {
      Value base = reference.base;
      if (!base.is_object())
        return zw::Err(agent.throw_exception_with_static_message(ErrorKind::TypeError, "Argument cannot be converted into an object"));
      Heap& heap = agent.heap();
      NativeScope scope(heap);
      Scoped<> b(heap, base);
      Scoped<> v(heap, value);
      Scoped<> receiver(heap, reference.this_value);
      JsResult<Value> key = to_property_key_word(agent, gc, reference.name);
      if (!key) return zw::Err(key.error());
      const PropertyKey k = PropertyKey::from_raw(key->raw());
      // base.[[Set]](key, value, GetThisValue(V)); a refusal throws in strict code only.
      JsResult<bool> ok = internal_set(agent, Object::from_value(b.get(heap)), k, v.get(heap), receiver.get(heap), gc);
      if (!ok) return zw::Err(ok.error());
      if (!*ok && reference.strict) return zw::Err(operations_on_objects::throw_refused_write(agent, k, receiver.get(heap), gc));
      return zw::Ok();
    }
  }
  engine_fault("a reference of no kind reached PutValue");
}

Value call_this_value(Agent& agent, const std::optional<Reference>& reference) {
  if (!reference) return Value::undefined();
  switch (reference->kind) {
    case ReferenceKind::Property:
    case ReferenceKind::PropertyExpression: return reference->base;
    case ReferenceKind::Super:
    case ReferenceKind::SuperExpression: return reference->this_value;
    case ReferenceKind::Variable:
      if (reference->env.kind() == EnvironmentKind::Object)
        return object_environment::with_base_object(agent, reference->env.as_object());
      return Value::undefined();
    case ReferenceKind::Unresolvable: break;
  }
  return Value::undefined();
}

JsResult<Value> resolve_this_binding(Agent& agent) {
  Environment env = environment::get_this_environment(agent);
  switch (env.kind()) {
    case EnvironmentKind::Function: return function_environment::get_this_binding(agent, env.as_function());
    case EnvironmentKind::Global: return global_environment::get_this_binding(agent, env.as_global());
    case EnvironmentKind::Module: return Value::undefined();
    default: break;
  }
  engine_fault("ResolveThisBinding found no this environment");
}

// --- Binding sites ---------------------------------------------------------------------------

Value site_read(Agent& agent, const BindingSite& site) {
  resolution::BindingSite s = resolution::BindingSite::from_raw(site.cache);
  if (s.is_depth()) return resolution::cached_binding_value(agent, s, site_key(site));
  if (s.is(resolution::SiteTag::GlobalObject) || s.is(resolution::SiteTag::GlobalDeclarative))
    return resolution::cached_global_binding_value(agent, s, site_key(site));
  return Value();
}

bool site_write(Agent& agent, const BindingSite& site, Value value) {
  resolution::BindingSite s = resolution::BindingSite::from_raw(site.cache);
  if (s.is_depth()) return resolution::cached_binding_set(agent, s, site_key(site), value);
  if (s.is(resolution::SiteTag::GlobalObject) || s.is(resolution::SiteTag::GlobalDeclarative))
    return resolution::cached_global_binding_set(agent, s, site_key(site), value);
  return false;
}

std::optional<Reference> site_reference(Agent& agent, const BindingSite& site, Value name) {
  resolution::BindingSite s = resolution::BindingSite::from_raw(site.cache);
  resolution::BindingReference r = resolution::cached_binding_reference(agent, s, name, agent.is_strict_mode());
  if (!r.is_finished()) return std::nullopt;
  return from_binding_reference(r);
}

JsResult<Reference> site_miss(Agent& agent, GcScope& gc, BindingSite& site, Value name, bool global) {
  JsResult<Reference> r = resolve_binding(agent, gc, name, PropertyLookupCache());
  if (!r) return r;
  const resolution::BindingSite old = resolution::BindingSite::from_raw(site.cache);
  if (!global && !old.is(resolution::SiteTag::Unset)) return r;
  if (global && old.is(resolution::SiteTag::NoCache)) return r;
  resolution::BindingReference b =
      r->kind == ReferenceKind::Unresolvable
          ? resolution::BindingReference::unresolvable(name, r->strict)
          : resolution::BindingReference::environment(r->env, name, PropertyLookupCache(), r->strict);
  resolution::BindingSite fresh = resolution::lookup_binding_site(agent, b, global);
  site.cache = fresh.raw();
  return r;
}

bool site_check_global(Agent& agent, const BindingSite& site) {
  resolution::BindingSite s = resolution::BindingSite::from_raw(site.cache);
  if (!s.is(resolution::SiteTag::GlobalObject) && !s.is(resolution::SiteTag::GlobalDeclarative)) return false;
  return resolution::cached_global_binding_valid(agent, s, site_key(site));
}

}  // namespace vemla::bytecode::references
