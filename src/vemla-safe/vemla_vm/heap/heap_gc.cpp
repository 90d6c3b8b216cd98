// The collection driver and the sweep: a stop-the-world mark-and-compact collection of the whole
// heap. Marking follows explicit work queues (never the native stack); the sweep closes up every
// vector in place, survivors keeping their order, and rewrites every stored handle through the
// compaction lists. Marking notes which kinds each kind's records hold handles of, so the sweep
// leaves alone a kind that lost no record and holds none of a kind that lost one: a heap that
// mostly grew since the last cycle (a spread building a million-element result) sweeps little.
//
// The kind table (`Collector::record_kinds`) has one row per record kind that exists: its vector
// length, the tracing of one record, and its compaction, the rows in sweep order. Adding a
// record kind is adding its row (with the mark_values / sweep_values of its record); a kind
// without a row has no records and takes no part. Element storage is handled by size class.

#include <algorithm>
#include <bit>
#include <new>
#include <stdexcept>

#include "vemla-safe/vemla_vm/heap/gc_trace.h"
#include "vemla-safe/vemla_vm/heap/kind_records_gc.h"

namespace vemla {

namespace {

bool has_storage(ElementArrayKey k) { return k != ElementArrayKey::Empty && k != ElementArrayKey::EmptyIntrinsic; }

// Calls f(p) for every marked position p of the range, ascending, 64 marks at a time.
template <typename F>
void for_each_marked(const HeapBits& bits, const BitRange& range, F&& f) {
  uint64_t n = range.len();
  for (uint64_t off = 0; off < n; off += 64) {
    unsigned len = static_cast<unsigned>(n - off < 64 ? n - off : 64);
    uint64_t word = range.load_word(bits.bytes(), off, len);
    while (word) {
      unsigned b = static_cast<unsigned>(std::countr_zero(word));
      f(off + b);
      word &= word - 1;
    }
  }
}

// The generic compaction of a plain record vector: survivors are rewritten, exchanged down over
// the dead ones in order, the rest dropped and the capacity trimmed, though never below room for
// `keep_room` more records, nor for as many as died (at most `cycle_room`) and a quarter more:
// what the cycle just ended allocated, the next one most likely allocates again, and room for
// exactly that would be outgrown (a copy of the whole vector) by a cycle a little larger.
// A kind the lists call unchanged keeps every record as it is: only the capacity is trimmed.
template <typename V, typename Sweep>
void compact_vector(V& vec, const HeapBits& bits, const CompactionLists& lists, GcKind k, Sweep&& sweep,
                    size_t keep_room = 0, size_t cycle_room = 0) {
  if (vec.empty()) return;
  const size_t before = vec.size();
  const BitRange& range = bits.range(k);
  ZW_ASSERT(vec.size() == range.len(), "heap vector and its mark range differ in length");
  size_t w = before;
  if (!lists.is_unchanged(k)) {
    w = 0;
    for_each_marked(bits, range, [&](uint64_t p) {
      sweep(vec[p]);
      if (p != w) std::swap(vec[p], vec[w]);
      ++w;
    });
    vec.erase(vec.begin() + static_cast<ptrdiff_t>(w), vec.end());
  }
  const size_t died = std::min(before - w, cycle_room);
  keep_room = std::max(keep_room, died + died / 4);
  size_t cap = trimmed_capacity(vec.capacity(), vec.size(), sizeof(typename V::value_type));
  if (keep_room != 0) cap = std::max(cap, std::min(vec.capacity(), vec.size() + keep_room));
  if (cap < vec.capacity()) {
    V fresh;
    fresh.reserve(cap);
    for (auto& x : vec) fresh.push_back(std::move(x));
    vec.swap(fresh);
  }
}

}  // namespace

class Collector {
 public:
  explicit Collector(Heap& heap) : heap_(heap) {}

