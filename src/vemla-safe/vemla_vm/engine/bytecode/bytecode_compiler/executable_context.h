#pragma once
// ExecutableContext: the state of one executable under construction. Every instruction the
// compiler writes is appended here; while appending, the context fuses the new instruction with
// the few just before it into the fused forms of the instruction set (a switch on the new
// opcode, O(1) per append), builds the operand tables with their de-duplication, enforces the
// operand limits, and patches jumps.
//
// Limits never stop a compilation: an operand that does not fit is written as 0 and the first
// message is kept; `finish` then turns the whole executable into one that throws it. The same
// holds for a stream that reaches kMaxStreamBytes: the context stops emitting, keeps "too much
// code in one function or script", and jump patches into the dropped code are ignored.
//
// Fusing only looks at *complete* recent instructions (the history of the last 8 instruction
// starts since the last jump target), so it never reaches across a position a jump can land on.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "base/small_vector.h"
#include "vemla-safe/vemla_vm/engine/bytecode/bytecode_compiler/code_stream.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/source_positions.h"
#include "vemla-safe/vemla_vm/engine/bytecode/instructions/instruction.h"

namespace vemla {
class Heap;
}

namespace vemla::bytecode {

// The position of the 4-byte target field of an appended jump.
struct JumpSlot {
  uint32_t position = 0;
};
// The pending jumps of one construct (a loop's exits, a condition's false jumps): a few at most,
// almost always, so they stay inside the list.
using JumpList = zw::SmallVector<JumpSlot, 4>;
// The labels in front of a loop or switch.
using LabelList = zw::SmallVector<std::string_view, 2>;

// The limit messages, as scripts see them.
namespace limit_message {
inline constexpr std::string_view kConstants = "too many identifiers and constants in one function or script";
inline constexpr std::string_view kImmediates = "too many variables, arguments or values in one function or script";
inline constexpr std::string_view kCaches = "too many property names in one function or script";
inline constexpr std::string_view kFunctions = "too many functions in one function or script";
inline constexpr std::string_view kShapes = "too many object literals in one function or script";
inline constexpr std::string_view kClasses = "too many classes in one function or script";
inline constexpr std::string_view kCode = "too much code in one function or script";
// Not a limit: the host stopped the compilation (the parser's text for the same stop).
inline constexpr std::string_view kInterrupted = "Script terminated: interrupted";
}  // namespace limit_message

// The stream length at which a context stops emitting (jump targets stay far below 2^32).
inline constexpr uint32_t kMaxStreamBytes = uint32_t{1} << 28;
// Plain constant loads move to the wide constants once the narrow table holds this many.
inline constexpr uint32_t kWideConstantThreshold = 60000;
inline constexpr uint32_t kMaxU16 = 65535;
// Bytes emitted between two interrupt polls.
inline constexpr uint32_t kPollInterval = 64 * 1024;
// The opcodes whose append may fuse with the instructions before it (add_fusing_instruction);
// every other one is a plain append.
inline constexpr std::array<bool, 256> kFusesOnAppend = [] {
  std::array<bool, 256> t{};
  for (unsigned i = 0; i < kInstructionCount; ++i) {
    const auto op = static_cast<Instruction>(i);
    const auto code = operator_code_of(op);
    t[i] = op == Instruction::Load || op == Instruction::GetValue || op == Instruction::Return ||
           op == Instruction::IsStrictlyEqual || (code && *code != BinaryOperatorCode::Exponential);
  }
  return t;
}();
// is_terminal by opcode byte: one load per append, where the comparisons cost several.
inline constexpr std::array<bool, 256> kTerminalOpcodes = [] {
  std::array<bool, 256> t{};
  for (unsigned i = 0; i < kInstructionCount; ++i) t[i] = is_terminal(static_cast<Instruction>(i));
  return t;
}();

// length() by opcode byte in one byte each: the fusing rules ask it of recent instructions on
// most appends, and the instruction table's rows spread the same answers over 24 bytes each.
inline constexpr std::array<uint8_t, 256> kOpcodeLengths = [] {
  std::array<uint8_t, 256> t{};
  for (unsigned i = 0; i < kInstructionCount; ++i) t[i] = static_cast<uint8_t>(length(static_cast<Instruction>(i)));
  return t;
}();

// The first error of a whole source text (a driver takes it after finishing).
struct PendingCompileError {
  std::optional<std::string_view> message;
  void note(std::string_view m) {
    if (!message) message = m;
  }
};

class ExecutableContext {
 public:
  explicit ExecutableContext(Heap& heap);
  ExecutableContext(const ExecutableContext&) = delete;
  ExecutableContext& operator=(const ExecutableContext&) = delete;

