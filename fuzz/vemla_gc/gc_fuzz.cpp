// Drives the script heap with a byte-coded sequence of record creations, edge changes, weak
// entries, roots of every kind and collections. Every collection must leave exactly the records
// an independent walk from the roots reaches, and a second collection right after must free and
// move nothing; a collection given up for a stop must leave the heap exactly as it was.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "vemla-safe/vemla_vm/heap/gc_census.h"
#include "vemla-safe/vemla_vm/heap/heap.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace {

using namespace vemla;

class Driver {
 public:
  Driver(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

  void run() {
    NativeScope outer(heap_);
    list_ = ScopedCollection::scope_values(heap_, {});
    keys_ = ScopedCollection::scope_key_set(heap_, PropertyKeySet());
    int steps = 0;
    while (p_ < end_ && steps++ < 4000) step();
    collect();
  }

 private:
  uint8_t byte() { return p_ < end_ ? *p_++ : 0; }

  // A value from the pool of rooted values (re-read after every collection), or an inline one.
  Value any() {
    if (pool_.empty() || byte() % 8 == 0) return Value::integer(byte());
    return pool_[byte() % pool_.size()];
  }
  std::optional<Value> pick(ValueTag tag) {
    for (int i = 0; i < 4 && !pool_.empty(); ++i) {
      Value v = pool_[byte() % pool_.size()];
      if (v.tag() == tag) return v;
    }
    return std::nullopt;
  }
  std::optional<Value> weak_key() {
    for (int i = 0; i < 4 && !pool_.empty(); ++i) {
      Value v = pool_[byte() % pool_.size()];
      if (v.tag() == ValueTag::Object || (v.tag() == ValueTag::Symbol && v.heap_id() > kWellKnownSymbolCount)) return v;
    }
    return std::nullopt;
  }

  void keep(Value v) {
    // Root it somewhere, or leave it as garbage for the next collection.
    switch (byte() % 5) {
      case 0: globals_.emplace_back(heap_, v); break;
      case 1: scoped_.emplace_back(heap_, v); break;
      case 2: list_->push(heap_, v); break;
      case 3:
        if (v.tag() == ValueTag::Symbol || v.tag() == ValueTag::String) (void)keys_->insert(heap_, v.raw());
        break;
      default: break;
    }
    pool_.push_back(v);
  }

  void step() {
    switch (byte() % 12) {
      case 0: keep(Value::heap(ValueTag::String, heap_.alloc_str("fuzzed text " + std::to_string(byte()) + "/" + std::to_string(serial_++)).id())); break;
      case 1: keep(Value::heap(ValueTag::Number, heap_.push_number(serial_++ + 0.125).id())); break;
      case 2: {
        Value d = any();
        keep(Value::heap(ValueTag::Symbol, heap_.create_symbol({d.is_string() ? d : Value()}).id()));
        break;
      }
      case 3:
      case 4: {
        int n = byte() % 5;
        std::vector<uint64_t> keys;
        std::vector<Value> values;
        for (int i = 0; i < n; ++i) {
          Value k = any();
          uint64_t word = (k.tag() == ValueTag::String || (k.tag() == ValueTag::Symbol)) ? k.raw() : Value::integer(i).raw();
          bool dup = false;
          for (uint64_t x : keys) dup |= x == word;
          if (dup) word = Value::integer(100 + i).raw();
          keys.push_back(word);
          values.push_back(any());
        }
        ObjectShape parent = ObjectShape::from_id(1);
        uint64_t proto = 0;
        if (auto o = pick(ValueTag::Object)) proto = o->raw();
        ObjectShape shape = heap_.create_shape(proto, keys, parent);
        keep(Value::heap(ValueTag::Object, heap_.create_object(shape, values).id()));
        break;
      }
      case 5:
        if (auto o = pick(ValueTag::Object)) {
          auto slots = heap_.object_values(OrdinaryObject::from_id(o->heap_id()));
          if (!slots.empty()) slots[byte() % slots.size()] = any();
        }
        break;
      case 6: keep(Value::heap(ValueTag::WeakMap, heap_.create_weak_map().id())); break;
      case 7:
        if (auto m = pick(ValueTag::WeakMap)) {
          if (auto k = weak_key()) heap_.weak_map_set(WeakMap::from_id(m->heap_id()), *k, any());
        }
        break;
      case 8:
        if (auto k = weak_key()) keep(Value::heap(ValueTag::WeakRef, heap_.create_weak_ref(*k).id()));
        break;
      case 9: heap_.clear_kept_alive(); break;
      case 10:
        if (!globals_.empty()) {
          size_t at = byte() % globals_.size();
          globals_[at].take(heap_);
          globals_.erase(globals_.begin() + static_cast<ptrdiff_t>(at));
          pool_.clear();  // the pool may now hold garbage; rebuild it from the roots
          collect();
        }
        break;
      default:
        if (byte() % 4 == 0) {
          abandoned_collection(1 + byte() % 3);
        } else {
          collect();
        }
        break;
    }
  }

  // A collection whose stop probe asks to stop at its call `stop_at`: given up, it leaves every
  // record where it was (the same vectors, the same reachable records, the pool's handles still
  // good); run to its end (a heap too small for that many checks), it is a collection as any.
  void abandoned_collection(uint64_t stop_at) {
    struct Probe {
      uint64_t calls = 0, stop_at = 0;
      static bool ask(void* self) {
        Probe& p = *static_cast<Probe*>(self);
        return ++p.calls >= p.stop_at;
      }
    } probe{0, stop_at};
    bool ran = false;
    {
      GcScope gc = heap_.gc_scope();
      const HeapCensus before = count_records(heap_);
      const HeapCensus reachable = count_reachable(heap_, gc.nogc());
      heap_.set_collection_stop_probe(&Probe::ask, &probe);
      ran = heap_gc(heap_, gc, {});
      heap_.set_collection_stop_probe(nullptr, nullptr);
      if (ran) {
        if (!(count_records(heap_) == reachable)) zw::fatal("a collection run to its end kept or freed the wrong records");
      } else {
        if (probe.calls != stop_at) zw::fatal("a given-up collection asked its probe again");
        if (!(count_records(heap_) == before)) zw::fatal("a given-up collection changed the heap's vectors");
        if (!(count_reachable(heap_, gc.nogc()) == reachable)) zw::fatal("a given-up collection broke a reachable record");
        for (Value v : pool_) {
          if (v.tag() == ValueTag::String) (void)heap_.string(HeapString::from_id(v.heap_id())).len();
        }
      }
    }
    // The pool is renewed from the roots after a collection that ran.
    if (ran) collect();
  }

  void collect() {
    GcScope gc = heap_.gc_scope();
    HeapCensus expected = count_reachable(heap_, gc.nogc());
    heap_gc(heap_, gc, {});
    if (!(count_records(heap_) == expected)) zw::fatal("collection kept or freed the wrong records");
    if (!(count_reachable(heap_, gc.nogc()) == expected)) zw::fatal("collection broke a reachable record");
    heap_gc(heap_, gc, {});
    if (!(count_records(heap_) == expected)) zw::fatal("a second collection changed the heap");
    // Only rooted values stay in the pool, at their new handles.
    pool_.clear();
    for (Global& g : globals_) {
      Value v = g.get(heap_);
      if (v.is_heap() && v.heap_id() != 0 && !(v.tag() == ValueTag::Symbol && v.heap_id() <= kWellKnownSymbolCount)) pool_.push_back(v);
    }
    for (Scoped<>& s : scoped_) pool_.push_back(s.get(heap_));
    for (Value v : list_->entry(heap_).values) pool_.push_back(v);
    std::erase_if(pool_, [](Value v) { return !v.is_heap(); });
  }

  const uint8_t* p_;
  const uint8_t* end_;
  Heap heap_;
  std::vector<Global> globals_;
  std::vector<Scoped<>> scoped_;
  std::optional<ScopedCollection> list_, keys_;
  std::vector<Value> pool_;
  uint32_t serial_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Driver(data, size).run();
  return 0;
}