  // False when a stop request abandoned the cycle while marking: nothing was swept.
  bool run(std::span<Realm> root_realms) {
    // A stop already pending gives up at once, before any work.
    if (heap_.collection_stop_requested()) return false;
    // A new collection: every bare handle is stale from here on.
    heap_.note_collection_started();
    // Mark bits, with the records that live as long as the heap pre-marked.
    for (int k = 0; k < kGcKindCount; ++k) lengths_[k] = kind_length(static_cast<GcKind>(k));
    HeapBits bits(lengths_);
    bits.mark_range(bits.range(GcKind::String).start, kBuiltinStringCount);
    bits.mark_range(bits.range(GcKind::Symbol).start, kWellKnownSymbolCount);
    // Lookup caches live as long as the heap (the key table holds every one), so their handles,
    // held by executables and by references on the interpreter's stacks, never move.
    bits.mark_range(bits.range(GcKind::PropertyLookupCache).start, lengths_[idx(GcKind::PropertyLookupCache)]);
    {
      // Work queues, one per record kind.
      WorkQueues q(heap_, bits, lengths_);
      // Roots: realms, the root shape, then the native roots.
      for (Realm r : root_realms) mark_handle(GcKind::Realm, r.id(), q);
      if (std::vector<Realm>* host = host_roots_besides(root_realms)) {
        for (Realm r : *host) mark_handle(GcKind::Realm, r.id(), q);
      }
      q.push(GcKind::ObjectShape, 1);
      mark_roots(q);
      // Listed accessor functions are built-in functions: kept for one more collection after
      // their object died rather than traced per object.
      for (Heap::ListedAccessor& e : heap_.listed_accessors_) mark_values(e.function, q);
      if (heap_.external_) heap_.external_->mark_roots(q);
      // A key's lookup cache lives as long as the heap, and so does its key.
      heap_.caches_.by_key.for_each([&](uint64_t key, uint32_t) { mark_key(key, q); });
      // Mark until nothing is left; a realm with a live record in its runs lives, whole. Marking
      // wrote nothing but the mark bits, the queues and the vectors' holder bits, all this
      // cycle's own: an abandoned cycle leaves the heap as it found it.
      if (!mark_loop(bits, q)) return false;
      while (mark_realms_of_marked_runs(bits, q)) {
        if (!mark_loop(bits, q)) return false;
      }
    }
    // The last chance to give up: the sweep, once begun, runs to its end.
    if (heap_.collection_stop_requested()) return false;
    // Sweep: compact every vector and rewrite every stored handle.
    sweep(bits, root_realms);
    return true;
  }

 private:
  // The embedding's rooted realms, unless they are the given roots themselves (a host
  // collection passes its table): each root is marked and renumbered once.
  std::vector<Realm>* host_roots_besides(std::span<Realm> root_realms) const {
    std::vector<Realm>* host = heap_.host_realm_roots_;
    if (host == nullptr || host->empty() || host->data() == root_realms.data()) return nullptr;
    return host;
  }

  // Queues every unmarked realm whose reserved runs hold a marked record; false when none.
  bool mark_realms_of_marked_runs(const HeapBits& bits, WorkQueues& q) {
    bool queued = false;
    const uint32_t realms = static_cast<uint32_t>(heap_.kinds_.realm_bases.size());
    for (uint32_t i = 0; i < realms; ++i) {
      if (bits.is_marked(GcKind::Realm, i + 1) || !kind_gc::realm_run_marked(heap_.kinds_, i, bits)) continue;
      q.push(GcKind::Realm, i + 1);
      queued = true;
    }
    return queued;
  }

  // One row per record kind that exists, in sweep order.
  struct KindRow {
    GcKind kind;
    uint64_t (*length)(const Heap&);
    void (*trace)(const Heap&, uint32_t index, WorkQueues&);  // null for leaf kinds
    void (*sweep)(Heap&, const HeapBits&, const CompactionLists&);
  };

