/*
 * Reads and writes what a reference names: a variable, a property, a super property or an
 * undeclared name. Reading and writing each have a full form, which takes a GcScope and may run
 * script or collect, and a try form, which answers gc_needed where it cannot finish without that.
 * The name is a ready key word for Property and Super, a value still to be converted for the two
 * Expression kinds, and a string for the others. A reference held across a collection is kept up
 * to date by the mark and sweep functions.
 */
#include "vemla-safe/vemla_vm/ecmascript/types/spec/reference.h"

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/private_elements.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_records.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/module_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/object_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/cache_fast_paths.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value_ops.h"
#include "vemla-safe/vemla_vm/heap/gc_trace.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {

// The cases are generated from the list of kinds, so a new kind gets its name without a change
// here. A number outside the list matches no case and reaches the last return.
const char* spec_reference_kind_name(SpecReferenceKind k) {
  switch (k) {
#define VEMLA_SPEC_REFERENCE_KIND_NAME(name) \
  case SpecReferenceKind::name:              \
    return #name;
    VEMLA_SPEC_REFERENCE_KINDS(VEMLA_SPEC_REFERENCE_KIND_NAME)
#undef VEMLA_SPEC_REFERENCE_KIND_NAME
  }
  return "unknown reference kind";
}

namespace {
// The name of a reference: a property key word (Property, Super), else a value.
bool name_is_key_word(const SpecReference& r) { return r.has_key_word(); }
}  // namespace

// Reports each heap handle the reference holds, so that the records outlive the collection. A key
// word must go through mark_key, since it may be a private name, whose tag is no value tag.
void mark_values(const SpecReference& r, WorkQueues& q) {
  mark_values(r.base, q);
  if (name_is_key_word(r)) {
    mark_key(r.name.raw(), q);
  } else {
    mark_values(r.name, q);
  }
  mark_values(r.this_value, q);
  if (r.env) mark_handle(gc_kind_of(r.env.kind()), r.env.id(), q);
  mark_handle(GcKind::PropertyLookupCache, r.cache.id(), q);
}

// Rewrites the handles after records were renumbered, and has to cover the same fields as
// mark_values; a field marked but not swept would keep its old id. The key and the cache id are
// copied out, updated in place and stored back.
void sweep_values(SpecReference& r, const CompactionLists& c) {
  sweep_values(r.base, c);
  if (name_is_key_word(r)) {
    uint64_t key = r.name.raw();
    sweep_key(key, c);
    r.name = Value::from_raw(key);
  } else {
    sweep_values(r.name, c);
  }
  sweep_values(r.this_value, c);
  if (r.env) sweep_handle(gc_kind_of(r.env.kind()), r.env.id_mut(), c);
  uint32_t cache = r.cache.id();
  sweep_handle(GcKind::PropertyLookupCache, cache, c);
  r.cache = PropertyLookupCache::from_id(cache);
}

