// Drives arrays (elements, "length", read-only lengths, appends, pushes past the separately grown
// classes), Maps and Sets keyed by numbers and objects, a WeakSet of the rooted objects, and
// collections at any point, checking each against a plain model after every step. Every array,
// map and object is rooted, so a collection moves them all.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/builtins/array/array.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/map/map.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/set/set.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/weak_set/weak_set.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_methods.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/test_realm.h"
#include "vemla-safe/vemla_vm/heap/roots.h"

namespace vemla {
namespace {

// Replays input bytes as operations on engine collections and on standard-library models side by
// side, and stops through mismatch at the first difference. The Fuzz constructor builds and roots
// the records; step decodes one operation and passes it to a helper that applies it to both sides.
// Helpers that change an array end in check_array, while map, set and weak set contents are
// compared in check_all, which also runs once after the last step.
[[noreturn]] void mismatch(const char* what) {
  zw::fatal(what);
}

// An empty optional is a hole, which check_array expects to read back as a default Value(). Once
// writable is false nothing sets it back: growth is refused from then on, but writes below the
// length still succeed.
struct ArrayModel {
  std::vector<std::optional<int>> elements;  // its size is the length
  bool writable = true;
};

class Fuzz {
 public:
  explicit Fuzz() : agent_(AgentOptions{}, hooks_) {
    testing_realm::enter_test_realm(agent_);
    for (int i = 0; i < 3; ++i) arrays_.emplace_back(heap(), Value::heap(ValueTag::Array, array::create_empty(heap()).id()));
    for (int i = 0; i < 4; ++i) {
      keys_.emplace_back(heap(), Value::heap(ValueTag::Object, ordinary::create_object(heap(), std::nullopt, {})->id()));
    }
    map_.emplace(heap(), Value::heap(ValueTag::Map, map::create(heap()).id()));
    set_.emplace(heap(), Value::heap(ValueTag::Set, set::create(heap()).id()));
    weak_set_.emplace(heap(), Value::heap(ValueTag::WeakSet, weak_set::create(heap()).id()));
    models_.resize(3);
  }

  // The modulos make any three bytes a valid operation. For example op 22, a 7, b 60 gives case 0
  // and set_element(1, 12, 7): array 1, index 12, value 7.
  void step(uint8_t op, uint8_t a, uint8_t b) {
    switch (op % 11) {
      case 0: set_element(a % 3, b % 48, a); break;
      case 1: set_length(a % 3, b % 50); break;
      case 2: delete_element(a % 3, b % 48); break;
      case 3: freeze_length(a % 3); break;
      case 4: append(a % 3, b); break;
      case 5: map_set(a, b); break;
      case 6: map_delete(a); break;
      case 7: {
        // Garbage first, so the collection moves every rooted record.
        for (int i = 0; i < (b % 4); ++i) (void)ordinary::create_object(heap(), std::nullopt, {});
        GcScope gc = heap().gc_scope();
        heap_gc(heap(), gc, {});
        break;
      }
      case 8: check_all(); break;
      case 9: weak_set_step(a, b); break;
      case 10: push_many(a % 3, b); break;
    }
  }

  void check_all() {
    for (int i = 0; i < 3; ++i) check_array(i);
    Map m = Map::from_id(map_->get(heap()).heap_id());
    Set s = Set::from_id(set_->get(heap()).heap_id());
    // map_set and map_delete always change the map and the set together, so one model gives the
    // expected size of both.
    if (map::size(heap(), m) != map_model_.size() || set::size(heap(), s) != map_model_.size()) mismatch("collection size");
    for (const auto& [k, v] : map_model_) {
      Value key = key_value(k);
      if (map::get(heap(), m, key) != Value::integer(v)) mismatch("map value");
      if (!set::has(heap(), s, key)) mismatch("set key");
    }
    WeakSet ws = WeakSet::from_id(weak_set_->get(heap()).heap_id());
    // The weak set's size must be exact even after collections, because its possible members are
    // all held by keys_ and none may drop out.
    if (weak_set::size(heap(), ws) != weak_model_.size()) mismatch("weak set size");
    for (int k = 0; k < 4; ++k) {
      if (weak_set::has(heap(), ws, keys_[k].get(heap()).raw()) != (weak_model_.count(k) != 0)) mismatch("weak set key");
    }
  }

 private:
  Heap& heap() { return agent_.heap(); }
  // Handles are derived from the root at each use; one kept across a collection could name the
  // record's old place.
  Object array_object(int i) { return Object::from_value(arrays_[i].get(heap())); }
  Array array_handle(int i) { return Array::from_id(arrays_[i].get(heap()).heap_id()); }
  PropertyKey index(int i) { return *PropertyKey::try_from(i); }
  PropertyKey length_key() { return PropertyKey::from_str(heap(), "length"); }
  // Keys 0..15 are numbers, 16..19 the rooted objects.
  Value key_value(int k) { return k < 16 ? Value::integer(k) : keys_[k - 16].get(heap()); }

