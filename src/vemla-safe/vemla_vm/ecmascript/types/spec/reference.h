#pragma once
// Reference: the Reference Record the interpreter makes from identifier resolution and member
// expressions, and GetValue, PutValue and GetThisValue on it (PrivateGet and PrivateSet folded in).
// A reference is a plain value the interpreter holds where the collector reaches it.
//
// GetValue and PutValue exist twice. The try forms never collect and never run script code:
// where the full form would (a getter or setter, a proxy, a key that needs ToPrimitive, a binding
// object's trap, the text of a refused strict write), they hand the case back and the caller
// runs the full form from the start. A getter or setter met by a try form comes back to be called
// by the caller with `receiver(reference)` as this (a private accessor: with the base object).

#include <cstdint>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/caches/lookup_cache.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/environments/environment.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/try_result.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"

namespace vemla {

// X(name): the kinds of reference, each in a strict and a non-strict form.
//   Unresolvable        name (a string)
//   Variable            name, env (the record holding the binding), cache
//   Property            base, name (a property key word; a private name included)
//   PropertyExpression  base, name (a key value not yet converted)
//   Super               base (the home object's prototype), this_value, name (a key word)
//   SuperExpression     base, this_value, name (an unconverted key value)
#define VEMLA_SPEC_REFERENCE_KINDS(X) X(Unresolvable) X(Variable) X(Property) X(PropertyExpression) X(Super) X(SuperExpression)

enum class SpecReferenceKind : uint8_t {
#define VEMLA_SPEC_REFERENCE_KIND_ENUM(name) name,
  VEMLA_SPEC_REFERENCE_KINDS(VEMLA_SPEC_REFERENCE_KIND_ENUM)
#undef VEMLA_SPEC_REFERENCE_KIND_ENUM
};
const char* spec_reference_kind_name(SpecReferenceKind k);

struct SpecReference {
  SpecReferenceKind kind = SpecReferenceKind::Unresolvable;
  bool strict = false;
  Value base;
  Value name;
  Value this_value;
  Environment env;
  PropertyLookupCache cache;

  static SpecReference unresolvable(Value name, bool strict) { return {SpecReferenceKind::Unresolvable, strict, {}, name, {}, {}, {}}; }
  static SpecReference variable(Environment env, Value name, bool strict, PropertyLookupCache cache = {}) {
    return {SpecReferenceKind::Variable, strict, {}, name, {}, env, cache};
  }
  static SpecReference property(Value base, PropertyKey key, bool strict) {
    return {SpecReferenceKind::Property, strict, base, Value::from_raw(key.raw()), {}, {}, {}};
  }
  static SpecReference property_expression(Value base, Value key, bool strict) {
    return {SpecReferenceKind::PropertyExpression, strict, base, key, {}, {}, {}};
  }
  static SpecReference super_property(Value base, Value this_value, PropertyKey key, bool strict) {
    return {SpecReferenceKind::Super, strict, base, Value::from_raw(key.raw()), this_value, {}, {}};
  }
  static SpecReference super_expression(Value base, Value this_value, Value key, bool strict) {
    return {SpecReferenceKind::SuperExpression, strict, base, key, this_value, {}, {}};
  }
  bool is_super() const { return kind == SpecReferenceKind::Super || kind == SpecReferenceKind::SuperExpression; }
  bool has_key_word() const { return kind == SpecReferenceKind::Property || kind == SpecReferenceKind::Super; }
  bool is_property_kind() const { return kind >= SpecReferenceKind::Property; }
  // The receiver of a property access: the this value of a super reference, else the base.
  Value receiver() const { return is_super() ? this_value : base; }
};

// Tracing: every value, the environment, the lookup cache and the key (a heap string or symbol)
// are held strongly; strict and non-strict references trace alike.
void mark_values(const SpecReference& r, WorkQueues& q);
void sweep_values(SpecReference& r, const CompactionLists& c);

namespace reference {

// GetValue(V).
JsResult<Value> get_value(Agent& agent, const SpecReference& r, GcScope& gc);
// The try form; `cache` is the access site's property lookup cache (none: no cached read).
TryOutcome<TryGetResult> try_get_value(Agent& agent, const SpecReference& r, PropertyLookupCache cache = {});
// PutValue(V, W).
JsResult<void> put_value(Agent& agent, const SpecReference& r, Value w, GcScope& gc);
// The try form: the answer of try [[Set]] (a refusal of a non-strict reference stays a refusal,
// which the caller ignores; a strict one is the thrown TypeError when its text needs no script).
TryOutcome<SetResult> try_put_value(Agent& agent, const SpecReference& r, Value w);
// GetThisValue(V); a reference without a this value is a broken engine invariant.
Value get_this_value(Agent& agent, const SpecReference& r);

}  // namespace reference
}  // namespace vemla
