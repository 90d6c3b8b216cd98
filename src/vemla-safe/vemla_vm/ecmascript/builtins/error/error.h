#pragma once
// Error records' operations: the error kind, and the message and cause kept in the record (they
// become the backing object's "message" and "cause" once the error has one).

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/execution/error_kind.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::error {

// An error of `kind`; `message` a string value or none; `cause` none when the error has none.
Error create(Heap& heap, ErrorKind kind, std::optional<Value> message, std::optional<Value> cause);
ErrorKind kind(const Heap& heap, Error e);
// The record's message and cause (none once moved into a backing object, or never given).
std::optional<Value> message(const Heap& heap, Error e);
std::optional<Value> cause(const Heap& heap, Error e);

}  // namespace vemla::error
