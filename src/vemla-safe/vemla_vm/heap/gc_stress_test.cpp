// Random object graphs against a model: records of every existing kind, cycles, weak maps
// (ephemerons), weak references and roots of every kind go through many collections. After each
// collection the record counts must equal the model's reachable set exactly, and every record
// reached from the roots must read back the content the model expects.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "vemla-safe/vemla_vm/heap/gc_census.h"
#include "vemla-safe/vemla_vm/heap/heap.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {
namespace {

// Grows a real Heap and a plain model side by side and compares them after each collection. An
// integer id names a record in both: it indexes model_ for the expected content and current_ for
// the handle the heap uses now. Each chunk of a round first changes both sides alike in mutate,
// then collect runs the collector, works out the model's live set and calls verify. Collections
// renumber records, so verify has to refill current_ from the roots before the next mutate reads
// it. The last test needs no model and runs short fixed misuses, each in a death test.
enum class K { Object, String, Number, Symbol, Shape, WeakMap, WeakRef };

// Records refer to each other by id, with -1 for none. A dead record stays in model_ with alive
// false, so ids are not reused and the others keep their positions.
struct MRec {
  explicit MRec(K k) : kind(k) {}
  K kind;
  bool alive = true;
  // If a shape has a parent, the parent's id is the last entry, after the keys. An object entry of
  // -1 marks a slot holding the inline integer -1.
  std::vector<int> children;  // Object: value slots 2..; Shape: key records; Symbol: description
  int shape = -1;             // Object
  int backing = -1;           // WeakMap, WeakRef: the backing object
  std::vector<std::pair<int, int>> entries;  // WeakMap
  int target = -1;                           // WeakRef
  // True from creation until run calls clear_kept_alive; meanwhile reachable treats the target as
  // a strong edge.
  bool keep = false;                         // WeakRef
};

class Stress {
 public:
  explicit Stress(uint32_t seed, bool every_point, bool check_misuse = false)
      : rng_(seed), check_misuse_(check_misuse) {
    heap_.set_collect_at_every_gc_point(every_point);
    // The outer scope has to open before the two lists are made: they then belong to it and
    // outlast the inner scope of every round.
    outer_.emplace(heap_);
    keys_ = ScopedCollection::scope_keys(heap_, {});
    values_ = ScopedCollection::scope_values(heap_, {});
  }

  void run(int rounds, int chunks) {
    for (int r = 0; r < rounds; ++r) {
      NativeScope inner(heap_);
      // The reference is to the member, because verify has to read these roots during collect. The
      // argument ids can stay local, as they serve only to unroot at the end of the round.
      std::vector<std::pair<Scoped<>, int>>& round_scoped = round_scoped_;
      std::vector<int> round_args;
      for (int c = 0; c < chunks; ++c) {
        mutate(round_scoped, round_args);
        collect();
        // A failed verify returns early and can leave live records without a handle in current_,
        // so another mutate would build on empty values.
        if (HasFatalFailure() || ::testing::Test::HasFailure()) return;
      }
      // This stands ahead of the block that fills escaped_, so a root that escapes at the end of
      // one round is first read after the next round's chunks. At least two rounds are therefore
      // needed.
      if (!escaped_.empty() && !misuse_checked_) {
        EXPECT_DEATH((void)escaped_.front().get(heap_), "Scoped used after its NativeScope ended");
        misuse_checked_ = true;
      }
      // A scoped root kept past its round: after the next round has filled the scoped stack
      // again, reading it must stop the process rather than read whatever took its slot.
      if (check_misuse_ && escaped_.empty() && !round_scoped.empty()) {
        escaped_.push_back(std::move(round_scoped.back().first));
        // The id is still in the pair after its Scoped was moved out. The model drops the root now
        // although the inner scope is still open, which agrees with the heap because no collection
        // runs before that scope ends.
        unroot(round_scoped.back().second);
        round_scoped.pop_back();
      }
      // The round's scoped roots and argument list end with its scope.
      for (auto& p : round_scoped) unroot(p.second);
      for (int id : round_args) unroot(id);
      round_scoped.clear();
      arg_lists_.clear();
      // In about half the rounds the heap forgets the targets it kept for weak references. The
      // model's flags must be cleared in the same step, or reachable would count targets the heap
      // is free to collect.
      if (pick(2) == 0) {
        heap_.clear_kept_alive();
        for (MRec& m : model_) {
          if (m.kind == K::WeakRef) m.keep = false;
        }
      }
    }
    // Runs with every round's scope closed, so only globals_, keys_ and values_ still hold
    // records. It brings the total to at least rounds * chunks + 1 collections.
    collect();
  }

