/*
 * Counts heap records either by vector length or by walking from the roots. The walk keeps a
 * visited flag per record, at handle - 1, and a stack of pending words: roots are pushed first,
 * then drain pops a word, flags its record and pushes what that record refers to. Weak-map values
 * join in repeated passes after the strong references are exhausted, and the flags are totalled at
 * the end. The flag vectors are sized once, at construction, so the heap must not gain or move
 * records during a walk.
 */
#include "vemla-safe/vemla_vm/heap/gc_census.h"

#include <vector>

namespace vemla {

HeapCensus count_records(const Heap& heap) {
  HeapCensus c;
  c.strings = heap.string_count();
  c.symbols = heap.symbol_count();
  c.numbers = heap.number_count();
  c.bigints = heap.bigint_count();
  c.shapes = heap.shape_count();
  c.objects = heap.object_count();
  c.weak_maps = heap.weak_map_count();
  c.weak_refs = heap.weak_ref_count();
  return c;
}

namespace {

class Walk {
 public:
  explicit Walk(Heap& heap)
      : heap_(heap),
        strings_(heap.string_count()),
        symbols_(heap.symbol_count()),
        numbers_(heap.number_count()),
        bigints_(heap.bigint_count()),
        shapes_(heap.shape_count()),
        objects_(heap.object_count()),
        weak_maps_(heap.weak_map_count()),
        weak_refs_(heap.weak_ref_count()) {}

  HeapCensus run() {
    // These records are flagged by position without being pushed. Since drain expands a symbol
    // only when it flags it, the descriptions of the symbols flagged here are not followed.
    for (uint32_t i = 0; i < kBuiltinStringCount; ++i) strings_[i] = true;
    for (uint32_t i = 0; i < kWellKnownSymbolCount; ++i) symbols_[i] = true;
    shape(1);
    const RootStores& roots = heap_.roots();
    for (const HeapRootData& r : roots.scoped) root(r);
    for (const HeapRootData& r : roots.globals) root(r);
    for (const HeapRootCollection& c : roots.collections) {
      switch (c.kind) {
        case HeapRootCollection::Kind::Empty: break;
        case HeapRootCollection::Kind::ArgumentsList:
          // Values before c.start are not treated as roots.
          for (size_t i = c.start; i < c.values.size(); ++i) value(c.values[i]);
          break;
        case HeapRootCollection::Kind::ValueList:
          for (Value v : c.values) value(v);
          break;
        case HeapRootCollection::Kind::KeyList:
          for (uint64_t k : c.keys) value(Value::from_raw(k));
          break;
        case HeapRootCollection::Kind::KeySet:
          c.key_set.for_each_key([&](uint64_t k) { value(Value::from_raw(k)); });
          break;
      }
    }
    // The keys of the lookup caches live as long as the heap.
    heap_.lookup_caches().by_key.for_each([&](uint64_t key, uint32_t) { value(Value::from_raw(key)); });
    // Strong references are exhausted first, so the passes below start from the full set of
    // strongly reached keys and maps.
    drain();
    // Ephemerons to a fixed point.
    for (bool more = true; more;) {
      more = false;
      for (size_t m = 0; m < weak_maps_.size(); ++m) {
        if (!weak_maps_[m]) continue;
        heap_.weak_map(WeakMap::from_index(m)).for_each([&](const WeakMapEntry& e) {
          // Pushing a value does not flag it until drain runs, so chains take several passes. With
          // entries a -> b and b -> c and only a reached, the first pass adds b, the second c, and
          // the third finds nothing and ends the loop. A map reached during a drain is picked up
          // by the next pass.
          if (reached(Value::from_raw(e.key)) && !reached(e.value)) {
            value(e.value);
            more = true;
          }
        });
      }
      drain();
    }
    HeapCensus c;
    c.strings = count(strings_);
    c.symbols = count(symbols_);
    c.numbers = count(numbers_);
    c.bigints = count(bigints_);
    c.shapes = count(shapes_);
    c.objects = count(objects_);
    c.weak_maps = count(weak_maps_);
    c.weak_refs = count(weak_refs_);
    return c;
  }

 private:
  // The walk's pending words name shapes with this byte, which is no value tag.
  static constexpr uint8_t kShapeMarker = 0xFF;
  // If a value tag had this byte, drain would take that value for a shape.
  static_assert(!value_tags::exists(kShapeMarker));

