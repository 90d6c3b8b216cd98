/*
 * Keeps an error's kind, message and cause in its heap record, so simple reads, sets and deletes
 * need no backing object. An empty Value stands for an absent field: create writes it, present
 * turns it back into none on reads, and a delete writes it again. Once backing is non-zero, the
 * set and delete functions decline, and the caller has to use the object instead.
 */
#include "vemla-safe/vemla_vm/ecmascript/builtins/error/error.h"

#include "vemla-safe/vemla_vm/heap/kind_records_create.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::error {

namespace {

const ErrorRecord& record(const Heap& heap, Error e) {
  const auto& v = heap.kinds().errors;
  return v[heap.record_index(e, v.size(), "Error")];
}
ErrorRecord& record_mut(Heap& heap, Error e) {
  auto& v = heap.kinds().errors;
  return v[heap.record_index(e, v.size(), "Error")];
}

// "message" and "cause" fit the inline form, so their keys are always these words.
const uint64_t kMessageWord = Value::try_from_str("message")->raw();
const uint64_t kCauseWord = Value::try_from_str("cause")->raw();

std::optional<Value> present(Value v) {
  if (!v.is_some()) return std::nullopt;
  return v;
}

}  // namespace

Error create(Heap& heap, ErrorKind kind, std::optional<Value> message, std::optional<Value> cause) {
  if (message && !message->is_string()) vemla::engine_fault("Error record given a message that is no string");
  ErrorRecord r;
  // A missing field becomes the empty Value, which is different from undefined: a cause given as
  // undefined is still present.
  r.message = message.value_or(Value());
  r.cause = cause.value_or(Value());
  r.kind = static_cast<uint8_t>(kind);
  return records::create_error(heap, r);
}

ErrorKind kind(const Heap& heap, Error e) { return static_cast<ErrorKind>(record(heap, e).kind); }
std::optional<Value> message(const Heap& heap, Error e) { return present(record(heap, e).message); }
std::optional<Value> cause(const Heap& heap, Error e) { return present(record(heap, e).cause); }

bool try_set_in_record(Heap& heap, Error e, PropertyKey key, Value value) {
  ErrorRecord& r = record_mut(heap, e);
  if (r.backing != 0) return false;
  // 1. A string message over a present message.
  if (key.raw() == kMessageWord && r.message.is_some() && value.is_string()) {
    r.message = value;
    return true;
  }
  // 2. Any cause over a present cause.
  if (key.raw() == kCauseWord && r.cause.is_some()) {
    r.cause = value;
    return true;
  }
  // False means not handled rather than refused, and the record is unchanged here.
  return false;
}

std::optional<bool> try_delete_in_record(Heap& heap, Error e, PropertyKey key) {
  ErrorRecord& r = record_mut(heap, e);
  // None differs from true: nothing was deleted, and the backing object must answer.
  if (r.backing != 0) return std::nullopt;
  if (key.raw() == kMessageWord) r.message = Value();
  if (key.raw() == kCauseWord) r.cause = Value();
  return true;
}

}  // namespace vemla::error
