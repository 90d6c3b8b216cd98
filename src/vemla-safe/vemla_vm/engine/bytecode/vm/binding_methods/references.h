#pragma once
// The reference operations of the interpreter: resolving identifiers into binding references,
// GetValue and PutValue of binding and property references, and the binding sites of an
// executable (their cached reads and writes, their classification after a miss). The full forms
// may run script code and collect; the Vm is a root throughout, so the callers keep their
// operands in its registers or stacks.

#include <cstdint>

#include "vemla-safe/vemla_vm/ecmascript/execution/environments/binding_map.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/vm.h"

namespace vemla::bytecode::references {

// ResolveBinding of `name` from the running LexicalEnvironment (never fails for a missing name).
JsResult<Reference> resolve_binding(Agent& agent, GcScope& gc, Value name, PropertyLookupCache cache);

// GetValue(V) and PutValue(V, W).
JsResult<Value> get_value(Agent& agent, GcScope& gc, const Reference& reference);
JsResult<void> put_value(Agent& agent, GcScope& gc, const Reference& reference, Value value);
// GetValue and PutValue of `base[key]` with an ordinary object `base` (an Object value) and a
// string or Integer key, as far as they run no script and collect nothing: the value read (or
// undefined for a key absent along a chain of ordinary objects), else the empty word; whether
// the value was stored (an own writable data property, or a new one on an extensible object
// whose chain of ordinary objects lacks the key). A miss leaves everything as it was.
Value keyed_ordinary_read(Heap& heap, Value base, Value key);
bool keyed_ordinary_write(Heap& heap, Value base, Value key, Value value);
// ToPropertyKey of an expression key (a property key word); converts objects with script.
JsResult<Value> to_property_key_word(Agent& agent, GcScope& gc, Value key);
// The keep form's rewrite: an expression reference becomes the property form with its converted
// key (the base is checked first, as GetValue would).
JsResult<void> convert_expression_reference(Agent& agent, GcScope& gc, Reference& reference);

// The this value a call takes from a reference (WithBaseObject for binding references).
Value call_this_value(Agent& agent, const std::optional<Reference>& reference);

// ResolveThisBinding.
JsResult<Value> resolve_this_binding(Agent& agent);

// --- Binding sites ---------------------------------------------------------------------------
// The binding key of a site's name (the name word is a string value, which the collector traces;
// the environments compare binding keys).
inline uint64_t site_key(const BindingSite& site) { return binding_key(Value::from_raw(site.name)); }
// The cached read of site `site` (empty word: a miss).
Value site_read(Agent& agent, const BindingSite& site);
// The cached write; true when written.
bool site_write(Agent& agent, const BindingSite& site, Value value);
// The reference a site names, or none.
std::optional<Reference> site_reference(Agent& agent, const BindingSite& site, Value name);
// The miss path: resolve, then classify the site (`global`: the global-site rules).
JsResult<Reference> site_miss(Agent& agent, GcScope& gc, BindingSite& site, Value name, bool global);
// Whether a global site still names its binding.
bool site_check_global(Agent& agent, const BindingSite& site);

}  // namespace vemla::bytecode::references