  size_t collections() const { return heap_.gc_count(); }
  // Needs both checks to have run, so a random sequence that produced no escaped Scoped or no
  // taken Global fails its test instead of passing unnoticed.
  bool misuse_checked() const { return misuse_checked_ && taken_global_checked_; }

 private:
  static bool HasFatalFailure() { return ::testing::Test::HasFatalFailure(); }
  // Both bounds are inclusive, so n must be at least 1: for 0, n - 1 wraps to the largest
  // uint32_t. Callers test for empty containers first.
  uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }

  // --- Record creation (no collection runs inside a chunk, so handles stay current) ---------
  int add(MRec m, Value v) {
    // Both vectors grow together, which is what lets one id index both.
    model_.push_back(std::move(m));
    current_.push_back(v);
    return static_cast<int>(model_.size()) - 1;
  }
  int new_string() {
    // The id is read before add, so nothing may be added in between. Having it in the text makes
    // each text unique: interning cannot merge two model strings, and read can tell which record
    // it reached.
    int id = static_cast<int>(model_.size());
    return add(MRec{K::String}, Value::heap(ValueTag::String, heap_.alloc_str("string-record-" + std::to_string(id)).id()));
  }
  int new_number() {
    int id = static_cast<int>(model_.size());
    return add(MRec{K::Number}, Value::heap(ValueTag::Number, heap_.push_number(id + 1.0 / 3.0).id()));
  }
  int new_symbol() {
    int d = new_string();
    MRec m{K::Symbol};
    m.children = {d};
    return add(m, Value::heap(ValueTag::Symbol, heap_.create_symbol({current_[d]}).id()));
  }
  // An object with `n` child slots, each keyed by a new string or symbol record.
  int new_object(int n) {
    // Slots 0 and 1 are fixed, under the inline keys "id" and "inl", so child i lies at index i +
    // 2. With n = 2 the keys are id, inl, k0, k1 and the values are the object's own id, "inl",
    // c0, c1.
    MRec shape{K::Shape};
    std::vector<uint64_t> keys = {Value::try_from_str("id")->raw(), Value::try_from_str("inl")->raw()};
    for (int i = 0; i < n; ++i) {
      int k = pick(3) == 0 ? new_symbol() : new_string();
      shape.children.push_back(k);
      keys.push_back(current_[k].raw());
    }
    ObjectShape parent;
    // The alive test matters because verify leaves a dead record's entry in current_ empty. The
    // parent goes after all keys in children, so that key i + 2 of the shape still matches
    // children[i].
    if (last_shape_ >= 0 && model_[last_shape_].alive && pick(2) == 0) {
      parent = ObjectShape::from_id(static_cast<uint32_t>(current_[last_shape_].raw()));
      shape.children.push_back(last_shape_);  // the parent edge
    }
    ObjectShape sh = heap_.create_shape(0, keys, parent);
    int sid = add(shape, Value::from_raw(sh.id()));
    last_shape_ = sid;
    // Taken only now, because creating the keys and the shape has added records of its own. The
    // value stored in slot 0 must equal the id that add returns.
    int id = static_cast<int>(model_.size());
    MRec o{K::Object};
    o.shape = sid;
    std::vector<Value> values = {Value::integer(id), *Value::try_from_str("inl")};
    for (int i = 0; i < n; ++i) {
      int c = any_live();
      o.children.push_back(c);
      values.push_back(c < 0 ? Value::integer(-1) : current_[c]);
    }
    return add(o, Value::heap(ValueTag::Object, heap_.create_object(sh, values).id()));
  }
  int new_weak_map() {
    int b = new_object(0);
    MRec m{K::WeakMap};
    m.backing = b;
    WeakMap h = heap_.create_weak_map(OrdinaryObject::from_id(current_[b].heap_id()));
    return add(m, Value::heap(ValueTag::WeakMap, h.id()));
  }
  int new_weak_ref() {
    // Returns -1 without creating anything when no key is found; mutate then skips rooting.
    int t = weak_key();
    if (t < 0) return -1;
    int b = new_object(0);
    MRec m{K::WeakRef};
    m.backing = b;
    m.target = t;
    m.keep = true;
    WeakRef h = heap_.create_weak_ref(current_[t], OrdinaryObject::from_id(current_[b].heap_id()));
    return add(m, Value::heap(ValueTag::WeakRef, h.id()));
  }

