#pragma once
// The Error constructor, the six native error constructors, AggregateError and
// Error.prototype.toString. Constructors keep the message and cause in the error record (they
// read back as own, writable, non-enumerable, configurable "message" and "cause").

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/error_kind.h"

namespace vemla::error_constructors {

VEMLA_FUNDAMENTAL_ENTRY(error_constructor)
VEMLA_FUNDAMENTAL_ENTRY(eval_error_constructor)
VEMLA_FUNDAMENTAL_ENTRY(range_error_constructor)
VEMLA_FUNDAMENTAL_ENTRY(reference_error_constructor)
VEMLA_FUNDAMENTAL_ENTRY(syntax_error_constructor)
VEMLA_FUNDAMENTAL_ENTRY(type_error_constructor)
VEMLA_FUNDAMENTAL_ENTRY(uri_error_constructor)
VEMLA_FUNDAMENTAL_ENTRY(aggregate_error_constructor)
VEMLA_FUNDAMENTAL_ENTRY(error_prototype_to_string)

// Error ( message [ , options ] ) and NativeError of `kind`, with the new target (none: the
// active function).
JsResult<Object> construct_error_object(Agent& agent, ErrorKind kind, Value message, Value options,
                                        std::optional<Object> new_target, GcScope& gc);

}  // namespace vemla::error_constructors
