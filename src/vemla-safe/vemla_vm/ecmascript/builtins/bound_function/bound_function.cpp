#include "vemla-safe/vemla_vm/ecmascript/builtins/bound_function/bound_function.h"

#include <algorithm>
#include <array>

#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::bound_function {

namespace {

// The link after `r` on a call's walk: none when `r` ends it (its target is no bound function,
// or it is flat: its list already holds the rest of the chain's).
bool ends_call_walk(const BoundFunctionRecord& r) {
  return r.call_target.is_some() || r.target.tag() != ValueTag::BoundFunction;
}

// What a call through `r`, a link that ends the walk, reaches: its target and the this value
// that target sees (a flat link's are the chain's innermost).
Value walk_end_target(const BoundFunctionRecord& r) { return r.call_target.is_some() ? r.call_target : r.target; }
Value walk_end_this(const BoundFunctionRecord& r) { return r.call_target.is_some() ? r.call_this : r.bound_this; }

}  // namespace

JsResult<BoundFunction> create(Agent& agent, Object target, Value bound_this, std::span<const Value> bound_arguments,
                               std::optional<Object> target_prototype, Value name, uint8_t length) {
  auto f = create_on_default_prototype(agent, target, bound_this, bound_arguments, name, length);
  if (!f) return f;
  const Object fo = Object::make(ValueTag::BoundFunction, f->id());
  // A prototype other than the default lives in the backing object.
  if (!same_object(target_prototype, default_prototype(agent, fo))) {
    auto set = internal_set_prototype(agent, fo, target_prototype);
    if (!set) return zw::Err(set.error());
  }
  return f;
}

JsResult<BoundFunction> create_on_default_prototype(Agent& agent, Object target, Value bound_this,
                                                    std::span<const Value> bound_arguments, Value name, uint8_t length) {
  Heap& heap = agent.heap();
  if (!target.is_function()) vemla::engine_fault("a bound function needs a callable target");
  BoundFunctionRecord r;
  r.target = target.value();
  r.bound_this = bound_this;
  r.name = name;
  r.length = length;
  // Over a link whose call is its own target's (no bound target, or flat itself), the new function
  // is made flat when the joined list is short: its calls then read one record. The list is
  // copied out of the element storage first, as the allocation below may move it.
  std::array<Value, kFlatArguments> joined;
  std::span<const Value> arguments = bound_arguments;
  if (target.kind() == ValueTag::BoundFunction) {
    const BoundFunctionRecord& inner = record(heap, BoundFunction::from_id(target.id()));
    const std::span<const Value> inner_arguments = heap.elements().get(inner.bound_arguments);
    if (ends_call_walk(inner) && inner_arguments.size() + bound_arguments.size() <= kFlatArguments) {
      r.call_target = walk_end_target(inner);
      r.call_this = walk_end_this(inner);
      const auto end = std::copy(inner_arguments.begin(), inner_arguments.end(), joined.begin());
      std::copy(bound_arguments.begin(), bound_arguments.end(), end);
      arguments = std::span<const Value>(joined.data(), inner_arguments.size() + bound_arguments.size());
    }
  }
  if (!arguments.empty()) {
    ElementArrayKey cap = element_array_key(arguments.size());
    auto index = heap.elements().allocate(cap, arguments);
    if (!index) return zw::Err(agent.throw_allocation_exception(index.error()));
    r.bound_arguments = ElementsVector{static_cast<uint32_t>(arguments.size()), *index, cap, true};
  }
  return records::create_bound_function(heap, r);
}

const BoundFunctionRecord& record(const Heap& heap, BoundFunction f) {
  const auto& v = heap.kinds().bound_functions;
  return v[heap.record_index(f, v.size(), "BoundFunction")];
}

std::span<const Value> bound_arguments(const Heap& heap, BoundFunction f) {
  return heap.elements().get(record(heap, f).bound_arguments);
}

Object innermost_target(const Heap& heap, BoundFunction f) {
  for (;;) {
    const BoundFunctionRecord& r = record(heap, f);
    if (ends_call_walk(r)) return Object::from_value(walk_end_target(r));
    f = BoundFunction::from_id(r.target.heap_id());
  }
}

