#include "vemla-safe/vemla_vm/ecmascript/builtins/bound_function/bound_function.h"

#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::bound_function {

JsResult<BoundFunction> create(Agent& agent, Object target, Value bound_this, std::span<const Value> bound_arguments,
                               std::optional<Object> target_prototype, Value name, uint8_t length) {
  Heap& heap = agent.heap();
  if (!target.is_function()) zw::fatal("a bound function needs a callable target");
  BoundFunctionRecord r;
  r.target = target.value();
  r.bound_this = bound_this;
  r.name = name;
  r.length = length;
  if (!bound_arguments.empty()) {
    ElementArrayKey cap = element_array_key(bound_arguments.size());
    auto index = heap.elements().allocate(cap, bound_arguments);
    if (!index) return zw::Err(agent.throw_allocation_exception(index.error()));
    r.bound_arguments = ElementsVector{static_cast<uint32_t>(bound_arguments.size()), *index, cap, true};
  }
  BoundFunction f = records::create_bound_function(heap, r);
  Object fo = Object::make(ValueTag::BoundFunction, f.id());
  // A prototype other than the default lives in the backing object.
  if (!same_object(target_prototype, default_prototype(agent, fo))) {
    auto set = internal_set_prototype(agent, fo, target_prototype);
    if (!set) return zw::Err(set.error());
  }
  return f;
}

const BoundFunctionRecord& record(const Heap& heap, BoundFunction f) {
  const auto& v = heap.kinds().bound_functions;
  return v[heap.record_index(f, v.size(), "BoundFunction")];
}

std::span<const Value> bound_arguments(const Heap& heap, BoundFunction f) {
  return heap.elements().get(record(heap, f).bound_arguments);
}

Unwrapped unwrap(const Heap& heap, BoundFunction f, std::span<const Value> arguments) {
  Unwrapped u;
  // Bound arguments of the outer function come after those of the inner ones: collect the chain
  // first, then lay the arguments out innermost first.
  std::vector<BoundFunction> chain;
  Object t = Object::make(ValueTag::BoundFunction, f.id());
  while (t.kind() == ValueTag::BoundFunction) {
    BoundFunction b = BoundFunction::from_id(t.id());
    chain.push_back(b);
    t = Object::from_value(record(heap, b).target);
  }
  u.target = t;
  // The innermost bound function's this value is the one the target sees.
  u.bound_this = record(heap, chain.back()).bound_this;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    std::span<const Value> a = bound_arguments(heap, *it);
    u.arguments.insert(u.arguments.end(), a.begin(), a.end());
  }
  u.arguments.insert(u.arguments.end(), arguments.begin(), arguments.end());
  return u;
}

}  // namespace vemla::bound_function
