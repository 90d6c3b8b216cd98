#pragma once
// A model check of Map and Set: one Map and one Set take random operations (set or add, delete,
// lookups, clear, iterators opened, stepped and left open, full collections) through the
// built-ins' cores, and a plain model (a list of entries that never closes up, plus a hash from
// key to list position) takes the same ones. After every operation the answers must agree: sizes,
// lookups, and the entry each open iterator yields. The keys are a rooted pool of every kind a key
// can be (inline and heap numbers, -0 and two NaNs, strings made twice, objects, symbols), so a
// collection moves object and symbol keys and, with the churn, closes up the entry vectors under
// the open iterators. Any disagreement ends the process with its reason.
//
// Test and fuzz support (keyed_model_test.cpp, fuzz/vemla_keyed): never linked into the product.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/keyed_storage.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/map_objects/map_iterator.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/map_objects/map_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/keyed_collections/set_objects/set_prototype.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/map/keyed_table.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/map/map.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/ordinary/ordinary_object.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/set/set.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/realm.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla::keyed_model {

[[noreturn]] inline void mismatch(const char* what, uint64_t op) {
  std::fprintf(stderr, "keyed model: %s at operation %llu\n", what, static_cast<unsigned long long>(op));
  std::abort();
}

// One collection's model: entries in insertion order (emptied ones stay), by canonical key.
struct Model {
  struct Entry {
    int key = -1;  // canonical key id; -1: emptied
    int value = 0;
  };
  std::vector<Entry> entries;
  std::unordered_map<int, size_t> where;

  std::optional<int> get(int key) const {
    auto at = where.find(key);
    if (at == where.end()) return std::nullopt;
    return entries[at->second].value;
  }
  void set(int key, int value) {
    auto at = where.find(key);
    if (at != where.end()) {
      entries[at->second].value = value;
      return;
    }
    where.emplace(key, entries.size());
    entries.push_back(Entry{key, value});
  }
  bool remove(int key) {
    auto at = where.find(key);
    if (at == where.end()) return false;
    entries[at->second].key = -1;
    where.erase(at);
    return true;
  }
  void clear() {
    for (Entry& e : entries) e.key = -1;
    where.clear();
  }
};

// An open iterator: the real record (rooted) and the model's position in its list.
struct OpenIterator {
  Global real;
  size_t position = 0;
  bool done = false;
};

class Driver {
 public:
  static constexpr int kIterators = 4;

  Driver(Agent& agent, GcScope& gc, Realm realm) : agent_(agent), gc_(gc), realm_(realm) {
    Heap& h = heap();
    map_.emplace(h, Value::heap(ValueTag::Map, records::create_map(h).id()));
    set_.emplace(h, Value::heap(ValueTag::Set, records::create_set(h).id()));
    // The pool: each value with the id of the first equal one (SameValueZero after -0 to +0).
    auto add = [&](Value v) {
      int canonical = static_cast<int>(pool_.size());
      const Value k = keyed::normalize_key(h, v);
      for (size_t i = 0; i < pool_.size(); ++i) {
        if (keyed::same_value_zero(h, keyed::normalize_key(h, pool_[i].get(h)), k)) {
          canonical = canonical_[i];
          break;
        }
      }
      pool_.emplace_back(h, v);
      canonical_.push_back(canonical);
    };
    for (int i = 0; i < 10; ++i) add(Value::integer(i * 7 - 20));
    for (int i = 0; i < 6; ++i) add(Number::from_f64(h, 0.25 + i * 1e10).value());
    add(Number::from_f64(h, -0.0).value());
    add(Number::from_f64(h, 0.0 / zero()).value());
    add(Number::from_f64(h, -(0.0 / zero())).value());
    for (int i = 0; i < 8; ++i) add(String::from_str(h, "a key of some length " + std::to_string(i)).value());
    for (int i = 0; i < 4; ++i) add(String::from_string(h, std::string("a key of some length ") + char('0' + i)).value());
    for (int i = 0; i < 4; ++i) add(String::from_str(h, std::string(1, char('p' + i))).value());
    for (int i = 0; i < 12; ++i) add(Value::heap(ValueTag::Object, ordinary::create_object(h, std::nullopt, {})->id()));
    for (int i = 0; i < 6; ++i) add(Value::heap(ValueTag::Symbol, symbols::create(h, std::nullopt).id()));
  }

  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;
  ~Driver() {
    Heap& h = heap();
    for (auto* its : {&map_iterators_, &set_iterators_}) {
      for (auto& it : *its) {
        if (it) (void)it->real.take(h);
      }
    }
    for (Global& g : pool_) (void)g.take(h);
    (void)map_->take(h);
    (void)set_->take(h);
  }

