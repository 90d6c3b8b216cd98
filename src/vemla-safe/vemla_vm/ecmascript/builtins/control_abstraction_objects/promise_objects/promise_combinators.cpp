// Promise.all, allSettled, any and race (ECMAScript 27.2.4.1-27.2.4.5) over a group record.
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_combinators.h"

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_abstract_operations/promise_abstract_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/promise_objects/promise_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/error/error.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_iterator_objects/array_iterator.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm/behaviour_entries.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/from_constructor.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::promise_combinators {

namespace ops = operations_on_objects;
namespace iter = operations_on_iterator_objects;
namespace pao = promise_abstract_operations;
using fundamental::arg;
using fundamental::type_error;

namespace {

PromiseGroupRecord& group_data(Heap& heap, PromiseGroup g) {
  auto& v = heap.kinds().promises.groups;
  return v[heap.record_index(g, v.size(), "PromiseGroup")];
}

// A group kept alive while native code runs script around it.
class GroupRoot {
 public:
  GroupRoot(Heap& heap, PromiseGroup g) : heap_(heap), root_(Global::record(heap, RecordRootTag::PromiseGroup, g.id())) {}
  ~GroupRoot() { root_.release(heap_); }
  GroupRoot(const GroupRoot&) = delete;
  GroupRoot& operator=(const GroupRoot&) = delete;
  PromiseGroup get() const { return heap_.stamp(PromiseGroup::from_id(root_.get_record(heap_, RecordRootTag::PromiseGroup))); }

 private:
  Heap& heap_;
  Global root_;
};

// The rejection of `promise` with `error` unless it is settled or resolved already; a
// termination settles nothing and is handed back.
JsResult<Value> reject_with(Agent& agent, Promise promise, const JsError& error) {
  if (pao::is_termination(agent, error)) return zw::Err(error);
  PromiseCapability{promise, true}.reject(agent, pao::thrown_value(agent, error));
  return pao::promise_value(promise);
}

// A new AggregateError whose own "errors" is `errors` (writable, configurable, not enumerable).
JsResult<Value> aggregate_error(Agent& agent, Value errors, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<Value> errors_root(heap, errors);
  Error e = error::create(heap, ErrorKind::AggregateError, std::nullopt, std::nullopt);
  const Value ev = Value::heap(ValueTag::Error, e.id());
  Scoped<Value> e_root(heap, ev);
  ordinary::PropertyDescriptor d{errors_root.get(heap), true, std::nullopt, std::nullopt, false, true};
  JsResult<void> ok = ops::define_property_or_throw(agent, Object::from_value(ev), PropertyKey::from_static_str(heap, "errors"), d, gc);
  if (!ok) return zw::Err(ok.error());
  return e_root.get(heap);
}

// The group's count reached zero: resolve with the values, or (any) reject with an
// AggregateError over them.
void finish_group(Agent& agent, PromiseGroup group, GcScope& gc) {
  Heap& heap = agent.heap();
  const PromiseGroupRecord g = group_data(heap, group);
  PromiseCapability cap{Promise::from_id(g.promise), true};
  const Value values = Value::heap(ValueTag::Array, g.values);
  if (g.kind != PromiseGroupKindTag::Any) {
    cap.resolve(agent, values, gc);
    return;
  }
  NativeScope scope(heap);
  Scoped<Value> p_root(heap, pao::promise_value(cap.promise));
  JsResult<Value> error = aggregate_error(agent, values, gc);
  cap.promise = pao::promise_of(p_root.get(heap));
  if (!error) {
    if (!pao::is_termination(agent, error.error())) cap.reject(agent, pao::thrown_value(agent, error.error()));
    return;
  }
  cap.reject(agent, *error);
}

// Subtracts one from the remaining count (never below zero): whether it was one or less before.
bool count_down(Heap& heap, PromiseGroup group) {
  PromiseGroupRecord& g = group_data(heap, group);
  const uint32_t before = g.remaining;
  if (g.remaining > 0) --g.remaining;
  return before <= 1;
}

// Store x as element `index` of the group's values (a direct write, no [[DefineOwnProperty]]).
void store(Heap& heap, PromiseGroup group, uint32_t index, Value x) {
  std::span<Value> values = array::as_mut_slice(heap, Array::from_id(group_data(heap, group).values));
  if (index < values.size()) values[index] = x;
}

// The allSettled result object: {status, value} or {status, reason}.
JsResult<Value> settled_object(Agent& agent, bool fulfilled, Value x, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<Value> x_root(heap, x);
  JsResult<Object> o = ordinary::create_builtin_object(agent, ProtoIntrinsics::Object, std::nullopt);
  if (!o) return zw::Err(o.error());
  Scoped<Value> o_root(heap, o->value());
  const Value status = String::from_static_str(heap, fulfilled ? "fulfilled" : "rejected").value();
  JsResult<void> ok = ops::create_data_property_or_throw(agent, Object::from_value(o_root.get(heap)),
                                                         PropertyKey::from_static_str(heap, "status"), status, gc);
  if (!ok) return zw::Err(ok.error());
  ok = ops::create_data_property_or_throw(agent, Object::from_value(o_root.get(heap)),
                                          PropertyKey::from_static_str(heap, fulfilled ? "value" : "reason"),
                                          x_root.get(heap), gc);
  if (!ok) return zw::Err(ok.error());
  return o_root.get(heap);
}

// What one combinator call shares: this realm's %Promise% (C), the result promise, its
// "resolve" and the iterator.
struct Setup {
  Promise promise;
  Value resolve;
  iter::IteratorRecord iterator;
};

enum class Combinator : uint8_t { All, AllSettled, Any, Race };

JsResult<Value> perform(Agent& agent, Value c, Value iterable, Combinator which, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. C must be this realm's %Promise%.
  if (!promise_constructor::is_intrinsic_promise(agent, c)) return zw::Err(promise_constructor::subclassing_error(agent));
  NativeScope scope(heap);
  Scoped<Value> c_root(heap, c);
  Scoped<Value> iterable_root(heap, iterable);
  // 2. NewPromiseCapability(C).
  Scoped<Value> promise_root(heap, pao::promise_value(PromiseCapability::create(agent).promise));
  auto result_promise = [&] { return pao::promise_of(promise_root.get(heap)); };
  // 3. GetPromiseResolve(C): an error or a non-callable "resolve" rejects the result.
  JsResult<Value> resolve = ops::get(agent, Object::from_value(c), PropertyKey::from_static_str(heap, "resolve"), gc);
  if (!resolve) return reject_with(agent, result_promise(), resolve.error());
  if (!ops::is_callable(heap, *resolve)) {
    return reject_with(agent, result_promise(), type_error(agent, "Resolve function is not callable"));
  }
  Scoped<Value> resolve_root(heap, *resolve);
  // The running realm's own Promise.resolve is run without a call: the same steps in the same
  // realm, with nothing to see of the call itself.
  const bool intrinsic_resolve =
      resolve->tag() == ValueTag::BuiltinFunction && [&] {
        const BuiltinFunctionRecord& rec = builtin_function::record(heap, BuiltinFunction::from_id(resolve->heap_id()));
        return rec.behaviour == &realm::behaviour_entry(Behaviour::PromiseResolve) && rec.realm == agent.current_realm().id();
      }();
  // 4. GetIterator(iterable, sync): an error rejects; a non-callable next throws.
  JsResult<std::optional<iter::IteratorRecord>> got = iter::get_iterator(agent, iterable_root.get(heap), gc);
  if (!got) return reject_with(agent, result_promise(), got.error());
  if (!*got) return zw::Err(type_error(agent, "Iterator is not iterable"));
  Scoped<Value> iterator_root(heap, (*got)->iterator.value());
  Scoped<Value> next_root(heap, (*got)->next_method.value());
  auto record = [&] {
    return iter::IteratorRecord{Object::from_value(iterator_root.get(heap)), Object::from_value(next_root.get(heap))};
  };

  // The values array and group (all, allSettled, any), sized from an array iterable.
  std::optional<GroupRoot> group;
  Scoped<Value> values_root(heap, Value::undefined());
  if (which != Combinator::Race) {
    const Value it = iterable_root.get(heap);
    const uint64_t hint = it.tag() == ValueTag::Array ? array::len(heap, Array::from_id(it.heap_id())) : 0;
    JsResult<Array> values = array::array_create(agent, 0, hint, std::nullopt);
    if (!values) return reject_with(agent, result_promise(), values.error());
    values_root.replace(heap, Value::heap(ValueTag::Array, values->id()));
    const PromiseGroupKindTag kind = which == Combinator::All          ? PromiseGroupKindTag::All
                                     : which == Combinator::AllSettled ? PromiseGroupKindTag::AllSettled
                                                                       : PromiseGroupKindTag::Any;
    group.emplace(heap, records::create_promise_group(heap, PromiseGroupRecord{values->id(), result_promise().id(), 1, kind}));
  }

  // The loop: an error ends it; the iterator is closed unless the error came from stepping it.
  bool done = false;
  std::optional<JsError> failure;
  for (uint32_t index = 0;; ++index) {
    // 1. IteratorStepValue(iteratorRecord).
    JsResult<std::optional<Value>> next = array_iterator::step_value(agent, record(), gc);
    if (!next) {
      done = true;
      failure = next.error();
      break;
    }
    if (!*next) {
      done = true;
      break;
    }
    Value element = **next;
    // 2. A slot for the element in the values list.
    if (group) {
      JsResult<void> grown = array::push(agent, Array::from_id(values_root.get(heap).heap_id()), Value::undefined());
      if (!grown) {
        failure = grown.error();
        break;
      }
    }
    // 3. Let nextPromise be ? Call(promiseResolve, constructor, « nextValue »).
    const std::span<const Value> resolve_args(&element, 1);
    JsResult<Value> next_promise =
        intrinsic_resolve ? promise_constructor::resolve(agent, c_root.get(heap), resolve_args, std::nullopt, gc)
                          : ops::call(agent, resolve_root.get(heap), c_root.get(heap), resolve_args, gc);
    if (!next_promise) {
      failure = next_promise.error();
      break;
    }
    // 4. A result that is no promise becomes one already fulfilled with it; its "then" is never
    //    read.
    Promise element_promise = pao::is_promise(*next_promise) ? pao::promise_of(*next_promise)
                                                             : pao::new_fulfilled_promise(agent, *next_promise);
    if (!group) {
      // race: PassThrough reactions onto the result promise's capability.
      pao::perform_promise_then(agent, element_promise, pao::PromiseReactionHandler::pass_through(),
                                pao::PromiseReactionHandler::pass_through(), PromiseCapability{result_promise(), true});
      continue;
    }
    // 5-6. One more remaining element; the element's reaction pair.
    const PromiseGroup g = group->get();
    ++group_data(heap, g).remaining;
    pao::perform_promise_then(agent, element_promise, pao::PromiseReactionHandler::group_element(index, g),
                              pao::PromiseReactionHandler::group_element(index, g), std::nullopt);
  }

  if (!failure) {
    // The iterable is done: the count loses the 1 it started with.
    if (group && count_down(heap, group->get())) finish_group(agent, group->get(), gc);
    return promise_root.get(heap);
  }
  // Finish after an error: close the iterator (unless stepping it failed), then reject.
  JsError error = *failure;
  if (!done) error = iter::iterator_close_with_error(agent, record().iterator, error, gc);
  return reject_with(agent, result_promise(), error);
}

}  // namespace

void run_group_element(Agent& agent, PromiseGroup group, uint32_t index, PromiseReactionType type, Value x,
                       GcScope& gc) {
  Heap& heap = agent.heap();
  const PromiseGroupRecord g = group_data(heap, group);
  PromiseCapability cap{Promise::from_id(g.promise), true};
  const bool fulfilled = type == PromiseReactionType::Fulfill;
  switch (g.kind) {
    case PromiseGroupKindTag::All:
      if (!fulfilled) {
        cap.reject(agent, x);
        return;
      }
      store(heap, group, index, x);
      if (count_down(heap, group)) finish_group(agent, group, gc);
      return;
    case PromiseGroupKindTag::Any:
      if (fulfilled) {
        cap.resolve(agent, x, gc);
        return;
      }
      store(heap, group, index, x);
      if (count_down(heap, group)) finish_group(agent, group, gc);
      return;
    case PromiseGroupKindTag::AllSettled: {
      GroupRoot root(heap, group);
      JsResult<Value> o = settled_object(agent, fulfilled, x, gc);
      group = root.get();
      if (!o) {
        if (!pao::is_termination(agent, o.error())) {
          PromiseCapability{Promise::from_id(group_data(heap, group).promise), true}.reject(
              agent, pao::thrown_value(agent, o.error()));
        }
        return;
      }
      store(heap, group, index, *o);
      if (count_down(heap, group)) finish_group(agent, group, gc);
      return;
    }
  }
}

JsResult<Value> all(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return perform(agent, this_value, arg(a, 0), Combinator::All, gc);
}
JsResult<Value> all_settled(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>,
                            GcScope& gc) {
  return perform(agent, this_value, arg(a, 0), Combinator::AllSettled, gc);
}
JsResult<Value> any(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return perform(agent, this_value, arg(a, 0), Combinator::Any, gc);
}
JsResult<Value> race(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return perform(agent, this_value, arg(a, 0), Combinator::Race, gc);
}

}  // namespace vemla::promise_combinators
