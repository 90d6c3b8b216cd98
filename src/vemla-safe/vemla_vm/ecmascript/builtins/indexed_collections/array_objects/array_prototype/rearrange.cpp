// Array.prototype.splice, copyWithin, fill and reverse: the methods that rearrange or overwrite
// the receiver's own elements. copyWithin, fill and reverse are single passes over a dense
// Array's slots; splice works on the slots of a plain Array with integer arguments and otherwise
// runs the standard algorithm, its move loop taking runs of an Array's plain elements in one
// copy where each step would be a plain slot overwrite.

#include <algorithm>
#include <cstring>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_common.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::array_prototype {

namespace {

// Whether holes of `a` read as undefined and no setter can see its slots: fill and copyWithin
// may then write holes directly. The scan for holes goes a slice at a time, each charged first.
JsResult<bool> storage_writable(Agent& agent, Array a) {
  const Heap& heap = agent.heap();
  if (!array::has_plain_elements(heap, a)) return false;
  // Density (the scan) decides only when the two answers differ.
  const bool fast_set = array::allows_fast_set(heap, a);
  const bool holes_undefined = array::holes_read_as_undefined(agent, a);
  if (fast_set == holes_undefined) return fast_set;
  auto dense = dense_plain_charged(agent, a);
  if (!dense) return dense;
  return *dense ? fast_set : holes_undefined;
}

// Whether fill and copyWithin take their direct path over `arr`'s slots: an Array whose
// arguments allow it (`arguments_fit`) and whose storage is writable.
JsResult<bool> takes_direct_path(Agent& agent, const std::optional<Array>& arr, bool arguments_fit) {
  if (!arr || !arguments_fit) return false;
  return storage_writable(agent, *arr);
}

// One step of a generic move: Set(O, to, Get(O, from)) when from is present, else delete to.
JsResult<void> move_element(Agent& agent, const Scoped<Object>& o, int64_t from, int64_t to, GcScope& gc) {
  Heap& heap = agent.heap();
  auto present = has_index(agent, o.get(heap), from, gc);
  if (!present) return zw::Err(present.error());
  if (!*present) return delete_index(agent, o.get(heap), to, gc);
  auto v = get_index(agent, o.get(heap), from, gc);
  if (!v) return zw::Err(v.error());
  return set_index(agent, o.get(heap), to, *v, gc);
}

// How many of the next `want` moves of a run can go straight between slots: `o` is an Array
// without element descriptors and both indices of each move lie below its length and hold a
// value (or any slots, holes included, while holes read as undefined). Each such move is then
// exactly HasProperty (true), Get (the slot) and Set (an own writable data element: an
// overwrite). The run ends at the first move that is not such, and short of the interrupt
// countdown's next poll.
int64_t slot_run(const Agent& agent, Object o, int64_t from, int64_t to, int64_t want, bool descending) {
  if (agent.poll_countdown <= 1) return 0;
  want = std::min<int64_t>(want, agent.poll_countdown - 1);
  std::optional<Array> arr = as_array(o.value());
  if (!arr || !array::has_plain_elements(agent.heap(), *arr)) return 0;
  std::span<const Value> slots = array::as_slice(agent.heap(), *arr);
  const int64_t len = static_cast<int64_t>(slots.size());
  // The moves stay within [0, len): from and to step the same way, so the nearer edge bounds both.
  const int64_t room = descending ? std::min(from, to) + 1 : len - std::max(from, to);
  if (from < 0 || to < 0 || from >= len || to >= len) return 0;
  want = std::min(want, room);
  // Holes that read as undefined through a chain without integer keys move as they are: moving
  // one deletes its target, which is writing the zero word, and a value lands on a hole target
  // of an extensible array with no setter on the chain.
  if (array::holes_read_as_undefined(agent, *arr)) return want;
  // Both ranges lie in the span from the lower start to the higher end: the first hole there
  // (in move order) ends the run. Holes are the zero word; blocks of eight are tested at once.
  const int64_t low = descending ? std::min(from, to) - want + 1 : std::min(from, to);
  const int64_t high = descending ? std::max(from, to) + 1 : std::max(from, to) + want;
  const Value* p = slots.data();
  auto hole_free = [&](int64_t a, int64_t b) {
    for (; a + 8 <= b; a += 8) {
      uint64_t all = ~uint64_t{0};
      for (int i = 0; i < 8; ++i) all &= p[a + i].raw() != 0 ? ~uint64_t{0} : 0;
      if (all == 0) return false;
    }
    for (; a < b; ++a) {
      if (!p[a].is_some()) return false;
    }
    return true;
  };
  if (hole_free(low, high)) return want;
  // A hole somewhere: the moves before it, one by one.
  const int64_t dir = descending ? -1 : 1;
  int64_t n = 0;
  for (; n < want; ++n) {
    if (!p[from + dir * n].is_some() || !p[to + dir * n].is_some()) break;
  }
  return n;
}

// The move loop of splice: `count` steps, step k moving index from + k to to + k (or from - k to
// to - k when descending), each one index of the standard algorithm (one interrupt step, then
// Set(O, to, Get(O, from)) or the deletion of `to`). Runs that slot_run allows move in one copy.
JsResult<void> move_elements(Agent& agent, const Scoped<Object>& o, int64_t from, int64_t to, int64_t count,
                             bool descending, GcScope& gc) {
  Heap& heap = agent.heap();
  const int64_t dir = descending ? -1 : 1;
  for (int64_t k = 0; k < count;) {
    const int64_t f = from + dir * k;
    const int64_t t = to + dir * k;
    if (const int64_t run = slot_run(agent, o.get(heap), f, t, count - k, descending); run > 0) {
      (void)agent.charge(static_cast<uint32_t>(run));  // below the countdown: no poll
      std::span<Value> slots = array::as_mut_slice(heap, *as_array(o.get(heap).value()));
      if (descending) {
        std::copy_backward(slots.begin() + (f - run + 1), slots.begin() + f + 1, slots.begin() + t + 1);
      } else {
        std::copy(slots.begin() + f, slots.begin() + f + run, slots.begin() + t);
      }
      k += run;
      continue;
    }
    if (auto p = step(agent); !p) return zw::Err(p.error());
    if (auto r = move_element(agent, o, f, t, gc); !r) return zw::Err(r.error());
    ++k;
  }
  return zw::Ok();
}

// splice of an Array with plain elements whose holes read as undefined and whose species is the
// running realm's %Array%, with an Integer start and deleteCount (or none): the removed run is
// copied into a new Array, the tail moved in one copy, the items written and the length set,
// leaving what the standard steps leave (a hole moves as a deletion would; none of the steps can
// run script, and nothing here collects). Its steps are charged as the standard ones. When they
// reach the countdown, the one poll they would make there is made first: a poll reads no array
// state, so when it lets the script go on the result is the same, and when it stops the script
// (a stop is sticky) the standard steps run and stop at the very step the poll belongs to. None
// when the array or the arguments differ, or more than one poll falls within.
std::optional<JsResult<Value>> splice_plain(Agent& agent, Value this_value, std::span<const Value> a) {
  Heap& heap = agent.heap();
  const std::optional<Array> arr = as_array(this_value);
  if (!arr || a.empty() || !is_integer_argument(a[0]) || (a.size() > 1 && !is_integer_argument(a[1]))) {
    return std::nullopt;
  }
  if (!array::has_plain_elements(heap, *arr) || !array::holes_read_as_undefined(agent, *arr) ||
      !species_is_default_array(agent, Object::from_value(this_value))) {
    return std::nullopt;
  }
  const int64_t len = array::len(heap, *arr);
  const int64_t start = relative_of(a[0].integer_value(), len);
  const int64_t removed = a.size() == 1 ? len - start : std::clamp<int64_t>(a[1].integer_value(), 0, len - start);
  const std::span<const Value> items = a.size() > 2 ? a.subspan(2) : std::span<const Value>();
  const int64_t item_count = static_cast<int64_t>(items.size());
  const int64_t new_len = len - removed + item_count;
  if (new_len > static_cast<int64_t>(array::kMaxLength)) return std::nullopt;
  // One interrupt step per removed element, per moved element and per deleted top index.
  const int64_t tail = len - start - removed;
  const int64_t steps = removed + tail + std::max<int64_t>(removed - item_count, 0);
  const int64_t countdown = agent.poll_countdown;
  if (steps - countdown >= static_cast<int64_t>(Agent::kPollInterval)) return std::nullopt;
  // 9-12. A = ArrayCreate(actualDeleteCount) holding the removed run, its holes as holes.
  auto created = array_create_object(agent, removed);
  if (!created) return JsResult<Value>(zw::Err(created.error()));
  // The poll at step `countdown`, made when the heap is as the standard steps have it there: the
  // longer array's room exists from the first move on (step removed + 1).
  const auto poll_within = [&]() -> bool {
    if (steps < countdown) {
      (void)agent.charge(static_cast<uint32_t>(steps));  // below the countdown: no poll
      return true;
    }
    agent.poll_countdown = 1;
    if (!agent.poll_interrupt_now()) {
      agent.poll_countdown = static_cast<uint32_t>(countdown);
      return false;
    }
    (void)agent.charge(static_cast<uint32_t>(steps - countdown));  // within the fresh interval: no poll
    return true;
  };
  const bool grows = new_len > len;
  if (!(grows && countdown > removed) && !poll_within()) return std::nullopt;
  const Array result = Array::from_id(created->id());
  {
    const std::span<const Value> from = array::as_slice(heap, *arr).subspan(static_cast<size_t>(start), static_cast<size_t>(removed));
    std::copy(from.begin(), from.end(), array::as_mut_slice(heap, result).begin());
  }
  // 15-16. Room for a longer array first; then the tail moves to its place.
  if (grows) {
    if (auto r = array::reserve(agent, *arr, static_cast<uint32_t>(new_len - len)); !r) return JsResult<Value>(zw::Err(r.error()));
    if (countdown > removed && !poll_within()) return std::nullopt;
    if (auto r = array::set_len(agent, *arr, static_cast<uint32_t>(new_len)); !r) return JsResult<Value>(zw::Err(r.error()));
  }
  std::span<Value> slots = array::as_mut_slice(heap, *arr);
  if (tail > 0 && removed != item_count) {
    std::memmove(slots.data() + start + item_count, slots.data() + start + removed, static_cast<size_t>(tail) * sizeof(Value));
  }
  // 17-18. The items.
  std::copy(items.begin(), items.end(), slots.begin() + start);
  // 15 and 19. A shorter array: the top slots are deleted and the length set.
  if (new_len < len) {
    std::fill(slots.begin() + new_len, slots.end(), Value());
    if (auto r = array::set_len(agent, *arr, static_cast<uint32_t>(new_len)); !r) return JsResult<Value>(zw::Err(r.error()));
  }
  return JsResult<Value>(created->value());
}

}  // namespace

