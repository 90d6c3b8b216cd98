#include "vemla-safe/vemla_vm/heap/roots.h"

#include <algorithm>

namespace vemla {

std::optional<RootRepr> to_root_repr(Value v) {
  if (!v.is_heap()) return RootRepr{v.raw()};
  if (v.tag() == ValueTag::Symbol && v.heap_id() >= 1 && v.heap_id() <= kWellKnownSymbolCount) {
    return RootRepr{6 | (uint64_t{v.heap_id() - 1} << 8)};
  }
  return std::nullopt;
}

HeapRootData to_heap_data(Value v) { return HeapRootData{v.tag_byte(), v.heap_id()}; }

std::optional<Value> from_heap_data(HeapRootData d) {
  if (d.tag == 0 || d.tag >= 128) return std::nullopt;
  if (value_tags::is_inline(d.tag) || !value_tags::exists(d.tag)) zw::fatal("internal error: entered unreachable code");
  return Value::heap(static_cast<ValueTag>(d.tag), d.word);
}

std::optional<Value> object_from_heap_data(HeapRootData d) {
  if (d.tag < 12 || d.tag >= 128) return std::nullopt;
  if (d.tag == 19) return Value::from_raw(19);
  return from_heap_data(d);
}

namespace {

Value from_inline_repr(RootRepr r) {
  uint8_t tag = r.word & 0xFF;
  if (tag == 6) return Value::heap(ValueTag::Symbol, static_cast<uint32_t>((r.word >> 8) & 0xFF) + 1);
  if (tag == 4 || tag == 7 || tag == 10) zw::fatal("internal error: entered unreachable code");
  return Value::from_raw(r.word);
}

RootRepr slot_repr(uint64_t slot) {
  if (slot > UINT32_MAX) zw::fatal("Heap references overflowed");
  return RootRepr{0x80 | (slot << 32)};
}

struct InUse {
  explicit InUse(bool& flag) : flag_(flag) {
    ZW_ASSERT(!flag_, "root store already in use");
    flag_ = true;
  }
  ~InUse() { flag_ = false; }
  bool& flag_;
};

}  // namespace

Scoped::Scoped(Heap& heap, Value v) {
  if (auto r = to_root_repr(v)) {
    repr_ = *r;
    return;
  }
  RootStores& roots = heap.roots();
  InUse use(roots.scoped_in_use);
  repr_ = slot_repr(roots.scoped.size());
  heap.grow([&] { roots.scoped.push_back(to_heap_data(v)); });
}

Value Scoped::get(const Heap& heap) const {
  if (!repr_.is_slot()) return from_inline_repr(repr_);
  const RootStores& roots = heap.roots();
  if (repr_.slot() >= roots.scoped.size()) zw::fatal("Attempted to access dropped Scoped");
  auto v = from_heap_data(roots.scoped[repr_.slot()]);
  if (!v) zw::fatal("Attempted to convert mismatched Scoped");
  return *v;
}

Value Scoped::take(Heap& heap) {
  Value v = get(heap);
  if (!repr_.is_slot()) return v;
  RootStores& roots = heap.roots();
  InUse use(roots.scoped_in_use);
  roots.scoped[repr_.slot()] = HeapRootData{};
  if (repr_.slot() + 1 == roots.scoped.size()) {
    while (!roots.scoped.empty() && roots.scoped.back().tag == 0) roots.scoped.pop_back();
  }
  return v;
}

void Scoped::replace(Heap& heap, Value v) {
  if (auto r = to_root_repr(v)) {
    if (repr_.is_slot()) (void)take(heap);
    repr_ = *r;
    return;
  }
  if (!repr_.is_slot()) {
    *this = Scoped(heap, v);
    return;
  }
  RootStores& roots = heap.roots();
  if (repr_.slot() >= roots.scoped.size()) zw::fatal("Attempted to access dropped Scoped");
  roots.scoped[repr_.slot()] = to_heap_data(v);
}

Global::Global(Heap& heap, Value v) {
  if (auto r = to_root_repr(v)) {
    repr_ = *r;
    return;
  }
  RootStores& roots = heap.roots();
  InUse use(roots.globals_in_use);
  while (!roots.free_globals.empty()) {
    uint32_t s = roots.free_globals.back();
    roots.free_globals.pop_back();
    if (s < roots.globals.size() && roots.globals[s].tag == 0) {
      roots.globals[s] = to_heap_data(v);
      repr_ = slot_repr(s);
      return;
    }
  }
  repr_ = slot_repr(roots.globals.size());
  heap.grow([&] { roots.globals.push_back(to_heap_data(v)); });
}

Value Global::get(const Heap& heap) const {
  if (!repr_.is_slot()) return from_inline_repr(repr_);
  const RootStores& roots = heap.roots();
  ZW_ASSERT(repr_.slot() < roots.globals.size(), "index out of bounds");
  auto v = from_heap_data(roots.globals[repr_.slot()]);
  if (!v) zw::fatal("Invalid Global returned different type than expected");
  return *v;
}

Value Global::take(Heap& heap) {
  if (!repr_.is_slot()) return from_inline_repr(repr_);
  RootStores& roots = heap.roots();
  InUse use(roots.globals_in_use);
  ZW_ASSERT(repr_.slot() < roots.globals.size(), "index out of bounds");
  HeapRootData d = roots.globals[repr_.slot()];
  roots.globals[repr_.slot()] = HeapRootData{};
  heap.grow([&] { roots.free_globals.push_back(repr_.slot()); });
  auto v = from_heap_data(d);
  if (!v) zw::fatal("Invalid Global returned different type than expected");
  return *v;
}

NativeScope::~NativeScope() {
  RootStores& roots = heap_.roots();
  if (roots.scoped.size() > scoped_) roots.scoped.resize(scoped_);
  if (roots.collections.size() > collections_) roots.collections.resize(collections_);
}

ScopedCollection ScopedCollection::push_entry(Heap& heap, HeapRootCollection c) {
  RootStores& roots = heap.roots();
  InUse use(roots.collections_in_use);
  if (roots.collections.size() > UINT32_MAX) zw::fatal("ScopedCollections stack overflowed");
  ScopedCollection h;
  h.index_ = static_cast<uint32_t>(roots.collections.size());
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
  if (c.kind != HeapRootCollection::Kind::KeySet) zw::fatal("internal error: entered unreachable code");
  return c.key_set.insert(heap, key);
}

bool ScopedCollection::contains_key(const Heap& heap, uint64_t key) const {
  const HeapRootCollection& c = entry(heap);
  if (c.kind != HeapRootCollection::Kind::KeySet) zw::fatal("internal error: entered unreachable code");
  return c.key_set.contains(heap, key);
}

ScopedCollection ScopedCollection::scope_arguments(Heap& heap, std::vector<Value> values, size_t start) {
  HeapRootCollection c;
  c.kind = HeapRootCollection::Kind::ArgumentsList;
  c.values = std::move(values);
  c.start = start;
  return push_entry(heap, std::move(c));
}

const HeapRootCollection& ScopedCollection::entry(const Heap& heap) const {
  const auto& stack = heap.roots().collections;
  if (index_ >= stack.size() || stack[index_].kind == HeapRootCollection::Kind::Empty) {
    zw::fatal("internal error: entered unreachable code");
  }
  return stack[index_];
}

HeapRootCollection& ScopedCollection::entry(Heap& heap) {
  return const_cast<HeapRootCollection&>(static_cast<const ScopedCollection*>(this)->entry(static_cast<const Heap&>(heap)));
}

HeapRootCollection ScopedCollection::take_entry(Heap& heap, HeapRootCollection::Kind kind) {
  RootStores& roots = heap.roots();
  InUse use(roots.collections_in_use);
  ZW_ASSERT(index_ < roots.collections.size(), "index out of bounds");
  HeapRootCollection c = std::move(roots.collections[index_]);
  roots.collections[index_] = HeapRootCollection{};
  if (index_ + 1 == roots.collections.size()) {
    while (!roots.collections.empty() && roots.collections.back().kind == HeapRootCollection::Kind::Empty) {
      roots.collections.pop_back();
    }
  }
  if (c.kind != kind) zw::fatal("internal error: entered unreachable code");
  return c;
}

std::vector<Value> ScopedCollection::take_values(Heap& heap) {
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
  const auto& stack = heap.roots().collections;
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
  if (c.start >= c.values.size() || i >= c.values.size() - c.start) return Value::undefined();
  return c.values[c.start + i];
}

}  // namespace vemla