  static std::span<const KindRow> record_kinds() {
    static const KindRow rows[] = {
        {GcKind::Number, [](const Heap& h) -> uint64_t { return h.numbers_.size(); }, nullptr,
         [](Heap& h, const HeapBits& bits, const CompactionLists& lists) {
           // Numbers come and go in bursts (each non-integral result is one): the vector keeps
           // room for what the next cycle may make (16 bytes charged each, the threshold already
           // set), at most half the threshold in bytes, so a collection never trims it only for
           // the cycle to regrow it a doubling at a time.
           compact_vector(h.numbers_, bits, lists, GcKind::Number, [](double&) {}, h.gc_threshold_ / 16, h.cycle_bytes_ / 16);
         }},
        {GcKind::BigInt, [](const Heap& h) -> uint64_t { return h.bigints_.size(); }, nullptr,
         [](Heap& h, const HeapBits& bits, const CompactionLists& lists) {
           compact_vector(h.bigints_, bits, lists, GcKind::BigInt, [](BigIntHeapData&) {});
         }},
        // Shapes go before objects: an object finds its values class through the shape record at
        // the shape's new position.
        {GcKind::ObjectShape, [](const Heap& h) -> uint64_t { return h.shapes_.size(); },
         [](const Heap& h, uint32_t i, WorkQueues& q) { mark_values(h.shapes_[i], q); },
         [](Heap& h, const HeapBits& bits, const CompactionLists& lists) {
           // Transitions are weak: one whose child died goes; the others get their new numbers.
           compact_vector(h.shape_transitions_, bits, lists, GcKind::ObjectShape, [&](std::vector<ShapeTransition>& ts) {
             std::erase_if(ts, [&](const ShapeTransition& t) { return !bits.is_marked(GcKind::ObjectShape, t.child); });
             for (ShapeTransition& t : ts) {
               // A property-key word (private names among them), not a value.
               sweep_key(t.key, lists);
               sweep_handle(GcKind::ObjectShape, t.child, lists);
             }
           });
           compact_vector(h.shape_attributes_, bits, lists, GcKind::ObjectShape, [](std::vector<uint8_t>&) {});
           compact_vector(h.shapes_, bits, lists, GcKind::ObjectShape, [&](ObjectShapeRecord& r) { sweep_values(r, lists); });
           sweep_prototype_roots(h, lists);
           // Key arrays moved: the key-to-offset index is rebuilt on demand.
           h.key_index_.clear();
         }},
        {GcKind::Object, [](const Heap& h) -> uint64_t { return h.objects_.size(); },
         [](const Heap& h, uint32_t i, WorkQueues& q) {
           const ObjectRecord& r = h.objects_[i];
           q.push(GcKind::ObjectShape, r.shape);
           uint32_t shape = shape_id_of(r.shape);
           if (shape == 0 || shape > h.shapes_.size()) zw::fatal("Invalid handle ObjectShape");
           ElementArrayKey cap = h.shapes_[shape - 1].values_cap;
           if (has_storage(cap)) q.push(values_kind(cap), r.values);
           // Accessor functions live in the object's accessor map.
           auto d = h.accessors_.find(i + 1);
           if (d != h.accessors_.end()) {
             ElementDescriptorMap& map = const_cast<ElementDescriptorMap&>(d->second);
             map.for_each([&](uint32_t, ElementDescriptor& e) { e.for_each_function([&](Value& f) { mark_values(f, q); }); });
           }
         },
         [](Heap& h, const HeapBits& bits, const CompactionLists& lists) {
           compact_vector(h.objects_, bits, lists, GcKind::Object, [&](ObjectRecord& r) {
             sweep_shape_word(r.shape, lists);
             // The values array lives in the class the shape names for its values (not its keys).
             ElementArrayKey cap = h.shapes_[r.shape_handle().index()].values_cap;
             if (has_storage(cap)) r.values = lists[values_kind(cap)].shift_index(r.values);
           }, 0, h.cycle_bytes_ / 8);  // an object is charged at least 8 bytes
           sweep_accessors(h, lists);
           sweep_listed_accessors(h, lists);
           sweep_lookup_caches(h, lists);
         }},
        {GcKind::String, [](const Heap& h) -> uint64_t { return h.strings_.size(); }, nullptr, &sweep_strings},
        {GcKind::Symbol, [](const Heap& h) -> uint64_t { return h.symbols_.size(); },
         [](const Heap& h, uint32_t i, WorkQueues& q) { mark_values(h.symbols_[i], q); },
         [](Heap& h, const HeapBits& bits, const CompactionLists& lists) {
           compact_vector(h.symbols_, bits, lists, GcKind::Symbol, [&](SymbolHeapData& r) { sweep_values(r, lists); });
         }},
        {GcKind::WeakMap, [](const Heap& h) -> uint64_t { return h.weak_maps_.size(); },
         [](const Heap& h, uint32_t i, WorkQueues& q) { mark_values(h.weak_maps_[i], q); },
         [](Heap& h, const HeapBits& bits, const CompactionLists& lists) {
           compact_vector(h.weak_maps_, bits, lists, GcKind::WeakMap, [&](WeakMapRecord& r) { sweep_values(r, lists); });
         }},
        {GcKind::WeakRef, [](const Heap& h) -> uint64_t { return h.weak_refs_.size(); },
         [](const Heap& h, uint32_t i, WorkQueues& q) { mark_values(h.weak_refs_[i], q); },
         [](Heap& h, const HeapBits& bits, const CompactionLists& lists) {
           compact_vector(h.weak_refs_, bits, lists, GcKind::WeakRef, [&](WeakRefRecord& r) { sweep_values(r, lists); });
         }},
        // The built-in object kinds' records (kind_records.h), traced and swept in kind_records_gc.cpp.
#define VEMLA_KIND_RECORD_ROW(kind)                                                                           \
  {GcKind::kind, [](const Heap& h) -> uint64_t { return kind_gc::length(h.kinds_, GcKind::kind); },          \
   [](const Heap& h, uint32_t i, WorkQueues& q) { kind_gc::trace(h.kinds_, GcKind::kind, i, q); },          \
   [](Heap& h, const HeapBits& bits, const CompactionLists& lists) {                                         \
     if (!lists.is_unchanged(GcKind::kind)) kind_gc::sweep(h.kinds_, GcKind::kind, bits, lists);             \
   }},
        VEMLA_KIND_RECORD_ROW(Array) VEMLA_KIND_RECORD_ROW(Map) VEMLA_KIND_RECORD_ROW(Set)
        VEMLA_KIND_RECORD_ROW(Date) VEMLA_KIND_RECORD_ROW(Error) VEMLA_KIND_RECORD_ROW(PrimitiveObject)
        VEMLA_KIND_RECORD_ROW(Proxy) VEMLA_KIND_RECORD_ROW(Module) VEMLA_KIND_RECORD_ROW(WeakSet)
        VEMLA_KIND_RECORD_ROW(FinalizationRegistry) VEMLA_KIND_RECORD_ROW(DataView) VEMLA_KIND_RECORD_ROW(TypedArray)
        VEMLA_KIND_RECORD_ROW(ArrayBuffer)
        VEMLA_KIND_RECORD_ROW(BuiltinFunction) VEMLA_KIND_RECORD_ROW(BoundFunction)
        VEMLA_KIND_RECORD_ROW(ECMAScriptFunction) VEMLA_KIND_RECORD_ROW(RegExp)
        VEMLA_KIND_RECORD_ROW(Generator) VEMLA_KIND_RECORD_ROW(AwaitReaction) VEMLA_KIND_RECORD_ROW(AsyncGenerator) VEMLA_KIND_RECORD_ROW(BuiltinConstructor)
        VEMLA_KIND_RECORD_ROW(Promise) VEMLA_KIND_RECORD_ROW(PromiseReaction)
        VEMLA_KIND_RECORD_ROW(PromiseResolvingFunction) VEMLA_KIND_RECORD_ROW(PromiseFinallyFunction)
        VEMLA_KIND_RECORD_ROW(PromiseGroup) VEMLA_KIND_RECORD_ROW(ArrayIterator)
        VEMLA_KIND_RECORD_ROW(MapIterator) VEMLA_KIND_RECORD_ROW(SetIterator)
        VEMLA_KIND_RECORD_ROW(StringIterator) VEMLA_KIND_RECORD_ROW(RegExpStringIterator)
#undef VEMLA_KIND_RECORD_ROW
        // Realms: their rows of block bases (kind_records_gc.h).
        {GcKind::Realm, [](const Heap& h) -> uint64_t { return h.kinds_.realm_bases.size(); },
         [](const Heap& h, uint32_t i, WorkQueues& q) { kind_gc::mark_realm(h.kinds_, i, q); },
         [](Heap& h, const HeapBits&, const CompactionLists& lists) { kind_gc::sweep_realms(h.kinds_, lists); }},
    };
    return rows;
  }