// Array.prototype.splice(start, deleteCount, ...items).
JsResult<Value> splice(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  if (auto done = splice_plain(agent, this_value, a)) return std::move(*done);
  Heap& heap = agent.heap();
  NativeScope scope(heap);
  // 1. Root the arguments; O = ? ToObject(this value); len = ? LengthOfArrayLike(O).
  ScopedCollection items = ScopedCollection::scope_values(
      heap, a.size() > 2 ? std::vector<Value>(a.begin() + 2, a.end()) : std::vector<Value>());
  Scoped<> start(heap, arg(a, 0));
  Scoped<> delete_count(heap, arg(a, 1));
  std::optional<Scoped<Object>> rooted;
  auto len_r = to_object_and_length(agent, this_value, rooted, gc);
  if (!len_r) return zw::Err(len_r.error());
  Scoped<Object> o = std::move(*rooted);
  const int64_t len = *len_r;
  // 2-7. actualStart by the relative-position rule, actualDeleteCount by the number of arguments.
  auto counts = splice_counts(agent, start, delete_count, a.size(), len, gc);
  if (!counts) return zw::Err(counts.error());
  const int64_t actual_start = counts->actual_start;
  const int64_t actual_delete = counts->taken;
  const int64_t item_count = a.size() > 2 ? static_cast<int64_t>(a.size() - 2) : 0;
  // 8. If len + itemCount - actualDeleteCount > 2^53 - 1, throw a TypeError.
  if (len + item_count - actual_delete > kMaxSafeLength) return zw::Err(type_error(agent, "Target index overflowed"));
  // 9. A = ? ArraySpeciesCreate(O, actualDeleteCount).
  auto created = array_species_create(agent, o.get(heap), actual_delete, gc);
  if (!created) return zw::Err(created.error());
  Scoped<Object> result(heap, *created);
  // 10-11. Copy the deleted elements into A.
  for (int64_t k = 0; k < actual_delete; ++k) {
    if (auto p = step(agent); !p) return zw::Err(p.error());
    const int64_t from = actual_start + k;
    auto present = has_index(agent, o.get(heap), from, gc);
    if (!present) return zw::Err(present.error());
    if (!*present) continue;
    auto v = get_index(agent, o.get(heap), from, gc);
    if (!v) return zw::Err(v.error());
    if (auto r = create_index(agent, result.get(heap), k, *v, gc); !r) return zw::Err(r.error());
  }
  // 12. Set(A, "length", actualDeleteCount, true).
  if (auto r = set_length(agent, result.get(heap), actual_delete, gc); !r) return zw::Err(r.error());
  // 15. Fewer items than deleted: move the tail down, then delete the top.
  if (item_count < actual_delete) {
    if (auto r = move_elements(agent, o, actual_start + actual_delete, actual_start + item_count,
                               len - actual_delete - actual_start, false, gc);
        !r) {
      return zw::Err(r.error());
    }
    for (int64_t k = len; k > len - actual_delete + item_count; --k) {
      if (auto p = step(agent); !p) return zw::Err(p.error());
      if (auto r = delete_index(agent, o.get(heap), k - 1, gc); !r) return zw::Err(r.error());
    }
  } else if (item_count > actual_delete) {
    // 16. More items than deleted: move the tail up, from the top.
    if (auto r = move_elements(agent, o, len - 1, len - actual_delete + item_count - 1,
                               len - actual_delete - actual_start, true, gc);
        !r) {
      return zw::Err(r.error());
    }
  }
  // 17-18. Write the items.
  for (int64_t j = 0; j < item_count; ++j) {
    if (auto r = set_index(agent, o.get(heap), actual_start + j, items.entry(heap).values[j], gc); !r) {
      return zw::Err(r.error());
    }
  }
  // 19. Set(O, "length", len - actualDeleteCount + itemCount, true).
  if (auto r = set_length(agent, o.get(heap), len - actual_delete + item_count, gc); !r) return zw::Err(r.error());
  return result.get(heap).value();
}

