#pragma once
// The compiled form of one body (function, script, module, eval or class field initialiser).
//
// `ExecutableCode` is what a running frame reads: the instruction stream (with its 8 zero bytes
// of padding), the constants, the property lookup caches with their named read sites and the
// binding sites, all in ONE immutable allocation with a plain (non-atomic) reference count. The
// interpreter keeps raw pointers into it while a frame runs; only the collector (renumbering
// handles) and the interpreter (a site's cache word, a named read site's entries) ever write
// into it.
//
// `ExecutableHeapData` is the record the heap keeps: the shared code part plus the tables only
// the instantiation instructions read (wide constants, object literal shapes, function and arrow
// records, class initialisers, switch tables) and the call-path facts the function compiler
// decided. `Executable` is its 1-based 32-bit handle in an `ExecutableStore`.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/expression_body.h"
#include "vemla-safe/vemla_vm/engine/bytecode/executable/named_read_site.h"
#include "vemla-safe/vemla_vm/engine/bytecode/instructions/instruction.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla {
class Heap;
}

namespace vemla::bytecode {

// The handle of an executable: its record's position + 1 (0 = none).
class Executable {
 public:
  constexpr Executable() = default;
  static constexpr Executable from_id(uint32_t id) {
    Executable e;
    e.id_ = id;
    return e;
  }
  constexpr uint32_t id() const { return id_; }
  constexpr uint32_t index() const { return id_ - 1; }
  constexpr explicit operator bool() const { return id_ != 0; }
  friend constexpr bool operator==(Executable a, Executable b) { return a.id_ == b.id_; }

 private:
  uint32_t id_ = 0;
};

// A binding site: the cache word the interpreter owns (created unresolved: upper half 65535,
// lower half 0) and the binding's name as a property-key word (a heap string: its 0-based index
// in the upper half, low byte 0; a small string: its inline bytes, low byte 1).
struct BindingSite {
  static constexpr uint64_t kUnresolved = uint64_t{65535} << 32;
  uint64_t cache = kUnresolved;
  uint64_t name = 0;
};
static_assert(sizeof(BindingSite) == 16);
// The empty small string as a site name word.
inline uint64_t empty_site_name_word() { return Value::small_string(SmallString()).raw(); }
// The name word of a site whose identifier is a string value; the empty small string otherwise.
// (Inline: the compiler records one for every site it appends.)
inline uint64_t site_name_word(Value identifier) {
  if (identifier.is_some() && identifier.is_string()) return identifier.raw();
  return empty_site_name_word();
}

class ExecutableCode;
// A counted reference to an ExecutableCode.
class ExecutableCodeRef {
 public:
  ExecutableCodeRef() = default;
  explicit ExecutableCodeRef(ExecutableCode* code);  // adopts one count
  inline ExecutableCodeRef(const ExecutableCodeRef& o);
  ExecutableCodeRef(ExecutableCodeRef&& o) noexcept : code_(o.code_) { o.code_ = nullptr; }
  ExecutableCodeRef& operator=(ExecutableCodeRef o) noexcept {
    std::swap(code_, o.code_);
    return *this;
  }
  inline ~ExecutableCodeRef();
  ExecutableCode* get() const { return code_; }
  ExecutableCode* operator->() const { return code_; }
  ExecutableCode& operator*() const { return *code_; }
  explicit operator bool() const { return code_ != nullptr; }

 private:
  ExecutableCode* code_ = nullptr;
};

// The shared code part: header, then constants, sites, cache ids, one named read site per cache
// id and the stream bytes, in one block. Made only by `ExecutableCode::create`.
class ExecutableCode {
 public:
  // `instructions` excludes the padding (it is added here). `site_identifiers` holds one
  // constant index per site; a name comes from a String constant at that index, else the site
  // gets the empty name. Allocation failure goes to the heap's out-of-memory handler.
  static ExecutableCodeRef create(Heap& heap, std::span<const uint8_t> instructions, std::span<const Value> constants,
                                  std::span<const uint32_t> caches, std::span<const uint16_t> site_identifiers);
  // The same with each site's name word given (site_name_word of its identifier), as the
  // compiler records them while it appends: the sites need no look-up in the constants.
  static ExecutableCodeRef create_with_site_names(Heap& heap, std::span<const uint8_t> instructions,
                                                  std::span<const Value> constants, std::span<const uint32_t> caches,
                                                  std::span<const uint64_t> site_names);

