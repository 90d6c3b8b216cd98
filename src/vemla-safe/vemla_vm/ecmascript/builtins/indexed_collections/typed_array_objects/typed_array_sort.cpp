#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_sort.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/merge_sort.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/interruptible_sort.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/raw_elements.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/prepared_callback/prepared_callback.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::typed_array_objects {

namespace {

template <typename T>
JsResult<void> sort_elements(Agent& agent, uint8_t* data, uint64_t len) {
  using E = Raw<T>;
  E* first = raw_elements<T>(data);
  if constexpr (!codecs::kIsFloat<T>) {
    return interruptible_sort(agent, first, len, [](E x, E y) { return x < y; });
  } else {
    // NaNs to the end in one backward pass: each NaN met is swapped just before the NaNs already
    // moved, which came from later positions, so the NaNs keep their order (and payloads). The
    // pass charges as the sort does (a stop leaves a permutation of the elements).
    uint64_t end = len;
    uint64_t steps = 0;
    for (uint64_t i = len; i-- > 0;) {
      if (std::isnan(first[i])) std::swap(first[i], first[--end]);
      if (++steps == interruptible_sort_detail::kElementsPerUnit * Agent::kPollInterval) {
        if (auto p = interruptible_sort_detail::charge_steps(agent, steps); !p) return p;
      }
    }
    // The rest ascends with -0 before +0. Elements equal under this order are bit-identical, so
    // an unstable sort gives the stable sort's result.
    return interruptible_sort(agent, first, end,
                              [](E x, E y) { return x < y || (x == y && std::signbit(x) && !std::signbit(y)); });
  }
}

}  // namespace

JsResult<void> sort_default(Agent& agent, Object o, uint64_t len) {
  if (len < 2) return zw::Ok();
  const typed_array::View v = typed_array::see_view(agent.heap(), o);
  if (v.out_of_bounds || v.length < len) vemla::engine_fault("typed array sort of a view shorter than its validated length");
  return typed_array::with_element_type(o.kind(), [&]<typename T>() { return sort_elements<T>(agent, v.data, len); });
}

JsResult<void> sort_with_comparator(Agent& agent, const Scoped<Object>& o, uint64_t len, const Scoped<>& comparator,
                                    GcScope& gc) {
  Heap& heap = agent.heap();
  return typed_array::with_element_type(o.get(heap).kind(), [&]<typename T>() -> JsResult<void> {
    // 1-2. The snapshot of the raw elements, and the merge passes' second list beyond one run.
    const uint64_t lists = len > kMergeSortRun ? 2 : 1;
    if (auto ok = agent.check_allocation(len * sizeof(T) * lists); !ok) return zw::Err(ok.error());
    std::vector<T> snapshot(len);
    if (len > 0) {
      const typed_array::View v = typed_array::see_view(heap, o.get(heap));
      if (v.out_of_bounds || v.length < len) vemla::engine_fault("typed array sort of a view shorter than its validated length");
      std::memcpy(snapshot.data(), v.data, len * sizeof(T));
    }
    PreparedCallback prepared = prepare_callback_call(agent, comparator.get(heap));
    // CompareTypedArrayElements with a comparison function: fresh values per call, then
    // ToNumber of the answer; NaN, +0 and -0 are Equal.
    // A NaN reaches the comparator as the canonical NaN; the snapshot keeps its payload.
    auto value_of = [&](T e) {
      if constexpr (codecs::kIsFloat<T>) {
        if (e != e) return Value::nan();
      }
      return typed_array::element_value(heap, e);
    };
    // A comparator that answers the difference of two Numbers gives its sign without the call
    // (a BigInt difference is called: its ToNumber throws).
    const DifferenceForm difference = codecs::kIsBigInt<T> ? DifferenceForm::None : prepared.difference_form();
    auto compare = [&](T x, T y) -> zw::Result<Ordering, JsError> {
      if (difference != DifferenceForm::None) {
        if (auto c = agent.charge(1); !c) return zw::Err(c.error());
        auto number = [](T e) {
          if constexpr (std::is_same_v<T, codecs::U8Clamped>) return static_cast<double>(e.v);
          else return static_cast<double>(e);
        };
        const double a = number(x), b = number(y);
        const double d = difference == DifferenceForm::Ascending ? a - b : b - a;
        return d > 0 ? Ordering::Greater : d < 0 ? Ordering::Less : Ordering::Equal;
      }
      const Value args[] = {value_of(x), value_of(y)};
      auto r = call_prepared_callback(prepared, agent, Value::undefined(), args, gc);
      if (!r) return zw::Err(r.error());
      double d;
      if (r->tag() == ValueTag::Integer) {
        d = static_cast<double>(r->integer_value());
      } else {
        auto n = type_conversion::to_number(agent, *r, gc);
        if (!n) return zw::Err(n.error());
        d = n->into_f64(heap);
      }
      return d > 0 ? Ordering::Greater : d < 0 ? Ordering::Less : Ordering::Equal;
    };
    if (auto sorted = merge_sort(snapshot, compare); !sorted) return zw::Err(sorted.error());
    // The write-back, to the part of the view that exists now (nothing for a detached buffer or a
    // view out of bounds; only the first len elements of a grown one).
    const typed_array::View v = typed_array::see_view(heap, o.get(heap));
    if (v.out_of_bounds) return zw::Ok();
    const uint64_t n = std::min(len, v.length);
    if (n > 0) std::memcpy(v.data, snapshot.data(), n * sizeof(T));
    return zw::Ok();
  });
}

}  // namespace vemla::typed_array_objects