  // The prototype root map holds both sides weakly: an entry whose root shape died goes (a live
  // root shape marked its prototype).
  static void sweep_prototype_roots(Heap& h, const CompactionLists& lists) {
    std::unordered_map<uint64_t, uint32_t> kept;
    kept.reserve(h.prototype_roots_.size());
    for (const auto& [prototype, root] : h.prototype_roots_) {
      uint32_t shape = lists[GcKind::ObjectShape].shift_weak_index(root);
      if (shape == 0) continue;
      Value p = sweep_weak_reference(Value::from_raw(prototype), lists);
      ZW_ASSERT(p.is_some(), "a live root shape's prototype died");
      kept.emplace(p.raw(), shape);
    }
    h.prototype_roots_.swap(kept);
  }

  // Accessor maps go with their objects; the survivors' functions get their new handles.
  static void sweep_accessors(Heap& h, const CompactionLists& lists) {
    if (h.accessors_.empty()) return;
    std::unordered_map<uint32_t, ElementDescriptorMap> kept;
    kept.reserve(h.accessors_.size());
    for (auto& [object, map] : h.accessors_) {
      uint32_t id = lists[GcKind::Object].shift_weak_index(object);
      if (id == 0) continue;
      map.for_each([&](uint32_t, ElementDescriptor& e) { e.for_each_function([&](Value& f) { sweep_values(f, lists); }); });
      kept.emplace(id, std::move(map));
    }
    h.accessors_.swap(kept);
  }