  // The stored stream: the instructions followed by the 8 zero bytes.
  std::span<const uint8_t> stream() const { return {bytes(), instruction_length_ + kStreamPadding}; }
  std::span<const uint8_t> instructions() const { return {bytes(), instruction_length_}; }
  std::span<const Value> constants() const { return {constants_ptr(), constant_count_}; }
  std::span<const uint32_t> caches() const { return {caches_ptr(), cache_count_}; }
  std::span<const BindingSite> sites() const { return {sites_ptr(), site_count_}; }

  // Mutable views for the collector (renumbering) and the interpreter (site cache words).
  std::span<Value> constants_for_update() { return {constants_ptr(), constant_count_}; }
  std::span<uint32_t> caches_for_update() { return {caches_ptr(), cache_count_}; }
  std::span<BindingSite> sites_for_update() { return {sites_ptr(), site_count_}; }
  // The named read site of each cache index: they lie right after the cache ids (rounded to 8
  // bytes), so the interpreter finds them from the view's cache ids and count alone.
  static NamedReadSite* read_sites_after(const uint32_t* caches, uint32_t cache_count) {
    return reinterpret_cast<NamedReadSite*>((reinterpret_cast<uintptr_t>(caches + cache_count) + 7) & ~uintptr_t{7});
  }
  std::span<const NamedReadSite> read_sites() const { return {read_sites_after(caches_ptr(), cache_count_), cache_count_}; }

  // The interpreter's view of the block: its parts' addresses and counts, laid out once when
  // the block is made, so an inline call or return takes them as one copy of a few words.
  struct View {
    const uint8_t* code = nullptr;
    const Value* constants = nullptr;
    BindingSite* sites = nullptr;
    const uint32_t* caches = nullptr;
    uint32_t code_length = 0;
    uint32_t constant_count = 0;
    uint32_t site_count = 0;
    uint32_t cache_count = 0;
  };
  const View& view() const { return view_; }

  uint32_t ref_count() const { return refs_; }
  // Bytes of the whole block.
  size_t allocation_size() const { return size_; }

 private:
  friend class ExecutableCodeRef;
  ExecutableCode() = default;
  static size_t layout(size_t constants, size_t sites, size_t caches, size_t bytes, size_t* sites_at,
                       size_t* caches_at, size_t* bytes_at);
  // A block with every part but the sites written (they are the caller's to fill).
  static ExecutableCode* allocate(Heap& heap, std::span<const uint8_t> instructions, std::span<const Value> constants,
                                  std::span<const uint32_t> caches, size_t sites);
  // The block's parts, at offsets from the header (inline: the interpreter takes all four on
  // every call and return).
  Value* constants_ptr() const { return reinterpret_cast<Value*>(address() + ((sizeof(ExecutableCode) + 7) & ~size_t{7})); }
  BindingSite* sites_ptr() const { return reinterpret_cast<BindingSite*>(address() + sites_at_); }
  uint32_t* caches_ptr() const { return reinterpret_cast<uint32_t*>(address() + caches_at_); }
  uint8_t* bytes() const { return reinterpret_cast<uint8_t*>(address() + bytes_at_); }
  uintptr_t address() const { return reinterpret_cast<uintptr_t>(this); }
  void release();

