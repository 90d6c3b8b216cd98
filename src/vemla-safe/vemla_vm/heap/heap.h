#pragma once
// Heap: owns every record of one script engine instance. Each record kind lives in a vector of
// its own and is named by a typed 32-bit handle (position + 1); records never point at each
// other. A new heap already holds the records that live as long as it does: the 260 built-in
// strings (static text, not copied), the 13 well-known symbols and the root object shape.
//
// Collection (heap_gc, gc_point) is a stop-the-world mark and compact: every vector closes up
// with its survivors in their old order and every handle stored in the heap and in the root
// stores is renumbered; bare handles held by native code are stale afterwards (use roots.h).
// Marking asks the heap's stop probe now and then and gives the cycle up, before anything is
// swept, when the running script is to stop; the sweep always runs to its end.
//
// The heap is used by one thread only: nothing here locks. Growth of a record
// vector that the allocator cannot satisfy calls the heap's out-of-memory handler, which the
// embedding sets to end the running script (the default ends the process); it never returns.

#include <array>
#include <cstring>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "base/fatal.h"
#include "vemla-safe/brontal/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/hashing/hashing.h"
#include "vemla-safe/vemla_vm/heap/builtin_strings.h"
#include "vemla-safe/vemla_vm/heap/element_array/element_array.h"
#include "vemla-safe/vemla_vm/heap/global_binding_cache.h"
#include "vemla-safe/vemla_vm/heap/handle.h"
#include "vemla-safe/vemla_vm/heap/object_side_tables.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"
#include "vemla-safe/vemla_vm/heap/property_key_set.h"
#include "vemla-safe/vemla_vm/heap/record_vector.h"
#include "vemla-safe/vemla_vm/heap/string_record.h"
#include "vemla-safe/vemla_vm/table/handle_table.h"
#include "vemla-safe/wtf8/wtf8.h"