  // Listed accessors go with their objects, in place: compaction keeps the objects' order.
  static void sweep_listed_accessors(Heap& h, const CompactionLists& lists) {
    size_t kept = 0;
    for (Heap::ListedAccessor& e : h.listed_accessors_) {
      const uint32_t id = lists[GcKind::Object].shift_weak_index(e.object);
      if (id == 0) continue;
      sweep_values(e.function, lists);
      h.listed_accessors_[kept++] = Heap::ListedAccessor{id, e.function};
    }
    h.listed_accessors_.resize(kept);
  }

  // Lookup caches hold their entries' shapes and holders weakly: an entry whose shape or holder
  // died is freed. Keys were marked, so the key table is only renumbered; the front cache empties.
  static void sweep_lookup_caches(Heap& h, const CompactionLists& lists) {
    LookupCaches& c = h.caches_;
    for (size_t i = 0; i < c.records.size(); ++i) {
      PropertyLookupCacheRecord& r = c.records[i];
      PropertyLookupCacheHolders& hs = c.holders[i];
      for (int e = 0; e < 4; ++e) {
        if (r.shapes[e] == 0) continue;
        uint32_t flag = r.shapes[e] & kShapeWordFlag;
        uint32_t shape = lists[GcKind::ObjectShape].shift_weak_index(shape_id_of(r.shapes[e]));
        uint64_t holder = 0;
        if (hs.holders[e] != 0) holder = sweep_weak_reference(Value::from_raw(hs.holders[e]), lists).raw();
        if (shape == 0 || (hs.holders[e] != 0 && holder == 0)) {
          r.shapes[e] = 0;
          r.offsets[e] = 0;
          r.classes[e] = 0;
          hs.holders[e] = 0;
          continue;
        }
        r.shapes[e] = shape | flag;
        hs.holders[e] = holder;
      }
    }
    LookupCacheKeys by_key;
    by_key.reserve(c.by_key.size());
    c.by_key.for_each([&](uint64_t old_key, uint32_t cache) {
      uint64_t key = old_key;
      sweep_key(key, lists);
      by_key.insert(key, cache);
    });
    c.by_key.swap(by_key);
    c.front.fill(LookupCacheFrontEntry{});
  }

  static const KindRow* row_of(GcKind k) {
    static const std::array<const KindRow*, kGcKindCount> by_kind = [] {
      std::array<const KindRow*, kGcKindCount> a{};
      for (const KindRow& r : record_kinds()) a[idx(r.kind)] = &r;
      return a;
    }();
    return by_kind[idx(k)];
  }

  uint64_t kind_length(GcKind k) const {
    if (is_values_kind(k)) return heap_.elements_.size_class(class_of(k)).vector_count();
    if (is_keys_kind(k)) return heap_.keys_.size_class(class_of(k)).vector_count();
    if (k == GcKind::PropertyLookupCache) return heap_.caches_.chains.size();
    const KindRow* row = row_of(k);
    if (row) return row->length(heap_);
    return heap_.external_ ? heap_.external_->length(k) : 0;
  }

  void mark_roots(WorkQueues& q) {
    RootStores& roots = heap_.roots_;
    ZW_ASSERT(!roots.scoped_in_use && !roots.collections_in_use && !roots.globals_in_use,
              "root store already in use");
    for (const HeapRootData& r : roots.scoped) mark_values(r, q);
    for (const HeapRootCollection& c : roots.collections) mark_values(c, q);
    // The global list is cut just after its last occupied slot; free slot numbers past the cut
    // are dropped.
    size_t last = roots.globals.size();
    while (last > 0 && roots.globals[last - 1].is_empty()) --last;
    if (last > 0 && last < roots.globals.size()) {
      roots.globals.resize(last);
      std::erase_if(roots.free_globals, [&](uint32_t s) { return s >= last; });
    }
    for (const HeapRootData& r : roots.globals) mark_values(r, q);
  }

  // Marking's work since the last stop check (records traced, handles pushed, slots read)
  // against the allowance between two checks: a check costs the embedding's probe (a clock read
  // or two), the allowance a few tens of microseconds of marking.
  static constexpr uint64_t kMarkWorkPerStopCheck = 1 << 14;