  Heap& heap() { return heap_; }

  // --- Appends ------------------------------------------------------------------------------
  // Inline: most opcodes fuse with nothing before them and are one plain append; the fusing
  // rules run out of line for the opcodes that have some.
  void add_instruction(Instruction op) {
    if (kFusesOnAppend[byte(op)]) return op == Instruction::Load ? add_load() : add_fusing_instruction(op);
    if (emitting()) append_plain(op);
  }
  void add_instruction_with_constant(Instruction op, Value value);
  void add_instruction_with_immediate(Instruction op, uint64_t value);
  void add_instruction_with_identifier(Instruction op, Value name);
  void add_instruction_with_cache(Instruction op, uint32_t cache);
  void add_instruction_with_identifier_and_cache(Instruction op, Value name, uint32_t cache);
  void add_instruction_with_identifier_and_site(Instruction op, Value name, uint32_t site);
  // `ResolveGlobalAtSite name, site` then `PutValueAtSite name, site` (a write to a global var):
  // the two appends the calls above would make, with one constant lookup and site record.
  void add_resolve_and_put_global_at_site(Value name, uint32_t site);
  // `ClassDefinePrivateProperty` name, immediate (no limit test on the immediate).
  void add_instruction_with_identifier_and_immediate(Value name, uint16_t value);
  // `BindingPatternBindToIndex` index, name.
  void add_instruction_with_index_and_identifier(uint64_t index, Value name);
  void add_instruction_with_two_immediates(Instruction op, uint64_t a, uint64_t b);
  void add_put_index_property_with_cache(Value name, uint32_t cache, uint64_t index);
  void add_apply_binary_operator_to_index_with_constant(BinaryOperatorCode code, uint16_t index, uint32_t constant);
  // Notes that the newest instruction, the plain operator `op`, takes dead temporaries as the
  // operands that `dead` names (kDeadLeftOperand, kDeadRightOperand): a Load fused with it
  // next keeps them in its moving form's word. Any other append or take-back forgets the note.
  void note_dead_operands(Instruction op, uint16_t dead) {
    if (recent_instruction_is(0, op)) dead_operands_ = dead;
  }
  // Before an append that takes the newest instruction's answer from R: a plain `+`, `-`, `*` or
  // `/` noted with dead operands becomes ApplyBinaryOperatorReusingOperand, which keeps them (its
  // heap double answer may take over a dead operand's record). Nothing changes otherwise.
  void keep_dead_operands();
  // One more u16 operand for the instruction just appended.
  void add_index_operand(uint64_t value);
  // `GetBindingAtSiteOnce` / `LoadBindingAtSiteOnce` name, site, kept key, reserved.
  void add_binding_at_site_once(Instruction op, Value name, uint32_t site, uint16_t kept_key);

  // --- Jumps --------------------------------------------------------------------------------
  JumpSlot add_instruction_with_jump_slot(Instruction op);
  JumpSlot add_jump_if_result_compares_with_constant(CompareMode mode, uint16_t operand);
  void set_jump_target_here(JumpSlot slot);
  void set_jump_target(JumpSlot slot, uint32_t target);
  // The current end of the stream as a backward-jump target (the history is forgotten first).
  uint32_t capture_loop_head();
  // `Jump` to an earlier, captured position.
  void add_backward_jump(uint32_t target);
  void forget_recent_instructions();
  // The current position becomes a target reached through a table (a switch case): reachable,
  // and nothing fuses across it.
  void mark_table_target_here() {
    forget_recent_instructions();
    terminal_ = false;
  }

  // Room for about `bytes` of stream made up front (an estimate of the body's code), so a large
  // body skips the doublings and copies of its growth. Only a hint: capped, and skipped where the
  // compile's memory budget could not spare it.
  void reserve_code(size_t bytes);
  static constexpr size_t kMaxReservedCode = 256u << 10;
  // Room for about `entries` constants made up front (an estimate from the source size), so a
  // large body skips the rehashes of its constant table's growth; capped at a table the scratch
  // pool keeps.
  void reserve_constants(size_t entries);
  static constexpr size_t kMaxReservedConstants = 512;