namespace vemla {

// A symbol: its description, a string value, or the zero word for none.
struct SymbolHeapData {
  Value description;
};

// A BigInt outside the inline range -2^55 .. 2^55 - 1: one arbitrary-precision integer, never
// zero. Records are immutable once made.
struct BigIntHeapData {
  brontal::BigInt value;
};

// The root shape and the shapes made from it: prototype, property count, key storage and value
// size classes (the full shape machinery builds on these fields). The keys are property-key
// words (heap string 4, short string 5, symbol 6, integer 8) in the heap's key arrays.
struct ObjectShapeRecord {
  uint64_t prototype = 0;  // Object value word, 0 = none
  uint32_t len = 0;
  uint32_t keys = 1;                  // key array index in its class
  ElementArrayKey keys_cap = ElementArrayKey::Empty;
  ElementArrayKey values_cap = ElementArrayKey::Empty;
  uint32_t parent = 0;  // 0 = none
};

// One transition of a shape: adding `key` (a property-key word) with attribute kind `kind` (an
// ElementDescriptor kind, 0 for a writable, enumerable, configurable data property) leads to the
// shape `child`. The collector holds transitions weakly: one whose child died goes.
struct ShapeTransition {
  uint64_t key = 0;
  uint32_t child = 0;
  uint8_t kind = 0;
};

// An object's shape word: bits 0..30 the shape handle, bit 31 a flag of the object model.
inline constexpr uint32_t kShapeWordFlag = 0x80000000u;
// The shape handle's id in a shape word (0 for none).
constexpr uint32_t shape_id_of(uint32_t shape_word) { return shape_word & ~kShapeWordFlag; }

// An ordinary object: its shape word and the index of its property-value array in the size
// class its shape names.
struct ObjectRecord {
  uint32_t shape = 0;
  uint32_t values = 1;
  ObjectShape shape_handle() const { return ObjectShape::from_id(shape_id_of(shape)); }
};

// One entry of a weak map: a weak-key word (0 for an empty slot) and its value.
struct WeakMapEntry {
  uint64_t key = 0;
  Value value;
};
struct WeakMapEntrySlot {
  using Slot = WeakMapEntry;
  static constexpr Slot empty() { return WeakMapEntry{}; }
  static constexpr bool is_empty(const Slot& s) { return s.key == 0; }
};
// The table hash of a weak-key word. Keys hash by their handle, so a collection that moves a key
// rebuilds its map's table.
constexpr uint64_t weak_key_hash(uint64_t key) {
  uint64_t z = key + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A weak map: entries keyed by weak-key words (a symbol or an object value word). A value lives
// only while its key does (an ephemeron); keys are never kept alive by the map.
struct WeakMapRecord {
  HandleTable<WeakMapEntrySlot> entries;
  uint32_t backing = 0;  // OrdinaryObject, 0 = none

  uint32_t size() const { return entries.len(); }
  // Calls f(entry) for every entry, in slot order.
  template <typename F>
  void for_each(F&& f) const {
    for (uint64_t i = 0; i < entries.slot_count(); ++i) {
      const WeakMapEntry& e = entries.slot(i);
      if (e.key != 0) f(e);
    }
  }
};

// A weak reference: its target (a weak-key word, 0 once the target died), the backing object and
// the keep-alive flag that holds the target strongly until the current job ends.
struct WeakRefRecord {
  uint64_t target = 0;
  uint32_t backing = 0;
  bool keep_alive = false;
};

// The root-slot tags of the engine's internal records, which are not values: one row per tag,
// the only place their numbers appear. X(name, number); the record kind (GcKind) has the same
// name. Root-slot tags below the first of them are the value tags of heap kinds; 0 is an empty
// slot.
#define VEMLA_RECORD_ROOT_TAGS(X)                                                         \
  X(Executable, 128) X(AwaitReaction, 129) X(PromiseReaction, 130) X(PromiseGroup, 131)   \
  X(Realm, 132) X(Script, 133) X(SourceTextModule, 134) X(SourceCode, 135)                \
  X(DeclarativeEnvironment, 136) X(FunctionEnvironment, 137) X(GlobalEnvironment, 138)    \
  X(ModuleEnvironment, 139) X(ObjectEnvironment, 140) X(PrivateEnvironment, 141)          \
  X(PropertyLookupCache, 142)

enum class RecordRootTag : uint8_t {
#define VEMLA_ROOT_TAG_ENUM(name, number) name = number,
  VEMLA_RECORD_ROOT_TAGS(VEMLA_ROOT_TAG_ENUM)
#undef VEMLA_ROOT_TAG_ENUM
};
inline constexpr uint8_t kEmptyRootTag = 0;
inline constexpr uint8_t kFirstRecordRootTag = static_cast<uint8_t>(RecordRootTag::Executable);
constexpr bool is_record_root_tag(uint8_t tag) { return tag >= kFirstRecordRootTag; }

// One root slot: a kind tag and a handle word. A global slot also keeps the generation it was filled in, which its Global
// handle keeps too, so a handle whose slot was released and filled again is caught.
struct HeapRootData {
  uint8_t tag = 0;
  uint32_t word = 0;
  uint32_t generation = 0;
  bool is_empty() const { return tag == kEmptyRootTag; }
  friend bool operator==(HeapRootData a, HeapRootData b) { return a.tag == b.tag && a.word == b.word; }
};

// One entry of the scoped-collections stack.
struct HeapRootCollection {
  enum class Kind : uint8_t { Empty, ArgumentsList, ValueList, KeyList, KeySet };
  Kind kind = Kind::Empty;
  std::vector<Value> values;     // ArgumentsList, ValueList
  std::vector<uint64_t> keys;    // KeyList: property-key words
  PropertyKeySet key_set;        // KeySet
  size_t start = 0;              // ArgumentsList: values before it are not rooted
};

// The root stores of native code: the scoped root stack and the scoped-collections stack (cut
// back by the scope that pushed onto them), and the global root list with its free slots. Each
// store is guarded by an exclusive-use flag.
//
// Every NativeScope gets a serial number; the serials of the open scopes, innermost last, tell a
// Scoped or ScopedCollection whether the scope it was made in is still open (its depth is its
// position here). Global slots are stamped with a generation from their own counter.
struct RootStores {
  std::vector<HeapRootData> scoped;
  std::vector<HeapRootCollection> collections;
  std::vector<HeapRootData> globals;
  std::vector<uint32_t> free_globals;
  std::vector<uint32_t> open_scopes;
  uint32_t next_scope_serial = 1;
  uint32_t next_global_generation = 1;
  bool scoped_in_use = false;
  bool collections_in_use = false;
  bool globals_in_use = false;
};

using OutOfMemoryHandler = void (*)(void* context);
// Asked by a running collection whether the running script is to stop; true abandons the cycle.
using CollectionStopProbe = bool (*)(void* context);

enum class GcKind : uint8_t;
class WorkQueues;
class HeapBits;
struct CompactionLists;

// Records the engine keeps outside the heap's own vectors (the agent's environment records and
// execution contexts): the collector asks this store for the length of each kind it holds,
// traces its records and its roots, and has it compact them after the heap's own vectors.
class ExternalRecords {
 public:
  virtual ~ExternalRecords() = default;
  // The number of records of kind `k` (0 for kinds the store does not hold).
  virtual uint64_t length(GcKind k) const = 0;
  // Queues every handle record `index` (0-based) of kind `k` holds strongly.
  virtual void trace(GcKind k, uint32_t index, WorkQueues& q) const = 0;
  // Queues the store's roots.
  virtual void mark_roots(WorkQueues& q) const = 0;
  // Compacts the store's records and rewrites every handle it holds, roots included.
  virtual void sweep(const HeapBits& bits, const CompactionLists& lists) = 0;
};

class Heap;
// Collects `heap`: marks from the roots, compacts every vector and rewrites every handle,
// including the root realm slots (0 = empty slot). `gc` must be the heap's own token.
// While marking, the heap's stop probe is asked every few thousand records or slots; when it
// answers true the cycle is abandoned before anything is swept (the heap, its counters and every
// handle stay as they were) and the answer is false. True when the collection ran to the end.
bool heap_gc(Heap& heap, GcScope& gc, std::span<Realm> root_realms);

class Heap {
 public:
  Heap();
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;
  ~Heap();

  // --- Record access (an index outside its vector ends the process) -----------------------
  const StringRecord& string(HeapString h) const { return strings_[check(h, strings_.size(), "HeapString")]; }
  const SymbolHeapData& symbol(Symbol h) const { return symbols_[check(h, symbols_.size(), "Symbol")]; }
  double number(HeapNumber h) const { return record_in(h, numbers_, "HeapNumber"); }
  // Writes x into heap number h: only for a record that nothing but the writer holds (the
  // interpreter's dead temporaries, whose record the next answer takes over). Counts nothing:
  // no record is made.
  void set_number(HeapNumber h, double x) { number_cell(h) = x; }
  // The double of heap number h in place, under set_number's rule, for a writer that reads the
  // record before it writes its answer there (one handle check for both). The reference lasts
  // until the next record is made.
  double& number_cell(HeapNumber h) { return const_cast<double&>(record_in(h, numbers_, "HeapNumber")); }
  const BigIntHeapData& bigint(HeapBigInt h) const { return bigints_[check(h, bigints_.size(), "BigInt")]; }
  const ObjectShapeRecord& shape(ObjectShape h) const { return record_in(h, shapes_, "ObjectShape"); }
  // The record itself, for the shape model's in-place changes of unique shapes.
  ObjectShapeRecord& shape_mut(ObjectShape h) { return const_cast<ObjectShapeRecord&>(record_in(h, shapes_, "ObjectShape")); }

  const ObjectRecord& object(OrdinaryObject h) const { return record_in(h, objects_, "OrdinaryObject"); }
  // The record itself, for the object model's writes of the shape word and values index.
  ObjectRecord& object_mut(OrdinaryObject h) { return const_cast<ObjectRecord&>(record_in(h, objects_, "OrdinaryObject")); }
  WeakMapRecord& weak_map(WeakMap h) { return weak_maps_[check(h, weak_maps_.size(), "WeakMap")]; }
  const WeakMapRecord& weak_map(WeakMap h) const { return weak_maps_[check(h, weak_maps_.size(), "WeakMap")]; }
  WeakRefRecord& weak_ref(WeakRef h) { return weak_refs_[check(h, weak_refs_.size(), "WeakRef")]; }
  const WeakRefRecord& weak_ref(WeakRef h) const { return weak_refs_[check(h, weak_refs_.size(), "WeakRef")]; }

  size_t string_count() const { return strings_.size(); }
  size_t object_count() const { return objects_.size(); }
  // The object records in handle order (record i - 1 for id i): for memos that checked the id
  // against object_count() when filled and are dropped by every collection.
  const ObjectRecord* object_records() const { return objects_.data(); }
  size_t weak_map_count() const { return weak_maps_.size(); }
  size_t weak_ref_count() const { return weak_refs_.size(); }
  size_t symbol_count() const { return symbols_.size(); }
  size_t number_count() const { return numbers_.size(); }
  size_t number_capacity() const { return numbers_.capacity(); }
  size_t bigint_count() const { return bigints_.size(); }
  size_t shape_count() const { return shapes_.size(); }
  const HandleTable<U32HandleSlot>& string_table() const { return string_table_; }

  // A handle stamped with the current collection count (checked builds check it on use).
  template <typename H>
  H stamp(H h) const {
#if VEMLA_CHECKED
    h.epoch = static_cast<uint32_t>(gc_count_);
#endif
    return h;
  }

  // --- Numbers ---------------------------------------------------------------------------
  // Appends a heap number (the caller has picked the heap form) and counts 16 bytes. Inline at
  // its few callers (the interpreter's number boxing among them): the room check and the store
  // are the whole fast path.
  __attribute__((always_inline)) HeapNumber push_number(double x) {
    // The room test compares the end and storage-end addresses (no count divided out); the count
    // it reads, below 2^32 - 1, is the new record's index, so its id needs no range check.
    const double* const start = numbers_.data();
    const size_t count = numbers_.size();
    if (start + count < start + numbers_.capacity() && count < UINT32_MAX - 1) {
      numbers_.push_back(x);
      heap_bytes_add(16);
      return stamp(HeapNumber::from_id(static_cast<uint32_t>(count + 1)));
    }
    return push_number_grow(x);
  }

  // --- BigInts ---------------------------------------------------------------------------
  // Appends a heap BigInt record (the caller has picked the heap form: the value lies outside
  // the inline range). Counts 32 bytes and, for the digits, the bit length / 8 out-of-line bytes;
  // the digits also count towards the next collection, so a loop of large BigInts is collected.
  HeapBigInt create_bigint(brontal::BigInt value);
  uint64_t out_of_line_bytes() const { return out_of_line_bytes_; }

  // --- Symbols ---------------------------------------------------------------------------
  Symbol create_symbol(SymbolHeapData data);
  static constexpr Symbol well_known(WellKnownSymbol s) { return Symbol::from_id(static_cast<uint32_t>(s) + 1); }

  // --- Strings (string allocation and interning) ------------------------------------------
  // Content hash of a record, computed and cached on first use.
  uint64_t string_hash(HeapString h) const;
  uint64_t text_hash(std::string_view bytes) const { return hashing::hash_text(text_hasher_, 0, bytes); }
  const hashing::TextHasher& text_hasher() const { return text_hasher_; }

  // Asked between the chunks of a long copy whether to go on; false stops it.
  using CopyPoll = std::function<bool()>;
  // The bytes a long copy moves between two polls.
  static constexpr uint64_t kCopyChunkBytes = uint64_t{8} << 20;
  struct FoundString {
    HeapString string;  // none when absent
    uint64_t hash;        // the content hash of the looked-up bytes
    uint64_t table_hash;  // its string-table hash (string_table_hash), for entering a new record
  };
  FoundString find_equal_string(std::string_view bytes) const;
  // find_equal_string for a long text: hashed, and compared with an equal-hash string, a chunk
  // of kCopyChunkBytes at a time, asking `keep_going` before each chunk past the first; none
  // when it said stop.
  std::optional<FoundString> find_equal_string_polled(std::string_view bytes, const CopyPoll& keep_going) const;
  // Pushes a record, charges it and enters it in the string table.
  HeapString create_string(StringRecord&& record);
  // Room in the string table for `more` new strings beyond those it holds, made now at once (a
  // compile that will make about that many Strings grows the table once, not by doublings).
  void reserve_strings(uint64_t more);
  // Pushes and enters a record without charges (built-in strings, compiler constants).
  HeapString intern_string_record(StringRecord&& record);
  // A new Owned record, charged but not entered in the string table: a second record of an equal
  // text. Strings restored from a compiled script must not use it (key equality, the symbol
  // registry and key sets need equal texts to be one record): they go through restore_string.
  HeapString alloc_string_record(std::string_view bytes);
  // A string restored from a compiled script: interned like every other heap string.
  HeapString restore_string(std::string_view bytes) { return alloc_str(bytes); }
  // The equal heap string or a new Owned copy. `bytes` holds more than 7 bytes.
  HeapString alloc_str(std::string_view bytes);
  HeapString alloc_owned(std::string bytes);
  // The equal heap string or a new Static record pointing at `text` (not copied).
  HeapString alloc_static(std::string_view text);
  // Compiler constants: as alloc_str, but charges only the table slot.
  HeapString from_str_interned(std::string_view bytes);
  HeapString alloc_substring(HeapString s, uint64_t byte_start, uint64_t byte_end);
  // alloc_str of a cut out of a string (`bytes` holds more than 7 bytes, `utf16_units` UTF-16
  // units, noted on a new record), through a small memo of the strings recent cuts answered: a
  // loop cutting the same few texts finds each by its ends and one compare, without hashing or
  // probing the string table. The memo holds ids weakly and empties at every collection.
  // The memo's first way answers in line.
  HeapString alloc_substring_text(std::string_view bytes, uint64_t utf16_units) {
    ZW_ASSERT(bytes.size() > SmallString::kMaxLen, "Heap::alloc_substring_text: an inline text");
    uint32_t* const set = substring_memo_set(bytes);
    // An id the memo holds was answered by alloc_str since the last collection, so it is the
    // string table's record of its text when its bytes match.
    if (const uint32_t id = set[0]; id != 0 && id <= strings_.size() && strings_[id - 1].has_bytes(bytes)) {
      return stamp(HeapString::from_id(id));
    }
    return alloc_substring_text_past_first(set, bytes, utf16_units);
  }
  HeapString alloc_concatenation(std::string buffer);
  // `left` followed by `right` (string values); records from `threshold` bytes on are
  // Concatenated. Neither may end/start a surrogate pair at the seam.
  HeapString alloc_joined(Value left, Value right, uint64_t threshold);
  // alloc_joined whose copy polls `keep_going` before each chunk past the first: a stop frees the
  // partial text and answers none, so the result is whole or not made at all.
  std::optional<HeapString> alloc_joined_polled(Value left, Value right, uint64_t threshold, const CopyPoll& keep_going);
  // alloc_owned whose hashing and comparison poll `keep_going` between chunks (find_equal_string_polled):
  // none, nothing made, when it said stop.
  std::optional<HeapString> alloc_owned_polled(std::string bytes, const CopyPoll& keep_going);
  // The UTF-16 length of a string value when it is known without a scan of a heap text.
  std::optional<uint64_t> known_utf16_len(Value v) const;
  HeapString alloc_appended(HeapString base, Value appended);
  // s += piece where `base` (s) is a Built string whose window is the whole run of its growable
  // buffer and the piece a text of fewer than 256 bytes, no Built string itself, that starts with
  // an ASCII byte (so no surrogate halves meet at the seam): alloc_appended's result, found in or
  // entered into the string table before the buffer is extended, made in place.
  // The answer holds an inline piece's bytes itself, so it stays good when the value it was
  // asked of is gone; a heap piece's bytes are its record's, which stay until a collection.
  struct InPlaceAppend {
    HeapString base;
    uint64_t inline_text = 0;         // an inline piece's bytes (its SmallString payload)
    const char* heap_text = nullptr;  // a heap piece's bytes, else none
    uint64_t piece_len = 0;           // bytes of the piece, never 0
    uint64_t base_len = 0;   // bytes of base
    uint64_t units = 0;      // UTF-16 units of the piece
    uint64_t allocation = 0; // bytes the extension newly allocates (growth_allocation)
    uint64_t piece_hash = StringRecord::kNoHash;  // a heap piece's kept hash, else none
    // The piece's bytes; an inline piece's view points into this answer.
    std::string_view bytes() const {
      return {heap_text != nullptr ? heap_text : reinterpret_cast<const char*>(&inline_text), piece_len};
    }
  };
  std::optional<InPlaceAppend> in_place_append(const Value& base, const Value& piece) const;
  HeapString append_in_place(const InPlaceAppend& a);
  // Two inline ASCII pieces longer than 7 bytes together ('abcdefg' + i): alloc_str of the
  // joined text, remembered by the pieces until the next collection.
  HeapString join_ascii_pieces(SmallString a, SmallString b);
  // A short join (String::concat2_short) of the two string words that join_short answered since
  // the last collection, else none: a direct-mapped memo by the words, so a loop that builds
  // the same texts again (a template rendered anew, out += c) finds each without a hash or a
  // probe of the string table.
  HeapString remembered_join(Value left, Value right) const {
    if (!short_joins_) return HeapString();
    const ShortJoin& m = short_joins_[short_join_slot(left, right)];
    if (m.left != left.raw() || m.right != right.raw()) return HeapString();
    return stamp(HeapString::from_id(m.id));
  }
  // alloc_joined of a join shorter than `threshold`, remembered by the words for remembered_join.
  HeapString join_short(Value left, Value right, uint64_t threshold);
  HeapString alloc_prepended(Value prepended, HeapString base);
  HeapString intern_new_string(StringRecord&& record);

  // Bytes of a string value, inline or heap. The view of an inline string points into `v`.
  std::string_view string_bytes(const Value& v) const;
  std::string_view string_bytes(Value&& v) const = delete;  // the view would outlive the word

  // --- Shapes and ordinary objects ---------------------------------------------------------
  // A shape with `prototype` (an Object value word or 0) and `keys` (property-key words), made
  // from `parent` (0 for none). Its value arrays use the smallest class that holds the keys.
  // `values_cap` overrides the values class (a shape left by a delete keeps its larger class).
  ObjectShape create_shape(uint64_t prototype, std::span<const uint64_t> keys, ObjectShape parent,
                           ElementArrayKey values_cap = ElementArrayKey::Empty);
  std::span<const Value> shape_keys(ObjectShape h) const;
  // The child of `parent` (a shape of a transition tree) that adds `key`: found among the parent's
  // transitions, else made and recorded. Objects built alike therefore share their shapes.
  ObjectShape child_shape(ObjectShape parent, uint64_t key);
  // The attribute kinds of a shape's keys, by offset (ElementDescriptor kinds): offsets past the
  // list are plain writable, enumerable, configurable data, and the list never ends in a plain
  // kind, so a shape whose properties are all plain has an empty list. A tree shape's list is
  // fixed with the shape (its attributes are part of the path that made it); a unique shape's
  // changes in place.
  std::span<const uint8_t> shape_attributes(ObjectShape h) const {
    return record_in(h, shape_attributes_, "ObjectShape");
  }
  uint8_t attribute_kind(ObjectShape h, uint32_t offset) const {
    const std::vector<uint8_t>& a = record_in(h, shape_attributes_, "ObjectShape");
    return offset < a.size() ? a[offset] : 0;
  }
  // Replaces the list of shape `h` (a shape being made, or a unique shape), trailing plain kinds
  // dropped; the bytes count towards the next collection.
  void set_shape_attributes(ObjectShape h, std::vector<uint8_t> kinds);
  // Whether any property of `o` has attributes other than the plain ones.
  bool has_attributes(OrdinaryObject o) const {
    return !record_in(object(o).shape_handle(), shape_attributes_, "ObjectShape").empty();
  }
  // The attributes of the property at `offset` of `o`: none for a plain data property; an
  // accessor's descriptor carries its functions (from the object's accessor map, else its
  // listed function).
  std::optional<ElementDescriptor> property_attributes(OrdinaryObject o, uint32_t offset) const;
  const std::vector<ShapeTransition>& shape_transitions(ObjectShape h) const {
    return record_in(h, shape_transitions_, "ObjectShape");
  }
  // An object of `shape` whose property values are `values` (one per key of the shape).
  OrdinaryObject create_object(ObjectShape shape, std::span<const Value> values);
  // As create_object, but a failure to obtain storage is returned with nothing changed.
  zw::Result<OrdinaryObject, AllocationFailure> try_create_object(ObjectShape shape, std::span<const Value> values);
  // try_create_object of `head` followed by `tail` (together the shape's values) when the
  // object vector and the shape's flat values class have room, inline and without a staging
  // copy; the empty handle when they have not (try_create_object then makes it). Nothing
  // changes on that answer.
  [[gnu::always_inline]] OrdinaryObject create_object_in_room(ObjectShape shape_handle, std::span<const Value> head,
                                                              std::span<const Value> tail) {
    const ObjectShapeRecord& s = shape(shape_handle);
    const ElementArrayKey cap = s.values_cap;
    if (head.size() + tail.size() != s.len || cap < ElementArrayKey::E1 || cap > ElementArrayKey::E32 ||
        objects_.size() >= objects_.capacity() || objects_.size() >= UINT32_MAX - 2) {
      return OrdinaryObject();
    }
    const uint32_t index = elements_.size_class_of_checked(cap).allocate_in_room(head, tail);
    if (index == 0) return OrdinaryObject();
    ObjectRecord r;
    r.shape = shape_handle.id();
    r.values = index;
    objects_.push_back(r);  // within the capacity checked above
    heap_bytes_add(8 + 8 * element_class_capacity_u32(cap));
    return stamp(OrdinaryObject::from_index(objects_.size() - 1));
  }
  // As create_shape, failures returned with nothing changed. `keys_cap` Empty picks the class
  // for the keys; EmptyIntrinsic marks a unique shape without keys.
  zw::Result<ObjectShape, AllocationFailure> try_create_shape(uint64_t prototype, std::span<const uint64_t> keys,
                                                              ObjectShape parent, ElementArrayKey values_cap,
                                                              ElementArrayKey keys_cap = ElementArrayKey::Empty);
  // The child of `parent` by `key` with attribute kind `kind` in its transition list, or none.
  ObjectShape find_transition(ObjectShape parent, uint64_t key, uint8_t kind = 0) const;
  // Records parent --key, kind--> child (the pair must be new).
  zw::Result<void, AllocationFailure> add_transition(ObjectShape parent, uint64_t key, ObjectShape child,
                                                     uint8_t kind = 0);
  // The value slots of `h`, to read or write (so a watched holder disarms the array iteration
  // watch: note_values_write).
  std::span<Value> object_values(OrdinaryObject h);
  // Property-key arrays of shapes (key words in value slots).
  ElementArrayStore& key_store() { return keys_; }
  const ElementArrayStore& key_store() const { return keys_; }

  // The prototype root map: the root shape of a prototype (an Object value word), held weakly
  // on both sides (a live root shape keeps its prototype alive through its record).
  ObjectShape find_root_shape(uint64_t prototype) const {
    auto at = prototype_roots_.find(prototype);
    return at == prototype_roots_.end() ? ObjectShape() : stamp(ObjectShape::from_id(at->second));
  }
  zw::Result<void, AllocationFailure> register_root_shape(uint64_t prototype, ObjectShape root);
  size_t prototype_root_count() const { return prototype_roots_.size(); }

  // --- Object-model side tables ----------------------------------------------------------
  // The one epoch of the object model: bumped by every change that could make a memo derived
  // from shapes, descriptors or lookup caches wrong. Memos store (gc_count, epoch).
  uint64_t epoch() const { return epoch_; }
  void bump_epoch() {
    ZW_ASSERT(epoch_ != UINT64_MAX, "object model epoch overflowed");
    ++epoch_;
    ++prototype_epoch_;
  }
  // A key added to an object of a tree shape: the object moves to a child shape and its old
  // shape stays as it was. It bumps the epoch but not the prototype epoch below.
  void bump_epoch_for_tree_addition() {
    ZW_ASSERT(epoch_ != UINT64_MAX, "object model epoch overflowed");
    ++epoch_;
  }
  // The epoch of the objects that serve as prototypes: bumped with the epoch by every change
  // except a key added to an object of a tree shape. Every prototype of a shape has a unique
  // shape, so a memo of a chain of prototypes holds while this epoch and the shape words of the
  // chain's objects that may have a tree shape (a realm's prototypes that no shape names) stay.
  uint64_t prototype_epoch() const { return prototype_epoch_; }
  // The running realm's array iteration known intact (iteration::array_iteration_intact) without
  // reading a slot: %Array.prototype%'s backing object holds Symbol.iterator as the realm's
  // %Array.prototype.values% and %ArrayIteratorPrototype% holds next as its intrinsic one, as
  // read when the watch was armed, while the collection count and the epoch are still those.
  // Every change of a key, attribute or prototype bumps the epoch. A value written without one
  // goes through object_values, which disarms the watch for either holder, or through an own
  // entry of a lookup cache: the caches of both keys record none for the holders' shapes while
  // they are watched (arming forgets those they had).
  struct ArrayIterationWatch {
    uint64_t gc_count = UINT64_MAX;
    uint64_t epoch = UINT64_MAX;
    uint32_t realm = 0;
    bool armed = false;
    uint32_t prototype_backing = 0;  // object ids of the holders
    uint32_t next_holder = 0;
    uint32_t iterator_cache = 0;  // lookup cache ids of Symbol.iterator and "next"
    uint32_t next_cache = 0;
    uint32_t prototype_shape = 0;  // shape ids of the holders
    uint32_t next_shape = 0;
  };
  const ArrayIterationWatch& array_iteration_watch() const { return iteration_watch_; }
  void set_array_iteration_watch(const ArrayIterationWatch& w) { iteration_watch_ = w; }
  bool array_iteration_armed(uint32_t realm) const {
    return iteration_watch_.armed && iteration_watch_.realm == realm && iteration_watch_.gc_count == gc_count_ &&
           iteration_watch_.epoch == epoch_;
  }
  // A value of object `id` may be written: a watched holder disarms the watch.
  void note_values_write(uint32_t id) {
    if (__builtin_expect(id == iteration_watch_.prototype_backing || id == iteration_watch_.next_holder, 0)) {
      iteration_watch_.armed = false;
    }
  }
  // Whether the lookup cache `cache` may not record an own entry for the shape word `shape_word`:
  // a watched holder's shape in the cache of its watched key (ids of this collection only).
  bool refuses_own_entry(uint32_t cache, uint32_t shape_word) const {
    const ArrayIterationWatch& w = iteration_watch_;
    if (w.gc_count != gc_count_) return false;
    const uint32_t id = shape_id_of(shape_word);
    return (cache == w.iterator_cache && id == w.prototype_shape) || (cache == w.next_cache && id == w.next_shape);
  }
  // The global binding cache state (global_binding_cache.h). Its values class (13: invalid) is
  // cleared when the global object's values may have moved: invalidate_global_binding is the
  // one function every such change calls.
  static constexpr uint8_t kNoGlobalBindingClass = GlobalBindingCacheState::kInvalidClass;
  uint8_t global_binding_class() const { return global_binding_cache_.key.storage_class; }
  void set_global_binding_class(uint8_t c) {
    global_binding_cache_.key.storage_class = c;
    global_binding_cache_.advance_generation();
  }
  void invalidate_global_binding() {
    global_binding_cache_.key.storage_class = kNoGlobalBindingClass;
    global_binding_cache_.advance_generation();
  }
  GlobalBindingCacheState& global_binding_cache() { return global_binding_cache_; }
  const GlobalBindingCacheState& global_binding_cache() const { return global_binding_cache_; }

  // Memos only: answers that can be worked out again from the heap (hence writable through a
  // const heap).
  ShapeMemos& shape_memos() const { return shape_memos_; }
  LookupCaches& lookup_caches() { return caches_; }
  const LookupCaches& lookup_caches() const { return caches_; }
  // Counts `n` more bytes of object-model storage towards the next collection.
  void count_bytes(uint64_t n) { heap_bytes_add(n); }

  // The accessor map of an object (slot -> the accessor's descriptor, for its functions), or null.
  // Attributes live in the shape (shape_attributes); only accessors with a getter or setter have
  // an entry here.
  const ElementDescriptorMap* accessors(OrdinaryObject o) const {
    if (accessors_.empty()) return nullptr;  // the common case: no object has accessors
    auto at = accessors_.find(o.id());
    return at == accessors_.end() ? nullptr : &at->second;
  }
  ElementDescriptorMap* accessors_mut(OrdinaryObject o) {
    if (accessors_.empty()) return nullptr;
    auto at = accessors_.find(o.id());
    return at == accessors_.end() ? nullptr : &at->second;
  }
  // The object's map, made empty when it has none.
  zw::Result<ElementDescriptorMap*, AllocationFailure> accessors_entry(OrdinaryObject o);
  void drop_accessors(OrdinaryObject o) { accessors_.erase(o.id()); }
  size_t accessor_map_count() const { return accessors_.size(); }
  // Objects made in great numbers with one accessor whose getter and setter are one function
  // (the arguments object's "callee") list that function here instead of a map entry: the
  // object's one accessor offset without a map entry answers get = set = the function. The list
  // is in object order (new objects take the highest id and collections keep the order), so
  // adding the newest object is an append and finding one a binary search.
  zw::Result<void, AllocationFailure> add_listed_accessor(OrdinaryObject o, Value function);
  // add_listed_accessor for the newest object when the list has room, inline; false (nothing
  // changed) when add_listed_accessor must run.
  [[gnu::always_inline]] bool add_listed_accessor_in_room(OrdinaryObject o, Value function) {
    if (listed_accessors_.size() >= listed_accessors_.capacity() ||
        (!listed_accessors_.empty() && listed_accessors_.back().object >= o.id())) {
      return false;
    }
    listed_accessors_.push_back(ListedAccessor{o.id(), function});
    heap_bytes_add(sizeof(ListedAccessor));
    return true;
  }

  std::optional<Value> listed_accessor(OrdinaryObject o) const;
  size_t listed_accessor_count() const { return listed_accessors_.size(); }

  // The key-to-offset index of the key arrays of large shapes; emptied by every collection.
  KeyOffsetIndex& key_index() { return key_index_; }
  const KeyOffsetIndex& key_index() const { return key_index_; }

  // --- Weak collections ------------------------------------------------------------------
  WeakMap create_weak_map(OrdinaryObject backing = {});
  // Sets the entry of `key`, a weak-key word (a non-well-known symbol or an object value).
  void weak_map_set(WeakMap m, Value key, Value value);
  // The value under `key`, or the zero word when absent.
  Value weak_map_get(WeakMap m, Value key) const;
  // A weak reference to `target` (a weak-key value); created kept alive, as for a new WeakRef.
  WeakRef create_weak_ref(Value target, OrdinaryObject backing = {});
  // The target, or the zero word when it died; reading sets the keep-alive flag.
  Value weak_ref_deref(WeakRef r);
  // The end of a job: every weak reference holds its target weakly again.
  void clear_kept_alive();

  // --- Records of the built-in object kinds (kind_records.h) -------------------------------
  KindRecords& kinds() { return kinds_; }
  const KindRecords& kinds() const { return kinds_; }
  // The 0-based position of a kind record's handle in its vector of `size` records; an invalid
  // handle ends the process ("Invalid handle KIND(N)").
  template <typename H>
  size_t record_index(H h, size_t size, const char* kind) const {
    return check(h, size, kind);
  }
  // The kind record of handle `h` among `records`, checked as record_index checks it, with the
  // bound compared as addresses (no count divided out of the vector's pointers). The empty handle
  // (id 0) needs no test of its own: its index wraps to 2^32 - 1, past every vector (none holds
  // that many records), and a record of at most 64 KiB keeps that offset far from wrapping the
  // address. Always inline: one compare, which a call would cost the interpreter's reads more than.
  template <typename H, typename R>
  [[gnu::always_inline]] const R& record_in(H h, const std::vector<R>& records, const char* kind) const {
    static_assert(sizeof(R) <= 65536 && sizeof(uintptr_t) == 8,
                  "the empty handle's offset must stay past every vector's end");
    static_assert(std::is_same_v<decltype(h.index()), uint32_t>, "index 0 - 1 must wrap in 32 bits");
    if (reinterpret_cast<uintptr_t>(records.data()) + uint64_t{h.index()} * sizeof(R) >=
        reinterpret_cast<uintptr_t>(records.data() + records.size())) {
      invalid_handle(kind, h.id());
    }
#if VEMLA_CHECKED
    if (h.epoch != H::kUnstamped && h.epoch != static_cast<uint32_t>(gc_count_)) stale_handle(kind, h.id());
#endif
    return records[h.index()];
  }
  // Adds a created record's bytes to the allocation counter that drives collection.
  void charge(uint64_t bytes) { heap_bytes_add(bytes); }
  // Takes back a charge of a record released at once (never below 0).
  void uncharge(uint64_t bytes) { heap_bytes_ = bytes > heap_bytes_ ? 0 : heap_bytes_ - bytes; }

  // --- Copies of a whole heap (heap_image.cpp) ---------------------------------------------
  // Whether the heap holds only what a new heap holds: nothing made, charged or collected yet.
  bool holds_only_initial_records() const;
  // Makes this heap, which holds only its initial records, hold what `image` holds: the same
  // records under the same handles, with the same side tables, memos and counters, as if the
  // steps that filled `image` had run here. `image` was a new heap too before those steps, was
  // never collected and holds no weak collections and no texts in shared buffers (the answer is
  // false and nothing changes otherwise). Texts are copied, static ones by reference, and hashed
  // again with this heap's own hasher; the roots, hasher, text budget and handlers stay this
  // heap's. `image` is only read, so threads may copy one image at the same time.
  bool copy_records_from(const Heap& image);

  // --- Roots -----------------------------------------------------------------------------
  RootStores& roots() { return roots_; }
  const RootStores& roots() const { return roots_; }

  // --- Collection ------------------------------------------------------------------------
  // The heap's token for calls that may collect. One exists at a time: it is made where the
  // embedding enters the engine and passed down by reference; a second one ends the process.
  GcScope gc_scope();
  // A point where a collection may run: collects when the allocation since the last collection
  // has reached the threshold, or always in the debug mode that collects at every such point.
  // Every bare handle the caller holds is stale afterwards.
  void gc_point(GcScope& gc);
  void set_collect_at_every_gc_point(bool on) { collect_at_every_gc_point_ = on; }
  // The realms the embedding keeps rooted (its GcAgent's table, not owned; empty handles are free
  // slots): roots of every collection, which renumbers them in place.
  void set_host_realm_roots(std::vector<Realm>* roots) { host_realm_roots_ = roots; }
  std::vector<Realm>* host_realm_roots() const { return host_realm_roots_; }
  bool collect_at_every_gc_point() const { return collect_at_every_gc_point_; }

  // --- Element storage -------------------------------------------------------------------
  ElementArrayStore& elements() { return elements_; }
  const ElementArrayStore& elements() const { return elements_; }

  // --- Counters --------------------------------------------------------------------------
  uint64_t heap_bytes() const { return heap_bytes_; }
  uint64_t string_bytes() const { return string_bytes_; }
  uint64_t gc_count() const { return gc_count_; }
  // Called by the collector at the start of every collection, before anything moves: every
  // bare handle made before it is stale from here on (checked builds check this on use).
  void note_collection_started() {
    ZW_ASSERT(gc_count_ != UINT64_MAX, "collection count overflowed");
    ++gc_count_;
    substring_memo_.fill(0);
    short_joins_.reset();
    invalidate_global_binding();  // values and handles move
  }
  uint64_t gc_threshold() const { return gc_threshold_; }
  // The bytes the embedding lets the program allocate between two of its collections (0: the
  // heap's own threshold alone decides). A collection leaves the record vectors room for what
  // one such cycle allocated, up to this, so steady allocation does not regrow them every cycle.
  void set_cycle_bytes(uint64_t n) { cycle_bytes_ = n; }
  size_t object_capacity() const { return objects_.capacity(); }
  TextBudget& text_budget() { return *text_budget_; }
  const TextBudget& text_budget() const { return *text_budget_; }

  // The store of records kept outside the heap (not owned; null for none).
  void set_external_records(ExternalRecords* store) { external_ = store; }
  ExternalRecords* external_records() const { return external_; }

  // The out-of-memory handler; it must not return.
  void set_out_of_memory_handler(OutOfMemoryHandler handler, void* context) {
    oom_handler_ = handler;
    oom_context_ = context;
  }
  [[noreturn]] void out_of_memory() const;
  // The probe a collection asks whether to give up its cycle (none: every cycle runs to the end).
  void set_collection_stop_probe(CollectionStopProbe probe, void* context) {
    stop_probe_ = probe;
    stop_context_ = context;
  }
  bool collection_stop_requested() const { return stop_probe_ != nullptr && stop_probe_(stop_context_); }
  // Whether a collection is running (its probe asks the host from deep inside the collector).
  bool collecting() const { return collecting_; }

  // Runs `f` (which grows a container) and turns an allocation failure into out_of_memory().
  template <typename F>
  void grow(F&& f) {
    try {
      f();
    } catch (const std::bad_alloc&) {
      out_of_memory();
    } catch (const std::length_error&) {
      out_of_memory();
    }
  }

 private:
  // The empty handle's index wraps to 2^32 - 1, which no count of records reaches: the one
  // compare refuses it with the indexes past the end.
  template <typename H>
  size_t check(H h, size_t size, const char* kind) const {
    static_assert(std::is_same_v<decltype(h.index()), uint32_t>, "index 0 - 1 must wrap in 32 bits");
    if (h.index() >= size) invalid_handle(kind, h.id());
#if VEMLA_CHECKED
    if (h.epoch != H::kUnstamped && h.epoch != static_cast<uint32_t>(gc_count_)) stale_handle(kind, h.id());
#endif
    return h.index();
  }
  [[noreturn]] static void invalid_handle(const char* kind, uint32_t id);
  [[noreturn]] static void stale_handle(const char* kind, uint32_t id);

  HeapNumber push_number_grow(double x);
  HeapString push_string(StringRecord&& record);
  // A new Owned record of a copy of `bytes` (not found in the string table by find_equal_string,
  // which gave `f`), made in its place and entered in the table; charged when `charge`.
  HeapString push_owned_copy(std::string_view bytes, const FoundString& f, bool charge);
  // create_string of a record whose string-table hash is known.
  HeapString create_string_at(StringRecord&& record, uint64_t table_hash);
  void enter_in_table(HeapString h, uint64_t text_hash);
  // enter_in_table by the string-table hash of the text (string_table_hash), already computed.
  void enter_in_table_at(HeapString h, uint64_t table_hash);
  StringRecord extend_text(const StringRecord& base, std::string_view bytes, bool append, uint64_t hash,
                           uint64_t power);
  void heap_bytes_add(uint64_t n) {
    ZW_ASSERT(heap_bytes_ + n >= heap_bytes_, "heap byte count overflowed");
    heap_bytes_ += n;
  }
  void string_bytes_add(uint64_t n) {
    ZW_ASSERT(string_bytes_ + n >= string_bytes_, "string byte count overflowed");
    string_bytes_ += n;
  }

  friend class Collector;
  friend bool heap_gc(Heap& heap, GcScope& gc, std::span<Realm> root_realms);
  friend class GcScope;

  // Declared before the records, so buffers are released before the budget goes.
  std::unique_ptr<TextBudget> text_budget_;
  hashing::TextHasher text_hasher_;
  ElementArrayStore elements_;
  ElementArrayStore keys_;  // property-key arrays of shapes, as key words
  std::vector<double> numbers_;
  std::vector<BigIntHeapData> bigints_;
  std::vector<ObjectShapeRecord> shapes_;
  std::vector<std::vector<ShapeTransition>> shape_transitions_;  // beside shapes_, one per shape
  std::vector<std::vector<uint8_t>> shape_attributes_;           // beside shapes_, one per shape
  std::unordered_map<uint64_t, uint32_t> prototype_roots_;       // prototype word -> root shape
  std::unordered_map<uint32_t, ElementDescriptorMap> accessors_;  // object id -> its accessors
  struct ListedAccessor {
    uint32_t object = 0;
    Value function;
  };
  std::vector<ListedAccessor> listed_accessors_;  // by object id
  KeyOffsetIndex key_index_;
  LookupCaches caches_;
  mutable ShapeMemos shape_memos_;
  uint64_t epoch_ = 0;
  uint64_t prototype_epoch_ = 0;
  ArrayIterationWatch iteration_watch_;
  GlobalBindingCacheState global_binding_cache_;
  std::vector<Realm>* host_realm_roots_ = nullptr;
  RecordVector<StringRecord> strings_;
  HandleTable<U32HandleSlot> string_table_;
  // alloc_substring_text's memo: string ids (0 for none) in sets of two, by a mix of a text's
  // length and end words.
  static constexpr unsigned kSubstringMemoBits = 10;
  std::array<uint32_t, size_t{1} << kSubstringMemoBits> substring_memo_{};
  // The memo's set for a text of more than 7 bytes: two ways, the latest first.
  uint32_t* substring_memo_set(std::string_view bytes) {
    uint64_t head, tail;
    std::memcpy(&head, bytes.data(), 8);
    std::memcpy(&tail, bytes.data() + bytes.size() - 8, 8);
    uint64_t mix = (head ^ (tail * 0x9E3779B97F4A7C15ull + bytes.size())) * 0xC2B2AE3D27D4EB4Full;
    mix ^= mix >> 32;
    return &substring_memo_[2 * static_cast<size_t>(mix >> (64 - kSubstringMemoBits + 1))];
  }
  // alloc_substring_text past a miss of the set's first way.
  HeapString alloc_substring_text_past_first(uint32_t* set, std::string_view bytes, uint64_t utf16_units);
  std::vector<SymbolHeapData> symbols_;
  std::vector<ObjectRecord> objects_;
  std::vector<WeakMapRecord> weak_maps_;
  std::vector<WeakRefRecord> weak_refs_;
  KindRecords kinds_;
  RootStores roots_;
#ifdef VEMLA_GC_AT_EVERY_POINT
  bool collect_at_every_gc_point_ = true;
#else
  bool collect_at_every_gc_point_ = false;
#endif
  // The last joins of two inline pieces, by the pieces' payload words: the heap string of the
  // joined text while no collection has moved it (gc is the collection count when kept).
  struct PieceJoin {
    uint64_t left = 0, right = 0, gc = UINT64_MAX;
    uint32_t id = 0;
  };
  static constexpr unsigned kPieceJoinBits = 6;
  std::array<PieceJoin, size_t{1} << kPieceJoinBits> piece_joins_{};
  // join_short's memo: the operand words (never 0: both are strings) and the joined string's id,
  // in 2^short_join_bits_ entries. Made at the first short join and dropped at every collection,
  // so a heap that joins nothing since holds none; it starts small and is made anew twice as
  // large, up to kShortJoinMaxBits, each time it has taken four times as many joins as it holds,
  // so a heap that joins a few texts holds a few kilobytes.
  struct ShortJoin {
    uint64_t left = 0, right = 0;
    uint32_t id = 0;
  };
  static constexpr unsigned kShortJoinMinBits = 8;
  static constexpr unsigned kShortJoinMaxBits = 12;
  std::unique_ptr<ShortJoin[]> short_joins_;
  unsigned short_join_bits_ = kShortJoinMinBits;
  uint64_t short_join_stores_ = 0;  // joins the memo took since it was made
  size_t short_join_slot(Value left, Value right) const {
    return static_cast<size_t>(((left.raw() * 0x9E3779B97F4A7C15ull) ^ (right.raw() * 0xC2B2AE3D27D4EB4Full)) >>
                               (64 - short_join_bits_));
  }
  uint64_t heap_bytes_ = 0;
  uint64_t gc_count_ = 0;
  uint64_t string_bytes_ = 0;
  uint64_t out_of_line_bytes_ = 0;
  uint64_t gc_threshold_ = 2097152;
  uint64_t cycle_bytes_ = 0;
  bool gc_scope_open_ = false;
  OutOfMemoryHandler oom_handler_ = nullptr;
  ExternalRecords* external_ = nullptr;
  void* oom_context_ = nullptr;
  bool collecting_ = false;
  CollectionStopProbe stop_probe_ = nullptr;
  void* stop_context_ = nullptr;
};

}  // namespace vemla