  // Charges `work` units of marking; false when a check fell due and the probe asks to stop.
  [[gnu::always_inline]] bool keep_marking(WorkQueues& q, uint64_t work) {
    mark_work_ += work;
    if (mark_work_ + q.pushes() < next_stop_check_) [[likely]] return true;
    return check_for_stop(q);
  }
  [[gnu::noinline]] bool check_for_stop(const WorkQueues& q) {
    next_stop_check_ = mark_work_ + q.pushes() + kMarkWorkPerStopCheck;
    return !heap_.collection_stop_requested();
  }

  // False when a stop request abandoned the marking.
  bool mark_loop(HeapBits& bits, WorkQueues& q) {
    for (;;) {
      // Every pushed kind, first in the drain order first, until no queue holds work.
      while (std::optional<GcKind> k = q.take_pending()) {
        if (!drain(q, *k)) return false;
      }
      if (q.pending_ephemerons.empty()) return true;
      if (!keep_marking(q, q.pending_ephemerons.size())) return false;
      ephemeron_pass(bits, q);
      if (q.is_empty()) return true;
    }
  }

  // Removes every pending pair whose key is now marked, then traces the removed values.
  void ephemeron_pass(const HeapBits& bits, WorkQueues& q) {
    std::vector<Value> ready;
    auto& pending = q.pending_ephemerons;
    size_t w = 0;
    for (size_t i = 0; i < pending.size(); ++i) {
      Value key = Value::from_raw(pending[i].first);
      if (bits.is_marked(kind_of_tag(key.tag_byte()), key.heap_id())) {
        ready.push_back(pending[i].second);
      } else {
        pending[w++] = pending[i];
      }
    }
    pending.resize(w);
    for (Value v : ready) mark_values(v, q);
  }

  // Traces every record the queue of kind k holds: each was marked when it was pushed. False
  // when a stop request abandoned the marking. Notes the kinds of the handles the records held.
  bool drain(WorkQueues& q, GcKind k) {
    // Pushes made outside any drain (roots, weak-map values) belong to no kind's records.
    (void)q.take_reached();
    const bool done = drain_queue(q, k);
    held_kinds_[idx(k)].merge(q.take_reached());
    return done;
  }

  bool drain_queue(WorkQueues& q, GcKind k) {
    MarkQueue& queue = q.queue(k);
    if (is_values_kind(k)) {
      while (!queue.empty()) {
        if (!trace_values(k, queue.pop(), q)) return false;
      }
      return true;
    }
    // Arrays, which most heaps hold the most of besides values: traced inline.
    if (k == GcKind::Array) {
      const ArrayColumns& arrays = heap_.kinds_.arrays;
      while (!queue.empty()) {
        mark_array(arrays, queue.pop(), q);
        if (!keep_marking(q, 1)) return false;
      }
      return true;
    }
    // A record kind of the heap's own table: its tracer, looked up once per drain.
    if (!is_keys_kind(k)) {
      if (const KindRow* row = row_of(k); row && row->trace) {
        while (!queue.empty()) {
          row->trace(heap_, queue.pop(), q);
          if (!keep_marking(q, 1)) return false;
        }
        return true;
      }
    }
    while (!queue.empty()) {
      trace(k, queue.pop(), q);
      if (!keep_marking(q, 1)) return false;
    }
    return true;
  }

  // Traces one value vector a stretch of slots at a time (a vector may hold millions), noting
  // whether any slot holds a handle: the sweep rewrites only such vectors. False when a stop
  // request abandoned the marking.
  bool trace_values(GcKind k, uint32_t index, WorkQueues& q) {
    const ElementSizeClass& c = heap_.elements_.size_class(class_of(k));
    const std::span<const Value> slots = c.slots(index + 1, "Invalid ElementsVector: No item at index");
    // Every handle a slot holds is pushed, marked before or not: no push, no handle.
    const uint64_t pushes_before = q.pushes();
    if (slots.size() <= kMarkWorkPerStopCheck) {
      // Most vectors: one stretch, one charge.
      for (const Value v : slots) mark_values(v, q);
      if (!keep_marking(q, slots.size() + 1)) return false;
    } else {
      for (size_t from = 0; from < slots.size(); from += kMarkWorkPerStopCheck) {
        const size_t to = std::min(slots.size(), from + kMarkWorkPerStopCheck);
        for (size_t i = from; i < to; ++i) mark_values(slots[i], q);
        if (!keep_marking(q, to - from + 1)) return false;
      }
    }
    if (q.pushes() != pushes_before) {
      std::vector<uint64_t>& holders = handle_holders_[idx(k)];
      if (holders.empty()) holders.assign((lengths_[idx(k)] + 63) / 64, 0);
      holders[index >> 6] |= uint64_t{1} << (index & 63);
    }
    return true;
  }

