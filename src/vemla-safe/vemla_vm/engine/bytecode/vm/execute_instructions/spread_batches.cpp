// Spreads of Arrays in batches.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/spread_batches.h"

#include <algorithm>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/arguments_elements.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/iteration.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/iterator_record.h"

namespace vemla::bytecode::spread_batches {

namespace {

enum class Into : uint8_t { None, Literal, Arguments };

// The loop around the IteratorStepValue at `at`, told from the instructions after it.
struct SpreadLoop {
  Into into = Into::None;
  uint16_t count_slot = 0;  // Arguments: the local slot that counts the pushed values
};

[[gnu::always_inline]] inline bool is(const uint8_t* code, uint32_t at, Instruction op) { return code[at] == static_cast<uint8_t>(op); }

[[gnu::always_inline]] inline SpreadLoop loop_at(std::span<const uint8_t> code, uint32_t at) {
  // The longest form ends 18 bytes past `at`; the stream's padding follows the last instruction.
  if (static_cast<size_t>(at) + 18 > code.size()) return {};
  const uint8_t* c = code.data();
  const uint32_t step = at + static_cast<uint32_t>(length(Instruction::IteratorStepValue));
  // IteratorStepValue; ArrayPush; Jump back.
  if (is(c, step, Instruction::ArrayPush) && is(c, step + 1, Instruction::Jump) && read_u32(c + step + 2) == at)
    return {Into::Literal, 0};
  // IteratorStepValue; Load; GetValueFromIndex(k); Increment; PutValueToIndex(k); Jump back.
  if (is(c, step, Instruction::Load) && is(c, step + 1, Instruction::GetValueFromIndex) &&
      is(c, step + 4, Instruction::Increment) && is(c, step + 5, Instruction::PutValueToIndex) &&
      read_u16(c + step + 2) == read_u16(c + step + 6) && is(c, step + 8, Instruction::Jump) &&
      read_u32(c + step + 9) == at) {
    return {Into::Arguments, read_u16(c + step + 2)};
  }
  return {};
}

// Whether more elements follow the spread loop whose exit is `exit` in its literal: the loop
// ends in PopExceptionJumpTarget; IteratorPop, and a literal ending there pops its own handler
// next, or (without one) jumps over its spreads' handlers. The batch then takes room for one
// more element with its own, so the next push does not move the storage a second time.
[[gnu::always_inline]] inline bool literal_goes_on(std::span<const uint8_t> code, uint32_t exit) {
  const uint32_t pop = exit + static_cast<uint32_t>(length(Instruction::PopExceptionJumpTarget));
  const uint32_t after = pop + static_cast<uint32_t>(length(Instruction::IteratorPop));
  if (static_cast<size_t>(after) >= code.size()) return false;
  return is(code.data(), exit, Instruction::PopExceptionJumpTarget) && is(code.data(), pop, Instruction::IteratorPop) &&
         !is(code.data(), after, Instruction::PopExceptionJumpTarget) && !is(code.data(), after, Instruction::Jump);
}

// The exit of the spread loop headed by the GetIteratorSync `in` (PushExceptionJumpTarget;
// IteratorStepValue(exit) ...; exit: PopExceptionJumpTarget; IteratorPop), with the step's
// place and where the code goes on after the IteratorPop; none when the code is no such loop.
struct LoopPlaces {
  uint32_t step = 0;
  uint32_t exit = 0;
  uint32_t after = 0;
};
[[gnu::always_inline]] inline std::optional<LoopPlaces> loop_after_get_iterator(std::span<const uint8_t> code,
                                                                                 const ColdInstruction& in) {
  const uint32_t step = in.next + static_cast<uint32_t>(length(Instruction::PushExceptionJumpTarget));
  if (static_cast<size_t>(step) + 5 > code.size() || !is(code.data(), in.next, Instruction::PushExceptionJumpTarget) ||
      !is(code.data(), step, Instruction::IteratorStepValue)) {
    return std::nullopt;
  }
  const uint32_t exit = read_u32(code.data() + step + 1);
  const uint32_t pop = exit + static_cast<uint32_t>(length(Instruction::PopExceptionJumpTarget));
  const uint32_t after = pop + static_cast<uint32_t>(length(Instruction::IteratorPop));
  if (static_cast<size_t>(after) >= code.size() || !is(code.data(), exit, Instruction::PopExceptionJumpTarget) ||
      !is(code.data(), pop, Instruction::IteratorPop)) {
    return std::nullopt;
  }
  return LoopPlaces{step, exit, after};
}

}  // namespace

// The batches of the spread loop whose IteratorStepValue is at `at` and exits to `exit`, for
// the ArrayValues record on top: true when the record was exhausted (the result register is
// empty and ip is `exit`).
JsResult<bool> run_loop(Agent& agent, Vm& vm, std::span<const uint8_t> code, uint32_t at, uint32_t exit) {
  const SpreadLoop loop = loop_at(code, at);
  if (loop.into == Into::None) return false;
  Heap& heap = agent.heap();
  // The literal under construction, or the count slot of the argument list.
  if (loop.into == Into::Literal && (vm.stack.empty() || vm.stack.back().tag() != ValueTag::Array)) return false;
  const size_t count_at = static_cast<size_t>(vm.frame_base) + loop.count_slot;
  if (loop.into == Into::Arguments && count_at >= vm.stack.size()) return false;
  BatchPoll poll(agent);
  // Chunks of at most 256 elements, the record and both Arrays read again for each (making room
  // may move storage; nothing here runs script).
  for (;;) {
    VmIteratorRecord& r = vm.iterator_stack.back();
    const Array source = Array::from_id(r.iterator.heap_id());
    const uint32_t length = array::len(heap, source);
    if (r.index >= length) {
      vm.result = Value();
      vm.ip = exit;
      return true;
    }
    const uint32_t n = std::min<uint32_t>(length - r.index, BatchPoll::kBatch);
    // The chunk's leading data elements (up to a hole, which is left to the one-step path).
    std::span<const Value> from = array::as_slice(heap, source);
    if (from.size() < static_cast<size_t>(r.index) + n) return false;
    from = from.subspan(r.index, n);
    uint32_t m = 0;
    while (m < n && from[m].is_some()) ++m;
    if (m == 0) return false;
    if (JsResult<void> ok = poll.tick_many(m); !ok) return zw::Err(ok.error());
    if (loop.into == Into::Literal) {
      // Copied in one go past the literal's end.
      const Array target = Array::from_id(vm.stack.back().heap_id());
      const uint32_t at = array::len(heap, target);
      if (at >= array::kMaxFastAppendLength - m || !array::allows_fast_set(heap, target)) return false;
      const uint32_t room = m + (r.index + m >= length && literal_goes_on(code, exit) ? 1 : 0);
      if (JsResult<void> ok = array::reserve(agent, target, room); !ok) return zw::Err(ok.error());
      if (JsResult<void> ok = array::set_len(agent, target, at + m); !ok) return zw::Err(ok.error());
      // Both storages read again: making room may have moved them.
      VmIteratorRecord& record = vm.iterator_stack.back();
      const std::span<const Value> values = array::as_slice(heap, Array::from_id(record.iterator.heap_id()));
      const std::span<Value> into = array::as_mut_slice(heap, Array::from_id(vm.stack.back().heap_id()));
      std::copy_n(values.begin() + record.index, m, into.begin() + at);
      record.index += m;
    } else {
      // Pushed above the arguments so far, and counted.
      const Value count = vm.stack[count_at];
      if (count.tag() != ValueTag::Integer) return false;
      const std::optional<Value> counted = Value::try_from_i64(count.integer_value() + m);
      if (!counted) return false;
      heap.grow([&] { vm.stack.insert(vm.stack.end(), from.begin(), from.begin() + m); });
      vm.stack[count_at] = *counted;
      vm.iterator_stack.back().index += m;
    }
    if (m < n) return false;
  }
}

JsResult<bool> run(Agent& agent, Vm& vm, const ColdInstruction& in) {
  if (vm.iterator_stack.empty() || vm.iterator_stack.back().kind != IteratorRecordKind::ArrayValues) return false;
  // The trace shows every instruction, so it keeps the loop.
  if (agent.options().print_internals || !Vm::tiers(agent).caches) return false;
  return run_loop(agent, vm, vm.store->get(vm.executable).code->stream(), in.at, read_u32(in.operands));
}

JsResult<bool> run_after_get_iterator(Agent& agent, Vm& vm, const ColdInstruction& in) {
  if (vm.iterator_stack.empty() || vm.iterator_stack.back().kind != IteratorRecordKind::ArrayValues ||
      vm.iterator_stack.back().index != 0) {
    return false;
  }
  if (agent.options().print_internals || !Vm::tiers(agent).caches) return false;
  const std::span<const uint8_t> code = vm.store->get(vm.executable).code->stream();
  const std::optional<LoopPlaces> places = loop_after_get_iterator(code, in);
  if (!places) return false;
  const uint32_t step = places->step, exit = places->exit, after = places->after;
  JsResult<bool> done = run_loop(agent, vm, code, step, exit);
  if (!done) {
    // The loop's handler would drop the record and rethrow; it is not there yet.
    vm.iterator_stack.pop_back();
    vm.result = Value();
    return zw::Err(done.error());
  }
  if (!*done) {
    // The rest one step at a time from the handler's push (ip is still there).
    vm.ip = in.next;
    return false;
  }
  vm.iterator_stack.pop_back();
  vm.ip = after;
  return true;
}

namespace {

// The first `n` slots of the vector `v` (n at least 1), or null when its class holds fewer: a
// vector's slots are contiguous in its class, so slot n - 1 present means all of them are.
[[gnu::always_inline]] inline const Value* first_slots(const Heap& heap, const ElementsVector& v, uint32_t n) {
  if (v.cap < ElementArrayKey::E1 || v.cap > ElementArrayKey::E32) return nullptr;
  const Value* last = heap.elements().size_class_of_checked(v.cap).find_slot(v.index, n - 1);
  return last ? last - (n - 1) : nullptr;
}

}  // namespace

JsResult<bool> spread_array_at_once(Agent& agent, Vm& vm, const ColdInstruction& in) {
  if (vm.result.tag() != ValueTag::Array) return false;
  if (agent.options().print_internals || !Vm::tiers(agent).caches) return false;
  return spread_array_at_once_in(agent, vm, in, vm.store->get(vm.executable).code->stream());
}

JsResult<bool> spread_array_at_once_in(Agent& agent, Vm& vm, const ColdInstruction& in, std::span<const uint8_t> code) {
  const std::optional<LoopPlaces> places = loop_after_get_iterator(code, in);
  if (!places) return false;
  const SpreadLoop loop = loop_at(code, places->step);
  if (loop.into == Into::None) return false;
  Heap& heap = agent.heap();
  // Every element a data element, in one batch (the source's record read once).
  const size_t source_record = array::detail::record_of(heap, Array::from_id(vm.result.heap_id()));
  const ElementsVector source = heap.kinds().arrays.elements[source_record];
  const uint32_t n = source.len;
  if (n > BatchPoll::kBatch) return false;
  const Value* from = nullptr;
  if (n != 0) {
    from = first_slots(heap, source, n);
    if (!from) return false;
    for (uint32_t i = 0; i < n; ++i) {
      if (!from[i].is_some()) return false;
    }
  }
  if (!iteration::array_iteration_intact_at(agent, vm.result, source_record)) return false;
  if (loop.into == Into::Literal) {
    if (vm.stack.empty() || vm.stack.back().tag() != ValueTag::Array) return false;
    const Array target = Array::from_id(vm.stack.back().heap_id());
    // The literal's record read in place: one without element descriptors or backing object
    // and with a writable length takes plain appends; others ask allows_fast_set.
    const ArrayColumns& columns = heap.kinds().arrays;
    const size_t ti = array::detail::record_of(heap, target);
    const uint32_t at = columns.elements[ti].len;
    const bool plain = columns.elements[ti].len_writable && columns.backing[ti] == 0 && !columns.descriptors[ti];
    if (at >= array::kMaxFastAppendLength - n || !(plain || array::allows_fast_set(heap, target))) return false;
    if (n != 0) {
      BatchPoll poll(agent);
      JsResult<void> ok = poll.tick_many(n);
      const uint32_t room = n + (literal_goes_on(code, places->exit) ? 1 : 0);
      // A literal the spread starts takes the values with its first storage.
      if (ok && at == 0) {
        JsResult<bool> filled = array::fill_empty(agent, target, std::span<const Value>(from, n), room);
        if (!filled) {
          vm.result = Value();
          return zw::Err(filled.error());
        }
        if (*filled) {
          vm.result = Value();
          vm.ip = places->after;
          return true;
        }
      }
      if (ok) ok = array::reserve(agent, target, room);
      if (ok) ok = array::set_len(agent, target, at + n);
      if (!ok) {
        vm.result = Value();
        return zw::Err(ok.error());
      }
      // Making room may have moved the target's storage, and the source's with it when both
      // are in one element class (its slot array grew).
      const ElementsVector& to = array::elements(heap, target);
      if (to.cap == source.cap) from = first_slots(heap, source, n);
      Value* into = const_cast<Value*>(first_slots(heap, to, at + n));
      if (!from || !into) engine_fault("a spread's element storage lost its slots");
      std::copy_n(from, n, into + at);
    }
    vm.result = Value();
    vm.ip = places->after;
    return true;
  }
  // Pushed above the arguments so far, and counted.
  const size_t count_at = static_cast<size_t>(vm.frame_base) + loop.count_slot;
  if (count_at >= vm.stack.size() || vm.stack[count_at].tag() != ValueTag::Integer) return false;
  const std::optional<Value> counted = Value::try_from_i64(vm.stack[count_at].integer_value() + n);
  if (!counted) return false;
  if (n != 0) {
    BatchPoll poll(agent);
    if (JsResult<void> ok = poll.tick_many(n); !ok) {
      vm.result = Value();
      return zw::Err(ok.error());
    }
    heap.grow([&] { vm.stack.insert(vm.stack.end(), from, from + n); });
    vm.stack[count_at] = *counted;
  }
  vm.result = Value();
  vm.ip = places->after;
  // A spread that ends the argument list reads its count next and jumps over the handler to
  // the call: both done here.
  const uint32_t read = places->after;
  const uint32_t jump = read + static_cast<uint32_t>(length(Instruction::GetValueFromIndex));
  if (static_cast<size_t>(jump) + length(Instruction::Jump) <= code.size() && is(code.data(), read, Instruction::GetValueFromIndex) &&
      read_u16(code.data() + read + 1) == loop.count_slot && is(code.data(), jump, Instruction::Jump)) {
    vm.result = *counted;
    vm.ip = read_u32(code.data() + jump + 1);
  }
  return true;
}

JsResult<bool> iterate_arguments_copy(Agent& agent, Vm& vm, const ColdInstruction& in) {
  if (vm.result.tag() != ValueTag::Arguments) return false;
  if (agent.options().print_internals || !Vm::tiers(agent).caches) return false;
  // GetIteratorSync; PushExceptionJumpTarget; IteratorStepValue heading a spread loop.
  const std::span<const uint8_t> code = vm.store->get(vm.executable).code->stream();
  const uint32_t step = in.next + static_cast<uint32_t>(length(Instruction::PushExceptionJumpTarget));
  if (static_cast<size_t>(step) >= code.size() || code[in.next] != static_cast<uint8_t>(Instruction::PushExceptionJumpTarget) ||
      code[step] != static_cast<uint8_t>(Instruction::IteratorStepValue) || loop_at(code, step).into == Into::None) {
    return false;
  }
  Value buffer[arguments_object::kRememberedShapes];
  std::span<const Value> values;
  if (!arguments_object::own_values(agent, vm.result, buffer, values)) return false;
  Heap& heap = agent.heap();
  const Intrinsics intrinsics = current_intrinsics(agent);
  if (cache_fast_paths::slot_through_shape(heap, OrdinaryObject::from_id(vm.result.heap_id()), 2) !=
          Value::heap(ValueTag::BuiltinFunction, intrinsics.array_prototype_values().id()) ||
      !iteration::array_iterator_next_intact(agent)) {
    return false;
  }
  // Nothing collects here: the copy stays bare until the record holds it.
  JsResult<Array> copy = array::create_from_values(agent, values);
  if (!copy) return zw::Err(copy.error());
  heap.grow([&] { vm.iterator_stack.emplace_back(); });
  VmIteratorRecord& r = vm.iterator_stack.back();
  r.kind = IteratorRecordKind::ArrayValues;
  r.iterator = Value::heap(ValueTag::Array, copy->id());
  vm.result = Value();
  return true;
}

}  // namespace vemla::bytecode::spread_batches
