/*
 * Keeps heap values reachable by storing them in three stores of the Heap, while each handle
 * carries only a compact word or an index. A value is first offered to to_root_repr; when that
 * declines, the value is split into tag and id and put in a slot, and reads rebuild it from there.
 * Scoped slots and collections are cut back when a NativeScope ends, whereas global slots go
 * through a free list and carry a generation. Handles are emptied when taken, and scope marks or
 * generations are compared on use, so scopes must end innermost first.
 */
#include "vemla-safe/vemla_vm/heap/roots.h"

#include <algorithm>
#include <string>

namespace vemla {

// An empty result is the signal that the value needs a slot; callers then store to_heap_data(v)
// instead.
std::optional<RootRepr> to_root_repr(Value v) {
  if (!v.is_heap()) return RootRepr{v.raw()};
  if (v.tag() == ValueTag::Symbol && v.heap_id() >= 1 && v.heap_id() <= kWellKnownSymbolCount) {
    // Symbol handle 3 becomes the Symbol tag with 2 in byte 1, that is tag | 0x200;
    // from_inline_repr adds the 1 back.
    return RootRepr{tag_bits(ValueTag::Symbol) | (uint64_t{v.heap_id() - 1} << 8)};
  }
  return std::nullopt;
}

HeapRootData to_heap_data(Value v) { return HeapRootData{v.tag_byte(), v.heap_id()}; }

std::optional<Value> from_heap_data(HeapRootData d) {
  if (d.is_empty() || is_record_root_tag(d.tag)) return std::nullopt;
  // Empty slots and record tags have already returned, so only a corrupt slot gets here with an
  // inline or unknown tag.
  if (value_tags::is_inline(d.tag) || !value_tags::exists(d.tag)) zw::fatal("root slot with a tag that names no heap kind");
  return Value::heap(static_cast<ValueTag>(d.tag), d.word);
}

std::optional<Value> object_from_heap_data(HeapRootData d) {
  if (d.is_empty() || is_record_root_tag(d.tag)) return std::nullopt;
  // Only tags that exist are filtered here. An unknown one falls through, and unless
  // has_no_records accepts it, from_heap_data stops the process.
  if (value_tags::exists(d.tag) && !value_tags::is_object(d.tag)) return std::nullopt;
  // For such a kind the tag alone is the whole value, so the slot's word is not read.
  if (value_tags::has_no_records(d.tag)) return Value::from_raw(d.tag);
  return from_heap_data(d);
}

namespace {

Value from_inline_repr(RootRepr r) {
  Value v = Value::from_raw(r.word);
  // A well-known symbol keeps its handle - 1 in byte 1.
  if (v.tag() == ValueTag::Symbol) return Value::heap(ValueTag::Symbol, static_cast<uint32_t>((r.word >> 8) & 0xFF) + 1);
  if (v.is_heap()) zw::fatal("root handle's inline form holds a heap kind");
  return v;
}

RootRepr slot_repr(uint64_t slot) {
  // The slot number takes the upper 32 bits, so a larger one would lose bits in the shift. Slot 5
  // gives 0x0000000500000080.
  if (slot > UINT32_MAX) zw::fatal("root store beyond 2^32 slots");
  return RootRepr{RootRepr::kSlotForm | (slot << 32)};
}

// Marks one store as busy for the length of a block, so that a nested change to the same store
// trips the assertion. The destructor clears the flag on every way out, early returns included.
struct InUse {
  explicit InUse(bool& flag) : flag_(flag) {
    ZW_ASSERT(!flag_, "root store already in use");
    flag_ = true;
  }
  ~InUse() { flag_ = false; }
  bool& flag_;
};

}  // namespace

void ScopeMark::check_open(const Heap& heap, const char* what) const {
  if constexpr (kChecked) {
    if (depth == 0) return;
    const auto& open = heap.roots().open_scopes;
    // Depth alone is not enough, because a later scope can open at the same depth. A mark of depth
    // 2, serial 7 against open serials [4, 9] fails on the serial; against [4] it fails on the
    // depth, which is tested first to keep the index in range.
    if (depth > open.size() || open[depth - 1] != serial) {
      zw::fatal((std::string(what) + " used after its NativeScope ended").c_str());
    }
  }
}

// The slow path of the constructor: symbols, a stack without spare capacity, or a store already in
// use.
void ScopedRoot::hold(Heap& heap, Value v) {
  if (auto r = to_root_repr(v)) {
    repr_ = *r;
    return;
  }
  RootStores& roots = heap.roots();
  InUse use(roots.scoped_in_use);
  // The number is taken before the push, so it equals the index at which the new entry lands.
  repr_ = slot_repr(roots.scoped.size());
  heap.grow([&] { roots.scoped.push_back(to_heap_data(v)); });
}

void ScopedRoot::check(const Heap& heap) const {
  if (!is_held()) zw::fatal("Scoped used after take() or after it was moved from");
  scope_.check_open(heap, "Scoped");
}

// The fallback of get(): it rebuilds well-known symbols, which the fast path leaves out, and turns
// each kind of misuse into its own fatal message.
Value ScopedRoot::get_checked(const Heap& heap) const {
  check(heap);
  if (!repr_.is_slot()) return from_inline_repr(repr_);
  const RootStores& roots = heap.roots();
  if (repr_.slot() >= roots.scoped.size()) zw::fatal("Scoped slot beyond the scoped root stack");
  auto v = from_heap_data(roots.scoped[repr_.slot()]);
  if (!v) zw::fatal("Scoped slot emptied while its handle still holds it");
  return *v;
}

Value ScopedRoot::take(Heap& heap) {
  // Reading first runs all the checks, so a bad handle stops the process before the handle or the
  // stack is changed.
  Value v = get(heap);
  RootRepr repr = repr_;
  repr_ = RootRepr{};
  if (!repr.is_slot()) return v;
  RootStores& roots = heap.roots();
  InUse use(roots.scoped_in_use);
  roots.scoped[repr.slot()] = HeapRootData{};
  // Slots are named by index, so one below the top can only be marked empty. With four slots,
  // taking slot 2 leaves a hole; taking slot 3 then pops both, leaving two.
  if (repr.slot() + 1 == roots.scoped.size()) {
    while (!roots.scoped.empty() && roots.scoped.back().is_empty()) roots.scoped.pop_back();
  }
  return v;
}

void ScopedRoot::replace(Heap& heap, Value v) {
  check(heap);
  if (auto r = to_root_repr(v)) {
    // take() is called for its release of the slot; the value it returns is dropped.
    if (repr_.is_slot()) take(heap);
    repr_ = *r;
    return;
  }
  if (!repr_.is_slot()) {
    // A new slot goes on top of the stack, so it belongs to the innermost scope: only right when
    // that is the handle's own scope, or an inner scope would release it under the handle.
    ScopeMark now = ScopeMark::current(heap);
    if (kChecked && (now.depth != scope_.depth || now.serial != scope_.serial)) {
      zw::fatal("Scoped::replace needs a new root slot while an inner NativeScope is open");
    }
    *this = ScopedRoot(heap, v);
    return;
  }
  RootStores& roots = heap.roots();
  if (repr_.slot() >= roots.scoped.size()) zw::fatal("Scoped slot beyond the scoped root stack");
  // Overwriting in place keeps the slot number, and so the handle's word and its scope mark,
  // unchanged.
  roots.scoped[repr_.slot()] = to_heap_data(v);
}

Global::Global(Heap& heap, Value v) {
  if (auto r = to_root_repr(v)) {
    repr_ = *r;
    return;
  }
  fill_slot(heap, to_heap_data(v));
}

// Stores the data under a fresh generation, reusing a freed slot when one is fit and growing the
// list otherwise. The generation is written both to the slot and to the handle so that slot_data
// can compare them.
void Global::fill_slot(Heap& heap, HeapRootData data) {
  RootStores& roots = heap.roots();
  InUse use(roots.globals_in_use);
  data.generation = roots.next_global_generation++;
  // The counter skips 0 when it wraps, so no filled slot gets the 0 that an unfilled handle starts
  // with.
  if (roots.next_global_generation == 0) roots.next_global_generation = 1;
  generation_ = data.generation;
  while (!roots.free_globals.empty()) {
    uint32_t s = roots.free_globals.back();
    roots.free_globals.pop_back();
    // A number from the free stack is used only if its slot is in range and still empty; other
    // numbers are discarded and the search goes on.
    if (s < roots.globals.size() && roots.globals[s].is_empty()) {
      roots.globals[s] = data;
      repr_ = slot_repr(s);
      return;
    }
  }
  repr_ = slot_repr(roots.globals.size());
  heap.grow([&] { roots.globals.push_back(data); });
}

Global Global::record(Heap& heap, RecordRootTag tag, uint32_t id) {
  if (id == 0) zw::fatal("a record root of handle 0");
  Global g;
  // The generation 0 is a placeholder that fill_slot replaces.
  g.fill_slot(heap, HeapRootData{static_cast<uint8_t>(tag), id, 0});
  return g;
}

uint32_t Global::get_record(const Heap& heap, RecordRootTag tag) const {
  // Records are always stored in a slot, so an inline form cannot be one and is reported like a
  // wrong tag.
  if (!is_held() || !repr_.is_slot()) zw::fatal("Invalid Global returned different type than expected");
  const HeapRootData& d = slot_data(heap);
  if (d.tag != static_cast<uint8_t>(tag)) zw::fatal("Invalid Global returned different type than expected");
  return d.word;
}

void Global::release(Heap& heap) {
  if (!is_held()) return;
  RootRepr repr = repr_;
  // Emptying the handle first makes a second release return at the top, so the slot number is not
  // pushed on the free stack twice.
  repr_ = RootRepr{};
  if (!repr.is_slot()) return;
  RootStores& roots = heap.roots();
  InUse use(roots.globals_in_use);
  if (repr.slot() >= roots.globals.size()) zw::fatal("Global slot beyond the global root list");
  roots.globals[repr.slot()] = HeapRootData{};
  heap.grow([&] { roots.free_globals.push_back(repr.slot()); });
}

uint32_t Global::take_record(Heap& heap, RecordRootTag tag) {
  // get_record checks that the handle is held, its slot in range, its generation and its tag,
  // which is why the slot is indexed below without further tests.
  const uint32_t id = get_record(heap, tag);
  RootRepr repr = repr_;
  repr_ = RootRepr{};
  RootStores& roots = heap.roots();
  InUse use(roots.globals_in_use);
  roots.globals[repr.slot()] = HeapRootData{};
  heap.grow([&] { roots.free_globals.push_back(repr.slot()); });
  return id;
}

// Returns a reference into the global list, valid only until that list grows or the slot is
// rewritten.
const HeapRootData& Global::slot_data(const Heap& heap) const {
  const RootStores& roots = heap.roots();
  if (repr_.slot() >= roots.globals.size()) zw::fatal("Global slot beyond the global root list");
  const HeapRootData& d = roots.globals[repr_.slot()];
  // If slot 3 was filled at generation 5, freed and filled again at 6, a handle that still carries
  // 5 stops here instead of reading the new root.
  if (kChecked && d.generation != generation_) zw::fatal("Global used after its slot was released and filled again");
  return d;
}

Value Global::get(const Heap& heap) const {
  if (!is_held()) zw::fatal("Global used after take() or after it was moved from");
  if (!repr_.is_slot()) return from_inline_repr(repr_);
  auto v = from_heap_data(slot_data(heap));
  // from_heap_data also gives nothing for record tags, so reading a record root as a value ends
  // here too.
  if (!v) zw::fatal("Global slot emptied while its handle still holds it");
  return *v;
}

Value Global::take(Heap& heap) {
  if (!is_held()) zw::fatal("Global used after take() or after it was moved from");
  RootRepr repr = repr_;
  if (!repr.is_slot()) {
    repr_ = RootRepr{};
    return from_inline_repr(repr);
  }
  // A copy, not a reference: the slot is cleared before the value is rebuilt from d.
  HeapRootData d = slot_data(heap);
  repr_ = RootRepr{};
  RootStores& roots = heap.roots();
  InUse use(roots.globals_in_use);
  roots.globals[repr.slot()] = HeapRootData{};
  heap.grow([&] { roots.free_globals.push_back(repr.slot()); });
  auto v = from_heap_data(d);
  if (!v) zw::fatal("Global slot emptied while its handle still holds it");
  return *v;
}

void NativeScope::open_growing() {
  RootStores& roots = heap_.roots();
  heap_.grow([&] { roots.open_scopes.push_back(serial_); });
}

void NativeScope::out_of_order() { zw::fatal("NativeScope ended before a scope opened inside it"); }

// The destructor calls this only when the stack is longer than at entry, so the resize only ever
// shrinks it, destroying the entries added since.
void NativeScope::cut_collections() { heap_.roots().collections.resize(collections_); }

ScopedCollection ScopedCollection::push_entry(Heap& heap, HeapRootCollection c) {
  RootStores& roots = heap.roots();
  InUse use(roots.collections_in_use);
  // kNone marks a handle that holds nothing, so no real entry may get that index.
  if (roots.collections.size() >= kNone) zw::fatal("scoped-collections stack overflowed");
  ScopedCollection h;
  h.index_ = static_cast<uint32_t>(roots.collections.size());
  h.scope_ = ScopeMark::current(heap);
  heap.grow([&] { roots.collections.push_back(std::move(c)); });
  return h;
}

ScopedCollection ScopedCollection::scope_values(Heap& heap, std::vector<Value> values) {
  HeapRootCollection c;
  c.kind = HeapRootCollection::Kind::ValueList;
  c.values = std::move(values);
  return push_entry(heap, std::move(c));
}

ScopedCollection ScopedCollection::scope_keys(Heap& heap, std::vector<uint64_t> keys) {
  HeapRootCollection c;
  c.kind = HeapRootCollection::Kind::KeyList;
  c.keys = std::move(keys);
  return push_entry(heap, std::move(c));
}

ScopedCollection ScopedCollection::scope_key_set(Heap& heap, PropertyKeySet set) {
  HeapRootCollection c;
  c.kind = HeapRootCollection::Kind::KeySet;
  c.key_set = std::move(set);
  return push_entry(heap, std::move(c));
}

PropertyKeySet ScopedCollection::take_key_set(Heap& heap) {
  return std::move(take_entry(heap, HeapRootCollection::Kind::KeySet).key_set);
}

bool ScopedCollection::insert(Heap& heap, uint64_t key) {
  HeapRootCollection& c = entry(heap);
  // An entry has separate members for values, keys and a key set; the kind says which one is in
  // use.
  if (c.kind != HeapRootCollection::Kind::KeySet) zw::fatal("ScopedCollection used as a key set but holds another kind of list");
  return c.key_set.insert(heap, key);
}

bool ScopedCollection::contains_key(const Heap& heap, uint64_t key) const {
  const HeapRootCollection& c = entry(heap);
  if (c.kind != HeapRootCollection::Kind::KeySet) zw::fatal("ScopedCollection used as a key set but holds another kind of list");
  return c.key_set.contains(heap, key);
}

ScopedCollection ScopedCollection::scope_arguments(Heap& heap, std::vector<Value> values, size_t start) {
  HeapRootCollection c;
  c.kind = HeapRootCollection::Kind::ArgumentsList;
  c.values = std::move(values);
  c.start = start;
  return push_entry(heap, std::move(c));
}

void ScopedCollection::check(const Heap& heap) const {
  if (index_ == kNone) zw::fatal("ScopedCollection used after it was taken or moved from");
  scope_.check_open(heap, "ScopedCollection");
}

// The reference points into the collections stack, so it must not be kept across a push of another
// collection, which may move the entries.
const HeapRootCollection& ScopedCollection::entry(const Heap& heap) const {
  check(heap);
  const auto& stack = heap.roots().collections;
  if (index_ >= stack.size() || stack[index_].kind == HeapRootCollection::Kind::Empty) {
    zw::fatal("ScopedCollection entry beyond the stack or already emptied");
  }
  return stack[index_];
}

HeapRootCollection& ScopedCollection::entry(Heap& heap) {
  // Casting away const is sound because the heap was passed in as non-const; this way both
  // overloads share one set of checks.
  return const_cast<HeapRootCollection&>(static_cast<const ScopedCollection*>(this)->entry(static_cast<const Heap&>(heap)));
}

HeapRootCollection ScopedCollection::take_entry(Heap& heap, HeapRootCollection::Kind kind) {
  if (entry(heap).kind != kind) zw::fatal("ScopedCollection taken as another kind of list than it holds");
  RootStores& roots = heap.roots();
  InUse use(roots.collections_in_use);
  uint32_t index = index_;
  index_ = kNone;
  HeapRootCollection c = std::move(roots.collections[index]);
  // A moved-from entry would keep its old kind, so it is replaced by a fresh one that entry() and
  // the trimming loop recognise as empty.
  roots.collections[index] = HeapRootCollection{};
  if (index + 1 == roots.collections.size()) {
    while (!roots.collections.empty() && roots.collections.back().kind == HeapRootCollection::Kind::Empty) {
      roots.collections.pop_back();
    }
  }
  return c;
}

std::vector<Value> ScopedCollection::take_values(Heap& heap) {
  // Accepts only a plain value list; an argument list has its own kind and is refused by
  // take_entry.
  return take_entry(heap, HeapRootCollection::Kind::ValueList).values;
}

std::vector<uint64_t> ScopedCollection::take_keys(Heap& heap) {
  return take_entry(heap, HeapRootCollection::Kind::KeyList).keys;
}

std::optional<Value> ScopedCollection::pop(Heap& heap) {
  auto& values = entry(heap).values;
  if (values.empty()) return std::nullopt;
  Value v = values.back();
  values.pop_back();
  return v;
}

size_t ScopedCollection::len(const Heap& heap) const {
  const HeapRootCollection& c = entry(heap);
  // For an argument list this counts the whole vector, including the values before start.
  return c.kind == HeapRootCollection::Kind::KeyList ? c.keys.size() : c.values.size();
}

std::optional<Value> ScopedCollection::last(const Heap& heap) const {
  const auto& values = entry(heap).values;
  if (values.empty()) return std::nullopt;
  return values.back();
}

bool ScopedCollection::contains_list_key(const Heap& heap, uint64_t key) const {
  const auto& keys = entry(heap).keys;
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

uint64_t ScopedCollection::key_at(const Heap& heap, size_t position) const {
  check(heap);
  const auto& stack = heap.roots().collections;
  // The tests run in this order so that the entry is read only once its index is known to be in
  // range, and its keys only once it is a key list.
  if (index_ >= stack.size() || stack[index_].kind != HeapRootCollection::Kind::KeyList ||
      position >= stack[index_].keys.size()) {
    zw::fatal("ScopedPropertyKey read after its collection was dropped");
  }
  return stack[index_].keys[position];
}

bool ScopedCollection::contains(const Heap& heap, Value v) const {
  const auto& values = entry(heap).values;
  return std::find(values.begin(), values.end(), v) != values.end();
}

Value ScopedCollection::argument(const Heap& heap, size_t i) const {
  const HeapRootCollection& c = entry(heap);
  // The first test keeps the subtraction from wrapping, and comparing i with the remainder avoids
  // an overflow in start + i. With five values and start 2, i = 2 reads values[4] and i = 3 gives
  // undefined.
  if (c.start >= c.values.size() || i >= c.values.size() - c.start) return Value::undefined();
  return c.values[c.start + i];
}

}  // namespace vemla
