// Creation of the built-in kinds' records: each pushes its record (or one entry per column),
// charges the kind's bytes and answers the handle. A vector that would reach 2^32 - 1 records
// ends the process with the kind's message.

#include <algorithm>

#include "vemla-safe/vemla_vm/heap/heap.h"
#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla {

// Binary search over entries, which insert keeps sorted by handle with one entry per handle. The
// answer points into the vector, so it goes stale at the next insert into this table. Null means
// the handle has no entry.
const uint64_t* HandleKeyedTable::find(uint32_t handle) const {
  auto at = std::lower_bound(entries.begin(), entries.end(), handle,
                             [](const std::pair<uint32_t, uint64_t>& e, uint32_t h) { return e.first < h; });
  // lower_bound stops at the first entry not below the handle, which may belong to a larger one:
  // with handles 3 and 7 stored, a search for 5 lands on 7 and must answer null.
  if (at == entries.end() || at->first != handle) return nullptr;
  return &at->second;
}

// Sets the value for a handle, replacing an earlier one, so a handle never has two entries. A new
// handle goes in at its sorted place, which find relies on: 5 added to 3 and 7 lands between them,
// and the entries after it shift up by one.
void HandleKeyedTable::insert(uint32_t handle, uint64_t value) {
  auto at = std::lower_bound(entries.begin(), entries.end(), handle,
                             [](const std::pair<uint32_t, uint64_t>& e, uint32_t h) { return e.first < h; });
  if (at != entries.end() && at->first == handle) {
    at->second = value;
    return;
  }
  entries.insert(at, {handle, value});
}