// Array.prototype.copyWithin(target, start, end).
JsResult<Value> copy_within(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>,
                            GcScope& gc) {
  Heap& heap = agent.heap();
  const Value end_arg = arg(a, 2);
  const std::optional<Array> arr = as_array(this_value);
  auto direct = takes_direct_path(agent, arr, is_integer_argument(arg(a, 0)) && is_integer_argument(arg(a, 1)) &&
                                                  (end_arg.is_undefined() || is_integer_argument(end_arg)));
  if (!direct) return zw::Err(direct.error());
  if (*direct) {
    std::span<Value> slots = array::as_mut_slice(heap, *arr);
    const int64_t len = static_cast<int64_t>(slots.size());
    const int64_t to = relative_of(arg(a, 0).integer_value(), len);
    const int64_t from = relative_of(arg(a, 1).integer_value(), len);
    const int64_t final = end_arg.is_undefined() ? len : relative_of(end_arg.integer_value(), len);
    const int64_t count = std::min(final - from, len - to);
    // Holes copied onto holes or values: a moved hole is a deleted element, which the standard
    // algorithm gives as well.
    // Slice by slice, from the end that a move could overwrite last (memmove's own order).
    for (int64_t done = 0; done < count;) {
      const int64_t n = std::min(kBulkSlice, count - done);
      if (auto p = charge_slice(agent, n); !p) return zw::Err(p.error());
      slots = array::as_mut_slice(heap, *arr);
      if (static_cast<int64_t>(slots.size()) != len) engine_fault("Array.prototype.copyWithin: the array's length changed at a poll");
      const int64_t at = to > from ? count - done - n : done;
      std::memmove(slots.data() + to + at, slots.data() + from + at, static_cast<size_t>(n) * sizeof(Value));
      done += n;
    }
    return this_value;
  }
  NativeScope scope(heap);
  Scoped<> target(heap, arg(a, 0));
  Scoped<> start(heap, arg(a, 1));
  Scoped<> end(heap, end_arg);
  // 1-2. O = ? ToObject(this value); len = ? LengthOfArrayLike(O).
  std::optional<Scoped<Object>> rooted;
  auto len_r = to_object_and_length(agent, this_value, rooted, gc);
  if (!len_r) return zw::Err(len_r.error());
  Scoped<Object> o = std::move(*rooted);
  const int64_t len = *len_r;
  // 3-11. to, from and final by the relative-position rule.
  auto to_r = relative_position(agent, target.get(heap), len, gc);
  if (!to_r) return zw::Err(to_r.error());
  auto from_r = relative_position(agent, start.get(heap), len, gc);
  if (!from_r) return zw::Err(from_r.error());
  int64_t final = len;
  if (!end.get(heap).is_undefined()) {
    auto f = relative_position(agent, end.get(heap), len, gc);
    if (!f) return zw::Err(f.error());
    final = *f;
  }
  int64_t from = *from_r, to = *to_r;
  // 12. count = min(final - from, len - to).
  int64_t count = std::min(final - from, len - to);
  // 13-14. Copy downwards when the ranges overlap with the target above the source.
  int64_t direction = 1;
  if (from < to && to < from + count) {
    direction = -1;
    from += count - 1;
    to += count - 1;
  }
  for (; count > 0; --count) {
    if (auto p = step(agent); !p) return zw::Err(p.error());
    if (auto r = move_element(agent, o, from, to, gc); !r) return zw::Err(r.error());
    from += direction;
    to += direction;
  }
  return o.get(heap).value();
}

