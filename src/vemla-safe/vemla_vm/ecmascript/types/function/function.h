#pragma once
// Function objects: the function kinds' virtual "length" and "name" (answered from the record
// while the function has no backing object), the properties a new backing object starts with,
// and [[Call]] / [[Construct]] dispatched on the kind. Built-in and bound functions run here;
// the kinds whose records live elsewhere (ECMAScript functions, promise functions) are reached
// through their own modules.

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"

namespace vemla::function_object {

// The inline keys "length" and "name".
PropertyKey length_key();
PropertyKey name_key();

// The record's length and name (a string value; the empty string when the record has none).
uint8_t get_length(const Heap& heap, Object f);
Value get_name(const Heap& heap, Object f);
// The virtual property numbered `index` (0 "length", 1 "name") of a function without a backing
// object, as a complete descriptor {writable false, enumerable false, configurable true}.
ordinary::PropertyDescriptor virtual_descriptor(const Heap& heap, Object f, uint32_t index);
// The value of "length" or "name" answered from the record of a built-in or bound function
// without a backing object, with no descriptor built; the empty word for any other key, kind or
// state, which the general lookup answers (a bare word: this sits on the property-read path).
Value virtual_value(const Heap& heap, Object f, PropertyKey key);
// 0 for "length", 1 for "name", none for other keys.
std::optional<uint32_t> virtual_index(PropertyKey key);

// The own properties a kind's new backing object starts with, in order: a function's "length"
// and "name", an Error's "message" and "cause" when its record holds them; none for the rest.
std::vector<std::pair<PropertyKey, ordinary::PropertyDescriptor>> backing_properties(Agent& agent, Object o);

// IsConstructor of a function object (a bound function answers for its innermost target).
bool is_constructor(const Heap& heap, Object f);
// [[Call]] and [[Construct]]. Errors of the called function pass through unchanged.
JsResult<Value> call(Agent& agent, Object f, Value this_value, std::span<const Value> arguments, GcScope& gc);
// The [[Construct]] of class default constructors (BuiltinConstructorFunction): the interpreter,
// which runs the class's field initialisers, installs it once per process.
using DefaultConstructorEntry = JsResult<Value> (*)(Agent& agent, Object f, std::span<const Value> arguments,
                                                    Object new_target, GcScope& gc);
void install_default_constructor_entry(DefaultConstructorEntry entry);
JsResult<Value> construct(Agent& agent, Object f, std::span<const Value> arguments, std::optional<Object> new_target,
                          GcScope& gc);
// The [[Call]] of promise resolving and finally functions: the promise layer installs it once
// per process.
using PromiseFunctionCallEntry = JsResult<Value> (*)(Agent& agent, Object f, Value this_value,
                                                     std::span<const Value> arguments, GcScope& gc);
void install_promise_function_call_entry(PromiseFunctionCallEntry entry);
// The backing object word of a promise resolving or finally function (0: none yet).
uint32_t promise_function_backing(const Heap& heap, Object f);

}  // namespace vemla::function_object
