#pragma once
// The heap records of the built-in object kinds other than ordinary objects: arrays, keyed and
// weak collections, dates, errors, primitive wrappers, proxies, module namespaces, data views
// and the built-in and bound function kinds. Each kind lives in a vector of its own (or in
// parallel column vectors of equal length) and is named by a typed 1-based handle whose value
// tag is the kind's. `backing` is the optional ordinary backing object (0 = none) that holds the
// object's own ordinary properties, a non-default prototype and non-extensibility once it needs
// them; it is set at most once.
//
// Creation pushes the record, charges the kind's bytes to the heap's allocation counter (the
// count that drives collection) and answers the handle. The collector traces and compacts these
// vectors through kind_records_gc.cpp, one row per kind in its kind table.

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/types/spec/data_block.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/heap/element_array/element_array.h"
#include "vemla-safe/vemla_vm/heap/element_array/element_descriptor.h"
#include "vemla-safe/vemla_vm/heap/handle.h"
#include "vemla-safe/vemla_vm/heap/promise_records.h"
#include "vemla-safe/vemla_vm/table/handle_table.h"

namespace vemla {

class WorkQueues;
struct CompactionLists;

// Array, PrimitiveObject and BuiltinFunction handles are declared with the other handles (handle.h).
struct MapKind {};
struct SetKind {};
struct DateKind {};
struct ErrorObjectKind {};
struct ProxyKind {};
struct ModuleKind {};
struct WeakSetKind {};
struct FinalizationRegistryKind {};
struct DataViewKind {};
struct ArrayBufferKind {};
struct BoundFunctionKind {};
struct ECMAScriptFunctionKind {};
struct RegExpKind {};
struct GeneratorKind {};
struct AsyncGeneratorKind {};
struct AwaitReactionKind {};
struct BuiltinConstructorKind {};
struct ArrayIteratorKind {};
struct MapIteratorKind {};
struct SetIteratorKind {};
struct StringIteratorKind {};
struct RegExpStringIteratorKind {};
struct TypedArrayKind {};

using Map = Handle<MapKind>;
using Set = Handle<SetKind>;
using Date = Handle<DateKind>;
using Error = Handle<ErrorObjectKind>;
using Proxy = Handle<ProxyKind>;
using Module = Handle<ModuleKind>;
using WeakSet = Handle<WeakSetKind>;
using FinalizationRegistry = Handle<FinalizationRegistryKind>;
using DataView = Handle<DataViewKind>;
using ArrayBuffer = Handle<ArrayBufferKind>;
using BoundFunction = Handle<BoundFunctionKind>;
using ECMAScriptFunction = Handle<ECMAScriptFunctionKind>;
using RegExp = Handle<RegExpKind>;
using Generator = Handle<GeneratorKind>;
using AsyncGenerator = Handle<AsyncGeneratorKind>;
using AwaitReaction = Handle<AwaitReactionKind>;
using BuiltinConstructor = Handle<BuiltinConstructorKind>;
using ArrayIterator = Handle<ArrayIteratorKind>;
using MapIterator = Handle<MapIteratorKind>;
using SetIterator = Handle<SetIteratorKind>;
using StringIterator = Handle<StringIteratorKind>;
using RegExpStringIterator = Handle<RegExpStringIteratorKind>;
// A typed array of any of the eleven element kinds: the kind is the object's value tag, the
// handle names its record in the one typed array vector.
using TypedArray = Handle<TypedArrayKind>;

// Array: the element vector (its length is the array's length), the backing object, and the
// element descriptors of elements that are not plain writable, enumerable, configurable data
// (null while there are none). A slot holding the zero word is a hole; an accessor element's
// slot is a hole too.
struct ArrayColumns {
  std::vector<ElementsVector> elements;
  std::vector<uint32_t> backing;
  std::vector<std::unique_ptr<ElementDescriptorMap>> descriptors;
  size_t size() const { return elements.size(); }
};

// Map and Set: the entries in insertion order (a zero word marks a deleted entry), and a table
// from the key's hash to the entry's position + 1. Object and symbol keys hash by handle, so a
// collection that moves one sets the rehash flag and the next lookup rebuilds the table.
struct MapColumns {
  std::vector<HandleTable<U32HandleSlot>> tables;
  std::vector<std::vector<Value>> keys;
  std::vector<std::vector<Value>> values;
  std::vector<uint32_t> backing;
  std::vector<uint8_t> rehash;
  size_t size() const { return tables.size(); }
};
struct SetColumns {
  std::vector<HandleTable<U32HandleSlot>> tables;
  std::vector<std::vector<Value>> keys;
  std::vector<uint32_t> backing;
  std::vector<uint8_t> rehash;
  size_t size() const { return tables.size(); }
};

// A Date's time value in milliseconds since the epoch; kInvalidTime marks an invalid date. The
// local zone offset (whole minutes) the host gave for that time value is remembered in the
// record's padding, kNoLocalOffset until asked; every write of the time value forgets it.
inline constexpr int64_t kInvalidTime = INT64_MAX;
inline constexpr int32_t kNoLocalOffset = INT32_MIN;
struct DateRecord {
  int64_t time = kInvalidTime;
  uint32_t backing = 0;
  int32_t local_offset_minutes = kNoLocalOffset;
};
static_assert(sizeof(DateRecord) == 16, "the remembered offset sits in the record's padding");

// An Error: its message (a string value, or the zero word for none), its cause (zero word for
// none) and its kind byte (ErrorKind).
struct ErrorRecord {
  Value message;
  Value cause;
  uint32_t backing = 0;
  uint8_t kind = 0;
};

// A string iterator: the iterated string and the byte offset of the next code point in its WTF-8
// text (always on a code point boundary; it only grows).
struct StringIteratorRecord {
  Value string;
  uint64_t position = 0;
  uint32_t backing = 0;
};

// A RegExp String Iterator (the iterator of matchAll): the iterated string, the regexp object
// that matches it, whether it is global, whether lastIndex advances by code points, and whether
// it is done.
struct RegExpStringIteratorRecord {
  Value string;
  Value regexp;
  uint32_t backing = 0;
  bool global = false;
  bool unicode = false;
  bool done = false;
};

// A RegExp object: its pattern text ([[OriginalSource]], a string value), its flag byte
// ([[OriginalFlags]]: g 0x01, i 0x02, m 0x04, s 0x08, u 0x10, y 0x20, d 0x40, v 0x80), lastIndex
// while it is an integer in 0 ..= 2^32 - 2 (kLastIndexElsewhere: not held in the record), the
// bytes charged for its compiled program (64 per pattern byte) and the backing object. The
// matcher is built on first use, by the RegExp built-ins; clones of a literal share one program.
// `utf16_units` caches the UTF-16 form of the last non-ASCII subject (`utf16_source`), which it
// holds weakly: a collection that frees the subject empties the cache, so it never keeps a
// subject alive and needs no tracing.
inline constexpr uint32_t kLastIndexElsewhere = UINT32_MAX;
enum class RegExpMatcherState : uint8_t { NotCompiled, Compiled, Failed };
struct RegExpRecord {
  Value source;
  uint64_t charge = 0;
  uint32_t backing = 0;
  uint32_t last_index = kLastIndexElsewhere;
  uint8_t flags = 0;
  RegExpMatcherState matcher_state = RegExpMatcherState::NotCompiled;
  std::shared_ptr<const void> matcher;  // the compiled kallix::Regex while Compiled
  std::string failure;                  // the compile error text while Failed
  Value utf16_source;                   // the subject `utf16_units` holds (none: empty cache)
  std::vector<uint16_t> utf16_units;
};

// A primitive wrapper: the wrapped Boolean, String, Symbol, Number or BigInt value.
struct PrimitiveObjectRecord {
  Value primitive;
  uint32_t backing = 0;
};

// A proxy: live with its target and handler (object words), or revoked, remembering whether it
// was callable.
enum class ProxyState : uint8_t { Live = 0, RevokedCallable = 10, RevokedNotCallable = 11 };
struct ProxyRecord {
  Value target;
  Value handler;
  ProxyState state = ProxyState::Live;
};

// A module namespace object: its export names (string values, sorted) and its module record.
struct ModuleRecord {
  std::vector<Value> exports;
  uint32_t module = 0;
};

// The weak-key word table of a WeakSet (0 = empty slot); keys hash by their handle, so the set is
// rebuilt on every collection.
struct WeakKeySlot {
  using Slot = uint64_t;
  static constexpr Slot empty() { return 0; }
  static constexpr bool is_empty(Slot s) { return s == 0; }
};
struct WeakSetRecord {
  HandleTable<WeakKeySlot> keys;
  uint32_t backing = 0;
};

// A FinalizationRegistry: three columns. The registrations (target weak, held value strong) and
// the unregister tokens (token weak, target weak); the cleanup part (callback, its realm, the
// held values of dead targets that wait for a cleanup job); the backing object.
struct Registration {
  uint64_t target = 0;  // weak-key word
  Value held;
  uint64_t token = 0;  // weak-key word, 0 = none
};
struct CleanupRecord {
  Value callback;
  uint32_t realm = 0;
  std::vector<Value> waiting;
  // A cleanup job for the registry was handed to the host and has not run yet: no second one is
  // made until it runs.
  bool job_pending = false;
};
struct FinalizationRegistryColumns {
  std::vector<std::vector<Registration>> registrations;
  std::vector<CleanupRecord> cleanup;
  std::vector<uint32_t> backing;
  size_t size() const { return backing.size(); }
};

// A DataView: the viewed buffer (kNoBuffer before the view is initialised), the byte length and
// the byte offset. Lengths and offsets that do not fit live in the heap's side tables, keyed by
// the view's handle.
inline constexpr uint32_t kNoBuffer = UINT32_MAX;
inline constexpr uint32_t kLengthTracking = UINT32_MAX;
inline constexpr uint32_t kLengthInTable = UINT32_MAX - 1;
inline constexpr uint32_t kOffsetInTable = UINT32_MAX;
struct DataViewRecord {
  uint32_t buffer = kNoBuffer;
  uint32_t backing = 0;
  uint32_t byte_length = 0;
  uint32_t byte_offset = 0;
};
// A typed array's view: the viewed buffer (kNoBuffer between creation and the writing of the
// view), the backing object, the byte length, byte offset and array length. Both lengths are
// kLengthTracking for a length-tracking view (auto) or neither is; a length of kLengthInTable or
// more, and an offset of kOffsetInTable or more, live in the heap's side tables under the view's
// handle. The element kind is the handle's value tag, not part of the record.
struct TypedArrayRecord {
  uint32_t buffer = kNoBuffer;
  uint32_t backing = 0;
  uint32_t byte_length = kLengthTracking;
  uint32_t byte_offset = 0;
  uint32_t array_length = kLengthTracking;
};
// An ArrayBuffer: its data block (absent once detached, or before the constructor gives it one),
// its maximum byte length (kFixedLength for a fixed-length buffer) and the backing object. The
// block holds no references.
inline constexpr uint64_t kFixedLength = UINT64_MAX;
struct ArrayBufferHeapData {
  DataBlock block;
  uint64_t max_byte_length = kFixedLength;
  uint32_t backing = 0;