  // The newest instruction's opcode becomes `op`, whose operand fields are the same as its own:
  // what taking it back and appending `op` with the same operands would leave, without the
  // operands' second pass through the tables.
  void rewrite_newest_opcode(Instruction op) {
    if (!emitting()) return;
    const uint32_t at = recent_start(0);
    VEMLA_CHECK(history_count_ != 0 && at < code_.size() && kOpcodeLengths[code_[at]] == kOpcodeLengths[byte(op)],
              "rewrote an instruction as one of another length");
    if (__builtin_expect(!kept_loads_.empty() || repeat_once_.has_value(), 0)) drop_marks_from(at);
    history_count_ = history_count();
    dead_operands_ = 0;
    terminal_ = kTerminalOpcodes[byte(op)];
    code_[at] = byte(op);
  }

  // --- Take-back helpers --------------------------------------------------------------------
  // Takes back the push of the result register made by history[n] and everything after it.
  bool undo_load(unsigned n);
  // Inline: the fusing rules take back an instruction on about every third append, and the
  // marks it may have to drop are rare.
  [[gnu::always_inline]] void truncate_to(uint32_t position, unsigned n) {
    // The ring holds 8 starts: a count above that is 8 (older entries were overwritten), and the
    // ones taken back leave no entry behind them.
    const unsigned held = history_count();
    VEMLA_CHECK(n <= held, "dropped more recent instructions than the history holds");
    dead_operands_ = 0;
    code_.truncate(position);
    if (__builtin_expect(!kept_loads_.empty() || repeat_once_.has_value(), 0)) drop_marks_from(position);
    history_head_ = (history_head_ - n) & 7;
    history_count_ = held - n;
  }

  // --- Tables -------------------------------------------------------------------------------
  // Inline: every constant and identifier operand asks, and most find their value already there.
  [[gnu::always_inline]] uint32_t add_constant(Value value) {
    VEMLA_CHECK(value.is_some(), "a compiler constant is a value");
    auto [index, inserted] = constant_map_.try_emplace(heap_, value.raw(), static_cast<uint32_t>(constants_.size()));
    if (inserted) push_constant(value);
    return index;
  }
  // Inline for the same reason: every cache operand asks, and most find their cache there.
  [[gnu::always_inline]] uint32_t add_property_lookup_cache(uint32_t cache) {
    auto [index, inserted] = cache_map_.try_emplace(heap_, cache, static_cast<uint32_t>(caches_.size()));
    if (inserted) push_cache(cache);
    return index;
  }
  // A new binding site number, or kNoSite once 65,536 sites exist (the caller uses a form without
  // a site). A plain word rather than an optional: where the caller's paths meet, an optional's
  // two fields were put together through the stack, and the wide load after two narrow stores
  // waited for them to reach memory.
  // Inline while the table has room (every global name read or written takes a site): as a call
  // of its own it saved and restored the registers its vector growth path uses on every site.
  static constexpr uint32_t kNoSite = UINT32_MAX;
  [[gnu::always_inline]] uint32_t new_site_or_none() {
    const size_t n = site_names_.size();
    if (n >= site_names_.capacity() || n > kMaxU16) return new_site_growing_or_none();
    site_names_.push_back(empty_site_name_word());
    return static_cast<uint32_t>(n);
  }
  // new_site_or_none as an optional.
  std::optional<uint32_t> new_site() {
    const uint32_t site = new_site_or_none();
    if (site == kNoSite) return std::nullopt;
    return site;
  }
  uint32_t add_shape(uint32_t shape);
  void add_function_expression(FunctionExpressionRecord record);
  void add_arrow_function_expression(ArrowFunctionExpressionRecord record);
  uint32_t add_instruction_with_function_expression(Instruction op, FunctionExpressionRecord record, uint16_t immediate);
  uint32_t add_class_initializer(ClassInitializerRecord record);
  // A class initialiser record appended earlier (the class compiler fills it in later).
  ClassInitializerRecord& class_initializer(uint32_t index) { return classes_[index]; }
  // A new, empty switch case list; its index is the JumpToCase table operand.
  uint32_t add_switch_case_list();
  void add_switch_case(uint32_t list, uint16_t constant, uint32_t target);
  // The cases (constant index, target) of a new list, in one allocation.
  void add_switch_cases(uint32_t list, std::span<const uint16_t> constants, std::span<const uint32_t> targets);

  // Kept loads of `GetBindingAtSiteOnce`.
  struct KeptLoad {
    uint16_t key;
    uint32_t position;
  };
  const std::vector<KeptLoad>& kept_loads() const { return kept_loads_; }
  void add_kept_load(uint16_t key, uint32_t position) { kept_loads_.push_back({key, position}); }
  void set_repeat_once_marker(uint32_t position) { repeat_once_ = position; }

