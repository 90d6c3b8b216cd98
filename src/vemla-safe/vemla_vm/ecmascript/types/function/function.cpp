/*
 * Dispatches the operations shared by function objects (length, name, call, construct, constructor
 * test) on the kind tag of the object, reading the record of that kind or handing over to its
 * module. While a function has no backing object, its length and name are virtual: they are
 * answered from the record, and backing_properties lists them for the move into a backing object.
 * Bound functions are unwrapped to their innermost target before call or construct dispatches
 * again. Default class constructors and promise functions run through two process-wide entry
 * pointers, which must be installed before such a function is run.
 */
#include "vemla-safe/vemla_vm/ecmascript/types/function/function.h"

#include <atomic>

#include "vemla-safe/vemla_vm/ecmascript/builtins/bound_function/bound_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ecmascript_function/ecmascript_function.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"

namespace vemla::function_object {

namespace {

// The [[Construct]] of default class constructors, installed by the interpreter.
std::atomic<DefaultConstructorEntry> g_default_constructor{nullptr};
// The [[Call]] of promise resolving and finally functions, installed by the promise layer.
std::atomic<PromiseFunctionCallEntry> g_promise_function_call{nullptr};

// Needs no heap, so it can run during static initialisation. The text must be one that has an
// inline string form.
PropertyKey inline_key(std::string_view text) { return PropertyKey::from_raw(Value::try_from_str(text)->raw()); }

// The kinds whose calls live in records this engine does not hold here.
[[noreturn]] void foreign_kind() { engine_fault("function kind without records in this heap"); }

// Neither a getter nor a setter, not enumerable, but configurable: the attributes ECMAScript gives
// to a function's length and name and, when writable, to an error's message and cause.
ordinary::PropertyDescriptor hidden_data(Value v, bool writable) {
  return ordinary::PropertyDescriptor{v, writable, std::nullopt, std::nullopt, false, true};
}

// The two keys' words, made once.
const uint64_t kLengthWord = inline_key("length").raw();
const uint64_t kNameWord = inline_key("name").raw();

// The key must already be known to be one of the two words, since whatever is not length is
// answered as the name.
template <typename R>
Value record_virtual_value(const R& r, uint64_t key) {
  // Once a backing object exists it holds the properties, which script may have changed or
  // deleted, so the record must no longer answer for them.
  if (r.backing != 0) return Value();
  if (key == kLengthWord) return Value::integer(r.length);
  return r.name.is_some() ? r.name : String::empty().value();
}

}  // namespace

PropertyKey length_key() { return PropertyKey::from_raw(kLengthWord); }
PropertyKey name_key() { return PropertyKey::from_raw(kNameWord); }

// The indices are those virtual_descriptor takes: 0 for length, 1 for name, the order in which
// backing_properties lists them.
std::optional<uint32_t> virtual_index(PropertyKey key) {
  if (key.raw() == kLengthWord) return 0u;
  if (key.raw() == kNameWord) return 1u;
  return std::nullopt;
}

// An empty Value means that the property is not virtual here and has to be looked up elsewhere; it
// is not the script value undefined.
Value virtual_value(const Heap& heap, Object f, PropertyKey key) {
  uint64_t w = key.raw();
  // Other keys leave before a record is touched.
  if (w != kLengthWord && w != kNameWord) return Value();
  switch (f.kind()) {
    case ValueTag::BuiltinFunction:
      return record_virtual_value(builtin_function::record(heap, BuiltinFunction::from_id(f.id())), w);
    case ValueTag::BoundFunction:
      return record_virtual_value(bound_function::record(heap, BoundFunction::from_id(f.id())), w);
    case ValueTag::ECMAScriptFunction:
      return record_virtual_value(ecmascript_function::record(heap, ECMAScriptFunction::from_id(f.id())), w);
    case ValueTag::BuiltinPromiseResolvingFunction:
    case ValueTag::BuiltinPromiseFinallyFunction:
      // These kinds answer without record_virtual_value: the length follows from the kind of
      // function and the name is the empty string.
      if (promise_function_backing(heap, f) != 0) return Value();
      return w == kLengthWord ? Value::integer(get_length(heap, f)) : String::empty().value();
    // Built-in constructors end here too, so they do not reach get_length, which faults on them.
    default: return Value();
  }
}

// Gives the initial length from the record and ignores any backing object, so it is not
// necessarily what script reads now.
uint8_t get_length(const Heap& heap, Object f) {
  switch (f.kind()) {
    case ValueTag::BuiltinFunction: return builtin_function::record(heap, BuiltinFunction::from_id(f.id())).length;
    case ValueTag::BoundFunction: return bound_function::record(heap, BoundFunction::from_id(f.id())).length;
    case ValueTag::ECMAScriptFunction: return ecmascript_function::get_length(heap, ECMAScriptFunction::from_id(f.id()));
    case ValueTag::BuiltinConstructorFunction: vemla::engine_fault("function length: a built-in constructor reached the length of a plain function");
    case ValueTag::BuiltinPromiseResolvingFunction: return 1;
    case ValueTag::BuiltinPromiseFinallyFunction: {
      // then-finally and catch-finally take one argument; the value thunk and the thrower none.
      const auto& v = heap.kinds().promises.finally_functions;
      const PromiseFinallyFunctionHeapData& r =
          v[heap.record_index(PromiseFinallyFunction::from_id(f.id()), v.size(), "PromiseFinallyFunction")];
      return r.type == PromiseFinallyFunctionType::ThenFinally || r.type == PromiseFinallyFunctionType::CatchFinally
                 ? 1
                 : 0;
    }
    default: foreign_kind();
  }
}

// The initial name, likewise without regard to a backing object; a record without a name gives the
// empty string.
Value get_name(const Heap& heap, Object f) {
  Value name;
  switch (f.kind()) {
    case ValueTag::BuiltinFunction: name = builtin_function::record(heap, BuiltinFunction::from_id(f.id())).name; break;
    case ValueTag::BoundFunction: name = bound_function::record(heap, BoundFunction::from_id(f.id())).name; break;
    // Returns directly, so the fallback to the empty string below does not apply to this kind.
    case ValueTag::ECMAScriptFunction: return ecmascript_function::get_name(heap, ECMAScriptFunction::from_id(f.id()));
    case ValueTag::BuiltinPromiseResolvingFunction:
    case ValueTag::BuiltinPromiseFinallyFunction: break;  // anonymous
    default: foreign_kind();
  }
  return name.is_some() ? name : String::empty().value();
}

// Index 0 is length and every other index is taken as name, so pass only what virtual_index
// returned.
ordinary::PropertyDescriptor virtual_descriptor(const Heap& heap, Object f, uint32_t index) {
  if (index == 0) return hidden_data(Value::integer(get_length(heap, f)), false);
  return hidden_data(get_name(heap, f), false);
}

// Only collects the properties and changes neither the object nor its record. Kinds without a
// branch here give an empty list. The order of the list matters, as it is the order the properties
// are to have.
std::vector<std::pair<PropertyKey, ordinary::PropertyDescriptor>> backing_properties(Agent& agent, Object o) {
  Heap& heap = agent.heap();
  std::vector<std::pair<PropertyKey, ordinary::PropertyDescriptor>> out;
  if (o.is_function()) {
    out.emplace_back(length_key(), virtual_descriptor(heap, o, 0));
    out.emplace_back(name_key(), virtual_descriptor(heap, o, 1));
  } else if (o.kind() == ValueTag::Error) {
    const auto& v = heap.kinds().errors;
    const ErrorRecord& e = v[heap.record_index(Error::from_id(o.id()), v.size(), "Error")];
    // An absent message or cause adds no entry, so the error does not gain an own property that it
    // never had.
    if (e.message.is_some()) out.emplace_back(PropertyKey::from_static_str(heap, "message"), hidden_data(e.message, true));
    if (e.cause.is_some()) out.emplace_back(inline_key("cause"), hidden_data(e.cause, true));
  } else if (o.kind() == ValueTag::RegExp) {
    // A RegExp's lastIndex moves from its record into the backing object, as its first property.
    const auto& v = heap.kinds().reg_exps;
    const uint32_t n = v[heap.record_index(RegExp::from_id(o.id()), v.size(), "RegExp")].last_index;
    // The marker value is not a number to show to script, so undefined takes its place in the
    // list.
    Value value = n == kLastIndexElsewhere ? Value::undefined() : Value::integer(n);
    out.emplace_back(PropertyKey::from_static_str(heap, "lastIndex"),
                     ordinary::PropertyDescriptor{value, true, std::nullopt, std::nullopt, false, false});
  }
  return out;
}

// Can be asked of an object of any kind: an unknown one gives false, where call and construct
// would fault.
bool is_constructor(const Heap& heap, Object f) {
  switch (f.kind()) {
    case ValueTag::BuiltinFunction: return builtin_function::is_constructor(heap, BuiltinFunction::from_id(f.id()));
    case ValueTag::BuiltinConstructorFunction: return true;
    case ValueTag::ECMAScriptFunction:
      return ecmascript_function::is_constructor(heap, ECMAScriptFunction::from_id(f.id()));
    case ValueTag::BoundFunction:
      // A bound function is a constructor exactly when its target is. Going straight to the
      // innermost target keeps the recursion to one step, however long the chain.
      return is_constructor(heap, bound_function::innermost_target(heap, BoundFunction::from_id(f.id())));
    case ValueTag::BuiltinPromiseResolvingFunction:
    case ValueTag::BuiltinPromiseFinallyFunction:
    case ValueTag::BuiltinProxyRevokerFunction: return false;
    default: return false;
  }
}

// The caller must have established that f is callable: a kind with no case ends in an engine
// fault, not in a script TypeError.
JsResult<Value> call(Agent& agent, Object f, Value this_value, std::span<const Value> arguments, GcScope& gc) {
  switch (f.kind()) {
    case ValueTag::BuiltinFunction:
      // The empty new target marks this as a call; construct passes one to the same function.
      return builtin_function::builtin_call_or_construct(agent, BuiltinFunction::from_id(f.id()), this_value, arguments,
                                                         std::nullopt, gc);
    case ValueTag::BoundFunction: {
      // 1-3. Call(target, boundThis, boundArgs ++ args), every level of binding at once.
      bound_function::Unwrapped u = bound_function::unwrap(agent.heap(), BoundFunction::from_id(f.id()), arguments);
      // The target must not be bound again, so the call below recurses only once and a long chain
      // cannot use up the native stack.
      if (u.target.kind() == ValueTag::BoundFunction) vemla::engine_fault("bound function chain did not end");
      // The limit is on the joined list: bound arguments from every level plus those of this call.
      if (u.arguments.size() > bound_function::kMaxBoundCallArguments) return zw::Err(agent.throw_too_many_arguments());
      // The this value of the caller is dropped in favour of the bound one. The arguments belong
      // to u, which lives until the call returns.
      return call(agent, u.target, u.bound_this, u.arguments, gc);
    }
    case ValueTag::ECMAScriptFunction:
      return ecmascript_function::function_call(agent, ECMAScriptFunction::from_id(f.id()), this_value, arguments, gc);
    case ValueTag::BuiltinConstructorFunction:
      // Default class constructors can only be constructed, so calling one is an ordinary script
      // error.
      return zw::Err(JsError::engine(ErrorKind::TypeError, "class constructors must be invoked with 'new'"));
    case ValueTag::BuiltinPromiseResolvingFunction:
    case ValueTag::BuiltinPromiseFinallyFunction: {
      // The acquire load pairs with the exchange in the installer, so whatever was written before
      // installation is visible here.
      PromiseFunctionCallEntry entry = g_promise_function_call.load(std::memory_order_acquire);
      if (!entry) engine_fault("a promise function called with no promise layer installed");
      return entry(agent, f, this_value, arguments, gc);
    }
    default: foreign_kind();
  }
}

void install_default_constructor_entry(DefaultConstructorEntry entry) {
  DefaultConstructorEntry expected = nullptr;
  // The exchange succeeds only on an empty slot. On failure it writes the stored entry into
  // expected, so installing the same entry again is accepted while a different one faults.
  if (!g_default_constructor.compare_exchange_strong(expected, entry) && expected != entry) {
    engine_fault("a second default constructor entry");
  }
}

void install_promise_function_call_entry(PromiseFunctionCallEntry entry) {
  PromiseFunctionCallEntry expected = nullptr;
  // Same rule as for the default constructor: one entry for the process, and repeating it is
  // harmless.
  if (!g_promise_function_call.compare_exchange_strong(expected, entry) && expected != entry) {
    engine_fault("a second promise function entry");
  }
}

// Zero means no backing object yet. Every kind but the resolving function is read as a finally
// function, so f must be one of the two promise kinds.
uint32_t promise_function_backing(const Heap& heap, Object f) {
  const PromiseRecords& p = heap.kinds().promises;
  if (f.kind() == ValueTag::BuiltinPromiseResolvingFunction) {
    return p.resolving_functions[heap.record_index(PromiseResolvingFunction::from_id(f.id()), p.resolving_functions.size(),
                                                   "PromiseResolvingFunction")]
        .backing;
  }
  return p.finally_functions[heap.record_index(PromiseFinallyFunction::from_id(f.id()), p.finally_functions.size(),
                                               "PromiseFinallyFunction")]
      .backing;
}

// The caller must have checked is_constructor first; the promise function kinds fault here instead
// of throwing.
JsResult<Value> construct(Agent& agent, Object f, std::span<const Value> arguments, std::optional<Object> new_target,
                          GcScope& gc) {
  // A plain new expression has the function itself as new target. This has to come first because
  // the branches below dereference it.
  if (!new_target) new_target = f;
  switch (f.kind()) {
    case ValueTag::BuiltinFunction:
      return builtin_function::builtin_call_or_construct(agent, BuiltinFunction::from_id(f.id()), Value::undefined(),
                                                         arguments, new_target, gc);
    case ValueTag::BoundFunction: {
      // ECMAScript 10.4.1.2: a new target that is the bound function itself becomes the target.
      Heap& heap = agent.heap();
      bound_function::Unwrapped u = bound_function::unwrap(heap, BoundFunction::from_id(f.id()), arguments);
      if (u.arguments.size() > bound_function::kMaxBoundCallArguments) return zw::Err(agent.throw_too_many_arguments());
      // Every bound function of the chain counts as F for the new-target rule.
      Object t = f;
      // With b1 bound to F and b2 bound to b1, new b2() starts with new target b2, which the first
      // round turns into F. If the new target is b1, the second round matches instead. An
      // unrelated class as new target matches nothing and stays.
      while (t.kind() == ValueTag::BoundFunction) {
        if (*new_target == t) new_target = u.target;
        t = Object::from_value(bound_function::record(heap, BoundFunction::from_id(t.id())).target);
      }
      // The bound this value is not passed on, since construction ignores it.
      return construct(agent, u.target, u.arguments, new_target, gc);
    }
    case ValueTag::ECMAScriptFunction:
      return ecmascript_function::function_construct(agent, ECMAScriptFunction::from_id(f.id()), arguments,
                                                     *new_target, gc);
    case ValueTag::BuiltinConstructorFunction: {
      DefaultConstructorEntry entry = g_default_constructor.load(std::memory_order_acquire);
      if (!entry) engine_fault("a default class constructor run with no interpreter installed");
      // The entry always receives a definite new target, either the caller's or f itself.
      return entry(agent, f, arguments, *new_target, gc);
    }
    case ValueTag::BuiltinPromiseResolvingFunction:
    case ValueTag::BuiltinPromiseFinallyFunction: vemla::engine_fault("construct of a function kind that is no constructor");
    default: foreign_kind();
  }
}

}  // namespace vemla::function_object