  void set_element(int i, int at, int v) {
    Object o = array_object(i);
    ArrayModel& m = models_[i];
    // A read-only length blocks only writes that would grow the array. With length 5 frozen, index
    // 3 must succeed, even if it is a hole, and index 5 must be refused.
    bool ok = at < static_cast<int>(m.elements.size()) || m.writable;
    auto r = try_set(agent_, o, index(at), Value::integer(v), o.value());
    if (!r || (r->kind == SetResult::Kind::Done) != ok) mismatch("element set");
    if (!ok) return;
    // The resize leaves holes between the old end and the new element: length 2 and index 5 give
    // length 6 with holes at 2 to 4.
    if (at >= static_cast<int>(m.elements.size())) m.elements.resize(at + 1);
    m.elements[at] = v;
    check_array(i);
  }
  void set_length(int i, int n) {
    Object o = array_object(i);
    ArrayModel& m = models_[i];
    auto r = try_set(agent_, o, length_key(), Value::integer(n), o.value());
    // A read-only length refuses the set even when n equals the current length.
    bool ok = m.writable;
    if (!r || (r->kind == SetResult::Kind::Done) != ok) mismatch("length set");
    if (m.writable) m.elements.resize(n);
    check_array(i);
  }
  void delete_element(int i, int at) {
    auto r = try_delete(agent_, array_object(i), index(at));
    // Deleting a hole or an index past the end also has to answer true, and deleting the last
    // element leaves the length as it was.
    if (!r || !*r) mismatch("delete");
    if (at < static_cast<int>(models_[i].elements.size())) models_[i].elements[at].reset();
    check_array(i);
  }
  void freeze_length(int i) {
    // Only writable is filled in, so the length keeps its value. Repeating this on a frozen array
    // must succeed too.
    PropertyDescriptor d;
    d.writable = false;
    auto r = try_define_own_property(agent_, array_object(i), length_key(), d);
    if (!r || !*r) mismatch("freeze length");
    models_[i].writable = false;
  }
  void append(int i, int v) {
    ArrayModel& m = models_[i];
    // The index equals the length, so the fast path has to take the append itself when the length
    // is writable and decline it when it is not.
    bool ok = array::try_set_fast(agent_, array_handle(i), static_cast<int64_t>(m.elements.size()), Value::integer(v));
    if (ok != m.writable) mismatch("append");
    if (ok) m.elements.push_back(v);
    check_array(i);
  }
  void weak_set_step(int a, int b) {
    int k = a % 4;
    WeakSet ws = WeakSet::from_id(weak_set_->get(heap()).heap_id());
    uint64_t word = keys_[k].get(heap()).raw();
    if (b % 2) {
      // Adding a key that is already present must still answer true; remove, by contrast, reports
      // whether the key was there.
      if (!weak_set::add(heap(), ws, word)) mismatch("weak set add");
      weak_model_.insert(k);
    } else if (weak_set::remove(heap(), ws, word) != (weak_model_.erase(k) != 0)) {
      mismatch("weak set remove");
    }
  }
  // Up to 2^17 pushes at once: the array crosses into the separately grown classes.
  void push_many(int i, int n) {
    ArrayModel& m = models_[i];
    if (!m.writable) return;
    size_t count = size_t{1} << (n % 18);
    // Caps an array at 262144 elements to bound the cost of check_array. Two runs of 131072 from
    // empty just fit; a further push is skipped.
    if (m.elements.size() + count > (size_t{1} << 18)) return;
    for (size_t k = 0; k < count; ++k) {
      int v = static_cast<int>(k % 1000);
      if (!array::push(agent_, array_handle(i), Value::integer(v))) mismatch("push");
      m.elements.push_back(v);
    }
    check_array(i);
  }
  void map_set(int k, int v) {
    // Folds the byte onto the 20 keys: 37 becomes 17, which key_value maps to keys_[1].
    k %= 20;
    map::set(heap(), Map::from_id(map_->get(heap()).heap_id()), key_value(k), Value::integer(v));
    set::add(heap(), Set::from_id(set_->get(heap()).heap_id()), key_value(k));
    map_model_[k] = v;
  }
  void map_delete(int k) {
    k %= 20;
    bool had = map_model_.erase(k) != 0;
    if (map::remove(heap(), Map::from_id(map_->get(heap()).heap_id()), key_value(k)) != had) mismatch("map delete");
    if (set::remove(heap(), Set::from_id(set_->get(heap()).heap_id()), key_value(k)) != had) mismatch("set delete");
  }

  void check_array(int i) {
    const ArrayModel& m = models_[i];
    Array a = array_handle(i);
    // Compared first, because the loop below indexes the engine's slots by the model's size.
    if (array::len(heap(), a) != m.elements.size()) mismatch("array length");
    std::span<const Value> slots = array::as_slice(heap(), a);
    for (size_t k = 0; k < m.elements.size(); ++k) {
      Value want = m.elements[k] ? Value::integer(*m.elements[k]) : Value();
      if (slots[k] != want) mismatch("array element");
      if (array::get_fast(heap(), a, static_cast<uint32_t>(k)) != want) mismatch("array fast read");
    }
    if (array::get_fast(heap(), a, static_cast<uint32_t>(m.elements.size())).is_some()) mismatch("fast read past the length");
  }

  // Declared before agent_, which is constructed with it. The roots come after agent_, so they are
  // destroyed while its heap still exists.
  HostHooks hooks_;
  Agent agent_;
  std::vector<Global> arrays_;
  std::vector<Global> keys_;
  std::optional<Global> map_, set_, weak_set_;
  std::set<int> weak_model_;
  std::vector<ArrayModel> models_;
  std::map<int, int> map_model_;
};

}  // namespace
}  // namespace vemla

// Each input gets a new Fuzz, so no state carries over. At most 2000 operations run, and one or
// two trailing bytes are ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vemla::Fuzz f;
  for (size_t i = 0; i + 2 < size && i < 3 * 2000; i += 3) f.step(data[i], data[i + 1], data[i + 2]);
  f.check_all();
  return 0;
}