  uint32_t refs_ = 1;
  uint32_t constant_count_ = 0;
  uint32_t site_count_ = 0;
  uint32_t cache_count_ = 0;
  uint32_t instruction_length_ = 0;
  uint32_t sites_at_ = 0, caches_at_ = 0, bytes_at_ = 0;
  size_t size_ = 0;
  View view_;
};

ExecutableCodeRef::ExecutableCodeRef(const ExecutableCodeRef& o) : code_(o.code_) {
  if (code_) {
    VEMLA_CHECK(code_->refs_ != UINT32_MAX, "executable code reference count overflowed");
    ++code_->refs_;
  }
}
ExecutableCodeRef::~ExecutableCodeRef() {
  if (code_) code_->release();
}

// One entry of a switch: the case constant and the jump target.
struct SwitchCase {
  uint16_t constant = 0;
  uint32_t target = 0;
};
// A switch table: its cases in source order, and, when every case is an Integer constant and
// they span at most 256 values, a dense table of targets indexed by value - minimum (0: none).
struct SwitchTable {
  std::vector<SwitchCase> cases;
  int64_t minimum = 0;
  std::vector<uint32_t> dense;
};
inline constexpr int64_t kMaxDenseSwitchSpan = 255;
// Builds a switch table from its case list: the dense part keeps the first case of each value.
SwitchTable build_switch_table(std::vector<SwitchCase> cases, std::span<const Value> constants);

// What creating a function object needs from its definition (kept with its record).
enum class FunctionKind : uint8_t {
  Ordinary = 0, Async = 1, Generator = 2, AsyncGenerator = 3, ClassConstructor = 4, Arrow = 5, AsyncArrow = 6
};
struct FunctionSummary {
  uint32_t source_start = 0;
  uint32_t source_end = 0;
  uint32_t expected_argument_count = 0;
  Executable executable;  // none until compiled
  FunctionKind kind = FunctionKind::Ordinary;
  bool strict = false;
};
// Where an anonymous function takes its name: the result register, the top of the value stack,
// or nowhere.
enum class NameSource : uint8_t { Result = 0, StackTop = 1, None = 2 };

struct FunctionExpressionRecord {
  Value name;  // a String value, or the zero word for none
  FunctionSummary summary;
  NameSource name_source = NameSource::None;
  uint8_t flag_a = 0;
  uint8_t flag_b = 0;
};
struct ArrowFunctionExpressionRecord {
  FunctionSummary summary;
  NameSource name_source = NameSource::None;
};
struct ClassInitializerRecord {
  Executable field_initializer;  // none: no instance fields or private methods
  bool derived = false;
  // The class's text in the running code's source (Function.prototype.toString of the default
  // constructor prints the whole class, as an explicit constructor does).
  uint32_t source_start = 0;
  uint32_t source_end = 0;
};

// Whether the first `value` arguments go straight into stack slots at a call.
struct ArgumentsLayout {
  uint16_t flag = 0;
  uint16_t value = 0;
};

struct ExecutableHeapData {
  ExecutableCodeRef code;
  std::vector<Value> wide_constants;
  std::vector<uint32_t> shapes;  // ObjectShape ids
  std::vector<FunctionExpressionRecord> functions;
  std::vector<ArrowFunctionExpressionRecord> arrows;
  std::vector<ClassInitializerRecord> classes;
  std::shared_ptr<const std::vector<SwitchTable>> switch_tables;
  Executable field_initializer;
  ArgumentsLayout arguments_layout;
  uint8_t environment_need = 0;
  // Whether a call may be answered without the callee's frame: the code is only `return
  // this.name` (GetThisPropertyWithCache, then Return), or an expression body over its simple
  // parameter list (expression_body_steps, whose steps are kept below; empty for any other code).
  enum class FramelessBody : uint8_t { None, ThisProperty, Expression };
  FramelessBody frameless_body = FramelessBody::None;
  std::vector<ExpressionStep> expression_steps;
  // The frameless run's memo of how its recent calls went (inline_calls::frameless_body_value): the
  // calls in a row it declined, and past a few of them a count of the calls since, of which it
  // tries only every sixteenth until one answers. It changes no answer, only which calls try.
  mutable uint8_t frameless_declines = 0;
  // How many leading parameters the code only passes on to super() (forwarded_parameter_count),
  // or kNotForwarding.
  static constexpr uint16_t kNotForwarding = UINT16_MAX;
  uint16_t forwarded_parameters = kNotForwarding;
  // Whether the code is only stores of parameters or constants into this (is_this_store_body).
  bool this_store_body = false;
  // The statement each stretch of the code came from (source_positions.h; empty: none noted).
  std::vector<uint8_t> source_positions;

