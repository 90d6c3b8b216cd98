// Spreads of Arrays in batches.

#include "vemla-safe/vemla_vm/engine/bytecode/vm/execute_instructions/spread_batches.h"

#include <algorithm>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/engine/bytecode/vm/iterator_record.h"

namespace vemla::bytecode::spread_batches {

namespace {

enum class Into : uint8_t { None, Literal, Arguments };

// The loop around the IteratorStepValue at `at`, told from the instructions after it.
struct SpreadLoop {
  Into into = Into::None;
  uint16_t count_slot = 0;  // Arguments: the local slot that counts the pushed values
};

bool is(const uint8_t* code, uint32_t at, Instruction op) { return code[at] == static_cast<uint8_t>(op); }

SpreadLoop loop_at(std::span<const uint8_t> code, uint32_t at) {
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

}  // namespace

JsResult<bool> run(Agent& agent, Vm& vm, const ColdInstruction& in) {
  if (vm.iterator_stack.empty() || vm.iterator_stack.back().kind != IteratorRecordKind::ArrayValues) return false;
  // The trace shows every instruction, so it keeps the loop.
  if (agent.options().print_internals || !Vm::tiers(agent).caches) return false;
  const SpreadLoop loop = loop_at(vm.store->get(vm.executable).code->stream(), in.at);
  if (loop.into == Into::None) return false;
  Heap& heap = agent.heap();
  // The literal under construction, or the count slot of the argument list.
  if (loop.into == Into::Literal && (vm.stack.empty() || vm.stack.back().tag() != ValueTag::Array)) return false;
  const size_t count_at = static_cast<size_t>(vm.frame_base) + loop.count_slot;
  if (loop.into == Into::Arguments && count_at >= vm.stack.size()) return false;
  BatchPoll poll(agent);
  // Chunks of at most 256 elements: room for a chunk is made first, so that its appends neither
  // allocate nor collect, and the record and both Arrays are read again for the next one.
  for (;;) {
    VmIteratorRecord& r = vm.iterator_stack.back();
    const Array source = Array::from_id(r.iterator.heap_id());
    const uint32_t length = array::len(heap, source);
    if (r.index >= length) {
      vm.result = Value();
      vm.ip = read_u32(in.operands);
      return true;
    }
    const uint32_t n = std::min<uint32_t>(length - r.index, BatchPoll::kBatch);
    if (loop.into == Into::Literal) {
      const Array target = Array::from_id(vm.stack.back().heap_id());
      if (array::len(heap, target) >= array::kMaxFastAppendLength - n || !array::allows_fast_set(heap, target)) return false;
      if (JsResult<void> ok = array::reserve(agent, target, n); !ok) return zw::Err(ok.error());
      for (uint32_t k = 0; k < n; ++k) {
        const Value v = array::get_fast(heap, source, r.index);
        if (!v.is_some()) return false;
        if (JsResult<void> ok = poll.tick(); !ok) return zw::Err(ok.error());
        r.index += 1;
        if (JsResult<void> pushed = array::push(agent, target, v); !pushed) return zw::Err(pushed.error());
      }
    } else {
      heap.grow([&] { vm.stack.reserve(vm.stack.size() + n); });
      for (uint32_t k = 0; k < n; ++k) {
        const Value v = array::get_fast(heap, source, r.index);
        const Value count = vm.stack[count_at];
        if (!v.is_some() || count.tag() != ValueTag::Integer) return false;
        const std::optional<Value> next = Value::try_from_i64(count.integer_value() + 1);
        if (!next) return false;
        if (JsResult<void> ok = poll.tick(); !ok) return zw::Err(ok.error());
        r.index += 1;
        vm.stack.push_back(v);
        vm.stack[count_at] = *next;
      }
    }
  }
}

}  // namespace vemla::bytecode::spread_batches
