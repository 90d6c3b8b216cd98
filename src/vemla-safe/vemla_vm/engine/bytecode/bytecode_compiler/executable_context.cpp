/*
 * Builds the bytecode of one body by appending instructions to a byte buffer, fusing a new
 * instruction with the ones just before it where a rule allows. Appends consult a short history of
 * recent instructions, then rewrite the newest in place, cut some and write a fused form, or
 * append plainly. Many operands are indexes into side tables (constants, caches, sites, records)
 * that fill along the way. A limit met on the way is recorded instead of thrown; finish() reads
 * that record at the end and produces either the compiled body or one that throws, after which the
 * working state is reset or released.
 */
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/executable_context.h"

#include <algorithm>
#include <new>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/jump_threading.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/expression_body.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {

namespace {

// Per-thread key counter: a map draws its pair of keys when it first makes its slots (a slot
// array handed on through the scratch pool keeps the pair it was filled with).
uint64_t next_key() {
  // The counter starts from its own address, so threads alive at the same time begin at different
  // points. The step added to it is odd, so it repeats only after 2^64 draws, and the mixing steps
  // below can each be undone, so different counter values give different keys.
  thread_local uint64_t counter = 0x243F6A8885A308D3ull ^ reinterpret_cast<uintptr_t>(&counter);
  counter += 0x9E3779B97F4A7C15ull;
  uint64_t z = counter;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

// Moves the live entries into a fresh slot array. The capacity must be a power of two, because a
// probe wraps with `& (size - 1)`: with 64 slots, index 63 is followed by (63 + 1) & 63 = 0. The
// keys are drawn on the first call and kept by later ones.
void ExecutableContext::WordMap::rehash(size_t capacity) {
  if (!keyed_) {
    k0_ = next_key();
    k1_ = next_key();
    keyed_ = true;
  }
  std::vector<Slot> old = std::move(slots_);
  // The new slots start at stamp 0, which no map's stamp is: all empty.
  slots_.assign(capacity, Slot{});
  size_from_slots();
  for (const Slot& e : old) {
    // A slot with another stamp counts as empty, just as in find(), so leftovers of an earlier use
    // are dropped here and do not come back to life.
    if (e.stamp != stamp_) continue;
    size_t i = home(e.word);
    while (slots_[i].stamp == stamp_) i = (i + 1) & (slots_.size() - 1);
    // The slot is copied whole, stamp included, so it is live at once. Words are not compared: the
    // old array held a word once, so a free slot is all the probe has to find.
    slots_[i] = e;
  }
}

// The first growth makes 32 slots, later ones double: 32, 64, 128. This keeps the power of two
// that the wrapping mask needs.
void ExecutableContext::WordMap::grow(Heap& heap) {
  heap.grow([&] { rehash(slots_.empty() ? 32 : slots_.size() * 2); });
}

// Sizes the map so that the given number of entries fills at most half of it. For 16 entries 32
// slots are enough; for 20 the loop sees 32 < 40 and goes to 64. A map that is already this large
// is left alone, so the call does not shrink it.
void ExecutableContext::WordMap::reserve(Heap& heap, size_t entries) {
  size_t capacity = 32;
  while (capacity < entries * 2) capacity *= 2;
  if (capacity > slots_.size()) heap.grow([&] { rehash(capacity); });
}

// Linear probing from the word's home slot. A missing word is recognised by the first slot without
// the current stamp, so the map must keep at least one such slot free or the loop would not end.
std::optional<uint32_t> ExecutableContext::WordMap::find(uint64_t word) const {
  if (slots_.empty()) return std::nullopt;
  for (size_t i = home(word);; i = (i + 1) & (slots_.size() - 1)) {
    if (slots_[i].stamp != stamp_) return std::nullopt;
    // Indexes are stored plus one, so a stored 1 stands for table index 0.
    if (slots_[i].word == word) return slots_[i].index_plus_one - 1;
  }
}

// Gives the slot memory back as well as dropping the entries. The count and the remembered last
// index go too, since they describe entries that are gone. The keys stay, so a later rehash() does
// not draw new ones.
void ExecutableContext::WordMap::clear() {
  if (slots_.capacity() != 0) {
    slots_.clear();
    slots_.shrink_to_fit();
  }
  size_from_slots();
  count_ = 0;
  last_index_plus_one_ = 0;
}

ExecutableContext::ExecutableContext(Heap& heap) : heap_(heap) {}

// --- Common append step ---------------------------------------------------------------------------

void ExecutableContext::limit_error(std::string_view message) {
  // The first message wins: when one overrun leads to others, the reported error is the one that
  // came first. Recording does not stop appending by itself; callers that need that set stopped_
  // as well.
  if (!deferred_error_) deferred_error_ = message;
}

// With a budget, the new buffer is charged in full and the old one credited afterwards. Going from
// 1024 to 2048 bytes with 3000 left needs 2048 at once, leaving 952, and ends at 952 + 1024 =
// 1976. Comparing just the difference would let through a copy whose two buffers together exceed
// the budget.
void ExecutableContext::grow_code() {
  if (!memory_budget_) return heap_.grow([&] { code_.grow(); });
  // The new room is charged before it is made, the old one given back after: while the bytes
  // are copied both are held.
  const uint64_t grown = code_.grown_capacity();
  if (grown > memory_budget_->left) heap_.out_of_memory();
  memory_budget_->left -= grown;
  const uint64_t old = code_.capacity();
  heap_.grow([&] { code_.grow(); });
  memory_budget_->left += old;
}

// Makes room ahead of time as a hint. The request is clipped to kMaxReservedCode, and it goes
// straight to the buffer and not through heap_.grow(), so that a failed allocation can be
// swallowed here and the code can still grow step by step.
void ExecutableContext::reserve_code(size_t bytes) {
  bytes = std::min(bytes, kMaxReservedCode);
  if (bytes <= code_.capacity()) return;
  // A hint never spends more than half of what the budget has left (growth may still ask), and
  // an allocation it cannot get is no error.
  if (memory_budget_ && bytes > memory_budget_->left / 2) return;
  // Read before the reserve, which changes the capacity; the charge below needs the old value.
  const uint64_t old = code_.capacity();
  try {
    code_.reserve(bytes);
  } catch (const std::bad_alloc&) {
    return;
  }
  // Charged after the allocation succeeded, so a refused hint costs nothing. The subtraction
  // cannot wrap, because the check above held `bytes` to at most half of what is left.
  if (memory_budget_) memory_budget_->left = memory_budget_->left - bytes + old;
}

// Sizes the constant table and its lookup map together. Zero has to leave early, since the map's
// reserve() would make 32 slots even for no entries.
void ExecutableContext::reserve_constants(size_t entries) {
  entries = std::min(entries, kMaxReservedConstants);
  if (entries == 0) return;
  constant_map_.reserve(heap_, entries);
  heap_.grow([&] { constants_.reserve(entries); });
}

// The returned 0 is a filler that keeps the instruction at its normal length. It is not meant to
// run: the recorded error makes finish() replace the whole body.
uint16_t ExecutableContext::operand_over_limit(std::string_view limit) {
  limit_error(limit);
  return 0;
}

// An interrupt is kept apart from a limit by terminated_. If a limit was recorded earlier, that
// message stays and the interrupt's is not taken.
void ExecutableContext::stop_interrupted() {
  terminated_ = true;
  stopped_ = true;
  limit_error(limit_message::kInterrupted);
}

// Handles the two size thresholds. The stream cap is tested first and ends appending without a
// poll. The next poll position is moved on before the callback runs, so the same threshold does
// not fire again on the next append.
void ExecutableContext::after_append_slow() {
  if (size() >= kMaxStreamBytes) {
    limit_error(limit_message::kCode);
    stopped_ = true;
    return;
  }
  if (size() >= next_poll_at_) {
    next_poll_at_ = next_poll_after(size());
    if (poll_ && poll_(poll_context_)) stop_interrupted();
  }
}

// Counts work that emits no bytes as if it had, by pulling the next poll closer. At size 1000 with
// the next poll at 5000 the distance is 4000: 1500 units move the poll to 3500, while 4000 or more
// poll at once and start a new interval. A poll already due has distance 0, so even zero units
// trigger it.
void ExecutableContext::charge_work(uint64_t units) {
  const uint64_t distance = next_poll_at_ > size() ? next_poll_at_ - size() : 0;
  if (units < distance) {
    next_poll_at_ -= static_cast<uint32_t>(units);
    return;
  }
  next_poll_at_ = next_poll_after(size());
  if (poll_ && poll_(poll_context_)) stop_interrupted();
}

// Cuts the link to the code written so far, so that later appends do not fuse with it. The
// dead-operand marks, kept loads and repeat mark describe that code as well, and go with the
// history.
void ExecutableContext::forget_recent_instructions() {
  history_count_ = 0;
  dead_operands_ = 0;
  kept_loads_.clear();
  repeat_once_.reset();
}

// Forgets the marks on code about to be cut. A mark exactly at `position` goes too, since that
// byte is the first to be overwritten by what comes next; marks before it stay valid.
void ExecutableContext::drop_marks_from(uint32_t position) {
  if (!kept_loads_.empty()) std::erase_if(kept_loads_, [&](const KeptLoad& k) { return k.position >= position; });
  if (repeat_once_ && *repeat_once_ >= position) repeat_once_.reset();
}

// --- Take-back ------------------------------------------------------------------------------------

bool ExecutableContext::undo_load(unsigned n) {
  // history[n] measured once: every rule below asks which complete instruction it is.
  const int found = recent_complete_opcode(n);
  // The load sits n places back, and the n instructions after it are dropped with it, so callers
  // read the operands they need from those first. On true, the value stays in the result register
  // instead of going to the stack. On false nothing was changed, and the caller can try another
  // rule.
  if (found < 0) return false;
  auto is = [&](Instruction op) { return found == byte(op); };
  uint32_t at = recent_start(n);
  // 1. A plain Load: cut it and everything after it.
  if (is(Instruction::Load)) {
    // The second argument counts the instructions that leave the history: the n newer ones and the
    // Load itself. The rules below that keep a rewritten instruction pass n alone.
    truncate_to(at, n + 1);
    return true;
  }
  // 2. A loading fused instruction becomes its non-loading twin.
  struct Twin {
    Instruction loading, plain;
  };
  // These pairs undo rewrites made by add_load_after(). LoadFromIndexLoadFromIndex is absent
  // because it pushes two values and has no such twin, so undo_load() fails on it and
  // add_fusing_instruction() has its own rule for that case.
  static constexpr Twin kTwins[] = {
      {Instruction::LoadFromIndex, Instruction::GetValueFromIndex},
      {Instruction::LoadBindingAtSite, Instruction::GetBindingAtSite},
      {Instruction::LoadGlobalAtSite, Instruction::GetGlobalAtSite},
      {Instruction::LoadBindingAtSiteOnce, Instruction::GetBindingAtSiteOnce},
      {Instruction::PushReferenceAndLoad, Instruction::PushReference},
      {Instruction::LoadIndexPropertyWithCache, Instruction::GetIndexPropertyWithCache},
  };
  for (const Twin& t : kTwins) {
    if (!is(t.loading)) continue;
    // The operands stay where they are, so changing the opcode byte is enough. The cut then falls
    // at the twin's own length.
    code_[at] = byte(t.plain);
    truncate_to(at + length(t.plain), n);
    return true;
  }
  // 3. Operator forms with a push flag: clear the flag.
  auto clear_push = [&](Instruction op, unsigned word_offset) {
    // The offset counts from the first operand byte, and the 1 skips the opcode.
    // ApplyBinaryOperatorWithConstant has its constant first and the operator word at offset 2, so
    // the word is at `at + 3`; in the two index forms it comes first, at `at + 1`.
    uint32_t word_at = at + 1 + word_offset;
    uint16_t word = u16_at(word_at);
    // Without the flag the instruction pushed nothing, so there is no load to take back.
    if (!(word & kOperatorPushFlag)) return false;
    write_u16(code_.data() + word_at, static_cast<uint16_t>(word & ~kOperatorPushFlag));
    truncate_to(at + length(op), n);
    return true;
  };
  if (is(Instruction::ApplyBinaryOperatorToIndexWithConstant)) return clear_push(Instruction::ApplyBinaryOperatorToIndexWithConstant, 0);
  if (is(Instruction::ApplyBinaryOperatorToIndexWithResult)) return clear_push(Instruction::ApplyBinaryOperatorToIndexWithResult, 0);
  if (is(Instruction::ApplyBinaryOperatorWithConstant)) return clear_push(Instruction::ApplyBinaryOperatorWithConstant, 2);
  // 4. A pushing ApplyBinaryOperatorAndMove becomes the plain operator.
  if (is(Instruction::ApplyBinaryOperatorAndMove)) {
    uint16_t word = u16_at(at + 1);
    // Without the flag this instruction stores its answer into a slot, the form made for
    // PutValueToIndex, and there is no push to undo.
    if (!(word & kOperatorPushFlag)) return false;
    truncate_to(at, n + 1);
    // The operator code sits in the top four bits of the word, hence the shift by 12.
    append_plain(plain_operator(static_cast<BinaryOperatorCode>(word >> 12)));
    return true;
  }
  // 5. LoadPropertyWithCachePushReference: the keep-reference read, then PushReference.
  if (is(Instruction::LoadPropertyWithCachePushReference)) {
    // Reverses the PushReference rule of add_load_after(): one instruction becomes two again, and
    // only the push of the value is dropped. The reference still has to be pushed, so
    // PushReference is appended after the cut.
    code_[at] = byte(Instruction::GetPropertyWithCacheKeepReference);
    truncate_to(at + length(Instruction::GetPropertyWithCacheKeepReference), n);
    append_plain(Instruction::PushReference);
    return true;
  }
  return false;
}

// --- Table A: add_instruction ---------------------------------------------------------------------

bool ExecutableContext::is_plain_fusable_operator(unsigned n, BinaryOperatorCode* code) const {
  // Tests whether history[n] is an operator without operands that the fusing rules may absorb. The
  // two range checks come before the byte is read. `*code` is written on success alone, so a
  // caller must not use it after false.
  if (n >= history_count_) return false;
  uint32_t at = recent_start(n);
  if (at >= code_.size()) return false;
  auto c = operator_code_of(static_cast<Instruction>(code_[at]));
  if (!c || *c == BinaryOperatorCode::Exponential) return false;
  if (!recent_instruction_is(n, static_cast<Instruction>(code_[at]))) return false;
  *code = *c;
  return true;
}

// Whether the instruction before the StoreConstant at history[0] (ignoring up to six LoadConstant
// in between) left the result register empty.
bool ExecutableContext::result_known_empty_before_store_constant() const {
  // Starts at 1 to step over the StoreConstant itself. LoadConstant pushes without touching the
  // result register, so the answer lies with the first other instruction before it.
  unsigned k = 1;
  while (k < 8 && k - 1 < 7 && recent_instruction_is(k, Instruction::LoadConstant)) ++k;
  // After six LoadConstants k is 7 and the scan still gives an answer; a seventh takes it to 8.
  // Running out of history also returns false: not knowing counts as not empty, which just costs a
  // fusion.
  if (k >= 8 || k >= history_count_) return false;
  static constexpr Instruction kEmptying[] = {
      Instruction::Load, Instruction::LoadFromIndex, Instruction::LoadBindingAtSite, Instruction::LoadBindingAtSiteOnce,
      Instruction::LoadGlobalAtSite,
      Instruction::PushReferenceAndLoad, Instruction::LoadPropertyWithCachePushReference,
      Instruction::LoadIndexPropertyWithCache, Instruction::PutValueToIndex, Instruction::ApplyBinaryOperatorAndMove,
  };
  const int found = recent_complete_opcode(k);
  if (found < 0) return false;
  for (Instruction op : kEmptying)
    if (found == byte(op)) return true;
  // These operators empty the register when they push their answer. Without the flag the answer
  // stays in the register.
  if (found == byte(Instruction::ApplyBinaryOperatorToIndexWithConstant) ||
      found == byte(Instruction::ApplyBinaryOperatorToIndexWithResult))
    return (field_of(k, 0) & kOperatorPushFlag) != 0;
  if (found == byte(Instruction::ApplyBinaryOperatorWithConstant)) return (field_of(k, 2) & kOperatorPushFlag) != 0;
  // Here the answer goes into a slot when kAnswerToSlot is set, which leaves the register empty as
  // well.
  if (found == byte(Instruction::ApplyBinaryOperatorReusingOperand)) return (field_of(k, 2) & kAnswerToSlot) != 0;
  return false;
}

namespace {

// The opcodes a following Load has a rule for (add_load_after); keep in step with its cases.
constexpr std::array<bool, 256> kLoadFusesAfter = [] {
  std::array<bool, 256> t{};
  for (Instruction op : {Instruction::GetValueFromIndex, Instruction::LoadFromIndexGetFromIndex, Instruction::PushReference,
                         Instruction::ApplyBinaryOperatorWithConstant, Instruction::ApplyBinaryOperatorToIndexWithConstant,
                         Instruction::ApplyBinaryOperatorToIndexWithResult, Instruction::GetBindingAtSite,
                         Instruction::GetGlobalAtSite, Instruction::GetBindingAtSiteOnce,
                         Instruction::GetIndexPropertyWithCache, Instruction::StoreConstant})
    t[byte(op)] = true;
  // Exponential is left out because the default case of add_load_after() refuses it too; marking
  // it would lead to the same plain Load by a longer way.
  for (unsigned c = 0; c < kBinaryOperatorCount; ++c)
    if (static_cast<BinaryOperatorCode>(c) != BinaryOperatorCode::Exponential)
      t[byte(plain_operator(static_cast<BinaryOperatorCode>(c)))] = true;
  return t;
}();

}  // namespace

// The fusing rules of a Load, the most frequent fusing append (a call of its own: the other
// opcodes' rules keep more registers). Most Loads follow an instruction no rule names: that
// path is the plain append alone, and the rules run in a call of their own.
void ExecutableContext::add_load() {
  if (!emitting()) return;
  // Every rule asks which complete instruction is the newest.
  const int last = recent_complete_opcode(0);
  // A negative value means there is no complete instruction to fuse with, and must be ruled out
  // before it is used as an index.
  if (last >= 0 && kLoadFusesAfter[last]) return add_load_after(static_cast<Instruction>(last));
  append_plain(Instruction::Load);
}

// `last` must be the opcode of the newest complete instruction, since the rewrites work on
// history[0] without looking again. A case that returns has absorbed the Load; one that breaks
// reaches the plain append at the end.
void ExecutableContext::add_load_after(Instruction last) {
  auto prev2 = [&](Instruction x) { return recent_instruction_is(1, x); };
  switch (last) {
    case Instruction::GetValueFromIndex: return rewrite_opcode(0, Instruction::LoadFromIndex);
    case Instruction::LoadFromIndexGetFromIndex: return rewrite_opcode(0, Instruction::LoadFromIndexLoadFromIndex);
    case Instruction::PushReference:
      // Three instructions become one: the keep-reference read, PushReference and this Load. The
      // read is rewritten first, while it is still at index 1, and then PushReference is cut.
      if (prev2(Instruction::GetPropertyWithCacheKeepReference)) {
        rewrite_opcode(1, Instruction::LoadPropertyWithCachePushReference);
        truncate_to(recent_start(0), 1);
        return;
      }
      return rewrite_opcode(0, Instruction::PushReferenceAndLoad);
    case Instruction::ApplyBinaryOperatorWithConstant:
    case Instruction::ApplyBinaryOperatorToIndexWithConstant:
    case Instruction::ApplyBinaryOperatorToIndexWithResult: {
      const unsigned offset = last == Instruction::ApplyBinaryOperatorWithConstant ? 2 : 0;
      const uint32_t word_at = recent_start(0) + 1 + offset;
      const uint16_t word = u16_at(word_at);
      // If the flag is already set, the answer is on the stack and the push has been spent, so
      // this Load is a second one and must be an instruction of its own.
      if (!(word & kOperatorPushFlag)) {
        write_u16(code_.data() + word_at, static_cast<uint16_t>(word | kOperatorPushFlag));
        return;
      }
      break;
    }
    case Instruction::GetBindingAtSite: return rewrite_opcode(0, Instruction::LoadBindingAtSite);
    case Instruction::GetGlobalAtSite: return rewrite_opcode(0, Instruction::LoadGlobalAtSite);
    case Instruction::GetBindingAtSiteOnce: return rewrite_opcode(0, Instruction::LoadBindingAtSiteOnce);
    case Instruction::GetIndexPropertyWithCache: return rewrite_opcode(0, Instruction::LoadIndexPropertyWithCache);
    case Instruction::StoreConstant:
      // StoreConstant and Load together leave the result register empty, while LoadConstant leaves
      // it as it was. The two agree only if the register was empty beforehand, so without proof of
      // that the pair stays.
      if (result_known_empty_before_store_constant()) return rewrite_opcode(0, Instruction::LoadConstant);
      break;
    default:
      // A plain operator becomes its moving form.
      if (const auto c = operator_code_of(last); c && *c != BinaryOperatorCode::Exponential) {
        // In the pushing form the word's middle field carries the dead-operand marks. In the
        // storing form made by add_instruction_with_immediate() the same field holds the slot.
        return rewrite_newest_u16(Instruction::ApplyBinaryOperatorAndMove, operator_word(*c, dead_operands_, true));
      }
      break;
  }
  append_plain(Instruction::Load);
}

// Keep kFusesOnAppend in step with the cases here: an opcode it does not mark never comes here.
void ExecutableContext::add_fusing_instruction(Instruction op) {
  if (!emitting()) return;
  auto prev = [&](Instruction x) { return recent_instruction_is(0, x); };
  auto prev2 = [&](Instruction x) { return recent_instruction_is(1, x); };
  switch (op) {
    case Instruction::Load: return add_load();
    case Instruction::GetValue: {
      if (prev(Instruction::EvaluatePropertyAccessWithExpressionKey) && prev2(Instruction::GetValueFromIndex)) {
        // The slot is read before undo_load(2), which cuts the instruction holding it. `Load,
        // GetValueFromIndex s, EvaluatePropertyAccessWithExpressionKey, GetValue` ends up as
        // `GetValueWithIndexKey s`, with the object left in the result register. If the object's
        // load cannot be taken back, the next rule still fuses the last two.
        uint16_t s = field_of(1, 0);
        if (undo_load(2)) return append_u16(Instruction::GetValueWithIndexKey, s);
      }
      if (prev(Instruction::EvaluatePropertyAccessWithExpressionKey))
        return rewrite_opcode(0, Instruction::GetValueWithExpressionKey);
      break;
    }
    // Drops the whole run of PopStack directly before, so `PopStack, PopStack, Return` becomes
    // `Return`.
    case Instruction::Return: {
      while (prev(Instruction::PopStack)) truncate_to(recent_start(0), 1);
      break;
    }
    case Instruction::IsStrictlyEqual: {
      if (prev(Instruction::StoreConstant)) {
        uint16_t c = field_of(0, 0);
        if (undo_load(1)) return append_u16(Instruction::IsStrictlyEqualConstant, c);
      }
      // The left operand was pushed by a fused pair, which undo_load() does not take apart. It is
      // split by hand: slot s goes to the result register instead of the stack, and the comparison
      // names constant c itself.
      if (prev(Instruction::LoadFromIndexStoreConstant)) {
        uint16_t s = field_of(0, 0), c = field_of(0, 2);
        truncate_to(recent_start(0), 1);
        append_u16(Instruction::GetValueFromIndex, s);
        append_u16(Instruction::IsStrictlyEqualConstant, c);
        return;
      }
      break;
    }
    default: {
      auto c = operator_code_of(op);
      if (!c || *c == BinaryOperatorCode::Exponential) break;
      if (prev(Instruction::StoreConstant)) {
        uint16_t k = field_of(0, 0);
        // Taking back the left operand's push also cuts the StoreConstant, which is why k was read
        // first. The left value is then in the result register, where the constant forms expect
        // it.
        if (undo_load(1)) {
          // `(x OP y) | 0`: the operator and the OR in one instruction, which takes the answer
          // to int32 without making its Number.
          BinaryOperatorCode inner{};
          // For `(a + b) | 0` the code ends in a pushing ApplyBinaryOperatorAndMove and a
          // StoreConstant. undo_load() has just turned the first back into a plain operator and
          // cut the second, so the inner operator is now history[0] and can be replaced. The size
          // check guards the table read, and the tag check keeps other kinds of constant out.
          if (*c == BinaryOperatorCode::BitwiseOR && k < constants_.size() && constants_[k].tag() == ValueTag::Integer &&
              constants_[k].integer_value() == 0 && is_plain_fusable_operator(0, &inner)) {
            truncate_to(recent_start(0), 1);
            return append_u16(Instruction::ApplyBinaryOperatorToInt32, operator_word(inner, 0, false));
          }
          return append_u16_u16(Instruction::ApplyBinaryOperatorWithConstant, k, operator_word(*c, 0, false));
        }
        // The left operand is the second of two slots pushed together. The pair is split: s1 is
        // pushed alone, and s2 moves into the operator word beside constant k. That word has room
        // for slots up to kMaxOperatorIndex only; a larger s2 keeps the plain operator.
        if (prev2(Instruction::LoadFromIndexLoadFromIndex) && field_of(1, 2) <= kMaxOperatorIndex) {
          uint16_t s1 = field_of(1, 0), s2 = field_of(1, 2);
          truncate_to(recent_start(1), 2);
          append_u16(Instruction::LoadFromIndex, s1);
          append_u16_u16(Instruction::ApplyBinaryOperatorToIndexWithConstant, operator_word(*c, s2, false), k);
          return;
        }
      }
      // The same with a single slot: `LoadFromIndexStoreConstant s k` and the operator become one
      // instruction, and the stack is not used at all.
      if (prev(Instruction::LoadFromIndexStoreConstant) && field_of(0, 0) <= kMaxOperatorIndex) {
        uint16_t s = field_of(0, 0), k = field_of(0, 2);
        truncate_to(recent_start(0), 1);
        append_u16_u16(Instruction::ApplyBinaryOperatorToIndexWithConstant, operator_word(*c, s, false), k);
        return;
      }
      break;
    }
  }
  append_plain(op);
}

// --- Table B: constants ---------------------------------------------------------------------------

void ExecutableContext::push_constant_growing(Value value) {
  heap_.grow([&] { constants_.push_back(value); });
}

void ExecutableContext::push_cache_growing(uint32_t cache) {
  heap_.grow([&] { caches_.push_back(cache); });
}

// Loads a constant through a 32-bit index into a table of its own. The index offered to the map is
// the table's present size, so on insertion the value must be pushed right away to land there; a
// repeated value reuses its earlier index. An op other than StoreConstant is taken as
// LoadConstant, so callers must pass one of these two.
void ExecutableContext::add_wide_constant_load(Instruction op, Value value) {
  auto [index, inserted] = wide_map_.try_emplace(heap_, value.raw(), static_cast<uint32_t>(wide_constants_.size()));
  if (inserted) heap_.grow([&] { wide_constants_.push_back(value); });
  begin(op == Instruction::StoreConstant ? Instruction::StoreConstantWide : Instruction::LoadConstantWide);
  put_u32(index);
  after_append();
}

void ExecutableContext::add_instruction_with_constant(Instruction op, Value value) {
  if (!emitting()) return;
  // Past the threshold, new constants of these two opcodes go to the wide table, which leaves the
  // remaining 16-bit indexes to opcodes that have no wide form here. A constant already in the
  // narrow table keeps its shorter encoding.
  if (__builtin_expect(constants_.size() >= kWideConstantThreshold, 0) &&
      (op == Instruction::StoreConstant || op == Instruction::LoadConstant) && !constant_map_.contains(value.raw()))
    return add_wide_constant_load(op, value);
  uint32_t c = add_constant(value);
  if (op == Instruction::StoreConstant && recent_instruction_is(0, Instruction::LoadFromIndex)) {
    const uint16_t s = field_of(0, 0);
    return rewrite_newest_u16_u16(Instruction::LoadFromIndexStoreConstant, s, u16_operand(c, limit_message::kConstants));
  }
  emit_u16(op, u16_operand(c, limit_message::kConstants));
}

// --- Table C: immediates --------------------------------------------------------------------------

void ExecutableContext::add_instruction_with_immediate(Instruction op, uint64_t value) {
  if (!emitting()) return;
  BinaryOperatorCode code{};
  // Storing an operator's answer straight into a slot joins two instructions. The slot shares a
  // word with the operator code, so it must not exceed kMaxOperatorIndex.
  if (op == Instruction::PutValueToIndex && value <= kMaxOperatorIndex && is_plain_fusable_operator(0, &code)) {
    // `+ - * /` with dead operands keeps them in the form that stores into the slot too.
    if (dead_operands_ != 0 && code <= BinaryOperatorCode::Division) {
      return rewrite_newest_u16_u16(Instruction::ApplyBinaryOperatorReusingOperand,
                                    operator_word(code, static_cast<uint16_t>(value), false),
                                    static_cast<uint16_t>(dead_operands_ | kAnswerToSlot));
    }
    // The one free field of the operator word holds the slot here, so dead-operand marks have no
    // place in it; the form above carries them in a second word.
    return rewrite_newest_u16(Instruction::ApplyBinaryOperatorAndMove, operator_word(code, static_cast<uint16_t>(value), false));
  }
  // Pushing slot s1 and then reading slot s2 becomes one instruction with both, s1 first. A
  // following Load can fuse again into LoadFromIndexLoadFromIndex.
  if (op == Instruction::GetValueFromIndex && recent_instruction_is(0, Instruction::LoadFromIndex)) {
    const uint16_t s1 = field_of(0, 0);
    return rewrite_newest_u16_u16(Instruction::LoadFromIndexGetFromIndex, s1, u16_operand(value, limit_message::kImmediates));
  }
  if (op == Instruction::EvaluateCall && recent_instruction_is(0, Instruction::PopReference))
    return rewrite_newest_u16(Instruction::PopReferenceAndEvaluateCall, u16_operand(value, limit_message::kImmediates));
  emit_u16(op, u16_operand(value, limit_message::kImmediates));
}

// Writes the pending dead-operand marks into the operator just appended, for an answer that stays
// in the result register: the slot field is 0 and kAnswerToSlot is not set. It must be called
// while that operator is still the newest instruction, and does nothing for operators other than
// the four arithmetic ones.
void ExecutableContext::keep_dead_operands() {
  BinaryOperatorCode code{};
  if (dead_operands_ == 0 || !emitting() || !is_plain_fusable_operator(0, &code) || code > BinaryOperatorCode::Division)
    return;
  const uint16_t dead = dead_operands_;
  rewrite_newest_u16_u16(Instruction::ApplyBinaryOperatorReusingOperand, operator_word(code, 0, false), dead);
}

// Adds two more operand bytes to the instruction just written, so nothing may be appended in
// between. The size cap and the poll are not checked here but by the next append.
void ExecutableContext::add_index_operand(uint64_t value) {
  if (!emitting()) return;
  // Appended after the instruction's own append: its room is made here.
  if (code_.room() < 2) grow_code();
  put_u16(value, limit_message::kImmediates);
}

void ExecutableContext::add_instruction_with_two_immediates(Instruction op, uint64_t a, uint64_t b) {
  if (!emitting()) return;
  begin(op);
  put_u16(a, limit_message::kImmediates);
  put_u16(b, limit_message::kImmediates);
  after_append();
}

// Packs the operator code into the top four bits and the slot below: code 2 with slot 5 gives
// 0x2005. The slot is not masked, so the caller must keep it within kMaxOperatorIndex or it would
// spill into the other bits.
void ExecutableContext::add_apply_binary_operator_to_index_with_constant(BinaryOperatorCode code, uint16_t index,
                                                                         uint32_t constant) {
  if (!emitting()) return;
  begin(Instruction::ApplyBinaryOperatorToIndexWithConstant);
  put_u16_raw(static_cast<uint16_t>(((static_cast<uint16_t>(code) & 0xF) << 12) | index));
  put_u16(constant, limit_message::kConstants);
  after_append();
}

// --- Identifiers, caches, sites -------------------------------------------------------------------

void ExecutableContext::add_instruction_with_identifier(Instruction op, Value name) {
  if (!emitting()) return;
  VEMLA_CHECK(name.is_some() && name.is_string(), "an identifier operand is a string");
  uint32_t i = add_constant(name);
  emit_u16(op, u16_operand(i, limit_message::kConstants));
}

void ExecutableContext::add_instruction_with_cache(Instruction op, uint32_t cache) {
  if (!emitting()) return;
  const uint32_t k = add_property_lookup_cache(cache);
  const bool keep = op == Instruction::GetValueWithCacheKeepReference;
  // The key and the read can be joined only when the key instruction is the newest. The cache
  // index k is already settled by then, so the fused and the plain form use the same one.
  if ((op == Instruction::GetValueWithCache || keep) &&
      recent_instruction_is(0, Instruction::EvaluatePropertyAccessWithIdentifierKey))
    return add_cached_read_of_key(keep, k);
  emit_u16(op, u16_operand(k, limit_message::kCaches));
}

// A cached read after `EvaluatePropertyAccessWithIdentifierKey i` becomes one instruction with
// the key and the cache, and takes in the object's load before it where a form has it.
void ExecutableContext::add_cached_read_of_key(bool keep, uint32_t k) {
  // The name index is read first, because the rules below cut the instruction that holds it.
  const uint16_t i = field_of(0, 0);
  auto emit_ikss = [&](Instruction fused, uint16_t s) {
    begin(fused);
    put_u16_raw(i);
    put_u16(k, limit_message::kCaches);
    put_u16_raw(s);
    put_u16_raw(0);
    after_append();
  };
  // Every rule asks which complete instruction comes before the key: one read answers them.
  switch (recent_complete_opcode(1)) {
    // `this` followed by the key and the read becomes one instruction, so the object does not pass
    // through the result register as a separate step.
    case byte(Instruction::ResolveThisBinding):
      truncate_to(recent_start(1), 2);
      begin(keep ? Instruction::GetThisPropertyWithCacheKeepReference : Instruction::GetThisPropertyWithCache);
      put_u16_raw(i);
      put_u16(k, limit_message::kCaches);
      after_append();
      return;
    case byte(Instruction::GetValueFromIndex): {
      const uint16_t s = field_of(1, 0);
      truncate_to(recent_start(1), 2);
      emit_ikss(keep ? Instruction::GetIndexPropertyWithCacheKeepReference : Instruction::GetIndexPropertyWithCache, s);
      return;
    }
    case byte(Instruction::GetBindingAtSiteOnce): {
      // This form needs the repeat mark to point at exactly this binding read, and it has no
      // keep-reference variant. Otherwise the break leads to the general in-place form below.
      if (keep || !repeat_once_ || *repeat_once_ != recent_start(1)) break;
      // The offsets follow the layout written by add_binding_at_site_once(): name at 0, site at 2,
      // kept key at 4.
      const uint16_t site = field_of(1, 2), kept = field_of(1, 4);
      truncate_to(recent_start(1), 2);
      begin(Instruction::GetKeptPropertyWithCache);
      put_u16_raw(i);
      put_u16(k, limit_message::kCaches);
      put_u16_raw(kept);
      put_u16_raw(site);
      after_append();
      return;
    }
    // Only the second slot is the object being read. The first was pushed for a later use, so it
    // is written again as a LoadFromIndex of its own before the fused read.
    case byte(Instruction::LoadFromIndexGetFromIndex): {
      const uint16_t s1 = field_of(1, 0), s2 = field_of(1, 2);
      truncate_to(recent_start(1), 2);
      append_u16(Instruction::LoadFromIndex, s1);
      emit_ikss(keep ? Instruction::GetIndexPropertyWithCacheKeepReference : Instruction::GetIndexPropertyWithCache, s2);
      return;
    }
    default: break;
  }
  // The key instruction itself becomes the read, in place.
  rewrite_newest_u16_u16(keep ? Instruction::GetPropertyWithCacheKeepReference : Instruction::GetPropertyWithCache, i,
                         u16_operand(k, limit_message::kCaches));
}

void ExecutableContext::add_instruction_with_identifier_and_cache(Instruction op, Value name, uint32_t cache) {
  if (!emitting()) return;
  VEMLA_CHECK(name.is_some() && name.is_string(), "an identifier operand is a string");
  uint32_t i = add_constant(name);
  uint32_t k = add_property_lookup_cache(cache);
  // Converted in a statement of its own because C++ leaves the order of function arguments open.
  // If both indexes are over their limits, the constants message is thus the first and the one
  // kept.
  const uint16_t i16 = u16_operand(i, limit_message::kConstants);
  emit_u16_u16(op, i16, u16_operand(k, limit_message::kCaches));
}

void ExecutableContext::add_put_index_property_with_cache(Value name, uint32_t cache, uint64_t index) {
  if (!emitting()) return;
  VEMLA_CHECK(name.is_some() && name.is_string(), "an identifier operand is a string");
  uint32_t i = add_constant(name);
  uint32_t k = add_property_lookup_cache(cache);
  begin(Instruction::PutIndexPropertyWithCache);
  put_u16(i, limit_message::kConstants);
  put_u16(k, limit_message::kCaches);
  put_u16(index, limit_message::kImmediates);
  put_u16_raw(0);
  after_append();
}

// Site indexes have to fit 16 bits, so the last one handed out is 65535. Beyond that the caller
// gets kNoSite and no limit error is recorded, so it must be ready to go on without a site. A new
// site has the empty name word until record_site_name() fills it.
uint32_t ExecutableContext::new_site_growing_or_none() {
  if (site_names_.size() > kMaxU16) return kNoSite;
  heap_.grow([&] { site_names_.push_back(empty_site_name_word()); });
  return static_cast<uint32_t>(site_names_.size() - 1);
}

void ExecutableContext::add_instruction_with_identifier_and_site(Instruction op, Value name, uint32_t site) {
  if (!emitting()) return;
  VEMLA_CHECK(name.is_some() && name.is_string(), "an identifier operand is a string");
  uint32_t i = add_constant(name);
  // Writing a binding and reading the same name back becomes one instruction, which keeps the
  // write's site; the site passed in is then left unnamed. An index over 16 bits was emitted as 0,
  // so i = 70000 would match an unrelated operand 0. The last test rules that out.
  if (op == Instruction::GetBindingAtSite && recent_instruction_is(0, Instruction::PutBindingAtSite) &&
      field_of(0, 0) == (i > kMaxU16 ? 0 : i) && i <= kMaxU16)
    return rewrite_opcode(0, Instruction::PutBindingAtSiteAndGet);
  record_site_name(site, name);
  const uint16_t i16 = u16_operand(i, limit_message::kConstants);
  emit_u16_u16(op, i16, u16_operand(site, limit_message::kImmediates));
}

// Emits two instructions that share one name and one site: the first resolves the global, the
// second writes to it.
void ExecutableContext::add_resolve_and_put_global_at_site(Value name, uint32_t site) {
  if (!emitting()) return;
  VEMLA_CHECK(name.is_some() && name.is_string(), "an identifier operand is a string");
  const uint32_t i = add_constant(name);
  record_site_name(site, name);
  uint16_t i16 = u16_operand(i, limit_message::kConstants);
  emit_u16_u16(Instruction::ResolveGlobalAtSite, i16, u16_operand(site, limit_message::kImmediates));
  // The first append may have reached the stream cap or an interrupt.
  if (!emitting()) return;
  i16 = u16_operand(i, limit_message::kConstants);
  emit_u16_u16(Instruction::PutValueAtSite, i16, u16_operand(site, limit_message::kImmediates));
}

void ExecutableContext::add_binding_at_site_once(Instruction op, Value name, uint32_t site, uint16_t kept_key) {
  if (!emitting()) return;
  VEMLA_CHECK(name.is_some() && name.is_string(), "an identifier operand is a string");
  uint32_t i = add_constant(name);
  record_site_name(site, name);
  begin(op);
  put_u16(i, limit_message::kConstants);
  put_u16(site, limit_message::kImmediates);
  put_u16_raw(kept_key);
  put_u16_raw(0);
  after_append();
}

// Despite the general name, the opcode is fixed: this emits ClassDefinePrivateProperty with the
// name first and the raw value second.
void ExecutableContext::add_instruction_with_identifier_and_immediate(Value name, uint16_t value) {
  if (!emitting()) return;
  VEMLA_CHECK(name.is_some() && name.is_string(), "an identifier operand is a string");
  uint32_t i = add_constant(name);
  begin(Instruction::ClassDefinePrivateProperty);
  put_u16(i, limit_message::kConstants);
  put_u16_raw(value);
  after_append();
}

// The opcode is fixed here too, and the operand order is the reverse of the other identifier
// forms: the slot comes first, then the name.
void ExecutableContext::add_instruction_with_index_and_identifier(uint64_t index, Value name) {
  if (!emitting()) return;
  VEMLA_CHECK(name.is_some() && name.is_string(), "an identifier operand is a string");
  uint32_t i = add_constant(name);
  begin(Instruction::BindingPatternBindToIndex);
  put_u16(index, limit_message::kImmediates);
  put_u16(i, limit_message::kConstants);
  after_append();
}

// --- Records --------------------------------------------------------------------------------------

uint32_t ExecutableContext::add_shape(uint32_t shape) {
  // Equal shapes share one index, found by a linear search. An index over 16 bits is still
  // returned, but the recorded error means that finish() will not use the code holding it.
  for (uint32_t i = 0; i < shapes_.size(); ++i)
    if (shapes_[i] == shape) return i;
  heap_.grow([&] { shapes_.push_back(shape); });
  uint32_t i = static_cast<uint32_t>(shapes_.size() - 1);
  if (i > kMaxU16) limit_error(limit_message::kShapes);
  return i;
}

// The record goes in first, since its index is the table size minus one. Once appending has
// stopped the record is dropped, as no instruction would refer to it.
void ExecutableContext::add_function_expression(FunctionExpressionRecord record) {
  if (!emitting()) return;
  heap_.grow([&] { functions_.push_back(std::move(record)); });
  begin(Instruction::InstantiateOrdinaryFunctionExpression);
  put_u16(functions_.size() - 1, limit_message::kFunctions);
  after_append();
}

void ExecutableContext::add_arrow_function_expression(ArrowFunctionExpressionRecord record) {
  if (!emitting()) return;
  heap_.grow([&] { arrows_.push_back(record); });
  begin(Instruction::InstantiateArrowFunctionExpression);
  put_u16(arrows_.size() - 1, limit_message::kFunctions);
  after_append();
}

uint32_t ExecutableContext::add_instruction_with_function_expression(Instruction op, FunctionExpressionRecord record,
                                                                     uint16_t immediate) {
  // Unlike add_function_expression(), this stores the record even when nothing is being emitted,
  // because the caller gets the index back and may use it to reach the record.
  heap_.grow([&] { functions_.push_back(std::move(record)); });
  uint32_t index = static_cast<uint32_t>(functions_.size() - 1);
  if (!emitting()) return index;
  begin(op);
  put_u16(index, limit_message::kFunctions);
  put_u16_raw(immediate);
  after_append();
  return index;
}

uint32_t ExecutableContext::add_class_initializer(ClassInitializerRecord record) {
  heap_.grow([&] { classes_.push_back(record); });
  uint32_t i = static_cast<uint32_t>(classes_.size() - 1);
  if (i > kMaxU16) limit_error(limit_message::kClasses);
  return i;
}

// Opens an empty list and returns its index; add_switch_case() and add_switch_cases() then fill
// it, in the order given. An index over 16 bits is reported as an immediate over its limit.
uint32_t ExecutableContext::add_switch_case_list() {
  heap_.grow([&] { switch_cases_.emplace_back(); });
  uint32_t i = static_cast<uint32_t>(switch_cases_.size() - 1);
  if (i > kMaxU16) limit_error(limit_message::kImmediates);
  return i;
}

void ExecutableContext::add_switch_case(uint32_t list, uint16_t constant, uint32_t target) {
  VEMLA_CHECK(list < switch_cases_.size(), "switch case list index out of bounds");
  heap_.grow([&] { switch_cases_[list].push_back({constant, target}); });
}

void ExecutableContext::add_switch_cases(uint32_t list, std::span<const uint16_t> constants,
                                         std::span<const uint32_t> targets) {
  // The two spans are parallel: constants[i] belongs to targets[i], so their lengths must agree
  // before the loop reads both.
  VEMLA_CHECK(list < switch_cases_.size() && constants.size() == targets.size(), "switch case lists out of step");
  heap_.grow([&] {
    std::vector<SwitchCase>& cases = switch_cases_[list];
    cases.reserve(cases.size() + constants.size());
    for (size_t i = 0; i < constants.size(); ++i) cases.push_back({constants[i], targets[i]});
  });
}

// --- Finish ---------------------------------------------------------------------------------------

Executable ExecutableContext::finish(ExecutableStore& store, PendingCompileError& pending,
                                     std::optional<std::string_view> unsupported_feature) {
  // An unsupported feature comes before a recorded limit and, unlike one, is not noted in
  // `pending`. Both end in a body that throws when it runs, so the caller gets an Executable
  // either way.
  if (unsupported_feature) return compile_error_executable(store, *unsupported_feature, ThrowErrorKind::CompileSyntaxError);
  if (deferred_error_) {
    std::string_view message = *deferred_error_;
    pending.note(message);
    return compile_error_executable(store, message, ThrowErrorKind::CompileSyntaxError);
  }
  return into_executable(store);
}

Executable ExecutableContext::compile_error_executable(ExecutableStore& store, std::string_view message,
                                                       ThrowErrorKind kind) {
  // Empties the context and refills it with a body of two instructions: put the message in the
  // result register, then throw. The stop flags must be cleared before the appends at the end,
  // which emit nothing while emitting() is false, and the history must be empty so that they do
  // not fuse with code that is gone.
  code_.clear();
  history_count_ = 0;
  terminal_ = false;
  stopped_ = false;
  stack_depth = 0;
  kept_loads_.clear();
  repeat_once_.reset();
  constants_.clear();
  wide_constants_.clear();
  caches_.clear();
  site_names_.clear();
  shapes_.clear();
  functions_.clear();
  arrows_.clear();
  classes_.clear();
  switch_cases_.clear();
  positions_.clear();
  statement_offset_ = kNoStatementOffset;
  // The lookup maps have to be cleared together with their tables, or a stale entry would hand out
  // an index into an empty table. With both empty, the message becomes constant 0.
  constant_map_.clear();
  wide_map_.clear();
  cache_map_.clear();
  field_initializer = Executable();
  arguments_layout = ArgumentsLayout();
  environment_need = 0;
  deferred_error_.reset();
  add_instruction_with_constant(Instruction::StoreConstant, String::from_str(heap_, message).value());
  add_instruction_with_immediate(Instruction::ThrowError, static_cast<uint16_t>(kind));
  return into_executable(store);
}

namespace {

// The call-path facts of a finished body (see ExecutableHeapData), read from its code as
// compiled, before its jumps are threaded.
struct BodyShape {
  // The defaults mean that no shortcut applies, so a body that matches none of the patterns is
  // recorded as an ordinary one.
  ExecutableHeapData::FramelessBody frameless_body = ExecutableHeapData::FramelessBody::None;
  std::vector<ExpressionStep> expression_steps;
  uint16_t forwarded_parameters = ExecutableHeapData::kNotForwarding;
  bool this_store_body = false;

  // Moves the steps out, so it can be applied to one record only.
  void apply_to(ExecutableHeapData& record) {
    record.frameless_body = frameless_body;
    record.expression_steps = std::move(expression_steps);
    record.forwarded_parameters = forwarded_parameters;
    record.this_store_body = this_store_body;
  }
};

BodyShape body_shape(std::span<const uint8_t> ops, ArgumentsLayout layout, std::span<const Value> constants,
                     size_t cache_count, size_t site_count) {
  using I = Instruction;
  static_assert(length(I::Return) == 1);
  BodyShape shape;
  if (ops.empty()) return shape;
  const uint8_t first = ops[0];
  // Matches a body that is exactly one `this` property read and a Return. The length test comes
  // first and matters: it makes the last byte the Return opcode and not an operand that happens to
  // have the same value.
  if (first == byte(I::GetThisPropertyWithCache) && ops.size() == length(I::GetThisPropertyWithCache) + 1 &&
      ops.back() == byte(I::Return)) {
    shape.frameless_body = ExecutableHeapData::FramelessBody::ThisProperty;
  } else if (layout.flag != 0) {
    // An empty result means the body is not a plain expression, and the frameless kind then stays
    // None.
    shape.expression_steps = expression_body_steps(ops, layout.value, constants, cache_count, site_count);
    if (!shape.expression_steps.empty()) shape.frameless_body = ExecutableHeapData::FramelessBody::Expression;
  }
  // kNotForwarding is the marker for no forwarding, so a count that reached it would be misread.
  // Staying below it also makes the cast to 16 bits lossless.
  if (const std::optional<uint32_t> forwarded = forwarded_parameter_count(ops);
      forwarded && *forwarded < ExecutableHeapData::kNotForwarding) {
    shape.forwarded_parameters = static_cast<uint16_t>(*forwarded);
  }
  shape.this_store_body = is_this_store_body(ops);
  return shape;
}

}  // namespace

// Uses a context of its own, because building the thrower empties the tables of the context it
// runs on, and the caller is still finishing this one. The new context has no function records, so
// the nested into_executable() does not come back here.
Executable ExecutableContext::unbuilt_function_thrower(ExecutableStore& store) {
  ExecutableContext thrower(heap_);
  return thrower.compile_error_executable(store, "Class constructor was not compiled", ThrowErrorKind::TypeError);
}

// Tables are built in list order, so the index returned by add_switch_case_list() also finds the
// finished table. The lists are moved out, so this can run once per body, and it needs constants_
// still in place.
std::shared_ptr<const std::vector<SwitchTable>> ExecutableContext::build_switch_tables() {
  auto tables = std::make_shared<std::vector<SwitchTable>>();
  tables->reserve(switch_cases_.size());
  for (auto& list : switch_cases_) tables->push_back(build_switch_table(std::move(list), constants_));
  return tables;
}

void ExecutableContext::release_after_finish() {
  release_working_storage();
  code_.release();
  constants_ = {};
  caches_ = {};
  site_names_ = {};
  switch_cases_ = {};
  constant_map_.clear();
  wide_map_.clear();
  cache_map_.clear();
  kept_loads_ = {};
  positions_ = {};
  statement_offset_ = kNoStatementOffset;
  history_count_ = 0;
}

Executable ExecutableContext::into_executable(ExecutableStore& store) {
  // 1. A function record without a body (a class whose compilation stopped early) gets a thrower.
  for (FunctionExpressionRecord& f : functions_)
    if (!f.summary.executable) [[unlikely]]
      f.summary.executable = unbuilt_function_thrower(store);
  // 2. Switch tables (none at all without a switch: most bodies have none).
  std::shared_ptr<const std::vector<SwitchTable>> tables;
  // Has to happen before the working state is released in step 6, because the tables are built
  // from constants_.
  if (!switch_cases_.empty()) [[unlikely]]
    tables = build_switch_tables();
  // 3. The statement positions (none past the end: code taken back).
  while (!positions_.empty() && positions_.back().pc >= code_.size()) positions_.pop_back();
  // 4. The call-path facts, read from the code as compiled; then its jumps threaded, and the
  // shared code part (the padding is added there).
  BodyShape shape = body_shape(code_.span(), arguments_layout, constants_, caches_.size(), site_names_.size());
  // The jumps are changed in place in the buffer, so the shared code made on the next line from
  // the same bytes has them threaded.
  thread_jumps({code_.data(), code_.size()});
  ExecutableCodeRef code = ExecutableCode::create_with_site_names(heap_, code_.span(), constants_, caches_, site_names_);
  // 5. The record, written in its place in the store (it starts empty: most bodies have none of
  // these tables, and an empty one is not moved).
  const Executable made = store.create_in_place(heap_, [&](ExecutableHeapData& record) {
    record.code = std::move(code);
    // Tables are moved into the record, not copied, so the context must not be read for them
    // afterwards. The narrow constants, caches and site names are not among them: they went into
    // the shared code part above.
    if (!wide_constants_.empty()) [[unlikely]] {
      wide_constants_.shrink_to_fit();
      record.wide_constants = std::move(wide_constants_);
    }
    if (!shapes_.empty()) record.shapes = std::move(shapes_);
    if (!functions_.empty()) record.functions = std::move(functions_);
    if (!arrows_.empty()) record.arrows = std::move(arrows_);
    if (!classes_.empty()) [[unlikely]]
      record.classes = std::move(classes_);
    if (tables) [[unlikely]]
      record.switch_tables = std::move(tables);
    record.field_initializer = field_initializer;
    record.arguments_layout = arguments_layout;
    record.environment_need = environment_need;
    // Encoded from the trimmed list, so no position points past the code. A body without positions
    // leaves the record's field as it started.
    if (!positions_.empty()) record.source_positions = encode_source_positions(positions_);
    shape.apply_to(record);
  });
  // 6. Working state released: kept in place for the next body, or into the compile's pool when
  // it has room, else freed.
  if (keeps_storage_) {
    // Both branches run after the record is complete, since it was filled from the very members
    // that are reset here.
    reset_keeping_storage();
  } else {
    release_after_finish();
  }
  return made;
}

}  // namespace vemla::bytecode