  // Whether the marked value vector `index` of kind k holds a handle (the mark noted it).
  bool holds_handles(GcKind k, uint64_t index) const {
    const std::vector<uint64_t>& holders = handle_holders_[idx(k)];
    return !holders.empty() && (holders[index >> 6] >> (index & 63) & 1) != 0;
  }

  void trace(GcKind k, uint32_t index, WorkQueues& q) {
    if (is_keys_kind(k)) {
      const ElementSizeClass& c = heap_.keys_.size_class(class_of(k));
      for (Value v : c.slots(index + 1, "Invalid key array")) mark_key(v.raw(), q);
      return;
    }
    const KindRow* row = row_of(k);
    if (!row && heap_.external_ && heap_.external_->length(k) > index) {
      heap_.external_->trace(k, index, q);
      return;
    }
    if (!row || !row->trace) zw::fatal("record kind without tracing");
    row->trace(heap_, index, q);
  }

  void sweep(const HeapBits& bits, std::span<Realm> root_realms) {
    // Compaction lists, one per record kind, from the mark bits.
    CompactionLists lists;
    for (int k = 0; k < kGcKindCount; ++k) {
      lists.lists[k] = CompactionList::from_bits(bits.range(static_cast<GcKind>(k)), bits.bytes());
    }
    lists.unchanged = unchanged_kinds(lists);
    // Roots outside the heap: the root realms, the scoped roots and scoped collections.
    for (Realm& r : root_realms) {
      if (r) r = Realm::from_id(lists[GcKind::Realm].shift_index(r.id()));
    }
    if (std::vector<Realm>* host = host_roots_besides(root_realms)) {
      for (Realm& r : *host) {
        if (r) r = Realm::from_id(lists[GcKind::Realm].shift_index(r.id()));
      }
    }
    RootStores& roots = heap_.roots_;
    for (HeapRootData& r : roots.scoped) sweep_values(r, lists);
    for (HeapRootCollection& c : roots.collections) sweep_values(c, lists, heap_);
    // Counters: the heap starts counting again, and the next threshold follows the survivors.
    heap_.heap_bytes_ = 0;
    uint64_t marked = bits.count_marked();
    ZW_ASSERT(marked <= UINT64_MAX / 16, "next collection threshold overflowed");
    heap_.gc_threshold_ = std::max<uint64_t>(2097152, 16 * marked);
    // Global roots keep their slot numbers; the list stays locked until the sweep ends.
    ZW_ASSERT(!roots.globals_in_use, "global root list already in use");
    roots.globals_in_use = true;
    for (HeapRootData& r : roots.globals) sweep_values(r, lists);
    // Element storage: value classes, then key classes, smallest first.
    for (int i = 0; i < kElementClassCount; ++i) {
      auto key = static_cast<ElementArrayKey>(i + 2);
      sweep_class<false>(heap_.elements_.size_class(key), bits, lists, values_kind(key));
    }
    for (int i = 0; i < kElementClassCount; ++i) {
      auto key = static_cast<ElementArrayKey>(i + 2);
      sweep_class<true>(heap_.keys_.size_class(key), bits, lists, keys_kind(key));
    }
    // Record vectors, in the order of the kind table.
    for (const KindRow& row : record_kinds()) row.sweep(heap_, bits, lists);
    // Records kept outside the heap, after the vectors whose handles they hold were closed up.
    if (heap_.external_) heap_.external_->sweep(bits, lists);
    // The global root list is free again.
    roots.globals_in_use = false;
  }

  // Kinds whose records every handle in them reaches by tracing (no weak or untraced handle):
  // value and key arrays, numbers, big integers, strings, ordinary objects and arrays.
  static bool holds_only_traced_handles(GcKind k) {
    return is_values_kind(k) || is_keys_kind(k) || k == GcKind::Number || k == GcKind::BigInt ||
           k == GcKind::String || k == GcKind::Object || k == GcKind::Array;
  }