  bool is_detached() const { return !block.is_present(); }
  bool is_resizable() const { return max_byte_length != kFixedLength; }
  // 0 when detached.
  uint64_t byte_length() const { return block.byte_length(); }
  // 0 when detached; the byte length for a fixed-length buffer; else the stored maximum.
  uint64_t max_length() const {
    if (is_detached()) return 0;
    return is_resizable() ? max_byte_length : block.byte_length();
  }
};
// A side table of 64-bit numbers keyed by a record's handle: a short sorted list (views beyond
// 4 GiB are rare). The sweep drops dead views and renumbers the rest.
struct HandleKeyedTable {
  std::vector<std::pair<uint32_t, uint64_t>> entries;  // sorted by handle
  const uint64_t* find(uint32_t handle) const;
  void insert(uint32_t handle, uint64_t value);
};

// A built-in function: its behaviour (defined by the object layer; the heap only keeps the
// pointer), its realm, its name (string value or zero word), its length and whether it is a
// constructor.
struct BuiltinBehaviour;
struct BuiltinFunctionRecord {
  const BuiltinBehaviour* behaviour = nullptr;
  uint32_t realm = 0;
  Value name;
  uint32_t backing = 0;
  uint8_t length = 0;
};

// A bound function: the target function, the bound this value, the bound arguments (an element
// vector of their own), its name and length. A function bound over a bound function may be made
// flat: `call_target` is then the chain's innermost target and `call_this` the innermost bound
// this (what a call of the chain passes it), and `bound_arguments` holds the whole chain's bound
// arguments, the innermost link's first. `target` stays the immediate target either way (the
// new-target rule and instanceof walk it); `call_target` is the empty word for a link that is not
// flat.
struct BoundFunctionRecord {
  Value target;
  Value bound_this;
  ElementsVector bound_arguments;
  Value name;
  Value call_target;
  Value call_this;
  uint32_t backing = 0;
  uint8_t length = 0;
};

// A function written in script: the closure's environment (its kind byte and index), the
// compiled body, the realm, the source span and code, and the call-path facts fixed at creation.
// The byte fields are the function layer's enums (ThisMode, ConstructorStatus, the function
// kind, the body's environment need). `name` is set at most once; `home_object` at most once.
// `lazy_prototype` (the function layer's LazyPrototype) says that the function's "prototype"
// object is still to be made: it is made, with the backing object that holds it, on the first
// operation that looks at the function's own properties beyond "length" and "name".
// The script or module, source code and compiled body are handles of stores the engine keeps
// beside the heap; they are carried here and rewritten by those stores' owners.
struct ECMAScriptFunctionRecord {
  uint32_t script_or_module = 0;
  uint8_t script_or_module_kind = 0;  // ScriptOrModule::Kind
  uint8_t environment_kind = 0;       // EnvironmentKind
  uint32_t environment = 0;
  Value home_object;
  uint32_t source_start = 0;
  uint32_t source_end = 0;
  uint32_t realm = 0;
  uint32_t source_code = 0;
  uint32_t private_environment = 0;
  uint32_t executable = 0;
  Value name;
  uint32_t backing = 0;
  bool strict = false;
  uint8_t this_mode = 0;
  uint8_t constructor_status = 0;
  uint8_t kind = 0;
  uint8_t environment_need = 0;
  uint8_t length = 0;
  uint8_t lazy_prototype = 0;
};

// A generator object: its state byte (the generator layer's GeneratorState) and the interpreter
// state it keeps while suspended (the interpreter's record: the heap only traces it through
// `mark` and `sweep` and releases it with the generator). `suspended` is null once the generator
// has completed, and while it runs.
class SuspendedState {
 public:
  virtual ~SuspendedState() = default;
  virtual void mark(WorkQueues& q) const = 0;
  virtual void sweep(const CompactionLists& lists) = 0;
  // The bytes the saved state holds (what the heap-size count adds for it).
  virtual uint64_t bytes() const = 0;
};
struct GeneratorRecord {
  std::unique_ptr<SuspendedState> suspended;
  uint32_t backing = 0;
  uint8_t state = 0;
};

// One request of an async generator's queue: its completion kind byte (0 normal, 1 throw,
// 2 return), the value it resumes the body with and the promise (handle id) the caller got.
struct AsyncGeneratorRequest {
  Value value;
  uint32_t promise = 0;
  uint8_t kind = 0;
};
// An async generator object: its state byte (the async generator layer's state), its request
// queue in arrival order and, while suspended at its start, at a yield or at an await, the
// interpreter state it keeps (traced like a generator's).
struct AsyncGeneratorRecord {
  std::unique_ptr<SuspendedState> suspended;
  std::deque<AsyncGeneratorRequest> queue;
  uint32_t backing = 0;
  uint8_t state = 0;
};

// A suspended async function body waiting on a promise: one record per activation, reused across
// its awaits. `suspended` holds the saved interpreter state with its execution context (null
// while the body runs and once it has finished); `promise` is the function's result promise and
// `must_be_unresolved` its capability's flag.
struct AwaitReactionRecord {
  std::unique_ptr<SuspendedState> suspended;
  uint32_t promise = 0;
  bool must_be_unresolved = true;
};

// An array iterator: the iterated object (the zero word once the iterator is exhausted), the
// index of the next element and its kind byte (0 keys, 1 values, 2 entries).
struct ArrayIteratorRecord {
  Value array;
  int64_t next_index = 0;
  uint32_t backing = 0;
  uint8_t kind = 0;
};

// A Map or Set iterator: the collection it walks (the Map's or Set's handle id, 0 once the
// iterator is exhausted), the next entry position to look at and its kind byte (0 keys, 1 values,
// 2 entries). The collection is held strongly while the iterator is unfinished; when a collection
// closes up a Map's or Set's emptied positions it renumbers `position` to the count of live
// entries before it.
struct KeyedIteratorRecord {
  uint64_t position = 0;
  uint32_t collection = 0;
  uint32_t backing = 0;
  uint8_t kind = 0;
};

// The renumbering of a Map or Set that a collection closed up (keyed_compaction.h): the live
// entries before each old position, kept from the sweep of the collections to that of their
// iterators.
struct KeyedRenumbering {
  uint32_t collection = 0;
  uint32_t live = 0;
  uint64_t old_length = 0;
  std::vector<uint32_t> live_before;
};

// A class's default constructor (a class body without a constructor method): its backing object
// (always made at creation: "length", "name", "prototype" and the class's parent as its
// [[Prototype]]), the class name, whether the class is derived, the class's field-initialiser
// executable (0: none) and the realm, ScriptOrModule, LexicalEnvironment (kind byte and index)
// and PrivateEnvironment of the class definition.
struct BuiltinConstructorRecord {
  Value class_name;
  // The class's text: its source code record and the span within it.
  uint32_t source_code = 0;
  uint32_t source_start = 0;
  uint32_t source_end = 0;
  uint32_t backing = 0;
  uint32_t field_initializer = 0;
  uint32_t realm = 0;
  uint32_t script_or_module = 0;
  uint32_t environment = 0;
  uint32_t private_environment = 0;
  uint8_t script_or_module_kind = 0;
  uint8_t environment_kind = 0;
  bool derived = false;
};

// A realm's record: the intrinsic block bases (the Intrinsics record's five words), through which
// the default prototypes of the kinds are read, and its global object and environment. Row i is
// the realm of id i + 1; a live realm holds every position of its blocks strongly.
struct RealmBlockBases {
  uint32_t realm = 0;
  uint32_t object_base = 0;
  uint32_t object_shape_base = 0;
  uint32_t primitive_object_base = 0;
  uint32_t array_prototype_id = 0;
  uint32_t builtin_function_base = 0;
  // The realm's global object (an ordinary object) and global environment, once set.
  uint32_t global_object = 0;
  uint32_t global_environment = 0;
  // [[HostDefined]]: the host's own object, set once; released when the realm is collected.
  std::shared_ptr<void> host_defined;
};
// Block lengths of the realm's intrinsic records (the realm layout's counts).
inline constexpr uint32_t kRealmObjectBlock = 98, kRealmShapeBlock = 4, kRealmPrimitiveObjectBlock = 3,
                          kRealmBuiltinFunctionBlock = 70;

// Every record vector of the kinds above. The heap owns one.
struct KindRecords {
  ArrayColumns arrays;
  MapColumns maps;
  SetColumns sets;
  std::vector<DateRecord> dates;
  std::vector<ErrorRecord> errors;
  std::vector<PrimitiveObjectRecord> primitive_objects;
  std::vector<ProxyRecord> proxies;
  std::vector<ModuleRecord> modules;
  std::vector<WeakSetRecord> weak_sets;
  FinalizationRegistryColumns finalization_registries;
  std::vector<DataViewRecord> data_views;
  std::vector<ArrayBufferHeapData> array_buffers;
  // The buffers that carry a detach key (sorted handles); the engine itself never adds one.
  std::vector<uint32_t> array_buffer_detach_keys;
  // The bytes of every present block, kept exact: creation and growth add, shrinking, detaching
  // and the collector's release of a dead buffer take away.
  uint64_t array_buffer_block_bytes = 0;
  HandleKeyedTable data_view_byte_lengths;
  HandleKeyedTable data_view_byte_offsets;
  std::vector<TypedArrayRecord> typed_arrays;
  HandleKeyedTable typed_array_byte_lengths;
  HandleKeyedTable typed_array_byte_offsets;
  HandleKeyedTable typed_array_array_lengths;
  std::vector<BuiltinFunctionRecord> builtin_functions;
  std::vector<BoundFunctionRecord> bound_functions;
  std::vector<ECMAScriptFunctionRecord> ecmascript_functions;
  std::vector<RegExpRecord> reg_exps;
  std::vector<GeneratorRecord> generators;
  std::vector<AsyncGeneratorRecord> async_generators;
  std::vector<AwaitReactionRecord> await_reactions;
  std::vector<BuiltinConstructorRecord> builtin_constructors;
  // Promises, their reactions, resolving and finally functions and combinator groups.
  PromiseRecords promises;
  std::vector<ArrayIteratorRecord> array_iterators;
  std::vector<KeyedIteratorRecord> map_iterators;
  std::vector<KeyedIteratorRecord> set_iterators;
  std::vector<KeyedRenumbering> map_renumbering;
  std::vector<KeyedRenumbering> set_renumbering;
  std::vector<StringIteratorRecord> string_iterators;
  std::vector<RegExpStringIteratorRecord> reg_exp_string_iterators;
  // Whether cleanup jobs of finalization registries can run. Without them (the widget engine
  // drops those jobs) a collection releases the held values of dead targets instead of keeping
  // them waiting forever.
  bool finalization_cleanup_runs = false;
  std::vector<RealmBlockBases> realm_bases;
};

// The byte charges of the kinds' records.
namespace record_charge {
inline constexpr uint64_t kMapIterator = 24, kSetIterator = 24;
inline constexpr uint64_t kRegExpStringIterator = 24;
inline constexpr uint64_t kArray = 16, kMap = 96, kSet = 72, kDate = 16, kError = 24, kPrimitiveObject = 12,
                          kProxy = 16, kModule = 24, kWeakSet = 56, kFinalizationRegistry = 144, kDataView = 16, kTypedArray = 20, kArrayBuffer = 32,
                          kBuiltinFunction = 40, kBoundFunction = 60, kECMAScriptFunction = 72, kRegExp = 32,
                          kGenerator = 24, kAsyncGenerator = 216, kAwaitReaction = 184, kBuiltinConstructor = 48, kArrayIterator = 24,
                          kStringIterator = 24;
}

}  // namespace vemla
