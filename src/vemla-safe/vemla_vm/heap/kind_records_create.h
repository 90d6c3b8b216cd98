#pragma once
// Creation of the built-in kinds' records (CreateHeapData): push, charge, answer the handle.
// The records themselves are kind_records.h; the kinds' operations live with the object model.

#include <optional>

#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::records {

// An array over `elements` with `backing` (none: no backing object).
Array create_array(Heap& heap, ElementsVector elements, OrdinaryObject backing = {});
// create_array of an array over `elements` without a backing object, inline while every column
// has room for one more record, and not charged: the caller charges record_charge::kArray with
// the elements' bytes. None, with nothing changed, when a column must grow (create_array then).
[[gnu::always_inline]] inline std::optional<Array> create_bare_array_in_room(Heap& heap, ElementsVector elements) {
  ArrayColumns& c = heap.kinds().arrays;
  const size_t n = c.elements.size();
  if (__builtin_expect(n >= UINT32_MAX - 2 || n == c.elements.capacity() || c.backing.size() == c.backing.capacity() ||
                           c.descriptors.size() == c.descriptors.capacity(),
                       0)) {
    return std::nullopt;
  }
  c.elements.push_back(elements);
  c.backing.push_back(0);
  c.descriptors.emplace_back();
  return heap.stamp(Array::from_index(n));
}
Map create_map(Heap& heap);
Set create_set(Heap& heap);
FinalizationRegistry create_finalization_registry(Heap& heap, Value callback, Realm realm);
Date create_date(Heap& heap, DateRecord r);
Error create_error(Heap& heap, ErrorRecord r);
PrimitiveObject create_primitive_object(Heap& heap, PrimitiveObjectRecord r);
Proxy create_proxy(Heap& heap, ProxyRecord r);
Module create_module(Heap& heap, ModuleRecord r);
WeakSet create_weak_set(Heap& heap);
// A view before initialize_view: no buffer, which the collector does not follow.
DataView create_data_view(Heap& heap);
// A buffer record holding `r` (its block's bytes are counted by the caller's charge).
ArrayBuffer create_array_buffer(Heap& heap, ArrayBufferHeapData r);
// The record of a buffer handle; an invalid handle ends the process.
ArrayBufferHeapData& array_buffer(Heap& heap, ArrayBuffer b);
const ArrayBufferHeapData& array_buffer(const Heap& heap, ArrayBuffer b);
BuiltinFunction create_builtin_function(Heap& heap, BuiltinFunctionRecord r);
BoundFunction create_bound_function(Heap& heap, BoundFunctionRecord r);
ECMAScriptFunction create_ecmascript_function(Heap& heap, ECMAScriptFunctionRecord r);
RegExp create_reg_exp(Heap& heap, RegExpRecord r);
// A generator in `state` with no suspended interpreter state yet.
Generator create_generator(Heap& heap, uint8_t state);
// An async generator in `state` with an empty queue and no suspended interpreter state yet.
AsyncGenerator create_async_generator(Heap& heap, uint8_t state);
// An await reaction record for the result promise `promise`, with no suspended state yet.
AwaitReaction create_await_reaction(Heap& heap, uint32_t promise, bool must_be_unresolved);
BuiltinConstructor create_builtin_constructor(Heap& heap, BuiltinConstructorRecord r);
// The promise records (promise_records.h).
Promise create_promise(Heap& heap, PromiseHeapData r);
PromiseReaction create_promise_reaction(Heap& heap, PromiseReactionRecord r);
PromiseResolvingFunction create_promise_resolving_function(Heap& heap, PromiseResolvingFunctionHeapData r);
PromiseFinallyFunction create_promise_finally_function(Heap& heap, PromiseFinallyFunctionHeapData r);
PromiseGroup create_promise_group(Heap& heap, PromiseGroupRecord r);
ArrayIterator create_array_iterator(Heap& heap, ArrayIteratorRecord r);
MapIterator create_map_iterator(Heap& heap, KeyedIteratorRecord r);
SetIterator create_set_iterator(Heap& heap, KeyedIteratorRecord r);
StringIterator create_string_iterator(Heap& heap, StringIteratorRecord r);
RegExpStringIterator create_reg_exp_string_iterator(Heap& heap, RegExpStringIteratorRecord r);

// Fills a view's fields: `byte_length` none for a length-tracking view. A length of 2^32 - 2 or
// more, or an offset of 2^32 - 1 or more, goes to the heap's side table under the view's handle.
void initialize_view(Heap& heap, DataView view, uint32_t buffer, std::optional<uint64_t> byte_length,
                     uint64_t byte_offset);
// The view's byte length (none: length-tracking) and byte offset, through the side tables.
std::optional<uint64_t> view_byte_length(const Heap& heap, DataView view);
uint64_t view_byte_offset(const Heap& heap, DataView view);

// A typed array record with no buffer yet and both lengths auto; the creator writes its view
// right after.
TypedArray create_typed_array(Heap& heap);
TypedArrayRecord& typed_array(Heap& heap, TypedArray t);
const TypedArrayRecord& typed_array(const Heap& heap, TypedArray t);
// Writes a typed array's view: none for the lengths makes it length-tracking. Values that do not
// fit the record's fields go to the side tables (byte length, array length, then byte offset).
struct TypedArrayLengths {
  uint64_t byte_length;
  uint64_t array_length;
};
void initialize_typed_array_view(Heap& heap, TypedArray t, uint32_t buffer, uint64_t byte_offset,
                                 std::optional<TypedArrayLengths> lengths);
// The record's [[ByteOffset]], and its [[ArrayLength]] (none: length-tracking), through the side
// tables.
uint64_t typed_array_byte_offset(const Heap& heap, TypedArray t);
std::optional<uint64_t> typed_array_array_length(const Heap& heap, TypedArray t);
std::optional<uint64_t> typed_array_byte_length(const Heap& heap, TypedArray t);

}  // namespace vemla::records