  // The kinds among those above that lost no record and whose records held no handle of a kind
  // that lost one: a heap that mostly grew since the last cycle sweeps them for nothing.
  KindMask unchanged_kinds(const CompactionLists& lists) const {
    KindMask moved;
    for (int k = 0; k < kGcKindCount; ++k) {
      if (lists.lists[k].dead() != 0) moved.add(static_cast<GcKind>(k));
    }
    KindMask unchanged;
    for (int k = 0; k < kGcKindCount; ++k) {
      const auto kind = static_cast<GcKind>(k);
      if (holds_only_traced_handles(kind) && !moved.has(kind) && !held_kinds_[k].intersects(moved)) unchanged.add(kind);
    }
    return unchanged;
  }

  template <bool Keys>
  void sweep_class(ElementSizeClass& c, const HeapBits& bits, const CompactionLists& lists, GcKind k) {
    if (c.vector_count() == 0) return;
    ZW_ASSERT(c.vector_count() == bits.range(k).len(), "element class and its mark range differ in length");
    if (lists.is_unchanged(k)) {
      c.close_unchanged();
      return;
    }
    const CompactionList& list = lists[k];
    // The survivor compact keeps next: the one it rewrites next.
    uint64_t current = 0;
    c.compact_survivors(
        [&](uint64_t count, auto&& keep) {
          list.for_each_live(count, [&](uint64_t s) {
            current = s;
            keep(s);
          });
        },
        [&](std::span<Value> slots) {
          // A value vector that held no handle when marked has nothing to rewrite.
          if constexpr (!Keys) {
            if (!holds_handles(k, current)) return;
          }
          for (Value& v : slots) {
            if (!v.is_some()) continue;
            if constexpr (Keys) {
              uint64_t w = v.raw();
              sweep_key(w, lists);
              v = Value::from_raw(w);
            } else {
              sweep_values(v, lists);
            }
          }
        });
  }

  static void sweep_strings(Heap& heap, const HeapBits& bits, const CompactionLists& lists) {
    RecordVector<StringRecord>& strings = heap.strings_;
    const BitRange& range = bits.range(GcKind::String);
    ZW_ASSERT(strings.size() == range.len(), "heap vector and its mark range differ in length");
    size_t w = strings.size();
    if (!lists.is_unchanged(GcKind::String)) {
      w = 0;
      for_each_marked(bits, range, [&](uint64_t p) {
        if (p != w) std::swap(strings[p], strings[w]);
        ++w;
      });
    }
    // Chunks stay for the records a cycle makes (a string record is charged at least 64 bytes),
    // as the number vector keeps its room; an embedding's larger cycle keeps what died in it.
    const size_t died = std::min<uint64_t>(strings.size() - w, heap.cycle_bytes_ / 64);
    strings.truncate(w, std::max<uint64_t>(heap.gc_threshold_ / 64, died));
    // The string table holds its strings weakly; a string's slot depends only on its content,
    // so survivors keep their slots.
    const CompactionList& list = lists[GcKind::String];
    if (list.dead() == 0) return;
    auto& table = heap.string_table_;
    for (uint64_t i = 0; i < table.slot_count(); ++i) {
      uint32_t id = table.slot(i);
      if (id == 0) continue;
      uint32_t fresh = list.shift_weak_index(id);
      if (fresh == 0) {
        table.erase(i);
      } else {
        table.slot(i) = fresh;
      }
    }
  }

  Heap& heap_;
  std::array<uint64_t, kGcKindCount> lengths_{};  // the vectors' lengths when marking began
  // Per value class, a bit per vector that holds a handle (empty while none does).
  std::array<std::vector<uint64_t>, kElementClassCount> handle_holders_{};
  // Per kind, the kinds of the handles its records held when traced.
  std::array<KindMask, kGcKindCount> held_kinds_{};
  uint64_t mark_work_ = 0;
  uint64_t next_stop_check_ = kMarkWorkPerStopCheck;
};

bool heap_gc(Heap& heap, GcScope& gc, std::span<Realm> root_realms) {
  if (!gc.belongs_to(heap)) zw::fatal("collection with another heap's GcScope");
  // A sweep cannot stop half way: an allocation that fails inside a collection (the mark bits, a
  // queue, a rebuilt table) ends the process.
  struct Collecting {
    bool& flag;
    explicit Collecting(bool& f) : flag(f) { flag = true; }
    ~Collecting() { flag = false; }
  } collecting(heap.collecting_);
  try {
    return Collector(heap).run(root_realms);
  } catch (const std::bad_alloc&) {
    zw::fatal("memory allocation failed during a collection");
  } catch (const std::length_error&) {
    zw::fatal("memory allocation failed during a collection");
  }
  return false;
}

}  // namespace vemla
