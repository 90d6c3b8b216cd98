// Math.sumPrecise ( items ): the exactly rounded sum of an iterable of Numbers.

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_iterator_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/testing_and_comparison.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/math_object/exact_sum.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/numbers_and_dates/math_object/math_object.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::math_object {

namespace iter = operations_on_iterator_objects;
using fundamental::arg;

JsResult<Value> sum_precise(Agent& agent, Value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. Perform ? RequireObjectCoercible(items).
  auto items = testing_and_comparison::require_object_coercible(agent, arg(a, 0));
  if (!items) return zw::Err(items.error());
  // 2. Let iteratorRecord be ? GetIterator(items, sync).
  auto record = iter::get_iterator(agent, *items, gc);
  if (!record) return zw::Err(record.error());
  if (!*record) return zw::Err(agent.throw_not_a_function());
  NativeScope scope(heap);
  Scoped<Object> iterator(heap, (*record)->iterator);
  Scoped<Object> next_method(heap, (*record)->next_method);
  // 3-7. The exact sum of every value; at most 2^53 - 1 of them.
  ExactSum sum;
  uint64_t remaining = uint64_t{1} << 53;
  for (;;) {
    // Each value polls: an array iterator's steps call nothing that would.
    if (auto p = agent.charge(); !p) return zw::Err(p.error());
    NativeScope step(heap);
    auto next = iter::iterator_step_value(agent, {iterator.get(heap), next_method.get(heap)}, gc);
    if (!next) return zw::Err(next.error());
    if (!*next) break;
    if (--remaining == 0) {
      JsError e = agent.create_exception_with_static_message(ErrorKind::RangeError, "Math.sumPrecise: too many values");
      return zw::Err(iter::iterator_close_with_error(agent, iterator.get(heap), e, gc));
    }
    const Value v = **next;
    if (!v.is_number()) {
      JsError e = agent.create_exception_with_static_message(ErrorKind::TypeError, "Iterator may only contain numbers");
      return zw::Err(iter::iterator_close_with_error(agent, iterator.get(heap), e, gc));
    }
    sum.add(Number::try_from(v)->into_f64(heap));
  }
  // 8. Return 𝔽(sum), with the zero's sign and the infinities settled by the accumulator.
  return Number::from_f64(heap, sum.sum()).value();
}

}  // namespace vemla::math_object