  // One operation: `op` chooses it, `a` and `b` its operands.
  void step(uint8_t op, uint8_t a, uint8_t b) {
    ++count_;
    const bool on_map = (a & 1) == 0;
    switch (op % 16) {
      case 0: case 1: case 2: case 3: case 4: put(on_map, key(a), b); break;
      case 5: case 6: case 7: remove(on_map, key(b)); break;
      case 8: case 9: lookup(on_map, key(b)); break;
      case 10: if (b % 32 == 0) clear(on_map); break;
      case 11: open(on_map, b % kIterators); break;
      case 12: case 13: advance(on_map, b % kIterators); break;
      case 14: if (b % 8 == 0) collect(); break;
      case 15: check_all(on_map); break;
    }
  }

  // The whole contents, compared by a fresh walk.
  void check_all(bool on_map) {
    Heap& h = heap();
    const Model& m = model(on_map);
    const Value c = collection(on_map);
    const uint32_t size = on_map ? map::size(h, Map::from_id(c.heap_id())) : set::size(h, Set::from_id(c.heap_id()));
    if (size != m.where.size()) mismatch("size", count_);
    NativeScope scope(h);
    Scoped<> walk(h, keyed_storage::create_iterator(h, on_map ? keyed_storage::Collection::Map : keyed_storage::Collection::Set,
                                                    collection(on_map), keyed_storage::IterationKind::Entries));
    for (const Model::Entry& e : m.entries) {
      if (e.key < 0) continue;
      auto got = keyed_storage::step(agent_, walk.get(h));
      if (!got || !*got) mismatch("walk ended early", count_);
      if (key_id((*got)->key) != e.key) mismatch("walk key", count_);
      if (on_map && (*got)->value != Value::integer(e.value)) mismatch("walk value", count_);
    }
    auto end = keyed_storage::step(agent_, walk.get(h));
    if (!end || *end) mismatch("walk went on", count_);
  }

  uint64_t count() const { return count_; }

 private:
  static double zero() { return 0.0; }
  Heap& heap() { return agent_.heap(); }
  Model& model(bool on_map) { return on_map ? map_model_ : set_model_; }
  Value collection(bool on_map) { return on_map ? map_->get(heap()) : set_->get(heap()); }
  int key(uint8_t x) const { return x % static_cast<int>(pool_.size()); }
  Value key_value(int id) { return pool_[id].get(heap()); }
  // The canonical id of a key a walk answered.
  int key_id(Value v) {
    Heap& h = heap();
    for (size_t i = 0; i < pool_.size(); ++i) {
      if (keyed::same_value_zero(h, keyed::normalize_key(h, pool_[i].get(h)), v)) return canonical_[i];
    }
    mismatch("a key outside the pool", count_);
  }

  void put(bool on_map, int id, int value) {
    Heap& h = heap();
    if (on_map) {
      map_prototype::set_direct(agent_, Map::from_id(collection(true).heap_id()), key_value(id), Value::integer(value));
    } else {
      set_prototype::add_direct(agent_, Set::from_id(collection(false).heap_id()), key_value(id));
      value = 0;
    }
    model(on_map).set(canonical_[id], value);
    (void)h;
  }

  void remove(bool on_map, int id) {
    Heap& h = heap();
    const Value c = collection(on_map);
    const bool real = on_map ? map::remove(h, Map::from_id(c.heap_id()), key_value(id))
                             : set::remove(h, Set::from_id(c.heap_id()), key_value(id));
    if (real != model(on_map).remove(canonical_[id])) mismatch("delete", count_);
  }

