// Iterator.prototype.map, filter, take, drop and flatMap, %IteratorHelperPrototype%.next and
// .return, Iterator.from and %WrapForValidIteratorPrototype%.next and .return.
#include "vemla-safe/vemla_vm/ecmascript/builtins/control_abstraction_objects/iteration/iterator_helpers.h"

#include <cmath>
#include <limits>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/builtin_function/builtin_function.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/generator/generator.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {

namespace {

namespace ops = operations_on_objects;
namespace iter = operations_on_iterator_objects;
using fundamental::arg;
using fundamental::type_error;
using iterator_helpers::HelperOp;
using iterator_helpers::HelperState;

constexpr double kNoLimit = std::numeric_limits<double>::infinity();

PropertyKey key(Heap& heap, std::string_view text) { return PropertyKey::from_static_str(heap, text); }

IteratorHelperRecord& record(Heap& heap, Value helper) {
  auto& v = heap.kinds().iterator_helpers;
  return v[heap.record_index(IteratorHelper::from_id(helper.heap_id()), v.size(), "IteratorHelper")];
}
HelperState state_of(const IteratorHelperRecord& r) { return static_cast<HelperState>(r.state); }
HelperOp op_of(const IteratorHelperRecord& r) { return static_cast<HelperOp>(r.op); }

// Completion releases everything the helper held: a completed helper never runs again.
void complete(IteratorHelperRecord& r) {
  r.state = static_cast<uint8_t>(HelperState::Completed);
  r.iterator = r.next_method = r.callback = r.inner = r.inner_next = Value();
}

// Whether `f` is a built-in function whose entry is `entry` (of any realm: the direct steps
// below make no objects, so the realm is not observable).
bool runs(const Heap& heap, Value f, BuiltinFn entry) {
  if (f.tag() != ValueTag::BuiltinFunction) return false;
  const BuiltinFunctionRecord& r = builtin_function::record(heap, BuiltinFunction::from_id(f.heap_id()));
  return r.behaviour != nullptr && r.behaviour->fn == entry;
}

JsResult<std::optional<Value>> resume(Agent& agent, Value helper_value, GcScope& gc);

// IteratorStep (`want_value` clear: "value" is never read) or IteratorStepValue over an iterator
// record whose next method was read without a check, as GetIteratorDirect reads it. A generator
// whose next is the intrinsic one is resumed directly, without result objects.
JsResult<std::optional<Value>> step(Agent& agent, Value iterator, Value next, bool want_value, GcScope& gc) {
  Heap& heap = agent.heap();
  if (!next.is_function()) return zw::Err(agent.throw_not_a_function());
  if (iterator.tag() == ValueTag::IteratorHelper && runs(heap, next, &iterator_helper_prototype::next)) {
    // The call this skips is a counting call: count it.
    if (auto c = agent.charge(1); !c) return zw::Err(c.error());
    return resume(agent, iterator, gc);
  }
  if (iterator.tag() == ValueTag::Generator && runs(heap, next, &generator::next)) {
    generator::GeneratorStep s =
        generator::resume(agent, Generator::from_id(iterator.heap_id()), Value::undefined(), false, gc);
    switch (s.kind) {
      case generator::GeneratorStep::Kind::Yielded: return std::optional<Value>(s.value);
      case generator::GeneratorStep::Kind::Done: return std::optional<Value>();
      case generator::GeneratorStep::Kind::Error: return zw::Err(s.error);
      case generator::GeneratorStep::Kind::ResultObject: break;
    }
    // A delegating yield handed over a result object: read it as the protocol does.
    std::optional<Object> result = Object::try_from_value(s.value);
    if (!result) return zw::Err(type_error(agent, "The iterator result was not an object"));
    NativeScope scope(heap);
    Scoped<Object> kept(heap, *result);
    auto done = iter::iterator_complete(agent, *result, gc);
    if (!done) return zw::Err(done.error());
    if (*done) return std::optional<Value>();
    if (!want_value) return std::optional<Value>(Value::undefined());
    auto value = ops::get(agent, kept.get(heap), key(heap, "value"), gc);
    if (!value) return zw::Err(value.error());
    return std::optional<Value>(*value);
  }
  const iter::IteratorRecord r{Object::from_value(iterator), Object::from_value(next)};
  if (want_value) return iter::iterator_step_value(agent, r, gc);
  auto result = iter::iterator_next(agent, r, std::nullopt, gc);
  if (!result) return zw::Err(result.error());
  auto done = iter::iterator_complete(agent, *result, gc);
  if (!done) return zw::Err(done.error());
  if (*done) return std::optional<Value>();
  return std::optional<Value>(Value::undefined());
}

// IteratorClose(iterated, completion) for a throw completion.
JsError close_with(Agent& agent, Value iterator, JsError e, GcScope& gc) {
  return iter::iterator_close_with_error(agent, Object::from_value(iterator), e, gc);
}

// The iterator record read as GetIteratorDirect reads it: "next" is not checked here.
struct DirectRecord {
  Value iterator;
  Value next;
};
JsResult<DirectRecord> get_iterator_direct(Agent& agent, Object o, GcScope& gc) {
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  Scoped<Object> kept(heap, o);
  auto next = ops::get(agent, o, key(heap, "next"), gc);
  if (!next) return zw::Err(next.error());
  return DirectRecord{kept.get(heap).value(), *next};
}

// GetIteratorFlattenable(obj, primitiveHandling): strings are iterated only for Iterator.from.
JsResult<DirectRecord> get_iterator_flattenable(Agent& agent, Value obj, bool iterate_strings, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. A primitive is refused, but a string when strings are iterated.
  if (!obj.is_object() && !(iterate_strings && obj.is_string())) {
    return zw::Err(type_error(agent, "The value is not an object"));
  }
  NativeScope scope(heap);
  Scoped<> kept(heap, obj);
  // 2. Let method be ? GetMethod(obj, %Symbol.iterator%).
  auto method = ops::get_method(agent, obj, PropertyKey::from(Heap::well_known(WellKnownSymbol::Iterator)), gc);
  if (!method) return zw::Err(method.error());
  // 3-4. Without a method the object is its own iterator; otherwise ? Call(method, obj).
  Value iterator = kept.get(heap);
  if (*method) {
    auto made = ops::call_function(agent, **method, kept.get(heap), {}, gc);
    if (!made) return zw::Err(made.error());
    iterator = *made;
  }
  // 5. If iterator is not an Object, throw a TypeError exception.
  std::optional<Object> o = Object::try_from_value(iterator);
  if (!o) return zw::Err(type_error(agent, "The iterator is not an object"));
  // 6. Return ? GetIteratorDirect(iterator).
  return get_iterator_direct(agent, *o, gc);
}

// A new helper object of `op` over the record, with the callback (or undefined) and the limit.
Value create_helper(Heap& heap, HelperOp op, DirectRecord r, Value callback, double remaining) {
  IteratorHelperRecord rec;
  rec.iterator = r.iterator;
  rec.next_method = r.next;
  rec.callback = callback;
  rec.remaining = remaining;
  rec.op = static_cast<uint8_t>(op);
  rec.state = static_cast<uint8_t>(HelperState::SuspendedStart);
  const IteratorHelper h = records::create_iterator_helper(heap, rec);
  return Value::heap(op == HelperOp::Wrap ? ValueTag::WrapForValidIterator : ValueTag::IteratorHelper, h.id());
}

// The steps map, filter and flatMap share before their closure: this must be an object, the
// callback callable (else the object is closed with the TypeError), then GetIteratorDirect.
JsResult<Value> callback_helper(Agent& agent, HelperOp op, Value this_value, Value callback, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-2. Let O be the this value; if O is not an Object, throw a TypeError exception.
  std::optional<Object> o = Object::try_from_value(this_value);
  if (!o) return zw::Err(type_error(agent, "'this' is not an object"));
  // 3. If IsCallable(callback) is false, return ? IteratorClose(O, a TypeError).
  if (!callback.is_function()) {
    const std::string_view text = op == HelperOp::Filter ? "'predicate' is not callable" : "'mapper' is not callable";
    return zw::Err(iter::iterator_close_with_error(agent, *o, type_error(agent, text), gc));
  }
  NativeScope scope(heap);
  Scoped<> kept(heap, callback);
  // 4. Let iterated be ? GetIteratorDirect(O).
  auto direct = get_iterator_direct(agent, *o, gc);
  if (!direct) return zw::Err(direct.error());
  // 5-7. The helper object with the closure's state.
  return create_helper(heap, op, *direct, kept.get(heap), 0);
}

// The steps take and drop share: the limit becomes a non-negative integer or +Infinity, and a
// bad limit closes the object with its error.
JsResult<Value> limit_helper(Agent& agent, HelperOp op, Value this_value, Value limit, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-2. O must be an Object.
  std::optional<Object> o = Object::try_from_value(this_value);
  if (!o) return zw::Err(type_error(agent, "'this' is not an object"));
  NativeScope scope(heap);
  Scoped<Object> object(heap, *o);
  // 3. Let numLimit be Completion(ToNumber(limit)); IfAbruptCloseIterator(numLimit, iterated).
  auto number = type_conversion::to_number(agent, limit, gc);
  if (!number) return zw::Err(iter::iterator_close_with_error(agent, object.get(heap), number.error(), gc));
  const double n = number->into_f64(heap);
  // 4-6. NaN and negative limits close the object with a RangeError.
  if (std::isnan(n)) {
    JsError e = agent.create_exception_with_static_message(ErrorKind::RangeError, "limit must be a number");
    return zw::Err(iter::iterator_close_with_error(agent, object.get(heap), e, gc));
  }
  // An integer limit must lie in 0 ..= 2^53 - 1; +Infinity means no limit.
  const double integer = std::isinf(n) ? n : std::trunc(n) + 0.0;
  if (integer < 0 || (integer != kNoLimit && integer > 9007199254740991.0)) {
    const std::string_view text = integer < 0 ? "limit must be positive" : "limit must be a safe integer";
    JsError e = agent.create_exception_with_static_message(ErrorKind::RangeError, text);
    return zw::Err(iter::iterator_close_with_error(agent, object.get(heap), e, gc));
  }
  // 7. Let iterated be ? GetIteratorDirect(O).
  auto direct = get_iterator_direct(agent, object.get(heap), gc);
  if (!direct) return zw::Err(direct.error());
  return create_helper(heap, op, *direct, Value::undefined(), integer);
}

// The closure's state while it runs, rooted: what the record holds, read at the start of a run
// and written back when the run yields.
struct Frame {
  Scoped<> iterator, next, callback, inner, inner_next;
  double remaining;
  uint64_t counter;
  Frame(Heap& heap, const IteratorHelperRecord& r)
      : iterator(heap, r.iterator), next(heap, r.next_method), callback(heap, r.callback),
        inner(heap, r.inner.is_some() ? r.inner : Value::undefined()),
        inner_next(heap, r.inner_next.is_some() ? r.inner_next : Value::undefined()),
        remaining(r.remaining), counter(r.counter) {}
  void save(Heap& heap, IteratorHelperRecord& r) const {
    r.inner = inner.get(heap).is_object() ? inner.get(heap) : Value();
    r.inner_next = r.inner.is_some() ? inner_next.get(heap) : Value();
    r.remaining = remaining;
    r.counter = counter;
  }
};

// One resumption of a helper's closure: runs until the next value to yield (the value), the
// closure's return (none) or a throw. The caller has marked the helper executing.
JsResult<std::optional<Value>> run_closure(Agent& agent, HelperOp op, Frame& f, GcScope& gc) {
  Heap& heap = agent.heap();
  using Yield = std::optional<Value>;
  auto call_callback = [&](Value value) {
    const Value arguments[2] = {value, Value::integer(static_cast<int64_t>(f.counter))};
    return ops::call_function(agent, Object::from_value(f.callback.get(heap)), Value::undefined(), arguments, gc);
  };
  switch (op) {
    case HelperOp::Map: {
      // a. Let value be ? IteratorStepValue(iterated); done returns undefined.
      auto value = step(agent, f.iterator.get(heap), f.next.get(heap), true, gc);
      if (!value) return zw::Err(value.error());
      if (!*value) return Yield();
      // b. Let mapped be Completion(Call(mapper, undefined, « value, F(counter) »));
      //    IfAbruptCloseIterator(mapped, iterated).
      auto mapped = call_callback(**value);
      if (!mapped) return zw::Err(close_with(agent, f.iterator.get(heap), mapped.error(), gc));
      // c-d. Yield(mapped), then counter + 1.
      ++f.counter;
      return Yield(*mapped);
    }
    case HelperOp::Filter:
      for (;;) {
        auto value = step(agent, f.iterator.get(heap), f.next.get(heap), true, gc);
        if (!value) return zw::Err(value.error());
        if (!*value) return Yield();
        NativeScope scope(heap);
        Scoped<> kept(heap, **value);
        // Let selected be Completion(Call(predicate, undefined, « value, F(counter) »)).
        auto selected = call_callback(**value);
        if (!selected) return zw::Err(close_with(agent, f.iterator.get(heap), selected.error(), gc));
        ++f.counter;
        // If ToBoolean(selected) is true, Yield(value).
        if (type_conversion::to_boolean(heap, *selected)) return Yield(kept.get(heap));
      }
    case HelperOp::Take: {
      // a. If remaining = 0, return ? IteratorClose(iterated, ReturnCompletion(undefined)).
      if (f.remaining == 0) {
        auto closed = iter::iterator_close_with_value(agent, Object::from_value(f.iterator.get(heap)),
                                                      Value::undefined(), gc);
        if (!closed) return zw::Err(closed.error());
        return Yield();
      }
      // b. If remaining is not +Infinity, set remaining to remaining - 1.
      if (f.remaining != kNoLimit) f.remaining -= 1;
      // c-e. Let value be ? IteratorStepValue(iterated); done returns; Yield(value).
      auto value = step(agent, f.iterator.get(heap), f.next.get(heap), true, gc);
      if (!value) return zw::Err(value.error());
      return *value;
    }
    case HelperOp::Drop: {
      // a. Repeat, while remaining > 0: IteratorStep(iterated), "value" never read.
      while (f.remaining > 0) {
        if (f.remaining != kNoLimit) f.remaining -= 1;
        auto skipped = step(agent, f.iterator.get(heap), f.next.get(heap), false, gc);
        if (!skipped) return zw::Err(skipped.error());
        if (!*skipped) return Yield();
      }
      // b. Then each value is yielded as it comes.
      auto value = step(agent, f.iterator.get(heap), f.next.get(heap), true, gc);
      if (!value) return zw::Err(value.error());
      return *value;
    }
    case HelperOp::FlatMap:
      for (;;) {
        if (!f.inner.get(heap).is_object()) {
          // i. Let value be ? IteratorStepValue(iterated); done returns.
          auto value = step(agent, f.iterator.get(heap), f.next.get(heap), true, gc);
          if (!value) return zw::Err(value.error());
          if (!*value) return Yield();
          // ii-iii. mapped = Completion(Call(mapper, ...)); IfAbruptCloseIterator(mapped, iterated).
          auto mapped = call_callback(**value);
          if (!mapped) return zw::Err(close_with(agent, f.iterator.get(heap), mapped.error(), gc));
          // iv-v. innerIterator = Completion(GetIteratorFlattenable(mapped, reject-primitives));
          //       IfAbruptCloseIterator(innerIterator, iterated).
          auto inner = get_iterator_flattenable(agent, *mapped, false, gc);
          if (!inner) return zw::Err(close_with(agent, f.iterator.get(heap), inner.error(), gc));
          f.inner.replace(heap, inner->iterator);
          f.inner_next.replace(heap, inner->next);
          ++f.counter;
        }
        // vii. innerValue = Completion(IteratorStepValue(innerIterator));
        //      IfAbruptCloseIterator(innerValue, iterated).
        auto inner_value = step(agent, f.inner.get(heap), f.inner_next.get(heap), true, gc);
        if (!inner_value) return zw::Err(close_with(agent, f.iterator.get(heap), inner_value.error(), gc));
        if (*inner_value) return *inner_value;
        // The inner iterator is done: on to the next outer value.
        f.inner.replace(heap, Value::undefined());
        f.inner_next.replace(heap, Value::undefined());
      }
    case HelperOp::Wrap: break;
  }
  return zw::Err(type_error(agent, "Iterator helper expected"));
}

// The closing steps of a return on a helper suspended at a yield: flatMap closes its inner
// iterator first (an error there closes the underlying iterator with it), then the underlying
// iterator is closed with a return completion.
JsResult<void> close_suspended(Agent& agent, HelperOp op, Frame& f, GcScope& gc) {
  Heap& heap = agent.heap();
  if (op == HelperOp::FlatMap && f.inner.get(heap).is_object()) {
    auto inner = iter::iterator_close_with_value(agent, Object::from_value(f.inner.get(heap)), Value::undefined(), gc);
    if (!inner) return zw::Err(close_with(agent, f.iterator.get(heap), inner.error(), gc));
  }
  auto closed = iter::iterator_close_with_value(agent, Object::from_value(f.iterator.get(heap)), Value::undefined(), gc);
  if (!closed) return zw::Err(closed.error());
  return zw::Ok();
}

JsResult<Value> done_result(Agent& agent) {
  auto r = iter::create_iter_result_object(agent, Value::undefined(), true);
  if (!r) return zw::Err(r.error());
  return r->value();
}

// GeneratorValidate for a helper: the helper's record, or the TypeError.
JsResult<Value> validate(Agent& agent, Value this_value) {
  if (this_value.tag() != ValueTag::IteratorHelper) return zw::Err(type_error(agent, "Iterator helper expected"));
  if (state_of(record(agent.heap(), this_value)) == HelperState::Executing) {
    return zw::Err(type_error(agent, "The generator is currently running"));
  }
  return this_value;
}

// GeneratorResume of a helper without its result object: the next value, or none once the
// helper is done (what next wraps, and what the direct steps above take as it is).
JsResult<std::optional<Value>> resume(Agent& agent, Value helper_value, GcScope& gc) {
  Heap& heap = agent.heap();
  auto valid = validate(agent, helper_value);
  if (!valid) return zw::Err(valid.error());
  if (state_of(record(heap, helper_value)) == HelperState::Completed) return std::optional<Value>();
  if (auto ok = agent.check_native_stack(); !ok) return zw::Err(ok.error());
  NativeScope scope(heap);
  Scoped<> helper(heap, helper_value);
  IteratorHelperRecord& r = record(heap, helper_value);
  const HelperOp op = op_of(r);
  r.state = static_cast<uint8_t>(HelperState::Executing);
  Frame f(heap, r);
  auto yielded = run_closure(agent, op, f, gc);
  // The record may have moved while script ran: read it again through the root.
  IteratorHelperRecord& after = record(heap, helper.get(heap));
  if (!yielded || !*yielded) {
    complete(after);
    return yielded;
  }
  f.save(heap, after);
  after.state = static_cast<uint8_t>(HelperState::SuspendedYield);
  return yielded;
}

}  // namespace