  // --- State --------------------------------------------------------------------------------
  std::span<const uint8_t> bytes() const { return code_.span(); }
  uint32_t size() const { return code_.size(); }
  bool last_instruction_is_terminal() const { return terminal_; }
  // Whether history[n] (0: the newest) is a complete `op`: its opcode, and exactly its length of
  // bytes up to the next instruction start (or the end of the stream).
  bool recent_instruction_is(unsigned n, Instruction op) const {
    if (n >= history_count_) return false;
    const uint32_t at = recent_start(n);
    const uint32_t end = n == 0 ? size() : recent_start(n - 1);
    return at < code_.size() && code_[at] == byte(op) && at + kOpcodeLengths[byte(op)] == end;
  }
  // The opcode byte of history[n] when it is a complete instruction (as recent_instruction_is
  // tells), else -1: one read answers a run of recent_instruction_is(n, ...) questions.
  int recent_complete_opcode(unsigned n) const {
    if (n >= history_count_) return -1;
    const uint32_t at = recent_start(n);
    const uint32_t end = n == 0 ? size() : recent_start(n - 1);
    if (at >= code_.size()) return -1;
    const uint8_t op = code_[at];
    return is_defined_opcode(op) && at + kOpcodeLengths[op] == end ? op : -1;
  }
  // The recent instructions the history holds (at most 8).
  unsigned history_count() const { return history_count_ < 8 ? history_count_ : 8; }
  std::optional<std::string_view> deferred_error() const { return deferred_error_; }
  // Records a limit message (the first one wins).
  void limit_error(std::string_view message);
  const std::vector<Value>& constants() const { return constants_; }
  // The constant-table index of `value` when add_constant added it already.
  std::optional<uint32_t> constant_index_of(Value value) const { return constant_map_.find(value.raw()); }
  const std::vector<Value>& wide_constants() const { return wide_constants_; }
  const std::vector<uint32_t>& caches() const { return caches_; }
  // Each site's name word (site_name_word of its identifier), written when an instruction at the
  // site is appended: the executable takes the table as it is.
  const std::vector<uint64_t>& site_names() const { return site_names_; }
  const std::vector<uint32_t>& shapes() const { return shapes_; }
  const std::vector<FunctionExpressionRecord>& functions() const { return functions_; }
  std::vector<FunctionExpressionRecord>& functions_mut() { return functions_; }

  uint32_t stack_depth = 0;
  ArgumentsLayout arguments_layout;
  Executable field_initializer;
  uint8_t environment_need = 0;

  // An interrupt check made every kPollInterval bytes emitted; true stops the compilation (it is
  // then `terminated()` and emits nothing more).
  using Poll = bool (*)(void* context);
  void set_interrupt_poll(Poll poll, void* context) {
    poll_ = poll;
    poll_context_ = context;
  }
  Poll interrupt_poll() const { return poll_; }
  void* interrupt_poll_context() const { return poll_context_; }
  // A stopped compilation finishes as a thrower of kInterrupted (the driver reports the stop).
  bool terminated() const { return terminated_; }

  // The memory one compile's instruction streams may still take: what the widget's memory limit
  // left when the compile began. Every context of the compile shares it; a stream that would
  // grow past it takes the heap's out-of-memory path (nested finally blocks double the code per
  // level, so a few hundred bytes of source can ask for gigabytes long before the code cap).
  struct MemoryBudget {
    uint64_t left = 0;
  };
  void use_memory_budget(MemoryBudget* budget) { memory_budget_ = budget; }
  MemoryBudget* memory_budget() const { return memory_budget_; }
  // Work done at compile time outside emission (a BigInt literal's conversion), in emitted-byte
  // units: it brings the next poll nearer, and polls at once when it reaches it.
  void charge_work(uint64_t units);

  // --- Source positions -----------------------------------------------------------------------
  // The code appended from here on belongs to source byte `offset` (a statement's start). An entry
  // at the same position replaces the one before it (the inner statement of a block or a label
  // wins), and entries past the stream's end (code taken back by fusing) go first.
  // Inline for the common case, an entry after new code with room left; the rest out of line.
  void note_source_position(uint32_t offset) {
    statement_offset_ = offset;
    note_position_entry(offset);
  }
  // The instruction appended next (a call, a construction, a property or global name read) is
  // the failing expression at source byte `offset`, not its statement: between this and
  // end_expression_position, which gives the code after it back to the statement.
  void note_expression_position(uint32_t offset) { note_position_entry(offset); }
  void end_expression_position() {
    if (statement_offset_ != kNoStatementOffset) note_position_entry(statement_offset_);
  }
  std::span<const SourcePositionEntry> source_positions() const { return positions_; }