// Array.prototype.fill(value, start, end).
JsResult<Value> fill(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  const Value start_arg = arg(a, 1), end_arg = arg(a, 2);
  const std::optional<Array> arr = as_array(this_value);
  auto direct = takes_direct_path(agent, arr, (start_arg.is_undefined() || is_integer_argument(start_arg)) &&
                                                  (end_arg.is_undefined() || is_integer_argument(end_arg)));
  if (!direct) return zw::Err(direct.error());
  if (*direct) {
    const int64_t len = static_cast<int64_t>(array::as_slice(heap, *arr).size());
    const int64_t k = start_arg.is_undefined() ? 0 : relative_of(start_arg.integer_value(), len);
    const int64_t final = end_arg.is_undefined() ? len : relative_of(end_arg.integer_value(), len);
    for (int64_t at = k; at < final;) {
      const int64_t slice_end = std::min(at + kBulkSlice, final);
      if (auto p = charge_slice(agent, slice_end - at); !p) return zw::Err(p.error());
      std::span<Value> slots = array::as_mut_slice(heap, *arr);
      if (static_cast<int64_t>(slots.size()) != len) engine_fault("Array.prototype.fill: the array's length changed at a poll");
      std::fill(slots.begin() + at, slots.begin() + slice_end, arg(a, 0));
      at = slice_end;
    }
    return this_value;
  }
  NativeScope scope(heap);
  Scoped<> value(heap, arg(a, 0));
  Scoped<> start(heap, start_arg);
  Scoped<> end(heap, end_arg);
  // 1-2. O = ? ToObject(this value); len = ? LengthOfArrayLike(O).
  std::optional<Scoped<Object>> rooted;
  auto len_r = to_object_and_length(agent, this_value, rooted, gc);
  if (!len_r) return zw::Err(len_r.error());
  Scoped<Object> o = std::move(*rooted);
  const int64_t len = *len_r;
  // 3-8. k and final by the relative-position rule.
  auto k_r = relative_position(agent, start.get(heap), len, gc);
  if (!k_r) return zw::Err(k_r.error());
  int64_t final = len;
  if (!end.get(heap).is_undefined()) {
    auto f = relative_position(agent, end.get(heap), len, gc);
    if (!f) return zw::Err(f.error());
    final = *f;
  }
  // 9. Set(O, k, value, true) for k below final.
  for (int64_t k = *k_r; k < final; ++k) {
    if (auto p = step(agent); !p) return zw::Err(p.error());
    if (auto r = set_index(agent, o.get(heap), k, value.get(heap), gc); !r) return zw::Err(r.error());
  }
  return o.get(heap).value();
}

