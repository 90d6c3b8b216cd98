// Jumps, jump patching and the compare-and-jump fusing of the executable context.

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/executable_context.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {

namespace {

using I = Instruction;

constexpr I kComparisons[] = {I::LessThan, I::LessThanEquals, I::GreaterThan, I::GreaterThanEquals};

// Table F: JumpIfTrue after a comparison of stack-slot operands.
struct TableFRow {
  I comparison;
  I plain_constant, plain_index;
  I step_constant, step_index;  // Increment (< and <=) or Decrement (> and >=) forms
  I step;                       // IncrementIndex or DecrementIndex
};
constexpr TableFRow kTableF[] = {
    {I::LessThan, I::JumpIfIndexLessThanConstant, I::JumpIfIndexLessThanIndex, I::IncrementIndexJumpIfLessThanConstant,
     I::IncrementIndexJumpIfLessThanIndex, I::IncrementIndex},
    {I::LessThanEquals, I::JumpIfIndexLessThanEqualsConstant, I::JumpIfIndexLessThanEqualsIndex,
     I::IncrementIndexJumpIfLessThanEqualsConstant, I::IncrementIndexJumpIfLessThanEqualsIndex, I::IncrementIndex},
    {I::GreaterThan, I::JumpIfIndexGreaterThanConstant, I::JumpIfIndexGreaterThanIndex,
     I::DecrementIndexJumpIfGreaterThanConstant, I::DecrementIndexJumpIfGreaterThanIndex, I::DecrementIndex},
    {I::GreaterThanEquals, I::JumpIfIndexGreaterThanEqualsConstant, I::JumpIfIndexGreaterThanEqualsIndex,
     I::DecrementIndexJumpIfGreaterThanEqualsConstant, I::DecrementIndexJumpIfGreaterThanEqualsIndex, I::DecrementIndex},
};

// Table G: candidate refinement.
struct TableGRow {
  I candidate, index_constant, index_index;
  CompareMode mode;
};
constexpr TableGRow kTableG[] = {
    {I::JumpIfNotLessThan, I::JumpIfIndexNotLessThanConstant, I::JumpIfIndexNotLessThanIndex, CompareMode::NotLessThan},
    {I::JumpIfNotLessThanEquals, I::JumpIfIndexNotLessThanEqualsConstant, I::JumpIfIndexNotLessThanEqualsIndex,
     CompareMode::NotLessThanEquals},
    {I::JumpIfNotGreaterThan, I::JumpIfIndexNotGreaterThanConstant, I::JumpIfIndexNotGreaterThanIndex,
     CompareMode::NotGreaterThan},
    {I::JumpIfNotGreaterThanEquals, I::JumpIfIndexNotGreaterThanEqualsConstant, I::JumpIfIndexNotGreaterThanEqualsIndex,
     CompareMode::NotGreaterThanEquals},
    {I::JumpIfNotStrictlyEqual, I::JumpIfIndexNotStrictlyEqualConstant, I::JumpIfIndexNotStrictlyEqualIndex,
     CompareMode::NotStrictlyEqual},
    {I::JumpIfStrictlyEqual, I::JumpIfIndexStrictlyEqualConstant, I::JumpIfIndexStrictlyEqualIndex,
     CompareMode::StrictlyEqual},
};

// JumpIfNot<comparison> for JumpIfNot, JumpIf<comparison> for JumpIfTrue.
constexpr I negated_jump(I comparison) {
  switch (comparison) {
    case I::LessThan: return I::JumpIfNotLessThan;
    case I::LessThanEquals: return I::JumpIfNotLessThanEquals;
    case I::GreaterThan: return I::JumpIfNotGreaterThan;
    default: return I::JumpIfNotGreaterThanEquals;
  }
}
constexpr I positive_jump(I comparison) {
  switch (comparison) {
    case I::LessThan: return I::JumpIfLessThan;
    case I::LessThanEquals: return I::JumpIfLessThanEquals;
    case I::GreaterThan: return I::JumpIfGreaterThan;
    default: return I::JumpIfGreaterThanEquals;
  }
}
constexpr CompareMode positive_mode(I comparison) {
  switch (comparison) {
    case I::LessThan: return CompareMode::LessThan;
    case I::LessThanEquals: return CompareMode::LessThanEquals;
    case I::GreaterThan: return CompareMode::GreaterThan;
    default: return CompareMode::GreaterThanEquals;
  }
}

// The instructions a JumpIfNot or JumpIfTrue has a rule for when it follows them (the rules of
// add_condition_jump); keep in step with them.
constexpr std::array<bool, 256> kConditionJumpFusesAfter = [] {
  std::array<bool, 256> t{};
  for (I op : {I::LogicalNot, I::IsStrictlyEqual, I::IsLooselyEqual, I::IsStrictlyEqualConstant, I::GetValueFromIndex})
    t[byte(op)] = true;
  for (I op : kComparisons) t[byte(op)] = true;
  return t;
}();

}  // namespace

JumpSlot ExecutableContext::append_jump(Instruction op) {
  uint8_t* at = begin_at(op);
  std::memset(at + 1, 0, 4);
  code_.set_end(at + 5);
  JumpSlot slot{size() - 4};
  after_append();
  return slot;
}

JumpSlot ExecutableContext::append_index_jump(Instruction op, uint16_t a, uint16_t b) {
  begin(op);
  put_u16_raw(a);
  put_u16_raw(b);
  put_u32(0);
  JumpSlot slot{size() - 4};
  after_append();
  return slot;
}

std::optional<uint16_t> ExecutableContext::typeof_code_of_constant(uint16_t index) const {
  if (index >= constants_.size()) return std::nullopt;
  Value v = constants_[index];
  if (!v.is_string()) return std::nullopt;
  return typeof_code(heap_.string_bytes(v));
}

JumpSlot ExecutableContext::add_jump_if_result_compares_with_constant(CompareMode mode, uint16_t operand) {
  if (!emitting()) return {};
  return append_index_jump(I::JumpIfResultComparesWithConstant, static_cast<uint16_t>(mode), operand);
}

// Step 7 of the jump append: the candidate takes its stack-slot or constant form.
JumpSlot ExecutableContext::refine_candidate(Instruction candidate) {
  const TableGRow* row = nullptr;
  for (const TableGRow& r : kTableG)
    if (r.candidate == candidate) row = &r;
  VEMLA_CHECK(row != nullptr, "compare-and-jump candidate without a refinement row");
  if (recent_instruction_is(0, I::LoadFromIndexStoreConstant) || recent_instruction_is(0, I::LoadFromIndexGetFromIndex)) {
    bool constant_form = recent_instruction_is(0, I::LoadFromIndexStoreConstant);
    uint16_t s = field_of(0, 0), other = field_of(0, 2);
    truncate_to(recent_start(0), 1);
    return append_index_jump(constant_form ? row->index_constant : row->index_index, s, other);
  }
  if (recent_instruction_is(0, I::StoreConstant)) {
    uint16_t c = field_of(0, 0);
    if (undo_load(1)) return add_jump_if_result_compares_with_constant(row->mode, c);
  }
  return append_jump(candidate);
}

JumpSlot ExecutableContext::add_instruction_with_jump_slot(Instruction op) {
  if (!emitting()) return {};
  VEMLA_CHECK(has_jump_target(op), "a jump append of an instruction without a target");
  if (op != I::JumpIfNot && op != I::JumpIfTrue) return append_jump(op);
  // The newest instruction is read once: every rule asks about it first, and most jumps follow
  // an instruction no rule fuses with, which leaves the plain append.
  const int last = recent_complete_opcode(0);
  if (last < 0 || !kConditionJumpFusesAfter[last]) return append_jump(op);
  return add_condition_jump(op == I::JumpIfNot, last);
}

JumpSlot ExecutableContext::add_condition_jump(bool neg, int last) {
  // `last` is read again after a take-back.
  auto prev = [&](I x) { return last == byte(x); };
  auto prev2 = [&](I x) { return recent_instruction_is(1, x); };

  // 1. A logical not is absorbed once: the jump tests the other way.
  if (prev(I::LogicalNot)) {
    truncate_to(recent_start(0), 1);
    neg = !neg;
    last = recent_complete_opcode(0);
  }
  // 2. Strict equality.
  if (prev(I::IsStrictlyEqual)) {
    truncate_to(recent_start(0), 1);
    return refine_candidate(neg ? I::JumpIfNotStrictlyEqual : I::JumpIfStrictlyEqual);
  }
  // 3. Loose equality: a typeof comparison, or the plain loose jumps.
  if (prev(I::IsLooselyEqual)) {
    if (prev2(I::StoreConstant) && recent_instruction_is(2, I::Load) && recent_instruction_is(3, I::Typeof)) {
      if (auto t = typeof_code_of_constant(field_of(1, 0))) {
        truncate_to(recent_start(3), 4);
        return add_jump_if_result_compares_with_constant(neg ? CompareMode::TypeofIsNot : CompareMode::TypeofIs, *t);
      }
    }
    truncate_to(recent_start(0), 1);
    return append_jump(neg ? I::JumpIfNotLooselyEqual : I::JumpIfLooselyEqual);
  }
  // 4. Strict equality with a constant.
  if (prev(I::IsStrictlyEqualConstant)) {
    uint16_t c = field_of(0, 0);
    if (prev2(I::GetValueFromIndex)) {
      uint16_t s = field_of(1, 0);
      truncate_to(recent_start(1), 2);
      append_u16_u16(I::LoadFromIndexStoreConstant, s, c);
      return refine_candidate(neg ? I::JumpIfNotStrictlyEqual : I::JumpIfStrictlyEqual);
    }
    truncate_to(recent_start(0), 1);
    auto t = typeof_code_of_constant(c);
    if (t && recent_instruction_is(0, I::Typeof)) {
      truncate_to(recent_start(0), 1);
      return add_jump_if_result_compares_with_constant(neg ? CompareMode::TypeofIsNot : CompareMode::TypeofIs, *t);
    }
    return add_jump_if_result_compares_with_constant(neg ? CompareMode::NotStrictlyEqual : CompareMode::StrictlyEqual, c);
  }
  if (!neg) {
    // 5a. Comparisons of stack slots, with the counting-loop step folded in.
    for (const TableFRow& row : kTableF) {
      if (!prev(row.comparison)) continue;
      bool constant_form = prev2(I::LoadFromIndexStoreConstant);
      if (!constant_form && !prev2(I::LoadFromIndexGetFromIndex)) break;
      uint16_t s = field_of(1, 0), other = field_of(1, 2);
      truncate_to(recent_start(1), 2);
      I fused = constant_form ? row.plain_constant : row.plain_index;
      if (recent_instruction_is(0, row.step) && field_of(0, 0) == s && (constant_form || other != s)) {
        truncate_to(recent_start(0), 1);
        fused = constant_form ? row.step_constant : row.step_index;
      }
      return append_index_jump(fused, s, other);
    }
    for (I cmp : kComparisons) {
      if (!prev(cmp)) continue;
      // 5b. Against a constant in the result register.
      if (prev2(I::StoreConstant)) {
        uint16_t c = field_of(1, 0);
        if (undo_load(2)) return add_jump_if_result_compares_with_constant(positive_mode(cmp), c);
      }
      // 5c. The plain comparison jumps.
      truncate_to(recent_start(0), 1);
      return append_jump(positive_jump(cmp));
    }
  } else {
    // 6. A negated comparison.
    for (I cmp : kComparisons) {
      if (!prev(cmp)) continue;
      truncate_to(recent_start(0), 1);
      return refine_candidate(negated_jump(cmp));
    }
  }
  // 8. A plain test, of a stack slot when the value comes straight from one.
  if (prev(I::GetValueFromIndex)) {
    uint16_t s = field_of(0, 0);
    truncate_to(recent_start(0), 1);
    return append_index_jump(neg ? I::JumpIfIndexNot : I::JumpIfIndexTrue, s, 0);
  }
  return append_jump(neg ? I::JumpIfNot : I::JumpIfTrue);
}

void ExecutableContext::set_jump_target_here(JumpSlot slot) {
  // 1. A jump target starts a new straight-line stretch.
  forget_recent_instructions();
  if (stopped_) return;
  VEMLA_CHECK(uint64_t{slot.position} + 4 <= code_.size(), "jump slot outside the stream");
  // 2. A Jump to the very next instruction disappears.
  if (terminal_ && slot.position + 4 == size()) {
    code_.truncate(code_.size() - length(I::Jump));
  } else {
    // 3. Otherwise the jump lands here.
    write_u32(code_.data() + slot.position, size());
  }
  // 4. This position is reachable.
  terminal_ = false;
}

void ExecutableContext::set_jump_target(JumpSlot slot, uint32_t target) {
  if (stopped_) return;
  VEMLA_CHECK(uint64_t{slot.position} + 4 <= code_.size(), "jump slot outside the stream");
  VEMLA_CHECK(target < UINT32_MAX, "jump target beyond 32 bits");
  write_u32(code_.data() + slot.position, target);
}

uint32_t ExecutableContext::capture_loop_head() {
  forget_recent_instructions();
  return size();
}

void ExecutableContext::add_backward_jump(uint32_t target) {
  if (!emitting()) return;
  begin(I::Jump);
  put_u32(target);
  after_append();
}

}  // namespace vemla::bytecode