 private:
  static constexpr uint32_t kNoStatementOffset = UINT32_MAX;
  void note_position_entry(uint32_t offset) {
    const uint32_t pc = code_.size();
    const size_t n = positions_.size();
    if (n != 0) [[likely]] {
      const SourcePositionEntry& last = positions_[n - 1];
      if (last.pc >= pc) [[unlikely]]
        return renote_source_position(pc, offset);
      if (last.offset == offset) return;
    }
    if (n == positions_.capacity()) [[unlikely]]
      return renote_source_position(pc, offset);
    positions_.push_back({pc, offset});
  }

 public:

  // --- Finish -------------------------------------------------------------------------------
  // The executable of this context: a thrower of the unsupported-feature message when there is
  // one (the pending error is not told), else a thrower of the deferred limit error (which also
  // becomes the pending error when there is none yet), else the real executable.
  Executable finish(ExecutableStore& store, PendingCompileError& pending,
                    std::optional<std::string_view> unsupported_feature = std::nullopt);
  // Empties the context and makes an executable of StoreConstant message, ThrowError kind.
  Executable compile_error_executable(ExecutableStore& store, std::string_view message, ThrowErrorKind kind);
  Executable into_executable(ExecutableStore& store);

  // --- Working storage ------------------------------------------------------------------------
  // The stream, constant, cache and site vectors and the small de-duplication tables of finished
  // contexts, emptied but keeping their capacity: one compile keeps a pool of them, so a nested
  // body (most are a few dozen bytes) reuses a finished one's storage instead of allocating
  // and freeing its own. The pool's room is reserved up front; a context hands its storage back
  // only into that room, so finishing allocates nothing.
  struct Scratch;
  using ScratchPool = std::vector<Scratch>;
  // Takes a pooled storage when the pool has one; this context hands its own back to `pool` when
  // it becomes an executable.
  void use_scratch_pool(ScratchPool* pool);
  ScratchPool* scratch_pool() const { return scratch_pool_; }
  // A context that compiles one body after another (the compile keeps one per nesting depth):
  // becoming an executable leaves it as a new context would be, but with its stream, tables and
  // de-duplication slots keeping their room for the next body, and no pool trade.
  void keep_storage_between_bodies() { keeps_storage_ = true; }

 private:
  // The table index of each value or cache word already added: open addressing with linear
  // probing over a keyed hash (the words come from the widget's source), grown at half load. One
  // probe is one cache line in the common case, where a node-based map costs a pointer chase.
  // A slot holds an entry only while its stamp is the map's: emptying the map for the next body
  // is one increment, not a pass over the slots.
  class WordMap {
   public:
    // The keys are drawn when the map first makes slots, or come with an adopted slot array.
    WordMap() = default;
    // The index stored for `word`, or `index` newly stored; second: whether it was inserted.
    // Inline (every constant and cache operand asks); the growth is a call of its own, so the
    // common path saves no registers for it.
    [[gnu::always_inline]] std::pair<uint32_t, bool> try_emplace(Heap& heap, uint64_t word, uint32_t index) {
      // The word asked last is asked again more often than any other (a name written is the
      // name just resolved, `x = x + 1`): one compare answers it without the hash.
      if (word == last_word_ && last_index_plus_one_ != 0) return {last_index_plus_one_ - 1, false};
      if (__builtin_expect(count_ >= half_, 0)) grow(heap);
      const size_t mask = mask_;
      const uint32_t stamp = stamp_;
      Slot* slots = slots_.data();
      size_t i = home(word);
      for (;; i = (i + 1) & mask) {
        const Slot& e = slots[i];
        if (e.stamp != stamp) break;
        if (e.word == word) {
          last_word_ = word;
          last_index_plus_one_ = e.index_plus_one;
          return {e.index_plus_one - 1, false};
        }
      }
      slots[i] = Slot{word, index + 1, stamp};
      ++count_;
      last_word_ = word;
      last_index_plus_one_ = index + 1;
      return {index, true};
    }
    bool contains(uint64_t word) const { return find(word).has_value(); }
    // Makes room for `entries` words without a rehash (the load stays at most half).
    void reserve(Heap& heap, size_t entries);
    // The index stored for `word`, if any.
    std::optional<uint32_t> find(uint64_t word) const;
    void clear();

