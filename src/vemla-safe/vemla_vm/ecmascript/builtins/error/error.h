#pragma once
// Error records' operations: the error kind, and the message and cause kept in the record (they
// become the backing object's "message" and "cause" once the error has one).

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/execution/error_kind.h"
#include "vemla-safe/vemla_vm/ecmascript/types/property_key.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::error {

// An error of `kind`; `message` a string value or none; `cause` none when the error has none.
Error create(Heap& heap, ErrorKind kind, std::optional<Value> message, std::optional<Value> cause);
ErrorKind kind(const Heap& heap, Error e);
// The record's message and cause (none once moved into a backing object, or never given).
std::optional<Value> message(const Heap& heap, Error e);
std::optional<Value> cause(const Heap& heap, Error e);

// [[Set]] of the error itself (receiver = the error) answered by its record: while the error has
// no backing object, a string "message" replaces a present message and any "cause" replaces a
// present cause. Whether it was answered; anything else goes to the ordinary [[Set]], which makes
// the backing object (so a new "message" is an ordinary, enumerable property).
bool try_set_in_record(Heap& heap, Error e, PropertyKey key, Value value);
// [[Delete]] answered by the record while there is no backing object: "message" and "cause"
// clear their field, every other key is absent; the answer is true. None once the error has a
// backing object.
std::optional<bool> try_delete_in_record(Heap& heap, Error e, PropertyKey key);

}  // namespace vemla::error
