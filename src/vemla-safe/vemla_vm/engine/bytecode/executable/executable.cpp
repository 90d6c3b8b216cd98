/*
 * Builds the single memory block a compiled body runs from, recognises a few simple body shapes,
 * and manages the store of executable records. Both create functions go through one allocator that
 * computes the layout and fills everything but the binding sites, which the caller then writes.
 * The store hands out position-based handles, so freed positions are emptied in place and reused
 * rather than closed up, and only the tail of the vector shrinks. Storing a record charges its
 * bytes to the heap and freeing it takes them off, so the two steps must stay paired.
 */
#include "vemla-safe/vemla_vm/engine/bytecode/executable/executable.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::bytecode {


// --- ExecutableCode -----------------------------------------------------------------------------

ExecutableCodeRef::ExecutableCodeRef(ExecutableCode* code) : code_(code) {}

// The last reference runs the destructor by hand and frees the raw block, matching the ::operator
// new and placement new in allocate. The constants behind the header need no destructor calls,
// since a trivially copyable type has a trivial destructor.
void ExecutableCode::release() {
  if (--refs_ != 0) return;
  this->~ExecutableCode();
  ::operator delete(static_cast<void*>(this));
}

static_assert(std::is_trivially_copyable_v<Value>, "constants are copied as bytes");

// Rounds up to a multiple of 8: 13 becomes 16, and 16 stays 16.
static size_t round8(size_t n) { return (n + 7) & ~size_t{7}; }
static_assert(kStreamPadding == 8, "the padding is zeroed by 8-byte stores");

// Computes where the parts start and returns the block's total size. The constants' offset is not
// handed out because constants_ptr derives it again from the header size, so the two formulas must
// agree.
size_t ExecutableCode::layout(size_t constants, size_t sites, size_t caches, size_t bytes, size_t* sites_at,
                              size_t* caches_at, size_t* bytes_at) {
  size_t at = round8(sizeof(ExecutableCode));
  at += constants * sizeof(Value);
  *sites_at = at;
  at += sites * sizeof(BindingSite);
  *caches_at = at;
  at += caches * sizeof(uint32_t);
  // An odd number of 4-byte cache ids leaves a gap: 3 ids starting at 160 end at 172, and the read
  // sites start at 176. read_sites_after repeats this rounding on the address, so a change here
  // must be made there too.
  at = round8(at) + caches * sizeof(NamedReadSite);
  *bytes_at = at;
  return round8(at + bytes + kStreamPadding);
}


ExecutableCode* ExecutableCode::allocate(Heap& heap, std::span<const uint8_t> instructions,
                                         std::span<const Value> constants, std::span<const uint32_t> caches,
                                         size_t sites) {
  VEMLA_CHECK(instructions.size() < UINT32_MAX - kStreamPadding && constants.size() < UINT32_MAX &&
                caches.size() < UINT32_MAX && sites < UINT32_MAX,
            "executable tables exceed 32-bit sizes");
  size_t sites_at = 0, caches_at = 0, bytes_at = 0;
  size_t size = layout(constants.size(), sites, caches.size(), instructions.size(), &sites_at, &caches_at, &bytes_at);
  // The throwing form under the heap's failure path: the nothrow form's wrapper costs a call
  // and a handler frame on every body.
  void* block = nullptr;
  heap.grow([&] { block = ::operator new(size); });
  auto* code = new (block) ExecutableCode();
  code->constant_count_ = static_cast<uint32_t>(constants.size());
  code->site_count_ = static_cast<uint32_t>(sites);
  code->cache_count_ = static_cast<uint32_t>(caches.size());
  code->instruction_length_ = static_cast<uint32_t>(instructions.size());
  code->sites_at_ = static_cast<uint32_t>(sites_at);
  code->caches_at_ = static_cast<uint32_t>(caches_at);
  code->bytes_at_ = static_cast<uint32_t>(bytes_at);
  code->size_ = size;
  // The part accessors add the stored offsets to the block's address, so the fields above must be
  // set before the tables are filled.
  Value* cs = code->constants_ptr();
  // The empty checks here and below matter because an empty span may hold a null pointer, which
  // memcpy must not be given even for zero bytes.
  if (!constants.empty()) std::memcpy(static_cast<void*>(cs), constants.data(), constants.size() * sizeof(Value));
  if (!caches.empty()) std::memcpy(code->caches_ptr(), caches.data(), caches.size() * sizeof(uint32_t));
  NamedReadSite* const read_sites = read_sites_after(code->caches_ptr(), code->cache_count_);
  for (size_t i = 0; i < caches.size(); ++i) new (read_sites + i) NamedReadSite();
  uint8_t* b = code->bytes();
  if (!instructions.empty()) std::memcpy(b, instructions.data(), instructions.size());
  // The padding and the rounding after it: 8 to 15 bytes, zeroed by two 8-byte stores.
  uint8_t* const pad = b + instructions.size();
  // With bytes_at 200 and 13 instruction bytes, the size is 224 and the padding is 11 bytes. The
  // first store clears bytes 0 to 7 and the second clears 3 to 10; their overlap does no harm.
  const size_t pad_length = size - bytes_at - instructions.size();
  std::memset(pad, 0, 8);
  std::memset(pad + pad_length - 8, 0, 8);
  // The view keeps raw addresses into the block, which stay valid because the block is never
  // moved. The sites' address is already known here although their contents are still unwritten.
  code->view_ = View{b, cs, code->sites_ptr(), code->caches_ptr(), code->instruction_length_, code->constant_count_,
                     code->site_count_, code->cache_count_};
  return code;
}

