#pragma once
// JsError: what a failed engine operation hands back. Script may throw any value, so a JsError
// can hold any value word. The engine's own errors are made by the agent's error constructors:
// an Error object of their kind holding their fixed English message, with the kind and the
// message kept beside it for the engine's own readers. The errors that must not allocate (the
// termination of a stopped script, the out-of-memory outcome, a native stack overflow) keep the
// zero value word and only their kind and static text; the object layer makes their Error object
// where script catches one.

#include <string_view>

#include "base/result.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/error_kind.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"

namespace vemla {

struct JsError {
  Value value;                    // the thrown value; the zero word for an error made without one
  ErrorKind kind = ErrorKind::Error;
  std::string_view message;       // static text of an engine error (empty when the text is built)
  Value message_string;           // the message as a script string, or the zero word when only
                                  // the static text exists yet (Agent::error_message reads both)

  static JsError thrown(Value v) { return JsError{v, ErrorKind::Error, {}, {}}; }
  static JsError engine(ErrorKind k, std::string_view text) { return JsError{Value{}, k, text, {}}; }
  // An engine error made without an Error object (a termination, out of memory, a stack overflow).
  bool is_engine_error() const { return value == Value{}; }
};

// The result of a fallible engine operation.
template <typename T>
using JsResult = zw::Result<T, JsError>;

}  // namespace vemla