  // Bytes the record holds, charged to the heap when it is stored.
  size_t byte_size() const;
};

// How many leading parameters a derived constructor's body `ops` only passes on to super():
// LoadFromIndex of slots 0, 1, ... m-1 in order, EvaluateSuper(m) and PopStack, nothing else (its
// completion is undefined, so the construction answers this). None for any other body.
std::optional<uint32_t> forwarded_parameter_count(std::span<const uint8_t> ops);

// Whether a body `ops` only stores parameters or constants into this: one or more groups of
// ResolveThisBinding, Load, GetValueFromIndex(slot) or StoreConstant(k) and
// PutPropertyWithCache(key, cache), then only PopStack (its slots go) to the end. Such a body
// completes with undefined; a constructor's answers its new object.
bool is_this_store_body(std::span<const uint8_t> ops);
// The length of one group of such a body.
inline constexpr size_t kThisStoreGroupLength =
    length(Instruction::ResolveThisBinding) + length(Instruction::Load) + length(Instruction::GetValueFromIndex) +
    length(Instruction::PutPropertyWithCache);
static_assert(length(Instruction::GetValueFromIndex) == length(Instruction::StoreConstant));

// Every handle a record holds, visited in the collector's order: the field initialiser; each
// constant; each cache; each wide constant; each arrow's body; each shape; each function (its
// body, then its name); each class initialiser's executable; finally each site's name word
// (rewritten, not marked: the constants keep the names alive).
struct ExecutableVisitor {
  virtual ~ExecutableVisitor() = default;
  virtual void executable(Executable& e) = 0;
  virtual void value(Value& v) = 0;
  virtual void cache(uint32_t& id) = 0;
  virtual void shape(uint32_t& id) = 0;
  virtual void site_name(uint64_t& word) = 0;
};
void visit_executable_record(ExecutableHeapData& record, ExecutableVisitor& v);

// The executable records of one engine instance. A handle is the record's position + 1.
//
// A collectable store (the agent's) keeps a record only while something traces it: a function
// object, a running or saved frame, a script record, a pinned compile result, or another live
// record. A collection frees the rest in place (`free_unmarked`); their positions are reused by
// later records, so a handle never moves. A store that is not collectable keeps every record for
// its life (the tools' and the test harness's, which trace all of them as roots).
class ExecutableStore {
 public:
  Executable create(Heap& heap, ExecutableHeapData record);
  // Makes room for `more` records beyond the positions in use (a compile about to make one per
  // function body), so the records are not moved as the store grows; the room still grows
  // geometrically, so many small compiles do not each reallocate.
  void reserve_more(Heap& heap, size_t more);
  // create() of a record written in place: `fill` gets the new position's empty record (and must
  // not make records itself), then the record is charged. No record is moved in or destroyed.
  template <typename Fill>
  Executable create_in_place(Heap& heap, Fill&& fill) {
    VEMLA_CHECK(records_.size() < UINT32_MAX - 1, "Executables overflowed");
    Executable e;
    ExecutableHeapData* record;
    if (!free_.empty()) {
      const uint32_t index = free_.back();
      free_.pop_back();
      record = &records_[index];
      e = Executable::from_id(index + 1);
    } else {
      heap_grow_records(heap);
      record = &records_.back();
      e = Executable::from_id(static_cast<uint32_t>(records_.size()));
    }
    fill(*record);
    heap_charge(heap, record->byte_size());
    ++creations_;
    newest_ = e;
    return e;
  }
  const ExecutableHeapData& get(Executable e) const {
    VEMLA_CHECK(e.id() != 0 && e.index() < records_.size() && records_[e.index()].code, "Invalid Executable reference");
    return records_[e.index()];
  }
  // The record of `e`, or null for no record there (a handle beyond the store, a freed position):
  // get's check as the answer, inline for the call paths.
  const ExecutableHeapData* find(Executable e) const {
    // (The bound compared as addresses: no count divided out of the vector's pointers. Id 0's
    // index wraps to 2^32 - 1, whose offset lies past the end of any vector.)
    static_assert(sizeof(ExecutableHeapData) < 4096);
    if (reinterpret_cast<uintptr_t>(records_.data()) + uint64_t{e.index()} * sizeof(ExecutableHeapData) >=
        reinterpret_cast<uintptr_t>(records_.data() + records_.size())) {
      return nullptr;
    }
    const ExecutableHeapData& r = records_[e.index()];
    return r.code ? &r : nullptr;
  }
  ExecutableHeapData& get_mut(Executable e) {
    VEMLA_CHECK(e.id() != 0 && e.index() < records_.size() && records_[e.index()].code, "Invalid Executable reference");
    return records_[e.index()];
  }
  // Positions in use or free: the length of the collector's range.
  size_t size() const { return records_.size(); }
  // Records that exist (size() less the free positions).
  size_t live_count() const { return records_.size() - free_.size(); }
  // Records made and not taken back by release_if_newest: a caller compares it before and after
  // a compilation to learn whether anything it made still exists.
  uint64_t creations() const { return creations_; }
  // Drops `e` when nothing was made after it (its bytes taken off the heap's count); an older
  // record stays until a collection finds it dead. True when it was dropped.
  bool release_if_newest(Heap& heap, Executable e);