ExecutableCodeRef ExecutableCode::create(Heap& heap, std::span<const uint8_t> instructions,
                                         std::span<const Value> constants, std::span<const uint32_t> caches,
                                         std::span<const uint16_t> site_identifiers) {
  // The new block starts with a count of 1, which the returned reference adopts without adding
  // another.
  ExecutableCode* code = allocate(heap, instructions, constants, caches, site_identifiers.size());
  BindingSite* ss = code->sites_ptr();
  for (size_t i = 0; i < site_identifiers.size(); ++i) {
    uint16_t at = site_identifiers[i];
    // An index past the constants yields a blank value, which site_name_word turns into the empty
    // name instead of failing.
    Value name = at < constants.size() ? constants[at] : Value();
    new (ss + i) BindingSite{BindingSite::kUnresolved, site_name_word(name)};
  }
  return ExecutableCodeRef(code);
}

ExecutableCodeRef ExecutableCode::create_with_site_names(Heap& heap, std::span<const uint8_t> instructions,
                                                         std::span<const Value> constants,
                                                         std::span<const uint32_t> caches,
                                                         std::span<const uint64_t> site_names) {
  ExecutableCode* code = allocate(heap, instructions, constants, caches, site_names.size());
  BindingSite* ss = code->sites_ptr();
  for (size_t i = 0; i < site_names.size(); ++i) new (ss + i) BindingSite{BindingSite::kUnresolved, site_names[i]};
  return ExecutableCodeRef(code);
}

// --- Switch tables ------------------------------------------------------------------------------

SwitchTable build_switch_table(std::vector<SwitchCase> cases, std::span<const Value> constants) {
  SwitchTable t;
  t.cases = std::move(cases);
  if (t.cases.empty()) return t;
  int64_t lo = INT64_MAX, hi = INT64_MIN;
  for (const SwitchCase& c : t.cases) {
    // One case that is not an Integer constant gives up the dense part for the whole table; the
    // case list alone is returned.
    if (c.constant >= constants.size() || constants[c.constant].tag() != ValueTag::Integer) return t;
    int64_t v = constants[c.constant].integer_value();
    lo = v < lo ? v : lo;
    hi = v > hi ? v : hi;
  }
  // Integers lie within +-(2^53 - 1), so the difference cannot overflow.
  if (hi - lo > kMaxDenseSwitchSpan) return t;
  t.minimum = lo;
  t.dense.assign(static_cast<size_t>(hi - lo + 1), 0);
  for (const SwitchCase& c : t.cases) {
    uint32_t& slot = t.dense[static_cast<size_t>(constants[c.constant].integer_value() - lo)];
    // Cases 3, 5, 3 give a minimum of 3 and three slots: the second 3 finds its slot taken and is
    // ignored, and the slot for 4 stays 0.
    if (slot == 0) slot = c.target;
  }
  return t;
}

// --- Records ------------------------------------------------------------------------------------