namespace iterator_helpers {

JsResult<std::optional<Value>> step_value(Agent& agent, Value iterator, Value next, GcScope& gc) {
  return step(agent, iterator, next, true, gc);
}

std::optional<HelperState> state_of(const Heap& heap, Value helper) {
  if (helper.tag() != ValueTag::IteratorHelper && helper.tag() != ValueTag::WrapForValidIterator) return std::nullopt;
  const auto& v = heap.kinds().iterator_helpers;
  return static_cast<HelperState>(v[heap.record_index(IteratorHelper::from_id(helper.heap_id()), v.size(),
                                                      "IteratorHelper")].state);
}

}  // namespace iterator_helpers

namespace iterator_prototype {

JsResult<Value> map(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return callback_helper(agent, HelperOp::Map, this_value, arg(a, 0), gc);
}
JsResult<Value> filter(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return callback_helper(agent, HelperOp::Filter, this_value, arg(a, 0), gc);
}
JsResult<Value> flat_map(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return callback_helper(agent, HelperOp::FlatMap, this_value, arg(a, 0), gc);
}
JsResult<Value> take(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return limit_helper(agent, HelperOp::Take, this_value, arg(a, 0), gc);
}
JsResult<Value> drop(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return limit_helper(agent, HelperOp::Drop, this_value, arg(a, 0), gc);
}

}  // namespace iterator_prototype