namespace records {

namespace {

// Called before the push, with the current count. A count of 2^32 - 3 still passes and becomes
// 2^32 - 2 records, the most a kind can hold; at 2^32 - 2 the process ends.
void check_room(size_t size, const char* message) {
  if (size >= UINT32_MAX - 1) zw::fatal(message);
}
// Room for one more record, growing geometrically (an exact reserve would copy every column on
// every creation).
template <typename V>
void reserve_one(V& vec) {
  // Capacity runs 4, 8, 16 and so on, doubling only when the vector is full. Afterwards one push
  // is certain not to reallocate, but only one: a creator that pushed twice onto a column would
  // need more room.
  if (vec.size() == vec.capacity()) vec.reserve(vec.capacity() < 4 ? 4 : 2 * vec.capacity());
}

constexpr const char* kCommonFull = "heap vector full: a record kind holds fewer than 2^32 - 1 records";

// Shared path of the kinds kept as one vector of whole records: check the count, push, charge,
// stamp the handle. Only H is named by callers; the rest is deduced. A caller passing an lvalue
// has its record copied in, while one passing std::move or a temporary has it moved.
template <typename H, typename V, typename R>
H push_record(Heap& heap, V& vec, R&& record, uint64_t charge) {
  check_room(vec.size(), kCommonFull);
  // The push may reallocate the vector, so it runs inside heap.grow, and references to records of
  // this kind taken earlier must not be used afterwards.
  heap.grow([&] { vec.push_back(std::forward<R>(record)); });
  heap.charge(charge);
  // The new record is the last one, so its index is the size after the push less one; the first
  // record of a kind gets index 0.
  return heap.stamp(H::from_index(vec.size() - 1));
}

}  // namespace

// An array is one row across parallel columns, so every column must gain exactly one entry here or
// later rows would stop lining up.
Array create_array(Heap& heap, ElementsVector elements, OrdinaryObject backing) {
  ArrayColumns& c = heap.kinds().arrays;
  check_room(c.size(), "Failed to allocate Array");
  // All the reallocation happens in this step. The pushes below then find room already there and
  // can stay outside heap.grow. A column added to the kind needs both a reserve_one here and a
  // push below.
  heap.grow([&] {
    reserve_one(c.elements);
    reserve_one(c.backing);
    reserve_one(c.descriptors);
  });
  c.elements.push_back(elements);
  c.backing.push_back(backing.id());
  c.descriptors.emplace_back();
  heap.charge(record_charge::kArray);
  return heap.stamp(Array::from_index(c.size() - 1));
}

// Makes an empty Map as one row across five columns, with the same reserve-then-push order as
// create_array. Keys and values both start empty and must stay the same length, since
// keyed_compaction::close_up moves them by shared positions.
Map create_map(Heap& heap) {
  MapColumns& c = heap.kinds().maps;
  check_room(c.size(), "Failed to allocate Map");
  heap.grow([&] {
    reserve_one(c.tables);
    reserve_one(c.keys);
    reserve_one(c.values);
    reserve_one(c.backing);
    reserve_one(c.rehash);
  });
  c.tables.emplace_back();
  c.keys.emplace_back();
  c.values.emplace_back();
  c.backing.push_back(0);
  // Starts at 0 because an empty Map has no old positions in its index; close_up sets it to 1 once
  // it has moved entries.
  c.rehash.push_back(0);
  heap.charge(record_charge::kMap);
  return heap.stamp(Map::from_index(c.size() - 1));
}

// Same as create_map without a values column, which is why close_up takes its values as a pointer
// that may be null.
Set create_set(Heap& heap) {
  SetColumns& c = heap.kinds().sets;
  check_room(c.size(), "Failed to allocate Set");
  heap.grow([&] {
    reserve_one(c.tables);
    reserve_one(c.keys);
    reserve_one(c.backing);
    reserve_one(c.rehash);
  });
  c.tables.emplace_back();
  c.keys.emplace_back();
  c.backing.push_back(0);
  c.rehash.push_back(0);
  heap.charge(record_charge::kSet);
  return heap.stamp(Set::from_index(c.size() - 1));
}

// One row across three columns. The registrations start empty, and the callback is stored together
// with the realm's id in the cleanup column.
FinalizationRegistry create_finalization_registry(Heap& heap, Value callback, Realm realm) {
  FinalizationRegistryColumns& c = heap.kinds().finalization_registries;
  check_room(c.size(), "Failed to allocate FinalizationRegistry");
  heap.grow([&] {
    reserve_one(c.registrations);
    reserve_one(c.cleanup);
    reserve_one(c.backing);
  });
  c.registrations.emplace_back();
  c.cleanup.push_back(CleanupRecord{callback, realm.id(), {}});
  c.backing.push_back(0);
  heap.charge(record_charge::kFinalizationRegistry);
  return heap.stamp(FinalizationRegistry::from_index(c.size() - 1));
}

RegExp create_reg_exp(Heap& heap, RegExpRecord r) {
  return push_record<RegExp>(heap, heap.kinds().reg_exps, r, record_charge::kRegExp);
}
ArrayIterator create_array_iterator(Heap& heap, ArrayIteratorRecord r) {
  return push_record<ArrayIterator>(heap, heap.kinds().array_iterators, r, record_charge::kArrayIterator);
}
// Map and Set iterators share one record type but live in separate vectors, so each handle kind
// indexes its own. The record's position counts entry positions of its collection, emptied ones
// included, until a collection closes them up and renumber rewrites it.
MapIterator create_map_iterator(Heap& heap, KeyedIteratorRecord r) {
  return push_record<MapIterator>(heap, heap.kinds().map_iterators, r, record_charge::kMapIterator);
}
SetIterator create_set_iterator(Heap& heap, KeyedIteratorRecord r) {
  return push_record<SetIterator>(heap, heap.kinds().set_iterators, r, record_charge::kSetIterator);
}
StringIterator create_string_iterator(Heap& heap, StringIteratorRecord r) {
  return push_record<StringIterator>(heap, heap.kinds().string_iterators, r, record_charge::kStringIterator);
}

RegExpStringIterator create_reg_exp_string_iterator(Heap& heap, RegExpStringIteratorRecord r) {
  return push_record<RegExpStringIterator>(heap, heap.kinds().reg_exp_string_iterators, r,
                                           record_charge::kRegExpStringIterator);
}

// Only the state is chosen by the caller; the other fields keep the record's defaults. The record
// is moved into the vector, as it is for the async generator and the await reaction below.
Generator create_generator(Heap& heap, uint8_t state) {
  GeneratorRecord r;
  r.state = state;
  return push_record<Generator>(heap, heap.kinds().generators, std::move(r), record_charge::kGenerator);
}
AsyncGenerator create_async_generator(Heap& heap, uint8_t state) {
  AsyncGeneratorRecord r;
  r.state = state;
  return push_record<AsyncGenerator>(heap, heap.kinds().async_generators, std::move(r), record_charge::kAsyncGenerator);
}
AwaitReaction create_await_reaction(Heap& heap, uint32_t promise, bool must_be_unresolved) {
  AwaitReactionRecord r;
  r.promise = promise;
  r.must_be_unresolved = must_be_unresolved;
  return push_record<AwaitReaction>(heap, heap.kinds().await_reactions, std::move(r), record_charge::kAwaitReaction);
}
BuiltinConstructor create_builtin_constructor(Heap& heap, BuiltinConstructorRecord r) {
  return push_record<BuiltinConstructor>(heap, heap.kinds().builtin_constructors, r, record_charge::kBuiltinConstructor);
}
Promise create_promise(Heap& heap, PromiseHeapData r) {
  return push_record<Promise>(heap, heap.kinds().promises.promises, std::move(r), record_charge::kPromise);
}
// The stored element is a wrapper around the caller's record, whose second member starts at 0, so
// code reading this vector gets the wrapper and not a bare PromiseReactionRecord.
PromiseReaction create_promise_reaction(Heap& heap, PromiseReactionRecord r) {
  return push_record<PromiseReaction>(heap, heap.kinds().promises.reactions, SpilledPromiseReaction{r, 0},
                                      record_charge::kPromiseReaction);
}
PromiseResolvingFunction create_promise_resolving_function(Heap& heap, PromiseResolvingFunctionHeapData r) {
  return push_record<PromiseResolvingFunction>(heap, heap.kinds().promises.resolving_functions, r,
                                               record_charge::kPromiseResolvingFunction);
}
PromiseFinallyFunction create_promise_finally_function(Heap& heap, PromiseFinallyFunctionHeapData r) {
  return push_record<PromiseFinallyFunction>(heap, heap.kinds().promises.finally_functions, r,
                                             record_charge::kPromiseFinallyFunction);
}
PromiseGroup create_promise_group(Heap& heap, PromiseGroupRecord r) {
  return push_record<PromiseGroup>(heap, heap.kinds().promises.groups, r, record_charge::kPromiseGroup);
}
Date create_date(Heap& heap, DateRecord r) {
  return push_record<Date>(heap, heap.kinds().dates, r, record_charge::kDate);
}
Error create_error(Heap& heap, ErrorRecord r) {
  return push_record<Error>(heap, heap.kinds().errors, r, record_charge::kError);
}
PrimitiveObject create_primitive_object(Heap& heap, PrimitiveObjectRecord r) {
  return push_record<PrimitiveObject>(heap, heap.kinds().primitive_objects, r, record_charge::kPrimitiveObject);
}
Proxy create_proxy(Heap& heap, ProxyRecord r) {
  return push_record<Proxy>(heap, heap.kinds().proxies, r, record_charge::kProxy);
}
Module create_module(Heap& heap, ModuleRecord r) {
  return push_record<Module>(heap, heap.kinds().modules, std::move(r), record_charge::kModule);
}
WeakSet create_weak_set(Heap& heap) {
  return push_record<WeakSet>(heap, heap.kinds().weak_sets, WeakSetRecord{}, record_charge::kWeakSet);
}
// Besides the fixed charge per record, the size of the block is added to a running total for all
// array buffers. A buffer of 1024 bytes thus charges kArrayBuffer and raises
// array_buffer_block_bytes by 1024.
ArrayBuffer create_array_buffer(Heap& heap, ArrayBufferHeapData r) {
  KindRecords& k = heap.kinds();
  // Read before the record is moved from, since the block may no longer report its length
  // afterwards.
  const uint64_t bytes = r.block.byte_length();
  ArrayBuffer b = push_record<ArrayBuffer>(heap, k.array_buffers, std::move(r), record_charge::kArrayBuffer);
  k.array_buffer_block_bytes += bytes;
  return b;
}

// The reference points into the vector of buffers, so it must not be kept across
// create_array_buffer, which may reallocate that vector.
ArrayBufferHeapData& array_buffer(Heap& heap, ArrayBuffer b) {
  KindRecords& k = heap.kinds();
  return k.array_buffers[heap.record_index(b, k.array_buffers.size(), "ArrayBuffer")];
}

const ArrayBufferHeapData& array_buffer(const Heap& heap, ArrayBuffer b) {
  const KindRecords& k = heap.kinds();
  return k.array_buffers[heap.record_index(b, k.array_buffers.size(), "ArrayBuffer")];
}

// The record holds only defaults until initialize_view gives it a buffer, a length and an offset.
DataView create_data_view(Heap& heap) {
  return push_record<DataView>(heap, heap.kinds().data_views, DataViewRecord{}, record_charge::kDataView);
}
BuiltinFunction create_builtin_function(Heap& heap, BuiltinFunctionRecord r) {
  return push_record<BuiltinFunction>(heap, heap.kinds().builtin_functions, r, record_charge::kBuiltinFunction);
}
BoundFunction create_bound_function(Heap& heap, BoundFunctionRecord r) {
  return push_record<BoundFunction>(heap, heap.kinds().bound_functions, r, record_charge::kBoundFunction);
}
ECMAScriptFunction create_ecmascript_function(Heap& heap, ECMAScriptFunctionRecord r) {
  return push_record<ECMAScriptFunction>(heap, heap.kinds().ecmascript_functions, r,
                                         record_charge::kECMAScriptFunction);
}

// Lengths and offsets are 64-bit but the record's fields are 32-bit. A value below the mark is
// stored in the field itself; a larger one goes to a side table under the view's id, with the mark
// in the field. No byte_length means the view tracks its buffer's length, which has a mark of its
// own.
void initialize_view(Heap& heap, DataView view, uint32_t buffer, std::optional<uint64_t> byte_length,
                     uint64_t byte_offset) {
  KindRecords& k = heap.kinds();
  DataViewRecord& r = k.data_views[heap.record_index(view, k.data_views.size(), "DataView")];
  r.buffer = buffer;
  if (!byte_length) {
    // For the readers to tell the cases apart, kLengthTracking must differ from kLengthInTable and
    // must not lie below it, where it would equal an ordinary stored length.
    r.byte_length = kLengthTracking;
  } else if (*byte_length < kLengthInTable) {
    r.byte_length = static_cast<uint32_t>(*byte_length);
  } else {
    r.byte_length = kLengthInTable;
    heap.grow([&] { k.data_view_byte_lengths.insert(view.id(), *byte_length); });
  }
  // An offset is always a definite number, so it has one mark and no tracking case. A value equal
  // to the mark goes to the table too, as it would otherwise be read back as the mark.
  if (byte_offset < kOffsetInTable) {
    r.byte_offset = static_cast<uint32_t>(byte_offset);
  } else {
    r.byte_offset = kOffsetInTable;
    heap.grow([&] { k.data_view_byte_offsets.insert(view.id(), byte_offset); });
  }
}

// Undoes the encoding of initialize_view. An empty answer means length tracking, not zero; a
// length of zero comes back as 0.
std::optional<uint64_t> view_byte_length(const Heap& heap, DataView view) {
  const KindRecords& k = heap.kinds();
  const DataViewRecord& r = k.data_views[heap.record_index(view, k.data_views.size(), "DataView")];
  if (r.byte_length == kLengthTracking) return std::nullopt;
  if (r.byte_length != kLengthInTable) return r.byte_length;
  const uint64_t* v = k.data_view_byte_lengths.find(view.id());
  // The mark promises a table entry. Without one the process ends, so the mark is never handed out
  // as a length.
  if (!v) zw::fatal("DataView byte length missing from its side table");
  return *v;
}

uint64_t view_byte_offset(const Heap& heap, DataView view) {
  const KindRecords& k = heap.kinds();
  const DataViewRecord& r = k.data_views[heap.record_index(view, k.data_views.size(), "DataView")];
  if (r.byte_offset != kOffsetInTable) return r.byte_offset;
  const uint64_t* v = k.data_view_byte_offsets.find(view.id());
  if (!v) zw::fatal("DataView byte offset missing from its side table");
  return *v;
}

// As with a DataView, the record holds defaults until initialize_typed_array_view fills it.
TypedArray create_typed_array(Heap& heap) {
  return push_record<TypedArray>(heap, heap.kinds().typed_arrays, TypedArrayRecord{}, record_charge::kTypedArray);
}

TypedArrayRecord& typed_array(Heap& heap, TypedArray t) {
  KindRecords& k = heap.kinds();
  return k.typed_arrays[heap.record_index(t, k.typed_arrays.size(), "TypedArray")];
}

const TypedArrayRecord& typed_array(const Heap& heap, TypedArray t) {
  const KindRecords& k = heap.kinds();
  return k.typed_arrays[heap.record_index(t, k.typed_arrays.size(), "TypedArray")];
}

namespace {

// A length field: the value itself, or the side-table mark with the value in `table`.
uint32_t length_field(Heap& heap, HandleKeyedTable& table, uint32_t handle, uint64_t value) {
  if (value < kLengthInTable) return static_cast<uint32_t>(value);
  heap.grow([&] { table.insert(handle, value); });
  return kLengthInTable;
}

// Shared by the typed array readers, which call it only after seeing the in-table mark; `what` is
// the message the process ends with if the entry is missing.
uint64_t table_value(const HandleKeyedTable& table, uint32_t handle, const char* what) {
  const uint64_t* v = table.find(handle);
  if (!v) zw::fatal(what);
  return *v;
}

}  // namespace

// Encodes both lengths and the offset as initialize_view does, with a side table for each. The
// lengths come together or not at all: without them both fields get the tracking mark.
void initialize_typed_array_view(Heap& heap, TypedArray t, uint32_t buffer, uint64_t byte_offset,
                                 std::optional<TypedArrayLengths> lengths) {
  KindRecords& k = heap.kinds();
  typed_array(heap, t).buffer = buffer;
  uint32_t byte_length = kLengthTracking, array_length = kLengthTracking;
  if (lengths) {
    // Each length picks its own place. With 8-byte elements, a byte length of 2^32 cannot fit the
    // field and goes to the table, while the array length of 2^29 stays in the record if it is
    // below kLengthInTable.
    byte_length = length_field(heap, k.typed_array_byte_lengths, t.id(), lengths->byte_length);
    array_length = length_field(heap, k.typed_array_array_lengths, t.id(), lengths->array_length);
  }
  // The cast drops the high bits of a large offset, 2^32 + 8 becoming 8, but any such value also
  // meets the test below, which puts the mark in its place.
  uint32_t offset = static_cast<uint32_t>(byte_offset);
  if (byte_offset >= kOffsetInTable) {
    offset = kOffsetInTable;
    heap.grow([&] { k.typed_array_byte_offsets.insert(t.id(), byte_offset); });
  }
  // The record is looked up only after the last heap.grow, so no reference to it is held across
  // one; until here the encoded fields wait in locals.
  TypedArrayRecord& r = typed_array(heap, t);
  r.byte_length = byte_length;
  r.array_length = array_length;
  r.byte_offset = offset;
}

// Needs no empty answer, since an offset has no tracking mark.
uint64_t typed_array_byte_offset(const Heap& heap, TypedArray t) {
  const TypedArrayRecord& r = typed_array(heap, t);
  if (r.byte_offset != kOffsetInTable) return r.byte_offset;
  return table_value(heap.kinds().typed_array_byte_offsets, t.id(), "TypedArray byte offset missing from its side table");
}

// An empty answer means the length follows the buffer, and the caller has to work it out from
// there. The tracking mark is tested first, as the next test would return it as a plain number.
std::optional<uint64_t> typed_array_array_length(const Heap& heap, TypedArray t) {
  const TypedArrayRecord& r = typed_array(heap, t);
  if (r.array_length == kLengthTracking) return std::nullopt;
  if (r.array_length != kLengthInTable) return r.array_length;
  return table_value(heap.kinds().typed_array_array_lengths, t.id(), "TypedArray length missing from its side table");
}

std::optional<uint64_t> typed_array_byte_length(const Heap& heap, TypedArray t) {
  const TypedArrayRecord& r = typed_array(heap, t);
  if (r.byte_length == kLengthTracking) return std::nullopt;
  if (r.byte_length != kLengthInTable) return r.byte_length;
  return table_value(heap.kinds().typed_array_byte_lengths, t.id(), "TypedArray byte length missing from its side table");
}

}  // namespace records
}  // namespace vemla