    struct Slot {
      uint64_t word = 0;
      uint32_t index_plus_one = 0;
      uint32_t stamp = 0;  // an entry only while equal to the map's stamp (never 0)
    };
    // The hash keys and the stamp a slot array was filled under, handed on with it.
    struct Keys {
      uint64_t k0 = 0, k1 = 0;
      uint32_t stamp = 0;
    };
    // Empties the map into `keep` for the next context (its entries go stale when the adopting
    // map moves past their stamp). A very large array is freed instead.
    void release_into(std::vector<Slot>& keep, Keys& keep_keys) {
      if (slots_.size() <= kKeptSlots) {
        keep = std::move(slots_);
        keep_keys = {k0_, k1_, stamp_};
      }
      clear();
    }
    // release_into that keeps the emptied array in this map.
    void empty_keeping_slots() {
      if (slots_.size() <= kKeptSlots) {
        next_stamp();
        count_ = 0;
        last_index_plus_one_ = 0;
        return;
      }
      clear();
    }
    // Takes a slot array made by release_into (its size a power of two, or none) with the keys
    // and stamp its map used (the entries are stale past that stamp, so any keys would do; these
    // need no drawing).
    void adopt(std::vector<Slot>&& slots, const Keys& keys);

   private:
    static constexpr size_t kKeptSlots = 1024;
    size_t home(uint64_t w) const {
      uint64_t z = (w ^ k0_) * 0x9E3779B97F4A7C15ull;
      z ^= z >> 29;
      z = (z + k1_) * 0xBF58476D1CE4E5B9ull;
      return static_cast<size_t>(z ^ (z >> 32)) & mask_;
    }
    // Moves past every slot's stamp: the slots are all empty after. A wrap clears them for real.
    void next_stamp() {
      if (__builtin_expect(++stamp_ == 0, 0)) {
        std::fill(slots_.begin(), slots_.end(), Slot{});
        stamp_ = 1;
      }
    }
    [[gnu::noinline]] void grow(Heap& heap);
    void rehash(size_t capacity);
    // Sized from slots_ whenever it changes size: the index mask and the count at which a
    // try_emplace grows the array first (half its slots; 0 while there are none).
    void size_from_slots() {
      mask_ = slots_.empty() ? 0 : slots_.size() - 1;
      half_ = slots_.size() / 2;
    }
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t half_ = 0;
    size_t count_ = 0;
    uint64_t k0_ = 0, k1_ = 0;
    bool keyed_ = false;
    uint32_t stamp_ = 1;
    // The word of the last try_emplace and its index plus one (0: none since the last clear).
    uint64_t last_word_ = 0;
    uint32_t last_index_plus_one_ = 0;
  };