  // Draws at random up to eight times, so it can return -1 even when live records exist. Alive
  // means reached by the last collection or made since: the record may be garbage already, but its
  // handle is still valid until the next one. Shapes are left out because a value slot cannot hold
  // one.
  int any_live() {
    for (int tries = 0; tries < 8 && !model_.empty(); ++tries) {
      int id = static_cast<int>(pick(static_cast<uint32_t>(model_.size())));
      if (model_[id].alive && model_[id].kind != K::Shape) return id;
    }
    return -1;
  }
  int weak_key() {
    for (int tries = 0; tries < 16 && !model_.empty(); ++tries) {
      int id = static_cast<int>(pick(static_cast<uint32_t>(model_.size())));
      if (model_[id].alive && (model_[id].kind == K::Object || model_[id].kind == K::Symbol)) return id;
    }
    return -1;
  }

  // Every change is made to the heap and to the model in the same step. Of the 60 records made per
  // call about one in ten is rooted; the rest survive only if some edge from a live record comes
  // to hold them, which gives each collection something to free.
  void mutate(std::vector<std::pair<Scoped<>, int>>& round_scoped, std::vector<int>& round_args) {
    int made = 0;
    for (int i = 0; i < 60; ++i) {
      switch (pick(8)) {
        case 0: made = new_string(); break;
        case 1: made = new_number(); break;
        case 2: made = new_symbol(); break;
        case 3: made = new_weak_map(); break;
        case 4: made = new_weak_ref(); break;
        default: made = new_object(static_cast<int>(pick(6))); break;
      }
      if (made >= 0 && pick(10) == 0) root(made, round_scoped);
    }
    // Rewire slots of live objects: cycles and long chains.
    for (int i = 0; i < 80; ++i) {
      int o = any_live();
      if (o < 0 || model_[o].kind != K::Object || model_[o].children.empty()) continue;
      int c = any_live();
      if (c < 0) continue;
      size_t slot = pick(static_cast<uint32_t>(model_[o].children.size()));
      model_[o].children[slot] = c;
      // The model's slot 0 is index 2 in the heap, after the two fixed values.
      heap_.object_values(OrdinaryObject::from_id(current_[o].heap_id()))[slot + 2] = current_[c];
    }
    // Weak map entries.
    for (int i = 0; i < 40; ++i) {
      int m = any_live();
      if (m < 0 || model_[m].kind != K::WeakMap) continue;
      int k = weak_key(), v = any_live();
      if (k < 0 || v < 0) continue;
      auto& e = model_[m].entries;
      bool replaced = false;
      // Setting a key again replaces its value, so the model must overwrite too. A second entry
      // for the same key would make verify's size comparison fail.
      for (auto& p : e) {
        if (p.first == k) {
          p.second = v;
          replaced = true;
        }
      }
      if (!replaced) e.emplace_back(k, v);
      heap_.weak_map_set(WeakMap::from_id(current_[m].heap_id()), current_[k], current_[v]);
    }
    // An argument list whose first two values are not rooted.
    std::vector<Value> args;
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) {
      int id = any_live();
      if (id < 0) continue;
      args.push_back(current_[id]);
      ids.push_back(id);
    }
    // With start offset 2 the list roots ids[2] onwards, and argument 0 is ids[2]. Of five ids the
    // last three become roots; with two or fewer there are none.
    arg_lists_.emplace_back(ScopedCollection::scope_arguments(heap_, args, 2), ids);
    for (size_t i = 2; i < ids.size(); ++i) {
      roots_.push_back(ids[i]);
      round_args.push_back(ids[i]);
    }
    // Drop some long-lived roots.
    for (int i = 0; i < 6 && !globals_.empty(); ++i) {
      size_t at = pick(static_cast<uint32_t>(globals_.size()));
      globals_[at].first.take(heap_);
      if (check_misuse_ && !taken_global_checked_) {
        // Its slot goes back on the free list for the next Global: the handle must not read it.
        EXPECT_DEATH((void)globals_[at].first.get(heap_), "Global used after take\\(\\)");
        taken_global_checked_ = true;
      }
      unroot(globals_[at].second);
      globals_.erase(globals_.begin() + static_cast<ptrdiff_t>(at));
    }
    for (int i = 0; i < 3; ++i) {
      auto v = values_.pop(heap_);
      if (!v) break;
      // value_ids_ is pushed and popped in step with values_, so its last id belongs to the value
      // just popped.
      unroot(value_ids_.back());
      value_ids_.pop_back();
    }
  }

  void root(int id, std::vector<std::pair<Scoped<>, int>>& round_scoped) {
    roots_.push_back(id);
    K k = model_[id].kind;
    switch (pick(4)) {
      case 0: round_scoped.emplace_back(Scoped(heap_, current_[id]), id); break;
      case 1: globals_.emplace_back(Global(heap_, current_[id]), id); break;
      case 2:
        values_.push(heap_, current_[id]);
        value_ids_.push_back(id);
        break;
      default:
        // Only strings and symbols can go into the list of property keys; other kinds get a Global
        // instead, so that the entry already added to roots_ has a real root behind it.
        if (k == K::String || k == K::Symbol) {
          keys_.entry(heap_).keys.push_back(current_[id].raw());
          key_ids_.push_back(id);
        } else {
          globals_.emplace_back(Global(heap_, current_[id]), id);
        }
    }
  }
  // Removes one occurrence only. A record can be rooted several times, and it must stay live in
  // the model until the last of those roots is gone.
  void unroot(int id) {
    for (size_t i = 0; i < roots_.size(); ++i) {
      if (roots_[i] == id) {
        roots_.erase(roots_.begin() + static_cast<ptrdiff_t>(i));
        return;
      }
    }
  }

  // --- The model's reachable set (strong edges, then ephemerons to a fixed point) -------------
  std::vector<bool> reachable() {
    std::vector<bool> live(model_.size(), false);
    std::vector<int> stack(roots_.begin(), roots_.end());
    auto push = [&](int id) {
      if (id >= 0) stack.push_back(id);
    };
    // A value found through one weak map may be the key of an entry in a map scanned earlier, so
    // one pass is not enough. Say live maps hold k1 -> k2 and k2 -> s, and k1 is live: k2 is
    // pushed and marked, a later scan finds s, and a scan that pushes nothing ends the loop. Marks
    // are only ever added, so it terminates.
    for (;;) {
      while (!stack.empty()) {
        int id = stack.back();
        stack.pop_back();
        if (live[id]) continue;
        live[id] = true;
        const MRec& m = model_[id];
        for (int c : m.children) push(c);
        push(m.shape);
        push(m.backing);
        // The flag counts only once the weak reference itself has been reached.
        if (m.kind == K::WeakRef && m.keep) push(m.target);
      }
      for (size_t i = 0; i < model_.size(); ++i) {
        if (!live[i] || model_[i].kind != K::WeakMap) continue;
        for (auto& [k, v] : model_[i].entries) {
          if (live[k] && !live[v]) push(v);
        }
      }
      if (stack.empty()) return live;
    }
  }

  void collect() {
    GcScope gc = heap_.gc_scope();
    uint64_t before = heap_.gc_count();
    HeapCensus expected = count_reachable(heap_, gc.nogc());
    heap_.gc_point(gc);
    // gc_point collects only when it is due, so a collection is forced if the count has not moved.
    // Each call thus collects at least once.
    if (heap_.gc_count() == before) heap_gc(heap_, gc, {});
    // The collector agrees with an independent walk, before and after.
    EXPECT_EQ(count_records(heap_), expected);
    EXPECT_EQ(count_reachable(heap_, gc.nogc()), expected);
    std::vector<bool> live = reachable();
    // Indexed by the numeric value of K, so the order of the enumerators has to match the
    // comparisons below, and a new kind needs a larger array.
    size_t counts[7] = {};
    for (size_t i = 0; i < model_.size(); ++i) {
      MRec& m = model_[i];
      if (!live[i]) {
        m.alive = false;
        m.entries.clear();
        continue;
      }
      ++counts[static_cast<int>(m.kind)];
      // An entry goes when its key dies, even if its value lives on. Dropping it here also keeps
      // reachable from following an entry of a dead key later.
      std::erase_if(m.entries, [&](const auto& e) { return !live[e.first]; });
      if (m.target >= 0 && !live[m.target]) m.target = -1;
    }
    EXPECT_EQ(heap_.object_count(), counts[0]);
    // The added constants are the strings, symbols and shape that a heap holds on its own and the
    // model does not list. Five live model strings give 265.
    EXPECT_EQ(heap_.string_count(), 260 + counts[1]);
    EXPECT_EQ(heap_.number_count(), counts[2]);
    EXPECT_EQ(heap_.symbol_count(), 13 + counts[3]);
    EXPECT_EQ(heap_.shape_count(), 1 + counts[4]);
    EXPECT_EQ(heap_.weak_map_count(), counts[5]);
    EXPECT_EQ(heap_.weak_ref_count(), counts[6]);
    verify(live);
  }

  // --- Reading back: identify every reached record by its content ---------------------------
  void verify(const std::vector<bool>& live) {
    // Old handles may now name other records, so all are forgotten first. An empty entry then also
    // means not visited yet.
    std::fill(current_.begin(), current_.end(), Value());
    std::vector<std::pair<Value, int>> stack;
    for (auto& [g, id] : globals_) stack.emplace_back(g.get(heap_), id);
    for (auto& [sc, id] : round_scoped_) stack.emplace_back(sc.get(heap_), id);
    for (auto& [list, ids] : arg_lists_) {
      for (size_t i = 2; i < ids.size(); ++i) stack.emplace_back(list.argument(heap_, i - 2), ids[i]);
    }
    const auto& vals = values_.entry(heap_).values;
    for (size_t i = 0; i < vals.size(); ++i) stack.emplace_back(vals[i], value_ids_[i]);
    const auto& keys = keys_.entry(heap_).keys;
    for (size_t i = 0; i < keys.size(); ++i) stack.emplace_back(Value::from_raw(keys[i]), key_ids_[i]);
    for (;;) {
      while (!stack.empty()) {
        auto [v, id] = stack.back();
        stack.pop_back();
        ASSERT_TRUE(live[id]) << "a root or edge reached a record the model calls dead";
        // A record reached by a second path must show the same handle as on the first.
        if (current_[id].is_some()) {
          EXPECT_EQ(current_[id], v) << id;
          continue;
        }
        // Stored before the children are read, so a cycle comes back to a known record and stops.
        current_[id] = v;
        read(v, id, stack);
        if (::testing::Test::HasFailure()) return;
      }
      // Weak map values of live keys.
      for (size_t i = 0; i < model_.size(); ++i) {
        if (model_[i].kind != K::WeakMap || !current_[i].is_some()) continue;
        const WeakMapRecord& r = heap_.weak_map(WeakMap::from_id(current_[i].heap_id()));
        EXPECT_EQ(r.size(), model_[i].entries.size());
        for (auto& [k, val] : model_[i].entries) {
          // The lookup needs the key's new handle, so an entry waits until its key has been
          // reached. A value already reached by another path is not looked up here.
          if (!current_[k].is_some() || current_[val].is_some()) continue;
          Value got = heap_.weak_map_get(WeakMap::from_id(current_[i].heap_id()), current_[k]);
          stack.emplace_back(got, val);
        }
      }
      if (stack.empty()) break;
    }
    // The walk reached exactly the live records.
    for (size_t i = 0; i < model_.size(); ++i) EXPECT_EQ(current_[i].is_some(), bool(live[i])) << i;
  }

  // Checks one record's content and pushes its edges instead of recursing, so long chains do not
  // deepen the call stack. A failed ASSERT leaves only this function; verify tests for failure
  // right after the call.
  void read(Value v, int id, std::vector<std::pair<Value, int>>& stack) {
    const MRec& m = model_[id];
    switch (m.kind) {
      case K::String:
        ASSERT_EQ(v.tag(), ValueTag::String);
        EXPECT_EQ(heap_.string_bytes(v), "string-record-" + std::to_string(id));
        return;
      case K::Number:
        ASSERT_EQ(v.tag(), ValueTag::Number);
        EXPECT_EQ(heap_.number(HeapNumber::from_id(v.heap_id())), id + 1.0 / 3.0);
        return;
      case K::Symbol:
        ASSERT_EQ(v.tag(), ValueTag::Symbol);
        stack.emplace_back(heap_.symbol(Symbol::from_id(v.heap_id())).description, m.children[0]);
        return;
      case K::Shape: {
        ObjectShape sh = ObjectShape::from_id(static_cast<uint32_t>(v.raw()));
        std::span<const Value> keys = heap_.shape_keys(sh);
        // The parent edge is in children but is not a key. Three keys of its own plus a parent
        // make four children, and 2 + 4 - 1 = 5 keys.
        ASSERT_EQ(keys.size(), 2 + m.children.size() - (heap_.shape(sh).parent ? 1 : 0));
        EXPECT_EQ(keys[0], *Value::try_from_str("id"));
        for (size_t i = 2; i < keys.size(); ++i) stack.emplace_back(keys[i], m.children[i - 2]);
        if (heap_.shape(sh).parent) stack.emplace_back(Value::from_raw(heap_.shape(sh).parent), m.children.back());
        return;
      }
      case K::Object: {
        ASSERT_EQ(v.tag(), ValueTag::Object);
        OrdinaryObject o = OrdinaryObject::from_id(v.heap_id());
        std::span<Value> values = heap_.object_values(o);
        ASSERT_EQ(values.size(), 2 + m.children.size());
        EXPECT_EQ(values[0], Value::integer(id));
        EXPECT_EQ(values[1], *Value::try_from_str("inl"));
        stack.emplace_back(Value::from_raw(heap_.object(o).shape), m.shape);
        for (size_t i = 0; i < m.children.size(); ++i) {
          if (m.children[i] >= 0) stack.emplace_back(values[i + 2], m.children[i]);
        }
        return;
      }
      case K::WeakMap: {
        ASSERT_EQ(v.tag(), ValueTag::WeakMap);
        const WeakMapRecord& r = heap_.weak_map(WeakMap::from_id(v.heap_id()));
        stack.emplace_back(Value::heap(ValueTag::Object, r.backing), m.backing);
        return;
      }
      case K::WeakRef: {
        ASSERT_EQ(v.tag(), ValueTag::WeakRef);
        const WeakRefRecord& r = heap_.weak_ref(WeakRef::from_id(v.heap_id()));
        stack.emplace_back(Value::heap(ValueTag::Object, r.backing), m.backing);
        // collect has set the model's target to -1 if it died, and the heap must then hold 0.
        if (m.target < 0) {
          EXPECT_EQ(r.target, 0u);
        } else if (r.target != 0) {
          stack.emplace_back(Value::from_raw(r.target), m.target);
        }
        return;
      }
    }
  }

  std::mt19937 rng_;
  bool check_misuse_;
  bool misuse_checked_ = false;
  bool taken_global_checked_ = false;
  // Members are destroyed in reverse order, so the scope, the lists and the Globals declared below
  // go before the heap they were made on.
  Heap heap_;
  std::optional<NativeScope> outer_;
  ScopedCollection keys_, values_;
  std::vector<MRec> model_;
  std::vector<Value> current_;
  // One entry per root, so an id appears as often as it is rooted.
  std::vector<int> roots_;
  std::vector<std::pair<Global, int>> globals_;
  std::vector<std::pair<Scoped<>, int>> round_scoped_;
  std::vector<Scoped<>> escaped_;  // scoped roots kept past their round (misuse checks)
  std::vector<std::pair<ScopedCollection, std::vector<int>>> arg_lists_;
  // Position i names the record at position i of values_ and of keys_.
  std::vector<int> value_ids_, key_ids_;
  int last_shape_ = -1;
};

