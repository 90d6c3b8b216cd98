#include "vemla-safe/vemla_vm/ecmascript/types/object/own_properties.h"

#include <cmath>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/numeric_text.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/typed_array.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/declarative_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/module_environment.h"
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/builtin_strings.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla {

namespace {

using ordinary::PropertyDescriptor;

// A storage failure, with its reason, as the agent's error.
TryError allocation_failure(Agent& agent, AllocationFailure failure) {
  return TryError::thrown(agent.throw_allocation_exception(failure));
}

OwnLookup none() { return OwnLookup{}; }
OwnLookup stored(uint32_t offset, PropertyDescriptor d) { return OwnLookup{true, false, offset, d}; }
OwnLookup virtual_property(uint32_t index, PropertyDescriptor d) { return OwnLookup{true, true, index, d}; }

OwnLookup ordinary_lookup(Agent& agent, OrdinaryObject b, PropertyKey key) {
  Heap& heap = agent.heap();
  auto offset = ordinary::find_own_offset(heap, b, key);
  if (!offset) return none();
  return stored(*offset, ordinary::own_property_at(heap, b, *offset));
}

const ErrorRecord& error_record(const Heap& heap, Object o) {
  const auto& v = heap.kinds().errors;
  return v[heap.record_index(Error::from_id(o.id()), v.size(), "Error")];
}

// The key "message" as the heap spells it (a heap string key: 7 bytes fit inline).
PropertyKey message_key(Heap& heap) { return PropertyKey::from_static_str(heap, "message"); }
PropertyKey cause_key() { return PropertyKey::from_raw(Value::try_from_str("cause")->raw()); }

// The string a PrimitiveObject wraps, or none.
std::optional<String> wrapped_string(const Heap& heap, Object o) {
  const auto& v = heap.kinds().primitive_objects;
  Value p = v[heap.record_index(PrimitiveObject::from_id(o.id()), v.size(), "PrimitiveObject")].primitive;
  return String::try_from(p);
}

std::optional<PropertyDescriptor> string_own(const Heap& heap, String s, PropertyKey key) {
  auto p = s.get_own_property(heap, key.to_value());
  if (!p) return std::nullopt;
  return PropertyDescriptor{p->value, p->writable, std::nullopt, std::nullopt, p->enumerable, p->configurable};
}

const ModuleRecord& module_record(const Heap& heap, Object o) {
  const auto& v = heap.kinds().modules;
  return v[heap.record_index(Module::from_id(o.id()), v.size(), "Module")];
}

// The position of `key` among a module namespace's export names, or none.
std::optional<uint32_t> export_index(const Heap& heap, Object o, PropertyKey key) {
  // Integer keys match the export named by their decimal digits (its key is the same integer).
  if (!key.is_string() && !key.is_integer()) return std::nullopt;
  const std::vector<Value>& exports = module_record(heap, o).exports;
  for (uint32_t i = 0; i < exports.size(); ++i) {
    if (PropertyKey::equals(heap, PropertyKey::from(heap, *String::try_from(exports[i])), key)) return i;
  }
  return std::nullopt;
}

// Virtual properties of a module namespace: @@toStringTag is 1, export i is kFirstExport + i.
constexpr uint32_t kFirstExport = 2;

// The value of a module namespace's export (ECMAScript 10.4.6.8 [[Get]], steps 4-12): its binding
// in the module's environment. A binding not yet initialized, or a module without an environment
// yet, is a ReferenceError, as a read in its temporal dead zone is.
TryOutcome<Value> module_export_value(Agent& agent, Object o, uint32_t export_position) {
  const ModuleRecord& r = module_record(agent.heap(), o);
  const Value name = r.exports[export_position];
  SourceTextModule m = SourceTextModule::from_id(r.module);
  Value binding = name;
  // ResolveExport's answer for the name: a binding of some module, or a module's namespace.
  if (const module_environment::ModuleLayer* layer = module_environment::module_layer(); layer && m) {
    if (std::optional<module_environment::ExportTarget> target = layer->export_target(agent, m, name)) {
      if (target->is_namespace) return layer->namespace_of(agent, target->module);
      m = target->module;
      binding = target->binding_name;
    }
  }
  Environments& envs = agent.environments();
  ModuleEnvironment env = m && envs.module_environment_of ? envs.module_environment_of(m) : ModuleEnvironment();
  if (!env) {
    // A module that was never linked has no environment to read.
    std::string text = "Could not resolve module '" + binding_name_text(agent.heap(), name) + "'.";
    return zw::Err(TryError::thrown(agent.throw_exception(ErrorKind::ReferenceError, std::move(text))));
  }
  if (!module_environment::has_binding(agent, env, binding)) {
    return zw::Err(TryError::thrown(environment::throw_uninitialized_binding(agent, name)));
  }
  JsResult<Value> v = module_environment::get_binding_value_or_throw(agent, env, binding);
  if (!v) return zw::Err(TryError::thrown(v.error()));
  return *v;
}

// A RegExp's lastIndex while it has no backing object: the integer in its record, or undefined.
RegExpRecord& reg_exp_record(Heap& heap, Object o) {
  auto& v = heap.kinds().reg_exps;
  return v[heap.record_index(RegExp::from_id(o.id()), v.size(), "RegExp")];
}
// "lastIndex" is a built-in string, at the same handle in every heap: found in the table once.
PropertyKey last_index_key(Heap& heap) {
  static const uint32_t handle = [] {
    uint32_t i = 0;
    while (i < kBuiltinStringCount && kBuiltinStrings[i] != "lastIndex") ++i;
    if (i == kBuiltinStringCount) vemla::engine_fault("\"lastIndex\" is not a built-in string");
    return i + 1;
  }();
  return PropertyKey::from(heap, String::from_heap(HeapString::from_id(handle)));
}
PropertyDescriptor last_index_descriptor(Heap& heap, Object o) {
  const uint32_t n = reg_exp_record(heap, o).last_index;
  Value v = n == kLastIndexElsewhere ? Value::undefined() : Value::integer(n);
  return PropertyDescriptor{v, true, std::nullopt, std::nullopt, false, false};
}
// A definition that only writes the value of the record's lastIndex (the attributes it names
// are the property's own), with a value the record can hold.
bool last_index_value_write(const PropertyDescriptor& d) {
  if (d.is_accessor() || !d.value) return false;
  if (d.writable == std::optional<bool>(false) || d.enumerable == std::optional<bool>(true) ||
      d.configurable == std::optional<bool>(true)) {
    return false;
  }
  const Value v = *d.value;
  return v.is_undefined() || (v.tag() == ValueTag::Integer && v.integer_value() >= 0 &&
                              v.integer_value() < int64_t{kLastIndexElsewhere});
}

// A script function's "prototype" whose object is not made yet answers as virtual property 2
// (after "length" and "name"), without a value; reading the value makes it (make_lazy_prototype).
constexpr uint32_t kLazyPrototypeIndex = 2;
PropertyKey prototype_key(Heap& heap) {
  return PropertyKey::from(heap, String::from_heap(HeapString::from_id(builtin_string::kPrototype)));
}
bool has_lazy_prototype(const Heap& heap, Object o) {
  return o.kind() == ValueTag::ECMAScriptFunction &&
         ecmascript_function::lazy_prototype(heap, ECMAScriptFunction::from_id(o.id())) !=
             ecmascript_function::LazyPrototype::None;
}
bool is_lazy_prototype(Object o, const OwnLookup& found) {
  return o.kind() == ValueTag::ECMAScriptFunction && found.custom && found.index == kLazyPrototypeIndex;
}

// A backing object's answer, or none without one.
OwnLookup backing_lookup(Agent& agent, Object o, PropertyKey key) {
  auto b = get_backing_object(agent.heap(), o);
  if (!b) return none();
  return ordinary_lookup(agent, *b, key);
}

TryOutcome<bool> define_on_backing(Agent& agent, Object o, PropertyKey key, const PropertyDescriptor& desc) {
  auto b = get_or_create_backing_object(agent, o);
  if (!b) return zw::Err(TryError::thrown(b.error()));
  auto ok = ordinary::define_own_property(agent.heap(), *b, key, desc);
  if (!ok) return zw::Err(allocation_failure(agent, ok.error()));
  return *ok;
}

TryOutcome<bool> delete_on_backing(Agent& agent, Object o, PropertyKey key) {
  auto b = get_backing_object(agent.heap(), o);
  if (!b) return true;
  auto ok = ordinary::delete_property(agent.heap(), *b, key);
  if (!ok) return zw::Err(allocation_failure(agent, ok.error()));
  return *ok;
}

// IsCompatiblePropertyDescriptor against a fixed property (string indexes, "length").
bool compatible(const Heap& heap, const PropertyDescriptor& current, const PropertyDescriptor& desc) {
  return array::validate_and_apply(heap, current, false, desc).has_value();
}

// ToUint32 and the SameValueZero check of ArraySetLength for a number.
JsResult<uint32_t> array_length_of(const Heap& heap, Value v) {
  double n = Number::try_from(v)->into_f64(heap);
  double int_part = std::trunc(n);
  if (!(n >= 0 && n <= 4294967295.0) || int_part != n) {
    return zw::Err(JsError::engine(ErrorKind::RangeError, "invalid array length"));
  }
  return static_cast<uint32_t>(n);
}

TryOutcome<bool> define_array_length(Agent& agent, Array a, const PropertyDescriptor& desc) {
  Heap& heap = agent.heap();
  if (!desc.value) return array::define_length_attributes(heap, a, desc);
  if (!desc.value->is_number()) return zw::Err(TryError::gc_needed());
  if (desc.get || desc.set) return false;
  auto n = array_length_of(heap, *desc.value);
  if (!n) return zw::Err(TryError::thrown(n.error()));
  auto ok = array::array_set_length(agent, a, *n, desc.configurable, desc.enumerable, desc.writable);
  if (!ok) return zw::Err(TryError::thrown(ok.error()));
  return *ok;
}

}  // namespace

JsResult<bool> define_array_length_converting(Agent& agent, Array a, const PropertyDescriptor& desc) {
  Heap& heap = agent.heap();
  Value v = *desc.value;
  double n;
  if (v.is_boolean()) {
    n = v.boolean_value() ? 1 : 0;
  } else if (v.is_null()) {
    n = 0;
  } else if (v.is_undefined()) {
    n = NAN;
  } else if (v.is_string()) {
    n = numeric_text::string_to_number(String::try_from(v)->to_string_lossy(heap));
  } else if (v.is_symbol() || v.is_bigint()) {
    return zw::Err(JsError::engine(ErrorKind::TypeError, "Cannot convert value to a number"));
  } else {
    return zw::Err(JsError::engine(ErrorKind::TypeError, "Cannot convert object to primitive value"));
  }
  PropertyDescriptor converted = desc;
  converted.value = Number::from_f64(heap, n).value();
  auto r = define_array_length(agent, a, converted);
  if (!r) return zw::Err(r.error().error);
  return *r;
}

OwnLookup own_lookup(Agent& agent, Object o, PropertyKey key) {
  Heap& heap = agent.heap();
  switch (o.kind()) {
    case ValueTag::Object:
    case ValueTag::Arguments: return ordinary_lookup(agent, OrdinaryObject::from_id(o.id()), key);
    case ValueTag::Array: {
      Array a = Array::from_id(o.id());
      if (auto i = key.into_u32()) {
        auto d = array::get_own_element(heap, a, *i);
        return d ? virtual_property(0, *d) : none();
      }
      if (key == function_object::length_key()) return virtual_property(1, array::length_descriptor(heap, a));
      return backing_lookup(agent, o, key);
    }
    case ValueTag::BoundFunction:
    case ValueTag::BuiltinFunction:
    case ValueTag::ECMAScriptFunction:
    case ValueTag::BuiltinConstructorFunction:
    case ValueTag::BuiltinPromiseResolvingFunction:
    case ValueTag::BuiltinPromiseFinallyFunction: {
      if (get_backing_object(heap, o)) return backing_lookup(agent, o, key);
      auto i = function_object::virtual_index(key);
      if (!i) {
        if (has_lazy_prototype(heap, o) && key == prototype_key(heap)) {
          return virtual_property(kLazyPrototypeIndex, ecmascript_function::lazy_prototype_attributes());
        }
        return none();
      }
      return virtual_property(*i, function_object::virtual_descriptor(heap, o, *i));
    }
    case ValueTag::Error: {
      if (get_backing_object(heap, o)) return backing_lookup(agent, o, key);
      const ErrorRecord& e = error_record(heap, o);
      if (e.message.is_some() && key == message_key(heap)) {
        return virtual_property(0, PropertyDescriptor{e.message, true, std::nullopt, std::nullopt, false, true});
      }
      if (e.cause.is_some() && key == cause_key()) {
        return virtual_property(1, PropertyDescriptor{e.cause, true, std::nullopt, std::nullopt, false, true});
      }
      return none();
    }
    case ValueTag::PrimitiveObject: {
      if (auto s = wrapped_string(heap, o)) {
        if (auto d = string_own(heap, *s, key)) return virtual_property(0, *d);
      }
      return backing_lookup(agent, o, key);
    }
    case ValueTag::Module: {
      if (key.is_symbol() && key.symbol() == Heap::well_known(WellKnownSymbol::ToStringTag)) {
        Value tag = Value::try_from_str("Module").value();
        return virtual_property(1, PropertyDescriptor{tag, false, std::nullopt, std::nullopt, false, false});
      }
      // An export: writable, enumerable, not configurable. Its value lives in the module's
      // environment and is read by own_lookup_with_value.
      if (auto i = export_index(heap, o, key)) {
        return virtual_property(kFirstExport + *i, PropertyDescriptor{std::nullopt, true, std::nullopt, std::nullopt, true, false});
      }
      return none();
    }
    case ValueTag::RegExp: {
      if (get_backing_object(heap, o)) return backing_lookup(agent, o, key);
      if (key == last_index_key(heap)) return virtual_property(0, last_index_descriptor(heap, o));
      return none();
    }
    VEMLA_TYPED_ARRAY_CASES: {
      // [[GetOwnProperty]] (ECMAScript 10.4.5.1): a numeric key is an element or nothing.
      if (auto i = typed_array::numeric_index(heap, key)) {
        std::optional<Value> v = typed_array::get_element(heap, o, *i);
        if (!v) return none();
        return virtual_property(0, PropertyDescriptor{*v, true, std::nullopt, std::nullopt, true, true});
      }
      return backing_lookup(agent, o, key);
    }
    case ValueTag::Proxy: vemla::engine_fault("a proxy reached the own-property step");
    default: return backing_lookup(agent, o, key);
  }
}

TryOutcome<OwnLookup> own_lookup_with_value(Agent& agent, Object o, PropertyKey key) {
  OwnLookup found = own_lookup(agent, o, key);
  // A pending "prototype" is made now, in the backing object made with it, and read there: every
  // later read sees the same object.
  if (is_lazy_prototype(o, found)) {
    auto b = create_backing_object(agent, o);
    if (!b) return zw::Err(TryError::thrown(b.error()));
    return own_lookup(agent, o, key);
  }
  if (o.kind() != ValueTag::Module || !found.found() || found.descriptor.value) return found;
  auto v = module_export_value(agent, o, found.index - kFirstExport);
  if (!v) return zw::Err(v.error());
  found.descriptor.value = *v;
  return found;
}

TryOutcome<bool> define_own(Agent& agent, Object o, PropertyKey key, const PropertyDescriptor& desc) {
  Heap& heap = agent.heap();
  switch (o.kind()) {
    case ValueTag::Object:
    case ValueTag::Arguments: {
      auto ok = ordinary::define_own_property(heap, OrdinaryObject::from_id(o.id()), key, desc);
      if (!ok) return zw::Err(allocation_failure(agent, ok.error()));
      return *ok;
    }
    case ValueTag::Array: {
      Array a = Array::from_id(o.id());
      // ECMAScript 10.4.2.1: "length", then array indexes, then OrdinaryDefineOwnProperty.
      if (key == function_object::length_key()) return define_array_length(agent, a, desc);
      if (auto i = key.into_u32()) {
        auto ok = array::define_own_element(agent, a, *i, desc, internal_extensible(heap, o));
        if (!ok) return zw::Err(TryError::thrown(ok.error()));
        return *ok;
      }
      return define_on_backing(agent, o, key, desc);
    }
    case ValueTag::PrimitiveObject: {
      if (auto s = wrapped_string(heap, o)) {
        if (auto d = string_own(heap, *s, key)) return compatible(heap, *d, desc);
      }
      return define_on_backing(agent, o, key, desc);
    }
    case ValueTag::Module: {
      // ECMAScript 10.4.6.6: symbols as an ordinary object; an export only as it is.
      auto cur = own_lookup_with_value(agent, o, key);
      if (!cur) return zw::Err(cur.error());
      if (!cur->found()) return false;
      if (key.is_symbol()) return compatible(heap, cur->descriptor, desc);
      if (desc.configurable == std::optional<bool>(true) || desc.enumerable == std::optional<bool>(false)) return false;
      if (desc.is_accessor() || desc.writable == std::optional<bool>(false)) return false;
      if (desc.value) return array::same_value(heap, *desc.value, *cur->descriptor.value);
      return true;
    }
    case ValueTag::RegExp: {
      // lastIndex stays in the record while only its value changes and the record can hold it.
      if (!get_backing_object(heap, o) && key == last_index_key(heap) && last_index_value_write(desc)) {
        const Value v = *desc.value;
        reg_exp_record(heap, o).last_index =
            v.is_undefined() ? kLastIndexElsewhere : static_cast<uint32_t>(v.integer_value());
        return true;
      }
      return define_on_backing(agent, o, key, desc);
    }
    VEMLA_TYPED_ARRAY_CASES: {
      // [[DefineOwnProperty]] (ECMAScript 10.4.5.3) of a numeric key.
      if (auto i = typed_array::numeric_index(heap, key)) {
        // i-v. Only a valid index, as a configurable, enumerable, writable data property.
        if (!typed_array::is_valid_integer_index(heap, o, *i)) return false;
        if (desc.configurable == std::optional<bool>(false) || desc.enumerable == std::optional<bool>(false)) return false;
        if (desc.is_accessor() || desc.writable == std::optional<bool>(false)) return false;
        // vi. TypedArraySetElement(O, numericIndex, Desc.[[Value]]).
        if (desc.value) {
          auto v = typed_array::try_to_element_value(agent, o.kind(), *desc.value);
          if (!v) return zw::Err(v.error());
          typed_array::store_element(heap, o, *i, *v);
        }
        return true;
      }
      return define_on_backing(agent, o, key, desc);
    }
    case ValueTag::Proxy: vemla::engine_fault("a proxy reached the own-property step");
    default: return define_on_backing(agent, o, key, desc);
  }
}

TryOutcome<bool> delete_own(Agent& agent, Object o, PropertyKey key) {
  Heap& heap = agent.heap();
  switch (o.kind()) {
    case ValueTag::Object:
    case ValueTag::Arguments: {
      auto ok = ordinary::delete_property(heap, OrdinaryObject::from_id(o.id()), key);
      if (!ok) return zw::Err(allocation_failure(agent, ok.error()));
      return *ok;
    }
    case ValueTag::Array: {
      Array a = Array::from_id(o.id());
      if (auto i = key.into_u32()) return array::delete_element(heap, a, *i);
      if (key == function_object::length_key()) return false;
      return delete_on_backing(agent, o, key);
    }
    case ValueTag::BoundFunction:
    case ValueTag::BuiltinFunction:
    case ValueTag::ECMAScriptFunction:
    case ValueTag::BuiltinConstructorFunction:
    case ValueTag::BuiltinPromiseResolvingFunction:
    case ValueTag::BuiltinPromiseFinallyFunction:
    case ValueTag::Error: {
      // A virtual property moves into a new backing object first, and is deleted there.
      if (!get_backing_object(heap, o)) {
        OwnLookup cur = own_lookup(agent, o, key);
        if (!cur.found()) return true;
        auto b = create_backing_object(agent, o);
        if (!b) return zw::Err(TryError::thrown(b.error()));
      }
      return delete_on_backing(agent, o, key);
    }
    case ValueTag::PrimitiveObject: {
      if (auto s = wrapped_string(heap, o)) {
        if (string_own(heap, *s, key)) return false;
      }
      return delete_on_backing(agent, o, key);
    }
    case ValueTag::Module: return !own_lookup(agent, o, key).found();
    VEMLA_TYPED_ARRAY_CASES: {
      // [[Delete]] (ECMAScript 10.4.5.6): an element cannot be deleted; other numeric keys are absent.
      if (auto i = typed_array::numeric_index(heap, key)) return !typed_array::is_valid_integer_index(heap, o, *i);
      return delete_on_backing(agent, o, key);
    }
    case ValueTag::RegExp:
      if (!get_backing_object(heap, o) && key == last_index_key(heap)) return false;
      return delete_on_backing(agent, o, key);
    case ValueTag::Proxy: vemla::engine_fault("a proxy reached the own-property step");
    default: return delete_on_backing(agent, o, key);
  }
}

std::vector<PropertyKey> own_keys(Agent& agent, Object o) {
  Heap& heap = agent.heap();
  std::vector<PropertyKey> out;
  std::optional<OrdinaryObject> b = get_backing_object(heap, o);
  switch (o.kind()) {
    case ValueTag::Object:
    case ValueTag::Arguments: return ordinary::own_property_keys(heap, OrdinaryObject::from_id(o.id()));
    case ValueTag::Array: {
      // Indexes ascending, then "length" (the first string key an array has), then the backing
      // object's keys (which hold no array index).
      array::element_keys(heap, Array::from_id(o.id()), out);
      out.push_back(function_object::length_key());
      if (b) {
        for (PropertyKey k : ordinary::own_property_keys(heap, *b)) out.push_back(k);
      }
      return out;
    }
    case ValueTag::BoundFunction:
    case ValueTag::BuiltinFunction:
    case ValueTag::ECMAScriptFunction:
    case ValueTag::BuiltinConstructorFunction:
    case ValueTag::BuiltinPromiseResolvingFunction:
    case ValueTag::BuiltinPromiseFinallyFunction:
      if (b) return ordinary::own_property_keys(heap, *b);
      if (has_lazy_prototype(heap, o)) return {function_object::length_key(), function_object::name_key(), prototype_key(heap)};
      return {function_object::length_key(), function_object::name_key()};
    case ValueTag::Error: {
      if (b) return ordinary::own_property_keys(heap, *b);
      const ErrorRecord& e = error_record(heap, o);
      if (e.message.is_some()) out.push_back(message_key(heap));
      if (e.cause.is_some()) out.push_back(cause_key());
      return out;
    }
    case ValueTag::PrimitiveObject: {
      std::optional<String> s = wrapped_string(heap, o);
      if (!s) return b ? ordinary::own_property_keys(heap, *b) : out;
      // The string's indexes, then the backing object's indexes, "length", the rest.
      uint64_t n = s->utf16_len(heap);
      for (uint64_t i = 0; i < n; ++i) out.push_back(*PropertyKey::try_from(static_cast<int64_t>(i)));
      std::vector<PropertyKey> rest = b ? ordinary::own_property_keys(heap, *b) : std::vector<PropertyKey>();
      size_t k = 0;
      while (k < rest.size() && rest[k].into_u32()) out.push_back(rest[k++]);
      out.push_back(function_object::length_key());
      out.insert(out.end(), rest.begin() + static_cast<ptrdiff_t>(k), rest.end());
      return out;
    }
    case ValueTag::Module: {
      for (Value name : module_record(heap, o).exports) out.push_back(PropertyKey::from(heap, *String::try_from(name)));
      out.push_back(PropertyKey::from(Heap::well_known(WellKnownSymbol::ToStringTag)));
      return out;
    }
    case ValueTag::Proxy: vemla::engine_fault("a proxy reached the own-property step");
    case ValueTag::RegExp:
      if (b) return ordinary::own_property_keys(heap, *b);
      return {last_index_key(heap)};
    VEMLA_TYPED_ARRAY_CASES: {
      // [[OwnPropertyKeys]] (ECMAScript 10.4.5.7): the indexes, then the backing object's keys
      // (which never hold a numeric key). The caller checked the allocation.
      const uint64_t n = typed_array::length(heap, o);
      out.reserve(n);
      for (uint64_t i = 0; i < n; ++i) out.push_back(PropertyKey::from_raw(Value::integer(static_cast<int64_t>(i)).raw()));
      if (b) {
        for (PropertyKey k : ordinary::own_property_keys(heap, *b)) out.push_back(k);
      }
      return out;
    }
    default: return b ? ordinary::own_property_keys(heap, *b) : out;
  }
}

}  // namespace vemla