namespace {

// The bound arguments of the whole chain from `f` inward, the target a call of it reaches and
// the this value that target sees.
struct ChainFacts {
  size_t bound_count = 0;
  Value bound_this;
  Object target;
};
ChainFacts chain_facts(const Heap& heap, BoundFunction f) {
  ChainFacts c;
  for (BoundFunction b = f;;) {
    const BoundFunctionRecord& r = record(heap, b);
    c.bound_count += r.bound_arguments.len;
    if (ends_call_walk(r)) {
      c.target = Object::from_value(walk_end_target(r));
      c.bound_this = walk_end_this(r);
      return c;
    }
    b = BoundFunction::from_id(r.target.heap_id());
  }
}

// Lays the chain's bound arguments out in call order ending just before `end`: the outermost
// function's come last, so the walk outward-in fills from the back.
void fill_bound_arguments(const Heap& heap, BoundFunction f, Value* end) {
  for (BoundFunction b = f;;) {
    const BoundFunctionRecord& r = record(heap, b);
    std::span<const Value> a = heap.elements().get(r.bound_arguments);
    end -= a.size();
    std::copy(a.begin(), a.end(), end);
    if (ends_call_walk(r)) return;
    b = BoundFunction::from_id(r.target.heap_id());
  }
}

}  // namespace

Unwrapped unwrap(const Heap& heap, BoundFunction f, std::span<const Value> arguments) {
  ChainFacts c = chain_facts(heap, f);
  Unwrapped u;
  u.target = c.target;
  // The innermost bound function's this value is the one the target sees.
  u.bound_this = c.bound_this;
  u.arguments.resize(c.bound_count + arguments.size());
  fill_bound_arguments(heap, f, u.arguments.data() + c.bound_count);
  std::copy(arguments.begin(), arguments.end(), u.arguments.begin() + static_cast<std::ptrdiff_t>(c.bound_count));
  return u;
}

namespace {

// Opens a gap of `n` values at `at` of `stack`, whose values from `at` to its end (few: a call's
// arguments) move up by n; the gap holds stale values for the caller to overwrite. Room is made
// once, through the heap's out-of-memory path; the move is a short loop, not a general insert.
Value* open_gap(Heap& heap, std::vector<Value>& stack, size_t at, size_t n) {
  const size_t size = stack.size();
  if (stack.capacity() - size < n) heap.grow([&] { stack.reserve(std::max(size + n, 2 * stack.capacity())); });
  // Room is reserved: the appends only store (Values need no construction beyond their word).
  for (size_t i = 0; i < n; ++i) stack.push_back(Value());
  Value* const values = stack.data();
  for (size_t i = size; i-- > at;) values[i + n] = values[i];
  return values + at;
}

}  // namespace

std::optional<SplicedCall> splice_call(Heap& heap, BoundFunction f, std::vector<Value>& stack, size_t callee_at,
                                       size_t count) {
  const size_t args_at = callee_at + 1;
  // One level, or a flat link (the common cases): the record's arguments go in front of the given
  // ones at once.
  if (const BoundFunctionRecord& r = record(heap, f); ends_call_walk(r)) {
    const std::span<const Value> bound = heap.elements().get(r.bound_arguments);
    if (bound.size() + count > kMaxBoundCallArguments) return std::nullopt;
    if (!bound.empty()) std::copy(bound.begin(), bound.end(), open_gap(heap, stack, args_at, bound.size()));
    stack[callee_at] = walk_end_target(r);
    return SplicedCall{walk_end_this(r), bound.size() + count};
  }
  // A chain of up to eight links: one walk keeps each link's bound arguments, innermost last, and
  // they are laid out innermost first in front of the given ones. Nothing here moves the heap's
  // element storage, so the views stay valid.
  constexpr size_t kShortChain = 8;
  std::array<std::span<const Value>, kShortChain> links;
  size_t depth = 0;
  size_t bound_count = 0;
  for (BoundFunction b = f;;) {
    const BoundFunctionRecord& link = record(heap, b);
    links[depth] = heap.elements().get(link.bound_arguments);
    bound_count += links[depth].size();
    ++depth;
    if (ends_call_walk(link)) {
      if (bound_count + count > kMaxBoundCallArguments) return std::nullopt;
      if (bound_count != 0) {
        Value* out = open_gap(heap, stack, args_at, bound_count);
        for (size_t i = depth; i-- > 0;) out = std::copy(links[i].begin(), links[i].end(), out);
      }
      stack[callee_at] = walk_end_target(link);
      return SplicedCall{walk_end_this(link), bound_count + count};
    }
    if (depth == kShortChain) break;
    b = BoundFunction::from_id(link.target.heap_id());
  }
  // A longer chain: its facts first, then its arguments.
  ChainFacts c = chain_facts(heap, f);
  if (c.bound_count + count > kMaxBoundCallArguments) return std::nullopt;
  if (c.bound_count != 0) {
    heap.grow([&] { stack.insert(stack.begin() + static_cast<std::ptrdiff_t>(args_at), c.bound_count, Value()); });
    fill_bound_arguments(heap, f, stack.data() + args_at + c.bound_count);
  }
  stack[callee_at] = c.target.value();
  return SplicedCall{c.bound_this, c.bound_count + count};
}

}  // namespace vemla::bound_function