std::optional<uint32_t> forwarded_parameter_count(std::span<const uint8_t> ops) {
  using I = Instruction;
  constexpr size_t kLoad = length(I::LoadFromIndex);
  constexpr size_t kTail = length(I::EvaluateSuper) + length(I::PopStack);
  // (The first opcode settles most bodies: every other shape is refused before the scan.)
  if (ops.empty() || (ops[0] != static_cast<uint8_t>(I::LoadFromIndex) && ops[0] != static_cast<uint8_t>(I::EvaluateSuper)))
    return std::nullopt;
  // The length test comes first because the subtraction is unsigned and would wrap on a shorter
  // body.
  if (ops.size() < kTail || (ops.size() - kTail) % kLoad != 0) return std::nullopt;
  // The load count follows from the length alone. A body of just EvaluateSuper(0) and PopStack
  // gives 0, which is a match and differs from nullopt.
  const size_t m = (ops.size() - kTail) / kLoad;
  for (size_t i = 0; i < m; ++i) {
    const uint8_t* p = ops.data() + i * kLoad;
    // Requiring slot i at position i refuses parameters that are swapped, repeated or skipped.
    if (p[0] != static_cast<uint8_t>(I::LoadFromIndex) || read_u16(p + 1) != i) return std::nullopt;
  }
  const uint8_t* tail = ops.data() + m * kLoad;
  if (tail[0] != static_cast<uint8_t>(I::EvaluateSuper) || read_u16(tail + 1) != m ||
      tail[length(I::EvaluateSuper)] != static_cast<uint8_t>(I::PopStack)) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(m);
}

bool is_this_store_body(std::span<const uint8_t> ops) {
  using I = Instruction;
  // Answers false past the end, so the probes below may look ahead without their own bounds
  // checks.
  auto at = [&](size_t i, I op) { return i < ops.size() && ops[i] == static_cast<uint8_t>(op); };
  constexpr size_t kValue = length(I::ResolveThisBinding) + length(I::Load);
  constexpr size_t kPut = kValue + length(I::GetValueFromIndex);
  size_t i = 0;
  // The opcode probes show only that each instruction begins inside the body; the length test
  // makes sure the group's last operands are there as well.
  while (at(i, I::ResolveThisBinding) && at(i + 1, I::Load) &&
         (at(i + kValue, I::GetValueFromIndex) || at(i + kValue, I::StoreConstant)) &&
         at(i + kPut, I::PutPropertyWithCache) && i + kThisStoreGroupLength <= ops.size()) {
    i += kThisStoreGroupLength;
  }
  // At least one store is required, so an empty body or one made of PopStack alone is refused.
  if (i == 0) return false;
  for (; i < ops.size(); i += length(I::PopStack)) {
    if (!at(i, I::PopStack)) return false;
  }
  return true;
}

size_t ExecutableHeapData::byte_size() const {
  size_t n = sizeof(ExecutableHeapData) + wide_constants.size() * sizeof(Value) + shapes.size() * sizeof(uint32_t) +
             functions.size() * sizeof(FunctionExpressionRecord) + arrows.size() * sizeof(ArrowFunctionExpressionRecord) +
             classes.size() * sizeof(ClassInitializerRecord) +
             expression_steps.size() * sizeof(ExpressionStep) + source_positions.size();
  // A block that something else also references is left out of this record's count.
  if (code && code->ref_count() == 1) n += code->allocation_size();
  return n;
}

void visit_executable_record(ExecutableHeapData& r, ExecutableVisitor& v) {
  if (r.field_initializer) v.executable(r.field_initializer);
  if (r.code) {
    for (Value& c : r.code->constants_for_update()) v.value(c);
    for (uint32_t& k : r.code->caches_for_update()) v.cache(k);
  }
  for (Value& c : r.wide_constants) v.value(c);
  for (ArrowFunctionExpressionRecord& a : r.arrows)
    if (a.summary.executable) v.executable(a.summary.executable);
  for (uint32_t& s : r.shapes) v.shape(s);
  for (FunctionExpressionRecord& f : r.functions) {
    if (f.summary.executable) v.executable(f.summary.executable);
    // A name may be absent, so it is visited only when it holds a String.
    if (f.name.is_some() && f.name.tag() == ValueTag::String) v.value(f.name);
  }
  for (ClassInitializerRecord& c : r.classes)
    if (c.field_initializer) v.executable(c.field_initializer);
  if (r.code)
    for (BindingSite& s : r.code->sites_for_update()) v.site_name(s.name);
}