// Array.prototype.reverse().
JsResult<Value> reverse(Agent& agent, Value this_value, std::span<const Value>, std::optional<Object>, GcScope& gc) {
  Heap& heap = agent.heap();
  if (std::optional<Array> arr = as_array(this_value); arr && dense_plain(heap, *arr)) {
    // Pairs swapped from both ends inwards, slice by slice.
    const int64_t len = static_cast<int64_t>(array::as_slice(heap, *arr).size());
    for (int64_t lower = 0; lower < len / 2;) {
      const int64_t n = std::min(kBulkSlice, len / 2 - lower);
      if (auto p = charge_slice(agent, n); !p) return zw::Err(p.error());
      std::span<Value> slots = array::as_mut_slice(heap, *arr);
      if (static_cast<int64_t>(slots.size()) != len) engine_fault("Array.prototype.reverse: the array's length changed at a poll");
      for (int64_t end = lower + n; lower < end; ++lower) std::swap(slots[lower], slots[len - lower - 1]);
    }
    return this_value;
  }
  NativeScope scope(heap);
  // 1-2. O = ? ToObject(this value); len = ? LengthOfArrayLike(O).
  std::optional<Scoped<Object>> rooted;
  auto len_r = to_object_and_length(agent, this_value, rooted, gc);
  if (!len_r) return zw::Err(len_r.error());
  Scoped<Object> o = std::move(*rooted);
  const int64_t len = *len_r;
  // 3-4. Swap pairs from both ends inwards.
  for (int64_t lower = 0; lower < len / 2; ++lower) {
    if (auto p = step(agent); !p) return zw::Err(p.error());
    const int64_t upper = len - lower - 1;
    NativeScope iteration(heap);
    auto lower_exists = has_index(agent, o.get(heap), lower, gc);
    if (!lower_exists) return zw::Err(lower_exists.error());
    Scoped<> lower_value(heap, Value::undefined());
    if (*lower_exists) {
      auto v = get_index(agent, o.get(heap), lower, gc);
      if (!v) return zw::Err(v.error());
      lower_value.replace(heap, *v);
    }
    auto upper_exists = has_index(agent, o.get(heap), upper, gc);
    if (!upper_exists) return zw::Err(upper_exists.error());
    Scoped<> upper_value(heap, Value::undefined());
    if (*upper_exists) {
      auto v = get_index(agent, o.get(heap), upper, gc);
      if (!v) return zw::Err(v.error());
      upper_value.replace(heap, *v);
    }
    JsResult<void> r = zw::Ok();
    if (*lower_exists && *upper_exists) {
      r = set_index(agent, o.get(heap), lower, upper_value.get(heap), gc);
      if (r) r = set_index(agent, o.get(heap), upper, lower_value.get(heap), gc);
    } else if (*upper_exists) {
      r = set_index(agent, o.get(heap), lower, upper_value.get(heap), gc);
      if (r) r = delete_index(agent, o.get(heap), upper, gc);
    } else if (*lower_exists) {
      r = delete_index(agent, o.get(heap), lower, gc);
      if (r) r = set_index(agent, o.get(heap), upper, lower_value.get(heap), gc);
    }
    if (!r) return zw::Err(r.error());
  }
  return o.get(heap).value();
}

}  // namespace vemla::array_prototype