  bool collectable() const { return collectable_; }
  void set_collectable(bool on) { collectable_ = on; }
  // Whether position `index` (0-based) holds a record.
  bool is_live_index(uint32_t index) const { return index < records_.size() && records_[index].code; }
  // Frees every record at a position `is_live(index)` answers false for.
  template <typename IsLive>
  size_t free_unmarked(Heap& heap, IsLive&& is_live) {
    size_t freed = 0;
    for (uint32_t i = 0; i < records_.size(); ++i) {
      if (!records_[i].code || is_live(i)) continue;
      free_index(heap, i);
      ++freed;
    }
    return freed;
  }

  // Executables a native caller holds between their compilation and their first tracer (an
  // eval body and its declarations while its declaration instantiation may collect). A pinned
  // record may still be released by release_if_newest; the collector skips free positions.
  void pin(Executable e);
  void unpin(Executable e);
  std::span<const Executable> pinned() const { return pinned_; }

  // Accessors the interpreter uses (each bounds-checked).
  Value constant(Executable e, uint32_t i) const;
  // Constant i, which must be a String ("Invalid identifier index: Value was not a String").
  Value identifier(Executable e, uint32_t i) const;

 private:
  void free_index(Heap& heap, uint32_t index);
  // create_in_place's steps that need the heap: an empty record added at the end; a charge.
  void heap_grow_records(Heap& heap);
  static void heap_charge(Heap& heap, size_t bytes);

  std::vector<ExecutableHeapData> records_;
  std::vector<uint32_t> free_;  // free positions, reused last-freed first
  std::vector<Executable> pinned_;
  uint64_t creations_ = 0;
  Executable newest_;
  bool collectable_ = false;
};

// Holds executables pinned in a store for a native scope.
class PinnedExecutables {
 public:
  explicit PinnedExecutables(ExecutableStore& store) : store_(store) {}
  PinnedExecutables(const PinnedExecutables&) = delete;
  PinnedExecutables& operator=(const PinnedExecutables&) = delete;
  ~PinnedExecutables() {
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) store_.unpin(*it);
  }
  void add(Executable e) {
    if (!e) return;
    store_.pin(e);
    held_.push_back(e);
  }

 private:
  ExecutableStore& store_;
  std::vector<Executable> held_;
};

}  // namespace vemla::bytecode