  void lookup(bool on_map, int id) {
    const std::optional<int> expected = model(on_map).get(canonical_[id]);
    if (on_map) {
      const Map m = Map::from_id(collection(true).heap_id());
      if (map_prototype::has_direct(agent_, m, key_value(id)) != expected.has_value()) mismatch("has", count_);
      const Value got = map_prototype::get_direct(agent_, m, key_value(id));
      if (got != (expected ? Value::integer(*expected) : Value::undefined())) mismatch("get", count_);
    } else if (set_prototype::has_direct(agent_, Set::from_id(collection(false).heap_id()), key_value(id)) !=
               expected.has_value()) {
      mismatch("set has", count_);
    }
  }

  void clear(bool on_map) {
    Heap& h = heap();
    const Value c = collection(on_map);
    if (on_map) map::clear(h, Map::from_id(c.heap_id()));
    else set::clear(h, Set::from_id(c.heap_id()));
    model(on_map).clear();
  }

  void open(bool on_map, int slot) {
    Heap& h = heap();
    auto& its = on_map ? map_iterators_ : set_iterators_;
    if (its[slot]) (void)its[slot]->real.take(h);
    const Value it = keyed_storage::create_iterator(h, on_map ? keyed_storage::Collection::Map : keyed_storage::Collection::Set,
                                                    collection(on_map), keyed_storage::IterationKind::Entries);
    its[slot].emplace(OpenIterator{Global(h, it), 0, false});
  }

  void advance(bool on_map, int slot) {
    Heap& h = heap();
    auto& its = on_map ? map_iterators_ : set_iterators_;
    if (!its[slot]) return;
    OpenIterator& it = *its[slot];
    const Model& m = model(on_map);
    // The model's step: the next live entry, or done for good past the end.
    std::optional<Model::Entry> expected;
    if (!it.done) {
      while (it.position < m.entries.size() && m.entries[it.position].key < 0) ++it.position;
      if (it.position < m.entries.size()) expected = m.entries[it.position++];
      else it.done = true;
    }
    // Map iterators go through the core of next (its pair for entries), Sets through the step.
    if (on_map) {
      auto got = map_iterator_prototype::next_direct(agent_, MapIterator::from_id(it.real.get(h).heap_id()));
      if (!got) mismatch("map iterator step failed", count_);
      if (got->has_value() != expected.has_value()) mismatch("map iterator done", count_);
      if (!expected) return;
      const Array pair = Array::from_id((**got).heap_id());
      const std::span<const Value> kv = array::as_slice(h, pair);
      if (kv.size() != 2 || key_id(kv[0]) != expected->key || kv[1] != Value::integer(expected->value)) {
        mismatch("map iterator entry", count_);
      }
      return;
    }
    auto got = keyed_storage::step(agent_, it.real.get(h));
    if (!got) mismatch("set iterator step failed", count_);
    if (got->has_value() != expected.has_value()) mismatch("set iterator done", count_);
    if (expected && key_id((**got).key) != expected->key) mismatch("set iterator value", count_);
  }

  void collect() {
    Realm realms[] = {realm_};
    agent_.gc(gc_, realms);
    Heap& h = heap();
    // Closed-up vectors are never longer than the model's list.
    if (map::length(h, Map::from_id(collection(true).heap_id())) > map_model_.entries.size()) mismatch("map length", count_);
    if (set::length(h, Set::from_id(collection(false).heap_id())) > set_model_.entries.size()) mismatch("set length", count_);
  }

  Agent& agent_;
  GcScope& gc_;
  Realm realm_;
  std::optional<Global> map_;
  std::optional<Global> set_;
  std::vector<Global> pool_;
  std::vector<int> canonical_;
  Model map_model_;
  Model set_model_;
  std::optional<OpenIterator> map_iterators_[kIterators];
  std::optional<OpenIterator> set_iterators_[kIterators];
  uint64_t count_ = 0;
};

}  // namespace vemla::keyed_model
