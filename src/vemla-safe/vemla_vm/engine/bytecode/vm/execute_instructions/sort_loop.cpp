// Array.prototype.sort with a comparator run by the interpreter: the built-in's steps (items
// collected, the engine's stable merge sort over positions into them, then the write-back) with
// the merge sort as a machine that stops at each comparison the comparator answers and goes on
// when the comparator's frame returns. Its call order is merge_sort.h's: runs of 16 sorted by
// insertion, then bottom-up merges of doubling width between two lists of positions.
//
// The state on the value stack from its base: the header below, the n items, list A and list B
// (positions as Integers), then the base.

#include <algorithm>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/array_prototype/array_common.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/array_objects/merge_sort.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/builtin_loop_frames.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/prepared_callbacks.h"

namespace vemla::bytecode::builtin_loops {

namespace ap = array_prototype;

namespace {

// The header's slots. Insert: the run's start, i and j of the insertion; MergeStart and
// MergeBlock: the width, whether the source list is B, the block's start, then the block's
// left, left end, right, right end and output positions.
enum SortSlot : uint32_t {
  sKind, sO, sCallback, sPhase, sCount, sLength, sWidth, sSourceIsB, sStart,
  sI, sJ, sRight, sRightEnd, sOut, kSortHeader
};
enum class Phase : uint8_t { Insert, MergeStart, MergeBlock, Done };

// Above this many items the built-in sorts (its lists live outside the value stack), and so
// does a sort whose state would take the value stack past kMaxFrameSortStack values or past the
// heap limit's room: the value stack is no heap record, so a comparator that sorts again and
// again from inside the sort may grow it only so far, then the built-in's charged lists take over.
inline constexpr int64_t kMaxFrameSortItems = int64_t{1} << 20;
inline constexpr uint64_t kMaxFrameSortStack = uint64_t{1} << 22;

struct View {
  Value* s;
  Value* items;
  Value* a;
  Value* b;
  int64_t n;
  int64_t at(uint32_t slot) const { return s[slot].integer_value(); }
  void set(uint32_t slot, int64_t v) { s[slot] = index_word(v); }
  Value* source() const { return s[sSourceIsB].integer_value() ? b : a; }
  Value* destination() const { return s[sSourceIsB].integer_value() ? a : b; }
};
View view(Vm& vm, uint32_t base) {
  Value* s = vm.stack.data() + base;
  const int64_t n = s[sCount].integer_value();
  return View{s, s + kSortHeader, s + kSortHeader + n, s + kSortHeader + 2 * n, n};
}
uint32_t args_at_of(uint32_t base, int64_t n) { return base + kSortHeader + 3 * static_cast<uint32_t>(n) + 1; }

// A comparator of DifferenceForm (`return p - q` or `return q - p`): for two Integer items the
// sort takes the sign of their difference without the call (still one countdown unit, as the
// call's). Any other pair of items is called as usual. The form is kept in the kind word.
inline constexpr int kDifferenceShift = 28;
DifferenceForm difference_of(int64_t word) { return static_cast<DifferenceForm>((word >> kDifferenceShift) & 3); }

DifferenceForm match_difference(Agent& agent, Vm& vm, Value comparator, int64_t word) {
  const std::optional<inline_calls::InlineCall> call = inline_calls::prepare_call(agent, *vm.store, comparator);
  if (!call) return DifferenceForm::None;
  const ExecutableCodeRef& code = vm.store->get(call->executable).code;
  if (!code) return DifferenceForm::None;
  return prepared_callbacks::difference_form_of(code->instructions(), parameters_of(word));
}

// The comparison in hand takes ordering `c`.
[[gnu::always_inline]] inline void apply(View v, Ordering c) {
  if (static_cast<Phase>(v.at(sPhase)) == Phase::Insert) {
    const int64_t j = v.at(sJ);
    if (c == Ordering::Greater) {
      std::swap(v.a[j - 1], v.a[j]);
      v.set(sJ, j - 1);
    } else {
      v.set(sI, v.at(sI) + 1);
      v.set(sJ, v.at(sI));
    }
    return;
  }
  Value* src = v.source();
  Value* dst = v.destination();
  const int64_t out = v.at(sOut);
  if (c == Ordering::Greater) {
    const int64_t right = v.at(sRight);
    dst[out] = src[right];
    v.set(sRight, right + 1);
  } else {
    const int64_t left = v.at(sI);
    dst[out] = src[left];
    v.set(sI, left + 1);
  }
  v.set(sOut, out + 1);
}

// The steps after the sort: the sorted items (in the source list, where the last pass left
// them) written to O's first indices, the rest deleted, O the answer. The frame is gone; the
// state goes with the end, and an error is `failure`.
Step write_back(Agent& agent, GcScope& gc, Vm& vm, uint32_t base, Step failure, JsError& error) {
  auto fail = [&](const JsError& e) {
    vm.stack.resize(base);
    error = e;
    return failure;
  };
  const int64_t n = vm.stack[base + sCount].integer_value();
  const int64_t len = vm.stack[base + sLength].integer_value();
  // In place while O (which the comparator may have changed) still holds plain slots.
  if (const std::optional<Array> plain = ap::as_array(vm.stack[base + sO]); plain && ap::plain_slots(agent, *plain, len)) {
    const View v = view(vm, base);
    const Value* source = v.source();
    auto w = ap::write_back_plain(agent, *plain, len, static_cast<size_t>(n),
                                  [&](size_t j) { return v.items[source[j].integer_value()]; });
    if (!w) return fail(w.error());
    vm.result = vm.stack[base + sO];
    vm.stack.resize(base);
    return Step::Done;
  }
  for (int64_t j = 0; j < n; ++j) {
    const View v = view(vm, base);
    const Value item = v.items[v.source()[j].integer_value()];
    if (auto r = ap::set_index(agent, Object::from_value(v.s[sO]), j, item, gc); !r) return fail(r.error());
  }
  for (int64_t j = n; j < len; ++j) {
    if (auto p = ap::step(agent); !p) return fail(p.error());
    if (auto r = ap::delete_index(agent, Object::from_value(vm.stack[base + sO]), j, gc); !r) return fail(r.error());
  }
  vm.result = vm.stack[base + sO];
  vm.stack.resize(base);
  return Step::Done;
}

// Runs the sort from where it stands to its next comparator call (Entered: the call's frame,
// pushed or reused) or to its end. `in_frame`: the loop's frame is the innermost (a return
// resumed the sort); otherwise none exists yet.
Step drive(Agent& agent, GcScope& gc, Vm& vm, uint32_t base, bool in_frame, uint32_t return_ip,
           ExecutableCode* caller_code, JsError& error) {
  Heap& heap = agent.heap();
  for (;;) {
    View v = view(vm, base);
    const int64_t n = v.n;
    int64_t left_position = 0, right_position = 0;
    switch (static_cast<Phase>(v.at(sPhase))) {
      case Phase::Insert: {
        const int64_t start = v.at(sStart);
        if (start >= n) {
          // The merges: B starts as A's copy (every pass writes all of its destination).
          if (n <= static_cast<int64_t>(kMergeSortRun)) {
            v.set(sPhase, static_cast<int64_t>(Phase::Done));
            continue;
          }
          std::copy(v.a, v.a + n, v.b);
          v.set(sWidth, static_cast<int64_t>(kMergeSortRun));
          v.set(sSourceIsB, 0);
          v.set(sStart, 0);
          v.set(sPhase, static_cast<int64_t>(Phase::MergeStart));
          continue;
        }
        const int64_t end = std::min<int64_t>(start + static_cast<int64_t>(kMergeSortRun), n);
        const int64_t i = v.at(sI), j = v.at(sJ);
        if (i >= end) {
          v.set(sStart, start + static_cast<int64_t>(kMergeSortRun));
          v.set(sI, start + static_cast<int64_t>(kMergeSortRun) + 1);
          v.set(sJ, start + static_cast<int64_t>(kMergeSortRun) + 1);
          continue;
        }
        if (j <= start) {
          v.set(sI, i + 1);
          v.set(sJ, i + 1);
          continue;
        }
        left_position = v.a[j - 1].integer_value();
        right_position = v.a[j].integer_value();
        break;
      }
      case Phase::MergeStart: {
        const int64_t w = v.at(sWidth), block = v.at(sStart);
        if (w >= n) {
          v.set(sPhase, static_cast<int64_t>(Phase::Done));
          continue;
        }
        if (block >= n) {
          v.set(sSourceIsB, v.at(sSourceIsB) ^ 1);
          v.set(sWidth, w * 2);
          v.set(sStart, 0);
          continue;
        }
        v.set(sI, block);
        v.set(sJ, std::min(block + w, n));
        v.set(sRight, std::min(block + w, n));
        v.set(sRightEnd, std::min(block + 2 * w, n));
        v.set(sOut, block);
        v.set(sPhase, static_cast<int64_t>(Phase::MergeBlock));
        continue;
      }
      case Phase::MergeBlock: {
        Value* src = v.source();
        Value* dst = v.destination();
        int64_t left = v.at(sI), right = v.at(sRight), out = v.at(sOut);
        const int64_t left_end = v.at(sJ), right_end = v.at(sRightEnd);
        if (left < left_end && right < right_end) {
          left_position = src[left].integer_value();
          right_position = src[right].integer_value();
          break;
        }
        while (left < left_end) dst[out++] = src[left++];
        while (right < right_end) dst[out++] = src[right++];
        v.set(sStart, v.at(sStart) + 2 * v.at(sWidth));
        v.set(sPhase, static_cast<int64_t>(Phase::MergeStart));
        continue;
      }
      case Phase::Done:
        if (in_frame) pop_loop_frame(agent, vm, Value());
        return write_back(agent, gc, vm, base, in_frame ? Step::ThrewAfterEnd : Step::Threw, error);
    }
    // CompareArrayElements: undefined after every other value without a call.
    const Value x = v.items[left_position], y = v.items[right_position];
    if (x.is_undefined() || y.is_undefined()) {
      apply(v, x.is_undefined() && y.is_undefined() ? Ordering::Equal : x.is_undefined() ? Ordering::Greater : Ordering::Less);
      continue;
    }
    // Call(comparefn, undefined, « x, y »): one countdown unit, as a built-in's call takes.
    if (auto c = agent.charge(1); !c) {
      error = c.error();
      if (!in_frame) vm.stack.resize(base);
      return Step::Threw;
    }
    if (const DifferenceForm d = difference_of(v.s[sKind].integer_value());
        d != DifferenceForm::None && x.tag() == ValueTag::Integer && y.tag() == ValueTag::Integer) {
      const int64_t diff = d == DifferenceForm::Ascending ? x.integer_value() - y.integer_value()
                                                      : y.integer_value() - x.integer_value();
      apply(v, diff > 0 ? Ordering::Greater : diff < 0 ? Ordering::Less : Ordering::Equal);
      continue;
    }
    const uint32_t args_at = args_at_of(base, n);
    const Value callback = v.s[sCallback];
    const int64_t word = v.s[sKind].integer_value();
    reserve_more(heap, vm, 2);
    vm.stack.push_back(x);
    vm.stack.push_back(y);
    if (in_frame) {
      call_again_pushed(agent, vm, callback, Value::undefined(), word, args_at);
      return Step::Entered;
    }
    if (JsResult<void> pushed = first_call(agent, vm, callback, Value::undefined(), args_at, 2, return_ip, caller_code); !pushed) {
      vm.stack.resize(base);
      error = pushed.error();
      return Step::Threw;
    }
    return Step::Entered;
  }
}

// The comparator's next call, in the loop's frame, for items x and y (one countdown unit, as a
// built-in's call takes). The arguments go straight into the finished call's window.
[[gnu::always_inline]] inline Step call_comparator(Agent& agent, Vm& vm, uint32_t args_at, const View& v, Value x, Value y,
                                                   JsError& error) {
  if (auto charged = agent.charge(1); !charged) {
    cut_to_state(vm, args_at);
    error = charged.error();
    return Step::Threw;
  }
  const Value args[2] = {x, y};
  call_again(agent, vm, v.s[sCallback], Value::undefined(), v.s[sKind].integer_value(), args_at, args, 2);
  return Step::Entered;
}

}  // namespace

Step sort_enter(Agent& agent, GcScope& gc, Vm& vm, Value this_value, uint32_t height, uint32_t args_at, uint32_t count,
                uint32_t return_ip, ExecutableCode* caller_code, JsError& error) {
  Heap& heap = agent.heap();
  // An Array, a comparator that can be the loop's frame, and items the value stack may hold.
  const std::optional<Array> o = ap::as_array(this_value);
  if (!o || count == 0) return Step::NotTaken;
  const Value callback = vm.stack[args_at];
  const std::optional<int64_t> word = qualify(agent, vm, LoopKind::Sort, callback, Value::undefined());
  if (!word) return Step::NotTaken;
  const int64_t len = array::len(heap, *o);
  const uint64_t state_values = kSortHeader + 3 * static_cast<uint64_t>(len) + 1;
  if (len > kMaxFrameSortItems || vm.stack.size() + state_values > kMaxFrameSortStack ||
      !agent.check_heap_limit(state_values * sizeof(Value))) {
    return Step::NotTaken;
  }
  // The header replaces the call's callee and arguments.
  const uint32_t base = height;
  heap.grow([&] { vm.stack.resize(base + kSortHeader, Value::undefined()); });
  {
    Value* s = vm.stack.data() + base;
    s[sKind] = Value::integer(*word | (static_cast<int64_t>(match_difference(agent, vm, callback, *word)) << kDifferenceShift));
    s[sO] = this_value;
    s[sCallback] = callback;
    s[sPhase] = index_word(static_cast<int64_t>(Phase::Insert));
    s[sCount] = index_word(0);
    s[sLength] = index_word(len);
    for (uint32_t slot = sWidth; slot < kSortHeader; ++slot) s[slot] = index_word(0);
    s[sI] = index_word(1);
    s[sJ] = index_word(1);
  }
  // SortIndexedProperties(obj, len, SortCompare, skip-holes): the items above the header.
  reserve_more(heap, vm, static_cast<size_t>(len));
  for (int64_t k = 0; k < len; ++k) {
    if (auto p = ap::step(agent); !p) {
      vm.stack.resize(base);
      error = p.error();
      return Step::Threw;
    }
    const Object object = Object::from_value(vm.stack[base + sO]);
    Value item = array::get_fast(heap, Array::from_id(object.id()), static_cast<uint32_t>(k));
    if (!item.is_some()) {
      JsResult<bool> present = ap::has_index(agent, object, k, gc);
      if (!present) {
        vm.stack.resize(base);
        error = present.error();
        return Step::Threw;
      }
      if (!*present) continue;
      JsResult<Value> got = ap::get_index(agent, Object::from_value(vm.stack[base + sO]), k, gc);
      if (!got) {
        vm.stack.resize(base);
        error = got.error();
        return Step::Threw;
      }
      item = *got;
    }
    if (vm.stack.size() == vm.stack.capacity()) heap.grow([&] { vm.stack.reserve(vm.stack.size() + 1); });
    vm.stack.push_back(item);
  }
  // The two lists of positions, then the base.
  const int64_t n = static_cast<int64_t>(vm.stack.size()) - base - kSortHeader;
  reserve_more(heap, vm, static_cast<size_t>(2 * n + 1));
  for (int64_t i = 0; i < n; ++i) vm.stack.push_back(index_word(i));
  for (int64_t i = 0; i < n; ++i) vm.stack.push_back(index_word(i));
  vm.stack.push_back(index_word(base));
  vm.stack[base + sCount] = index_word(n);
  return drive(agent, gc, vm, base, false, return_ip, caller_code, error);
}

Step sort_resume(Agent& agent, GcScope& gc, Vm& vm, uint32_t args_at, Value returned, JsError& error) {
  // The state's base, just below the arguments (resume checked it).
  const auto base = static_cast<uint32_t>(vm.stack[args_at - 1].integer_value());
  // v = ? ToNumber(the comparator's value); NaN and ±0 are Equal. What the finished call left
  // above `args_at` stays until a step needs the top of the stack or may throw.
  Ordering c = Ordering::Equal;
  if (__builtin_expect(returned.tag() == ValueTag::Integer, 1)) {
    const int64_t r = returned.integer_value();
    c = r > 0 ? Ordering::Greater : r < 0 ? Ordering::Less : Ordering::Equal;
  } else {
    cut_to_state(vm, args_at);
    vm.result = returned;  // rooted while ToNumber may run script
    JsResult<Number> number = type_conversion::to_number(agent, returned, gc);
    vm.result = Value();
    if (!number) {
      error = number.error();
      return Step::Threw;
    }
    const double d = number->into_f64(agent.heap());
    c = d > 0 ? Ordering::Greater : d < 0 ? Ordering::Less : Ordering::Equal;
  }
  // A collection point between calls, as a loop's backward jump is.
  if (__builtin_expect(agent.collection_due(), 0)) {
    cut_to_state(vm, args_at);
    if (!collect_between_calls(agent, gc, error)) return Step::Threw;
  }
  const View v = view(vm, base);
  apply(v, c);
  // A difference comparator's next comparison of two Integers is the machine's, without a call.
  if (difference_of(v.s[sKind].integer_value()) != DifferenceForm::None) {
    cut_to_state(vm, args_at);
    return drive(agent, gc, vm, base, true, 0, nullptr, error);
  }
  // The common next step, the next comparison of the same insertion run or of the same merge,
  // of two items that are not undefined, in line; any other goes through the machine.
  if (const Phase phase = static_cast<Phase>(v.at(sPhase)); phase == Phase::MergeBlock) {
    const int64_t left = v.at(sI), right = v.at(sRight);
    if (left < v.at(sJ) && right < v.at(sRightEnd)) {
      const Value* src = v.source();
      const Value x = v.items[src[left].integer_value()], y = v.items[src[right].integer_value()];
      if (!x.is_undefined() && !y.is_undefined()) return call_comparator(agent, vm, args_at, v, x, y, error);
    }
  } else if (phase == Phase::Insert) {
    const int64_t start = v.at(sStart), i = v.at(sI), j = v.at(sJ);
    if (start < v.n && i < std::min<int64_t>(start + static_cast<int64_t>(kMergeSortRun), v.n) && j > start) {
      const Value x = v.items[v.a[j - 1].integer_value()], y = v.items[v.a[j].integer_value()];
      if (!x.is_undefined() && !y.is_undefined()) return call_comparator(agent, vm, args_at, v, x, y, error);
    }
  }
  cut_to_state(vm, args_at);
  return drive(agent, gc, vm, base, true, 0, nullptr, error);
}

}  // namespace vemla::bytecode::builtin_loops
