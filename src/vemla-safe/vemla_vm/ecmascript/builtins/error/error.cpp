#include "vemla-safe/vemla_vm/ecmascript/builtins/error/error.h"

#include "vemla-safe/vemla_vm/heap/kind_records_create.h"

namespace vemla::error {

namespace {

const ErrorRecord& record(const Heap& heap, Error e) {
  const auto& v = heap.kinds().errors;
  return v[heap.record_index(e, v.size(), "Error")];
}

std::optional<Value> present(Value v) {
  if (!v.is_some()) return std::nullopt;
  return v;
}

}  // namespace

Error create(Heap& heap, ErrorKind kind, std::optional<Value> message, std::optional<Value> cause) {
  if (message && !message->is_string()) zw::fatal("Error record given a message that is no string");
  ErrorRecord r;
  r.message = message.value_or(Value());
  r.cause = cause.value_or(Value());
  r.kind = static_cast<uint8_t>(kind);
  return records::create_error(heap, r);
}

ErrorKind kind(const Heap& heap, Error e) { return static_cast<ErrorKind>(record(heap, e).kind); }
std::optional<Value> message(const Heap& heap, Error e) { return present(record(heap, e).message); }
std::optional<Value> cause(const Heap& heap, Error e) { return present(record(heap, e).cause); }

}  // namespace vemla::error