TEST(GcStress, RandomGraphsSurviveManyCollections) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    Stress s(seed, false);
    s.run(6, 4);
    // Six rounds of four chunks and the final collection make 25.
    EXPECT_GE(s.collections(), 25u) << seed;
  }
}

TEST(GcStress, CollectingAtEveryGcPoint) {
  Stress s(7, true);
  s.run(4, 5);
  EXPECT_GE(s.collections(), 21u);
}

// Rooting misuse in the middle of random graphs: a scoped root kept past its round and a global
// root read after take() stop the process instead of reading the root that reused the slot.
TEST(GcStress, MisuseInsideARandomRunStops) {
  Stress s(11, false, true);
  s.run(4, 3);
  EXPECT_TRUE(s.misuse_checked());
}

// Uses a value with a record, since inline values take no root slot and many cases below depend on
// a slot being reused.
Value new_symbol(Heap& heap) { return Value::heap(ValueTag::Symbol, heap.create_symbol({}).id()); }

// Every misuse of the rooting API and of the collector's token ends the process with a message
// that names it. Each case starts from a fresh heap.
TEST(GcStress, RootingMisuseStops) {
  struct Case {
    const char* what;
    void (*misuse)(Heap& heap);
    // A regular expression matched against the dying process's error output, hence the escaped
    // parentheses.
    const char* message;
  };
  const Case cases[] = {
      {"a Scoped kept after its scope, its slot taken by a later Scoped",
       [](Heap& heap) {
         std::optional<Scoped<>> stale;
         {
           NativeScope scope(heap);
           stale.emplace(heap, new_symbol(heap));
         }
         NativeScope next(heap);
         Scoped a(heap, new_symbol(heap));
         Scoped b(heap, new_symbol(heap));
         (void)stale->get(heap);
       },
       "Scoped used after its NativeScope ended"},
      {"an inline Scoped kept after its scope",
       [](Heap& heap) {
         std::optional<Scoped<>> stale;
         {
           NativeScope scope(heap);
           // An inline value has no slot to check, yet reading it after the scope must stop as
           // well.
           stale.emplace(heap, Value::integer(14));
         }
         (void)stale->get(heap);
       },
       "Scoped used after its NativeScope ended"},
      {"a Scoped read after take()",
       [](Heap& heap) {
         NativeScope scope(heap);
         Scoped s(heap, new_symbol(heap));
         (void)s.take(heap);
         Scoped next(heap, new_symbol(heap));
         (void)s.get(heap);
       },
       "Scoped used after take\\(\\)"},
      {"a moved-from Scoped",
       [](Heap& heap) {
         NativeScope scope(heap);
         Scoped s(heap, new_symbol(heap));
         [[maybe_unused]] Scoped moved = std::move(s);
         (void)s.get(heap);  // NOLINT(bugprone-use-after-move): the misuse under test
       },
       "Scoped used after take\\(\\) or after it was moved from"},
      {"a Scoped given a new slot inside an inner scope",
       [](Heap& heap) {
         NativeScope scope(heap);
         // Null takes no slot, so the replace below has to claim one while the inner scope is
         // open.
         Scoped s(heap, Value::null());
         NativeScope inner(heap);
         s.replace(heap, new_symbol(heap));
       },
       "Scoped::replace needs a new root slot while an inner NativeScope is open"},
      {"a moved-from Global after the new owner took it and the slot was reused",
       [](Heap& heap) {
         Global g(heap, new_symbol(heap));
         Global owner = std::move(g);
         (void)owner.take(heap);
         Global reused(heap, new_symbol(heap));
         (void)g.get(heap);  // NOLINT(bugprone-use-after-move): the misuse under test
       },
       "Global used after take\\(\\) or after it was moved from"},
      {"a Global taken twice",
       [](Heap& heap) {
         Global g(heap, new_symbol(heap));
         (void)g.take(heap);
         (void)g.take(heap);
       },
       "Global used after take\\(\\)"},
      {"a Global read through another heap whose slot was released and filled again",
       [](Heap& heap) {
         Global mine(heap, new_symbol(heap));
         Heap other;
         Global first(other, new_symbol(other));
         (void)first.take(other);
         // Refills the released slot in the other heap, so the read finds a live root there that
         // is not its own.
         Global second(other, new_symbol(other));
         (void)mine.get(other);
       },
       "Global used after its slot was released and filled again"},
      {"a ScopedCollection kept after its scope, its entry taken by a later one",
       [](Heap& heap) {
         ScopedCollection stale;
         {
           NativeScope scope(heap);
           stale = ScopedCollection::scope_values(heap, {new_symbol(heap)});
         }
         [[maybe_unused]] ScopedCollection next = ScopedCollection::scope_values(heap, {Value::integer(1)});
         (void)stale.len(heap);
       },
       "ScopedCollection used after its NativeScope ended"},
      {"a ScopedCollection read after its values were taken",
       [](Heap& heap) {
         ScopedCollection list = ScopedCollection::scope_values(heap, {new_symbol(heap)});
         (void)list.take_values(heap);
         (void)list.len(heap);
       },
       "ScopedCollection used after it was taken"},
      {"an outer NativeScope ended before the scope opened inside it",
       [](Heap& heap) {
         // Held by pointer because block order would otherwise destroy the inner scope first.
         auto outer = std::make_unique<NativeScope>(heap);
         NativeScope inner(heap);
         outer.reset();
       },
       "NativeScope ended before a scope opened inside it"},
      {"a bare handle kept across a gc_point",
       [](Heap& heap) {
         heap.set_collect_at_every_gc_point(true);
         // The record survives at the same position, so only the collection count tells.
         HeapString s = heap.alloc_str("a string kept by a root");
         Global root(heap, Value::heap(ValueTag::String, s.id()));
         GcScope gc = heap.gc_scope();
         heap.gc_point(gc);
         (void)heap.string(s);
       },
       "stale handle used after a collection"},
      {"a second GcScope on one heap",
       [](Heap& heap) {
         GcScope gc = heap.gc_scope();
         GcScope minted = heap.gc_scope();
       },
       "a second GcScope opened on one heap"},
      {"a collection with another heap's GcScope",
       [](Heap& heap) {
         Heap other;
         GcScope gc = other.gc_scope();
         heap_gc(heap, gc, {});
       },
       "collection with another heap's GcScope"},
  };
  for (const Case& c : cases) {
    EXPECT_DEATH(
        {
          Heap heap;
          c.misuse(heap);
        },
        c.message)
        << c.what;
  }
}

}  // namespace
}  // namespace vemla