namespace iterator_helper_prototype {

// %IteratorHelperPrototype%.next ( ): GeneratorResume(this value, undefined, "Iterator Helper").
JsResult<Value> next(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  auto yielded = resume(agent, this_value, gc);
  if (!yielded) return zw::Err(yielded.error());
  if (!*yielded) return done_result(agent);
  auto result = iter::create_iter_result_object(agent, **yielded, false);
  if (!result) return zw::Err(result.error());
  return result->value();
}


// %IteratorHelperPrototype%.return ( )
JsResult<Value> return_(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1-2. RequireInternalSlot(O, [[UnderlyingIterator]]).
  if (this_value.tag() != ValueTag::IteratorHelper) return zw::Err(type_error(agent, "Iterator helper expected"));
  NativeScope scope(heap);
  Scoped<> helper(heap, this_value);
  IteratorHelperRecord& r = record(heap, this_value);
  switch (state_of(r)) {
    case HelperState::SuspendedStart: {
      // 3. Completed at once; ? IteratorClose(O.[[UnderlyingIterator]], NormalCompletion).
      Scoped<> iterator(heap, r.iterator);
      complete(r);
      auto closed = iter::iterator_close_with_value(agent, Object::from_value(iterator.get(heap)), Value::undefined(), gc);
      if (!closed) return zw::Err(closed.error());
      return done_result(agent);
    }
    case HelperState::Executing: return zw::Err(type_error(agent, "The generator is currently running"));
    case HelperState::Completed: return done_result(agent);
    case HelperState::SuspendedYield: break;
  }
  // 4-5. GeneratorResumeAbrupt(O, ReturnCompletion(undefined)): the yield's abrupt completion
  //      closes the iterators (IfAbruptCloseIterator) and the closure returns.
  const HelperOp op = op_of(r);
  r.state = static_cast<uint8_t>(HelperState::Executing);
  Frame f(heap, r);
  auto closed = close_suspended(agent, op, f, gc);
  complete(record(heap, helper.get(heap)));
  if (!closed) return zw::Err(closed.error());
  return done_result(agent);
}

}  // namespace iterator_helper_prototype

