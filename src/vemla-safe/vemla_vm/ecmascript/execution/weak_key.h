#pragma once
// WeakKey: a value that may be held weakly (a WeakRef target, a WeakMap key, a WeakSet member):
// any object, or a symbol that is not in the global symbol registry. Every weak-collection
// built-in refuses other values with the one TypeError of throw_invalid_weak_target.

#include <optional>
#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/js_error.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/symbol_registry.h"

namespace vemla {

class Agent;

class WeakKey {
 public:
  // CanBeHeldWeakly: an object, or a symbol the registry does not hold.
  static std::optional<WeakKey> try_from(const GlobalSymbolRegistry& registry, Value v) {
    if (v.is_object() && !value_tags::has_no_records(v.tag_byte())) return WeakKey(v);
    if (v.is_symbol() && !registry.is_registered(Symbol::from_id(v.heap_id()))) return WeakKey(v);
    return std::nullopt;
  }
  Value value() const { return value_; }
  bool is_symbol() const { return value_.is_symbol(); }
  // The object of an object key (its kind and index kept); none for a symbol.
  std::optional<Value> to_object() const {
    if (value_.is_symbol()) return std::nullopt;
    return value_;
  }
  friend bool operator==(WeakKey a, WeakKey b) { return a.value_ == b.value_; }

 private:
  explicit WeakKey(Value v) : value_(v) {}
  Value value_;
};

// The text of a value for messages made without running script code: a symbol's descriptive
// string, a primitive's ToString, an object's kind name.
std::string value_display_text(Agent& agent, Value v);

// The TypeError "{} is not a non-null object or unique symbol", with a display text of the value
// made without running script code: a symbol's descriptive string, a primitive's ToString, an
// object's kind name.
JsError throw_invalid_weak_target(Agent& agent, Value value);

}  // namespace vemla
