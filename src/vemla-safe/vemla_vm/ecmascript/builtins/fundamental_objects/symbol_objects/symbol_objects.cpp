// Symbol ( [ description ] ), Symbol.for, Symbol.keyFor and the Symbol.prototype methods
// (ECMAScript 20.4).

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/symbol_objects/symbol_objects.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/primitive_objects/primitive_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"

namespace vemla::symbol_objects {

using fundamental::arg;

namespace {

// Bytes charged per registry entry (two hash-map nodes and the interned key's record).
constexpr uint64_t kRegistryEntryBytes = 96;

// thisSymbolValue(value).
JsResult<Symbol> this_symbol_value(Agent& agent, Value v) {
  if (v.is_symbol()) return Symbol::from_id(v.heap_id());
  if (v.tag() == ValueTag::PrimitiveObject) {
    const Value p = primitive_object::primitive_value(agent.heap(), PrimitiveObject::from_id(v.heap_id()));
    if (p.is_symbol()) return Symbol::from_id(p.heap_id());
  }
  return zw::Err(fundamental::type_error(agent, "this is not a symbol"));
}

}  // namespace

// Symbol ( [ description ] ).
JsResult<Value> constructor(Agent& agent, Value, std::span<const Value> a, std::optional<Object> new_target, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. If NewTarget is not undefined, throw a TypeError.
  if (new_target) return zw::Err(fundamental::type_error(agent, "Symbol is not a constructor"));
  // 2.-3. descString = ToString(description) unless it is undefined.
  std::optional<String> description;
  if (!arg(a, 0).is_undefined()) {
    auto s = type_conversion::to_string(agent, arg(a, 0), gc);
    if (!s) return zw::Err(s.error());
    description = *s;
  }
  // 4. A new Symbol.
  return Value::heap(ValueTag::Symbol, symbols::create(heap, description).id());
}

// Symbol.for ( key ).
JsResult<Value> symbol_for(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. stringKey = ToString(key).
  auto s = type_conversion::to_string(agent, arg(a, 0), gc);
  if (!s) return zw::Err(s.error());
  // The key is interned, so equal texts (a concatenation and a literal) are one word.
  String key = *s;
  if (!key.is_small()) key = String::from_str_interned(heap, key.as_wtf8(heap).bytes());
  GlobalSymbolRegistry& registry = agent.global_symbol_registry;
  // 2. A registered symbol for the key answers.
  if (std::optional<Symbol> found = registry.find(key.value())) return Value::heap(ValueTag::Symbol, found->id());
  // 3.-5. Otherwise a new symbol described by the key, registered; entries count against the limit.
  if (auto ok = agent.check_heap_limit(kRegistryEntryBytes); !ok) return zw::Err(ok.error());
  const Symbol created = symbols::create(heap, key);
  heap.grow([&] { registry.add(key.value(), created); });
  return Value::heap(ValueTag::Symbol, created.id());
}

std::optional<Value> registered_symbol_for(Agent& agent, Value key) {
  if (!key.is_string()) return std::nullopt;
  std::optional<Symbol> found = agent.global_symbol_registry.find(key);
  if (!found) return std::nullopt;
  return Value::heap(ValueTag::Symbol, found->id());
}

// Symbol.keyFor ( sym ).
JsResult<Value> key_for(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope&) {
  // 1. If sym is not a Symbol, throw a TypeError.
  if (!arg(a, 0).is_symbol()) return zw::Err(fundamental::type_error(agent, "Symbol.keyFor argument is not a symbol"));
  // 2.-3. The key of a registered symbol, else undefined.
  std::optional<Value> key = agent.global_symbol_registry.key_for(Symbol::from_id(arg(a, 0).heap_id()));
  return key ? *key : Value::undefined();
}

// get Symbol.prototype.description.
JsResult<Value> get_description(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto s = this_symbol_value(agent, this_value);
  if (!s) return zw::Err(s.error());
  std::optional<String> d = symbols::description(agent.heap(), *s);
  return d ? d->value() : Value::undefined();
}

// Symbol.prototype.toString(): SymbolDescriptiveString(thisSymbolValue(this value)).
JsResult<Value> to_string(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto s = this_symbol_value(agent, this_value);
  if (!s) return zw::Err(s.error());
  return symbols::descriptive_string(agent.heap(), *s).value();
}

// Symbol.prototype.valueOf() and Symbol.prototype[Symbol.toPrimitive](hint).
JsResult<Value> value_of(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope&) {
  auto s = this_symbol_value(agent, this_value);
  if (!s) return zw::Err(s.error());
  return Value::heap(ValueTag::Symbol, s->id());
}

}  // namespace vemla::symbol_objects