namespace iterator_constructor {

JsResult<Value> from(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. Let iteratorRecord be ? GetIteratorFlattenable(O, iterate-string-primitives).
  auto direct = get_iterator_flattenable(agent, arg(a, 0), true, gc);
  if (!direct) return zw::Err(direct.error());
  NativeScope scope(heap);
  Scoped<> iterator(heap, direct->iterator);
  Scoped<> next(heap, direct->next);
  // 2-3. An object that is already an Iterator instance is answered as it is.
  const Value iterator_ctor = Value::heap(ValueTag::BuiltinFunction, current_intrinsics(agent).iterator_constructor().id());
  auto has_instance = ops::ordinary_has_instance(agent, iterator_ctor, iterator.get(heap), gc);
  if (!has_instance) return zw::Err(has_instance.error());
  if (*has_instance) return iterator.get(heap);
  // 4-6. Otherwise a wrapper that forwards next and return.
  return create_helper(heap, HelperOp::Wrap, DirectRecord{iterator.get(heap), next.get(heap)}, Value::undefined(), 0);
}

}  // namespace iterator_constructor

namespace wrap_for_valid_iterator_prototype {

// %WrapForValidIteratorPrototype%.next ( ): Call(iterated.[[NextMethod]], iterated.[[Iterator]]).
JsResult<Value> next(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  if (this_value.tag() != ValueTag::WrapForValidIterator) return zw::Err(type_error(agent, "Iterator wrapper expected"));
  const IteratorHelperRecord& r = record(agent.heap(), this_value);
  return ops::call(agent, r.next_method, r.iterator, {}, gc);
}

// %WrapForValidIteratorPrototype%.return ( )
JsResult<Value> return_(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  if (this_value.tag() != ValueTag::WrapForValidIterator) return zw::Err(type_error(agent, "Iterator wrapper expected"));
  NativeScope scope(heap);
  Scoped<> iterator(heap, record(heap, this_value).iterator);
  // 4. Let returnMethod be ? GetMethod(iterator, "return").
  auto method = ops::get_method(agent, iterator.get(heap), key(heap, "return"), gc);
  if (!method) return zw::Err(method.error());
  // 5. None: CreateIteratorResultObject(undefined, true).
  if (!*method) return done_result(agent);
  // 6. Return ? Call(returnMethod, iterator).
  return ops::call_function(agent, **method, iterator.get(heap), {}, gc);
}

}  // namespace wrap_for_valid_iterator_prototype

}  // namespace vemla