namespace reference {
namespace {

namespace ops = operations_on_objects;
namespace tc = type_conversion;

// Gives the text of a variable's name for error messages. Binding names are strings, so anything
// else is an engine fault and not a script error.
std::string name_text(Agent& agent, Value name) {
  auto s = String::try_from(name);
  if (!s) engine_fault("a binding reference whose name is not a string");
  return s->to_string_lossy(agent.heap());
}

JsError not_defined(Agent& agent, Value name) {
  return agent.throw_exception(ErrorKind::ReferenceError, name_text(agent, name) + " is not defined");
}

// Meant for Property and Super, whose name already is a key. The value of an Expression kind may
// be no key at all, such as null, and from_raw would end the process.
PropertyKey key_of(Value word) { return PropertyKey::from_raw(word.raw()); }

template <typename T>
TryError thrown(const JsResult<T>& r) {
  return TryError::thrown(r.error());
}

// A binding read that needs no collection: declarative, function and module records, and the
// declarative part of a global record. None for an object record (the caller goes on).
std::optional<JsResult<Value>> read_declarative_binding(Agent& agent, Environment env, Value name) {
  // An empty optional means that the object record must be asked, while a result holding an error
  // is a final answer that callers pass on.
  Environments& envs = agent.environments();
  switch (env.kind()) {
    case EnvironmentKind::Declarative: return declarative_environment::get_binding_value(agent, env.as_declarative(), name);
    case EnvironmentKind::Function:
      return declarative_environment::get_binding_value(agent, envs.get(env.as_function()).declarative, name);
    case EnvironmentKind::Global: {
      DeclarativeEnvironment d = envs.get(env.as_global()).declarative_record;
      // The declarative part is asked first, so a global let or const hides a property of the same
      // name on the global object.
      if (!declarative_environment::has_binding(agent, d, name)) return std::nullopt;
      return declarative_environment::get_binding_value(agent, d, name);
    }
    case EnvironmentKind::Module: {
      return module_environment::get_binding_value_or_throw(agent, env.as_module(), name);
    }
    case EnvironmentKind::Object: return std::nullopt;
    case EnvironmentKind::None: break;
  }
  engine_fault("a variable reference without an environment");
}

// The object record a binding read or write goes to once the declarative parts said no.
ObjectEnvironment object_record_of(Agent& agent, Environment env) {
  // Only Global and Object environments get here, since the callers have dealt with the other
  // kinds before; as_object relies on that.
  if (env.kind() == EnvironmentKind::Global) return agent.environments().get(env.as_global()).object_record;
  return env.as_object();
}

// [[Get]] of `key` on a base value with `receiver`, private names included (full form).
JsResult<Value> get_from_base(Agent& agent, Value base, PropertyKey key, Value receiver, GcScope& gc) {
  // Private names come first because they are no values: the branches below may turn the key word
  // into a Value for an error text or pass it to an ordinary property read.
  if (key.is_private_name()) {
    if (!base.is_object()) {
      return zw::Err(agent.create_exception_with_static_message(
          ErrorKind::TypeError, "can't access private field or method: object is not the right class"));
    }
    return ops::private_get(agent, base, key, gc);
  }
  // Undefined and null have no properties and throw here. Other primitives go on as they are, with
  // the receiver passed separately.
  if (base.is_undefined() || base.is_null()) return zw::Err(ops::throw_private_get_error(agent, Value::from_raw(key.raw()), base));
  return ops::get_v_with_receiver(agent, base, key, receiver, gc);
}

// The counterpart of get_from_base that neither collects nor runs script: it has the same checks
// in the same order, plus the lookup cache.
TryOutcome<TryGetResult> try_get_from_base(Agent& agent, Value base, PropertyKey key, Value receiver,
                                           PropertyLookupCache cache) {
  if (key.is_private_name()) {
    if (!base.is_object()) {
      return zw::Err(TryError::thrown(agent.create_exception_with_static_message(
          ErrorKind::TypeError, "can't access private field or method: object is not the right class")));
    }
    return ops::try_private_get(agent, base, key);
  }
  if (base.is_undefined() || base.is_null()) {
    return zw::Err(TryError::thrown(ops::throw_private_get_error(agent, Value::from_raw(key.raw()), base)));
  }
  // The site's cache answers a plain read of the base itself.
  if (cache && base == receiver) {
    Value hit = cache_fast_paths::find_value_word_of(agent.heap(), base, cache);
    if (hit.is_some()) return TryGetResult::of(hit);
  }
  return ops::try_get_v_with_receiver(agent, base, key, receiver);
}

// [[Set]] on ToObject(base) with `receiver`, then the strict refusal (full form). `base` is the
// value the refusal's text names.
JsResult<void> set_on_object(Agent& agent, const SpecReference& r, Object o, PropertyKey key, Value w, Value receiver,
                             Value named_base, GcScope& gc) {
  // This return has to stand before the handles below, as rooting a private name is an engine
  // fault.
  if (key.is_private_name()) return ops::private_set(agent, o, key, w, gc);
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // The write may run a setter and collect, so the two values needed afterwards for the refusal's
  // text are rooted. The object, the value and the receiver are not used again.
  Scoped<PropertyKey> k(heap, key);
  Scoped<> named(heap, named_base);
  auto ok = ops::set_with_receiver(agent, o, key, w, receiver, gc);
  if (!ok) return zw::Err(ok.error());
  // An error was passed on above; what is left is a plain yes or no. A refused write is dropped in
  // sloppy code and throws a TypeError in strict code.
  if (*ok || !r.strict) return zw::Ok();
  return zw::Err(ops::throw_refused_write(agent, k.get(heap), named.get(heap), gc));
}

}  // namespace

JsResult<Value> get_value(Agent& agent, const SpecReference& r, GcScope& gc) {
  Heap& heap = agent.heap();
  switch (r.kind) {
    case SpecReferenceKind::Unresolvable: return zw::Err(not_defined(agent, r.name));
    case SpecReferenceKind::Variable: {
      // An error, too, is returned from here; only an empty optional goes on to the object record,
      // where a read may run a getter.
      if (auto v = read_declarative_binding(agent, r.env, r.name)) return *v;
      return object_environment::get_binding_value(agent, object_record_of(agent, r.env), r.name, r.strict, gc);
    }
    case SpecReferenceKind::Property:
    case SpecReferenceKind::Super: return get_from_base(agent, r.base, key_of(r.name), r.receiver(), gc);
    case SpecReferenceKind::PropertyExpression:
    case SpecReferenceKind::SuperExpression: {
      // 1. The base is checked before the key is converted.
      if (r.base.is_undefined() || r.base.is_null()) return zw::Err(ops::throw_private_get_error(agent, r.name, r.base));
      // 2-3. Root the base and the receiver, then ToPropertyKey, which may run script.
      NativeScope scope(heap);
      // Script run by the key's conversion, such as a toString method, can cause a collection that
      // moves these records. The values in r must not be used after it.
      Scoped<> base(heap, r.base);
      Scoped<> receiver(heap, r.receiver());
      auto key = tc::to_property_key(agent, r.name, gc);
      if (!key) return zw::Err(key.error());
      // 4. Read with the values taken back from their roots.
      return get_from_base(agent, base.get(heap), *key, receiver.get(heap), gc);
    }
  }
  engine_fault("a reference of an unknown kind");
}

// Has three outcomes: a result, a thrown error, or gc_needed, which means that the read needs the
// full form. The cache is used for Property and Super references only.
TryOutcome<TryGetResult> try_get_value(Agent& agent, const SpecReference& r, PropertyLookupCache cache) {
  switch (r.kind) {
    case SpecReferenceKind::Unresolvable: return zw::Err(TryError::thrown(not_defined(agent, r.name)));
    case SpecReferenceKind::Variable: {
      if (auto v = read_declarative_binding(agent, r.env, r.name)) {
        // The outer optional says that the binding was answered here, the inner result whether the
        // read threw.
        if (!*v) return zw::Err(thrown(*v));
        return TryGetResult::of(**v);
      }
      TryResult<Value> t = object_environment::try_get_binding_value(agent, object_record_of(agent, r.env), r.name, r.strict);
      if (t.state == TryResult<Value>::State::Done) return TryGetResult::of(t.value);
      if (t.state == TryResult<Value>::State::Error) return zw::Err(TryError::thrown(*t.error));
      return zw::Err(TryError::gc_needed());
    }
    case SpecReferenceKind::Property:
    case SpecReferenceKind::Super: return try_get_from_base(agent, r.base, key_of(r.name), r.receiver(), cache);
    case SpecReferenceKind::PropertyExpression:
    case SpecReferenceKind::SuperExpression: {
      if (r.base.is_undefined() || r.base.is_null()) {
        return zw::Err(TryError::thrown(ops::throw_private_get_error(agent, r.name, r.base)));
      }
      // Converts the name without running script. If that is not possible, nothing has been read
      // yet, so get_value can start from the beginning.
      auto key = tc::to_property_key_value(agent.heap(), r.name);
      if (!key) return zw::Err(TryError::gc_needed());
      // The key was computed from a value that may differ each time, so no site cache is passed.
      return try_get_from_base(agent, r.base, *key, r.receiver(), {});
    }
  }
  engine_fault("a reference of an unknown kind");
}

// Writes w through the reference. An error means that a step threw or that strict code was
// refused; a sloppy refusal counts as success.
JsResult<void> put_value(Agent& agent, const SpecReference& r, Value w, GcScope& gc) {
  Heap& heap = agent.heap();
  switch (r.kind) {
    case SpecReferenceKind::Unresolvable: {
      // 2. A strict write to an undeclared name throws.
      if (r.strict) {
        return zw::Err(agent.throw_exception(ErrorKind::ReferenceError,
                                             "Cannot assign to undeclared variable '" + name_text(agent, r.name) + "'."));
      }
      // 1. Set(globalObj, name, W, false): a refusal is ignored.
      Object global = realm::global_object(heap, agent.current_realm());
      // In sloppy code, x = 1 with no x declared becomes a property write on the global object.
      // The name is a string, so its conversion needs no script and a failure is an engine fault.
      auto key = tc::to_property_key_value(heap, r.name);
      if (!key) engine_fault("a binding name that is not a string");
      auto ok = ops::set_with_receiver(agent, global, *key, w, global.value(), gc);
      if (!ok) return zw::Err(ok.error());
      return zw::Ok();
    }
    case SpecReferenceKind::Variable:
      return environment::set_mutable_binding(agent, r.env, r.name, w, r.strict, gc);
    case SpecReferenceKind::Property:
    case SpecReferenceKind::Super: {
      // Undefined and null throw in this conversion. The receiver passed below is not the wrapper
      // made here, so a strict setter called on 5 sees 5 as its this value.
      auto o = tc::to_object(agent, r.base);
      if (!o) return zw::Err(o.error());
      return set_on_object(agent, r, *o, key_of(r.name), w, r.receiver(), r.base, gc);
    }
    case SpecReferenceKind::PropertyExpression:
    case SpecReferenceKind::SuperExpression: {
      // The base is converted before the key, so null[k] = v throws without running k's toString.
      auto o = tc::to_object(agent, r.base);
      if (!o) return zw::Err(o.error());
      NativeScope scope(heap);
      Scoped<Object> base_object(heap, *o);
      Scoped<> receiver(heap, r.is_super() ? r.this_value : r.base);
      // The value to store is rooted as well, since it may be a fresh object that nothing else
      // refers to while the key's conversion runs script.
      Scoped<> value(heap, w);
      auto key = tc::to_property_key(agent, r.name, gc);
      if (!key) return zw::Err(key.error());
      // Read once after the conversion and used twice: as the target and as the value named in a
      // refusal. Property references name the unconverted base instead.
      Object bo = base_object.get(heap);
      return set_on_object(agent, r, bo, *key, value.get(heap), receiver.get(heap), bo.value(), gc);
    }
  }
  engine_fault("a reference of an unknown kind");
}

// The form of put_value that does not collect. A refused sloppy write is returned as the SetResult
// that try_set gave, so the caller can see the refusal.
TryOutcome<SetResult> try_put_value(Agent& agent, const SpecReference& r, Value w) {
  Heap& heap = agent.heap();
  switch (r.kind) {
    case SpecReferenceKind::Unresolvable: {
      if (r.strict) {
        return zw::Err(TryError::thrown(agent.throw_exception(
            ErrorKind::ReferenceError, "Cannot assign to undeclared variable '" + name_text(agent, r.name) + "'.")));
      }
      Object global = realm::global_object(heap, agent.current_realm());
      auto key = tc::to_property_key_value(heap, r.name);
      if (!key) engine_fault("a binding name that is not a string");
      return try_set(agent, global, *key, w, global.value());
    }
    case SpecReferenceKind::Variable: {
      Environments& envs = agent.environments();
      // The declarative kinds leave their outcome here for the shared check after the switch,
      // while the object record returns directly.
      JsResult<void> done = zw::Ok();
      switch (r.env.kind()) {
        case EnvironmentKind::Declarative:
          done = declarative_environment::set_mutable_binding(agent, r.env.as_declarative(), r.name, w, r.strict);
          break;
        case EnvironmentKind::Function:
          done = declarative_environment::set_mutable_binding(agent, envs.get(r.env.as_function()).declarative, r.name, w,
                                                              r.strict);
          break;
        case EnvironmentKind::Module:
          done = module_environment::set_mutable_binding(agent, r.env.as_module(), r.name, w);
          break;
        case EnvironmentKind::Global: {
          DeclarativeEnvironment d = envs.get(r.env.as_global()).declarative_record;
          if (declarative_environment::has_binding(agent, d, r.name)) {
            done = declarative_environment::set_mutable_binding(agent, d, r.name, w, r.strict);
            break;
          }
          // A name that is not in the global's declarative part belongs to its object record,
          // which object_record_of picks in the shared case below.
          [[fallthrough]];
        }
        case EnvironmentKind::Object: {
          TryResult<Unit> t =
              object_environment::try_set_mutable_binding(agent, object_record_of(agent, r.env), r.name, w, r.strict);
          if (t.state == TryResult<Unit>::State::Done) return SetResult::done();
          if (t.state == TryResult<Unit>::State::Error) return zw::Err(TryError::thrown(*t.error));
          return zw::Err(TryError::gc_needed());
        }
        case EnvironmentKind::None: engine_fault("a variable reference without an environment");
      }
      if (!done) return zw::Err(thrown(done));
      return SetResult::done();
    }
    case SpecReferenceKind::Property:
    case SpecReferenceKind::Super:
    case SpecReferenceKind::PropertyExpression:
    case SpecReferenceKind::SuperExpression: {
      if (r.base.is_undefined() || r.base.is_null()) {
        // The base is known to be undefined or null, so this check fails and its error can be
        // taken without a test.
        return zw::Err(TryError::thrown(testing_and_comparison::require_object_coercible(agent, r.base).error()));
      }
      std::optional<PropertyKey> key;
      if (r.has_key_word()) {
        key = key_of(r.name);
      } else {
        // The key is converted before ToObject, so gc_needed is answered before a wrapper is made
        // for a primitive base.
        key = tc::to_property_key_value(heap, r.name);
        if (!key) return zw::Err(TryError::gc_needed());
      }
      // ToObject: a primitive gets its wrapper (made without a collection).
      auto o = tc::to_object(agent, r.base);
      if (!o) return zw::Err(thrown(o));
      if (key->is_private_name()) return ops::try_private_set(agent, *o, *key, w);
      auto answer = try_set(agent, *o, *key, w, r.receiver());
      // This passes on a thrown error or gc_needed; below it the answer holds a SetResult.
      if (!answer) return answer;
      bool refused = answer->kind == SetResult::Kind::Unwritable || answer->kind == SetResult::Kind::Accessor;
      if (!refused || !r.strict) return answer;
      // The refusal's text: a primitive's is made here; an object's needs ToString (script).
      Value named = r.has_key_word() ? r.base : o->value();
      if (named.is_object()) return zw::Err(TryError::gc_needed());
      // ToString throws for a symbol, so a symbol gives its descriptive text. For the other
      // primitives it cannot fail, which is why its result is read unchecked.
      std::string text = named.is_symbol()
                             ? symbols::descriptive_string(heap, Symbol::from_id(named.heap_id())).to_string_lossy(heap)
                             : tc::to_string_primitive(agent, named)->to_string_lossy(heap);
      return zw::Err(TryError::thrown(ops::throw_private_set_error(agent, text, *key)));
    }
  }
  engine_fault("a reference of an unknown kind");
}

// Gives the this value for a call through the reference. Undeclared names and variables in
// declarative, function or module environments have none, so a caller must rule them out first or
// the process ends.
Value get_this_value(Agent& agent, const SpecReference& r) {
  switch (r.kind) {
    case SpecReferenceKind::Property:
    case SpecReferenceKind::PropertyExpression: return r.base;
    case SpecReferenceKind::Super:
    case SpecReferenceKind::SuperExpression: return r.this_value;
    case SpecReferenceKind::Variable:
      if (r.env.kind() == EnvironmentKind::Object) return agent.environments().get(r.env.as_object()).binding_object;
      if (r.env.kind() == EnvironmentKind::Global) {
        // A global environment reaches its binding object through its object record. Whether the
        // name is bound in the declarative part is not looked at.
        ObjectEnvironment o = agent.environments().get(r.env.as_global()).object_record;
        return agent.environments().get(o).binding_object;
      }
      break;
    case SpecReferenceKind::Unresolvable: break;
  }
  engine_fault("GetThisValue of a reference without a this value");
}

}  // namespace reference
}  // namespace vemla