  // Moves the working vectors into the scratch pool (when it has room); they are empty after.
  void release_working_storage();
  // into_executable's rare steps, out of line so the path of a plain body stays short: the
  // thrower a function record without a body gets, the switch tables, and the release of a
  // context that does not keep its room.
  [[gnu::cold, gnu::noinline]] Executable unbuilt_function_thrower(ExecutableStore& store);
  [[gnu::cold, gnu::noinline]] std::shared_ptr<const std::vector<SwitchTable>> build_switch_tables();
  [[gnu::noinline]] void release_after_finish();
  // Empties every table and the stream keeping their room, and sets the state back to a new
  // context's (see keep_storage_between_bodies).
  void reset_keeping_storage();
  void swap_working_vectors(Scratch& s);
  bool emitting() const { return !stopped_; }
  // The common append step: history, opcode byte, terminal flag. It leaves room for the longest
  // operand list (8 bytes), so the operand writes after it need no growth check each. The steps every
  // append takes are inlined into each appender (growth and polls stay out of line): a call each
  // cost more than the step itself.
  [[gnu::always_inline]] void begin(Instruction op) { code_.set_end(begin_at(op) + 1); }
  // begin() without moving the stream's end: the opcode byte written, its position returned,
  // for an appender that writes the operands through that cursor and sets the end once (the
  // operand stores then reload nothing; see emit_u16).
  [[gnu::always_inline]] uint8_t* begin_at(Instruction op) {
    const unsigned head = (history_head_ + 1) & 7;
    history_head_ = head;
    history_[head] = size();
    dead_operands_ = 0;
    // Counted without a cap: the questions only ever reach 8 back.
    ++history_count_;
    if (code_.room() < 1 + 8) grow_code();
    terminal_ = kTerminalOpcodes[byte(op)];
    uint8_t* at = code_.end_pointer();
    *at = byte(op);
    return at;
  }
  // truncate_to(recent_start(0), 1) then begin_at(op) in one step: the newest instruction is
  // rewritten as `op` from its start, the history keeping its entry. The operands follow through
  // the returned cursor.
  [[gnu::always_inline]] uint8_t* rewrite_newest_at(Instruction op) {
    const uint32_t at = recent_start(0);
    VEMLA_CHECK(history_count_ != 0, "rewrote an instruction the history does not hold");
    dead_operands_ = 0;
    code_.truncate(at);
    if (__builtin_expect(!kept_loads_.empty() || repeat_once_.has_value(), 0)) drop_marks_from(at);
    history_count_ = history_count();
    if (code_.room() < 1 + 8) grow_code();
    terminal_ = kTerminalOpcodes[byte(op)];
    uint8_t* p = code_.end_pointer();
    *p = byte(op);
    return p;
  }
  [[gnu::always_inline]] void rewrite_newest_u16(Instruction op, uint16_t a) { finish_u16(rewrite_newest_at(op), a); }
  [[gnu::always_inline]] void rewrite_newest_u16_u16(Instruction op, uint16_t a, uint16_t b) {
    finish_u16_u16(rewrite_newest_at(op), a, b);
  }
  // Drops the kept loads and the repeat marker at `position` or after it.
  [[gnu::noinline]] void drop_marks_from(uint32_t position);
  // An operand that must fit 16 bits; one that does not is written as 0 and keeps `limit`.
  [[gnu::always_inline]] void put_u16(uint64_t value, std::string_view limit) {
    put_u16_raw(u16_operand(value, limit));
  }
  [[gnu::always_inline]] uint16_t u16_operand(uint64_t value, std::string_view limit) {
    if (__builtin_expect(value > kMaxU16, 0)) return operand_over_limit(limit);
    return static_cast<uint16_t>(value);
  }
  // Whole appends of an opcode and its 16-bit operand fields, each written through one cursor.
  [[gnu::always_inline]] static void store_u16(uint8_t* at, uint16_t value) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(at, &value, 2);
    } else {
      write_u16(at, value);
    }
  }
  [[gnu::always_inline]] void emit_u16(Instruction op, uint16_t a) { finish_u16(begin_at(op), a); }
  [[gnu::always_inline]] void emit_u16_u16(Instruction op, uint16_t a, uint16_t b) {
    finish_u16_u16(begin_at(op), a, b);
  }
  // The operand fields of an instruction whose opcode is written at `at`, and the end after them.
  [[gnu::always_inline]] void finish_u16(uint8_t* at, uint16_t a) {
    store_u16(at + 1, a);
    code_.set_end(at + 3);
    after_append();
  }
  [[gnu::always_inline]] void finish_u16_u16(uint8_t* at, uint16_t a, uint16_t b) {
    store_u16(at + 1, a);
    store_u16(at + 3, b);
    code_.set_end(at + 5);
    after_append();
  }
  uint16_t operand_over_limit(std::string_view limit);
  // Operand writes: only inside the room begin() made (an instruction is at most 9 bytes), so
  // they check nothing.
  [[gnu::always_inline]] void put_u16_raw(uint16_t value) { code_.put_u16(value); }
  [[gnu::always_inline]] void put_u32(uint32_t value) { code_.put_u32(value); }
  // Doubles the stream's capacity (charged to the heap).
  void grow_code();
  // After every complete append: the stream cap and the interrupt poll, both out of line.
  [[gnu::always_inline]] void after_append() {
    if (size() >= next_poll_at_) after_append_slow();
  }
  // The next poll position: kPollInterval on, but never past the stream cap, so the one test of
  // after_append() catches both.
  static uint32_t next_poll_after(uint32_t size) {
    return size >= kMaxStreamBytes - kPollInterval ? kMaxStreamBytes : size + kPollInterval;
  }
  void after_append_slow();
  void stop_interrupted();
  void append_plain(Instruction op) {
    begin(op);
    after_append();
  }
  void append_u16(Instruction op, uint16_t a) { emit_u16(op, a); }
  void append_u16_u16(Instruction op, uint16_t a, uint16_t b) { emit_u16_u16(op, a, b); }
  JumpSlot append_jump(Instruction op);
  JumpSlot append_index_jump(Instruction op, uint16_t a, uint16_t b);
  void rewrite_opcode(unsigned n, Instruction op) { code_[recent_start(n)] = byte(op); }
  // The start of history[n] (0: the newest instruction).
  uint32_t recent_start(unsigned n) const { return history_[(history_head_ - n) & 7]; }
  uint16_t u16_at(uint32_t position) const { return read_u16(code_.data() + position); }
  // Operand field i of history[n].
  uint16_t field_of(unsigned n, unsigned byte_offset) const { return u16_at(recent_start(n) + 1 + byte_offset); }
  // A plain constant load once the narrow table is full: a wide form over the wide constants.
  [[gnu::noinline, gnu::cold]] void add_wide_constant_load(Instruction op, Value value);
  [[gnu::noinline]] uint32_t new_site_growing_or_none();
  // Table appends: a store while the vector has room (a call of their own saved and restored
  // the registers of the growth path on every new entry), the growth out of line.
  [[gnu::always_inline]] void push_constant(Value value) {
    if (__builtin_expect(constants_.size() < constants_.capacity(), 1)) return constants_.push_back(value);
    push_constant_growing(value);
  }
  [[gnu::always_inline]] void push_cache(uint32_t cache) {
    if (__builtin_expect(caches_.size() < caches_.capacity(), 1)) return caches_.push_back(cache);
    push_cache_growing(cache);
  }
  [[gnu::noinline]] void push_constant_growing(Value value);
  [[gnu::noinline]] void push_cache_growing(uint32_t cache);
  // The fusing rules of the opcodes marked in kFusesOnAppend; a Load's in add_load.
  void add_fusing_instruction(Instruction op);
  void add_load();
  // add_instruction_with_cache's read of cache index `k` after an identifier key.
  [[gnu::noinline]] void add_cached_read_of_key(bool keep, uint32_t k);
  // add_load's rules for a Load after the complete instruction `last`.
  [[gnu::noinline]] void add_load_after(Instruction last);
  std::optional<uint16_t> typeof_code_of_constant(uint16_t index) const;
  bool result_known_empty_before_store_constant() const;
  bool is_plain_fusable_operator(unsigned n, BinaryOperatorCode* code) const;
  void record_site_name(uint32_t site, Value name) {
    if (site < site_names_.size()) site_names_[site] = site_name_word(name);
  }
  JumpSlot refine_candidate(Instruction candidate);
  // note_source_position's rare steps: entries at or past `pc` replaced, the list grown.
  [[gnu::noinline]] void renote_source_position(uint32_t pc, uint32_t offset);
  // The fusing rules of a JumpIfNot (`neg`) or JumpIfTrue after the complete instruction `last`.
  [[gnu::noinline]] JumpSlot add_condition_jump(bool neg, int last);

  Heap& heap_;
  CodeStream code_;
  // The starts of the last 8 instructions, a ring whose newest entry is at history_head_ (an
  // append moves the head instead of shifting the entries).
  std::array<uint32_t, 8> history_{};
  unsigned history_head_ = 0;
  // Appends since the history was last forgotten, minus those taken back (no cap: the stream
  // cap keeps it far below 2^32).
  unsigned history_count_ = 0;
  bool terminal_ = false;
  // note_dead_operands' bits for the newest instruction (0: none noted).
  uint16_t dead_operands_ = 0;
  bool stopped_ = false;
  bool terminated_ = false;
  std::vector<KeptLoad> kept_loads_;
  std::optional<uint32_t> repeat_once_;
  std::vector<Value> constants_;
  std::vector<Value> wide_constants_;
  std::vector<uint32_t> caches_;
  std::vector<uint64_t> site_names_;
  std::vector<uint32_t> shapes_;
  std::vector<FunctionExpressionRecord> functions_;
  std::vector<ArrowFunctionExpressionRecord> arrows_;
  std::vector<ClassInitializerRecord> classes_;
  std::vector<std::vector<SwitchCase>> switch_cases_;
  std::vector<SourcePositionEntry> positions_;
  uint32_t statement_offset_ = kNoStatementOffset;  // the newest statement position noted
  WordMap constant_map_;
  WordMap wide_map_;
  WordMap cache_map_;
  std::optional<std::string_view> deferred_error_;
  Poll poll_ = nullptr;
  void* poll_context_ = nullptr;
  uint32_t next_poll_at_ = kPollInterval;  // at most kMaxStreamBytes
  ScratchPool* scratch_pool_ = nullptr;
  MemoryBudget* memory_budget_ = nullptr;
  bool keeps_storage_ = false;

 public:
  struct Scratch {
    CodeStream code;
    std::vector<Value> constants;
    std::vector<uint32_t> caches;
    std::vector<uint64_t> site_names;
    std::vector<KeptLoad> kept_loads;
    std::vector<SourcePositionEntry> positions;
    std::vector<WordMap::Slot> constant_slots;
    std::vector<WordMap::Slot> cache_slots;
    WordMap::Keys constant_keys{};
    WordMap::Keys cache_keys{};
  };
};

}  // namespace vemla::bytecode