  static uint64_t count(const std::vector<bool>& v) {
    uint64_t n = 0;
    for (bool b : v) n += b;
    return n;
  }
  // Slots with a record root tag are skipped, as their tag cannot be cast to a ValueTag.
  void root(const HeapRootData& r) {
    if (!r.is_empty() && !is_record_root_tag(r.tag)) value(Value::heap(static_cast<ValueTag>(r.tag), r.word));
  }
  void shape(uint32_t id) {
    // The id goes in the upper half, where heap_id reads it, and the marker in the tag byte: shape
    // 5 becomes 0x00000005000000FF. Id 0 means no shape and ends a parent chain.
    if (id != 0) pending_.push_back(Value::from_raw((uint64_t{id} << 32) | kShapeMarker));
  }
  // Callers may pass any value, since empty and inline ones are dropped here. Duplicates are
  // allowed on the stack because drain tolerates them.
  void value(Value v) {
    if (v.is_some() && v.is_heap()) pending_.push_back(v);
  }
  bool reached(Value v) const {
    // For an inline value this index means nothing, but the default case does not use it. Inline
    // keys thus count as reached, and inline values never cause another pass.
    uint32_t i = v.heap_id() - 1;
    switch (v.tag()) {
      case ValueTag::String: return strings_[i];
      case ValueTag::Symbol: return symbols_[i];
      case ValueTag::Number: return numbers_[i];
      case ValueTag::BigInt: return bigints_[i];
      case ValueTag::Object: return objects_[i];
      case ValueTag::WeakMap: return weak_maps_[i];
      case ValueTag::WeakRef: return weak_refs_[i];
      default: return true;  // inline
    }
  }
  // True only on the first visit, which keeps cycles from looping and expands each record once.
  static bool visit(std::vector<bool>& seen, uint32_t i) {
    if (seen[i]) return false;
    seen[i] = true;
    return true;
  }
  // An explicit stack keeps long chains of objects or shapes from deepening the call stack.
  void drain() {
    while (!pending_.empty()) {
      Value v = pending_.back();
      pending_.pop_back();
      uint32_t i = v.heap_id() - 1;
      // Tested before the switch on v.tag(), because a shape word carries no value tag.
      if (v.tag_byte() == kShapeMarker) {
        if (!visit(shapes_, i)) continue;
        const ObjectShapeRecord& s = heap_.shape(ObjectShape::from_id(i + 1));
        value(Value::from_raw(s.prototype));
        // Key words: only heap strings and symbols name records (private names are no values).
        for (Value k : heap_.shape_keys(ObjectShape::from_id(i + 1))) {
          if (k.tag() == ValueTag::String || k.tag() == ValueTag::Symbol) value(k);
        }
        shape(s.parent);
        continue;
      }
      switch (v.tag()) {
        // Strings, numbers and bigints lead nowhere, so flagging one twice does no harm and needs
        // no visit test.
        case ValueTag::String: strings_[i] = true; break;
        case ValueTag::Number: numbers_[i] = true; break;
        case ValueTag::BigInt: bigints_[i] = true; break;
        case ValueTag::Symbol:
          if (visit(symbols_, i)) value(heap_.symbol(Symbol::from_id(i + 1)).description);
          break;
        case ValueTag::Object:
          if (visit(objects_, i)) {
            OrdinaryObject o = OrdinaryObject::from_id(i + 1);
            shape(heap_.object(o).shape_handle().id());
            for (Value x : heap_.object_values(o)) value(x);
            // Accessor functions are held apart from the object's values, so both sources must be
            // followed or those functions would go uncounted.
            if (const ElementDescriptorMap* map = heap_.accessors(o)) {
              for (auto& entry : map->entries()) entry.second.for_each_function([&](Value f) { value(f); });
            }
            if (std::optional<Value> f = heap_.listed_accessor(o)) value(*f);
          }
          break;
        case ValueTag::WeakMap:
          if (visit(weak_maps_, i)) {
            // Only the backing object is followed. The entries wait for the passes in run, since a
            // value counts only once its key is reached.
            uint32_t backing = heap_.weak_map(WeakMap::from_id(i + 1)).backing;
            if (backing) value(Value::heap(ValueTag::Object, backing));
          }
          break;
        case ValueTag::WeakRef:
          if (visit(weak_refs_, i)) {
            const WeakRefRecord& r = heap_.weak_ref(WeakRef::from_id(i + 1));
            if (r.backing) value(Value::heap(ValueTag::Object, r.backing));
            // Without keep_alive the target is counted only if something else reaches it.
            if (r.keep_alive && r.target) value(Value::from_raw(r.target));
          }
          break;
        default: zw::fatal("census: a value of a kind the heap does not hold");
      }
    }
  }

  Heap& heap_;
  std::vector<bool> strings_, symbols_, numbers_, bigints_, shapes_, objects_, weak_maps_, weak_refs_;
  std::vector<Value> pending_;
};

}  // namespace

// Each call builds a new Walk, as the flags of a finished one would carry over into the next
// count.
HeapCensus count_reachable(Heap& heap, NoGc) { return Walk(heap).run(); }

}  // namespace vemla