Executable ExecutableStore::create(Heap& heap, ExecutableHeapData record) {
  VEMLA_CHECK(records_.size() < UINT32_MAX - 1, "Executables overflowed");
  // The size is read before the record is moved away, since the move would empty its tables.
  heap.charge(record.byte_size());
  Executable e;
  if (!free_.empty()) {
    // The most recently freed position is taken first: index 4 is reused under handle 5.
    const uint32_t index = free_.back();
    free_.pop_back();
    records_[index] = std::move(record);
    e = Executable::from_id(index + 1);
  } else {
    heap.grow([&] { records_.push_back(std::move(record)); });
    e = Executable::from_id(static_cast<uint32_t>(records_.size()));
  }
  ++creations_;
  newest_ = e;
  return e;
}

// Kept here, like heap_charge, because the header only forward-declares Heap while create_in_place
// is a template there.
void ExecutableStore::heap_grow_records(Heap& heap) {
  heap.grow([&] { records_.emplace_back(); });
}

void ExecutableStore::heap_charge(Heap& heap, size_t bytes) { heap.charge(bytes); }

void ExecutableStore::reserve_more(Heap& heap, size_t more) {
  const size_t wanted = records_.size() + more;
  if (wanted <= records_.capacity()) return;
  // With 100 records and a capacity of 128, asking for 10 more does nothing, while asking for 40
  // more reserves 256 rather than 140.
  heap.grow([&] { records_.reserve(std::max(wanted, records_.capacity() * 2)); });
}

void ExecutableStore::free_index(Heap& heap, uint32_t index) {
  ExecutableHeapData& r = records_[index];
  // Must come before the reset, because byte_size reads the tables that the reset drops.
  heap.uncharge(r.byte_size());
  r = ExecutableHeapData();
  // The position may be reused, so newest_ must not go on naming it.
  if (newest_.id() == index + 1) newest_ = Executable();
  // With positions 3 and 4 already free, freeing 5 as the last one removes all three, and 3 and 4
  // leave the free list. Left there, they would send a later create past the end of the vector.
  if (index + 1 == records_.size()) {
    records_.pop_back();
    // Free positions at the end go with it, so the collector's range shrinks too; the free list
    // drops them in one pass (one search per position made a collection that frees the newest
    // thousands of records quadratic).
    const size_t before = records_.size();
    while (!records_.empty() && !records_.back().code) records_.pop_back();
    if (records_.size() != before) {
      const uint32_t end = static_cast<uint32_t>(records_.size());
      std::erase_if(free_, [end](uint32_t i) { return i >= end; });
    }
    return;
  }
  heap.grow([&] { free_.push_back(index); });
}

bool ExecutableStore::release_if_newest(Heap& heap, Executable e) {
  // The newest record, or the one at the last position (an eval body released before the script
  // body around it leaves the script's body last again).
  if (!e || !is_live_index(e.index()) || !(e == newest_ || e.id() == records_.size())) return false;
  free_index(heap, e.index());
  // Taking the creation back lets a caller that compares creations() before and after see that
  // nothing remains.
  --creations_;
  // Cleared even when e matched by its position and another record was the newest; until the next
  // create, only the last-position test can then succeed.
  newest_ = Executable();
  return true;
}

void ExecutableStore::pin(Executable e) {
  VEMLA_CHECK(e && is_live_index(e.index()), "pinned a free executable");
  pinned_.push_back(e);
}

void ExecutableStore::unpin(Executable e) {
  // Searches from the back because PinnedExecutables unpins in reverse order, and if a handle was
  // pinned twice this removes just the later entry.
  for (size_t i = pinned_.size(); i-- > 0;) {
    if (pinned_[i] == e) {
      pinned_.erase(pinned_.begin() + static_cast<ptrdiff_t>(i));
      return;
    }
  }
  vemla::engine_fault("unpinned an executable that was not pinned");
}


Value ExecutableStore::constant(Executable e, uint32_t i) const {
  // get faults on an empty or freed handle, so the code pointer is not null here.
  auto cs = get(e).code->constants();
  VEMLA_CHECK(i < cs.size(), "executable constant index out of bounds");
  return cs[i];
}

Value ExecutableStore::identifier(Executable e, uint32_t i) const {
  Value v = constant(e, i);
  VEMLA_CHECK(v.is_string(), "Invalid identifier index: Value was not a String");
  return v;
}

}  // namespace vemla::bytecode
