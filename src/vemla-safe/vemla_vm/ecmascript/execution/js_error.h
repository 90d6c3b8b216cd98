#pragma once
// JsError: what a failed engine operation hands back. Script may throw any value, so a JsError
// can hold any value word. The engine's own errors (limits, environments) are made by the
// agent's error constructors and carry their kind and fixed English message; until the object
// layer holds Error records, such an error keeps the zero value word and its kind and message,
// and the object layer turns it into an Error object where it is caught.

#include <string_view>

#include "base/result.h"

#include "vemla-safe/vemla_vm/ecmascript/execution/error_kind.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"

namespace vemla {

struct JsError {
  Value value;                    // the thrown value; the zero word for an engine error
  ErrorKind kind = ErrorKind::Error;
  std::string_view message;       // static text of an engine error (empty when the text is built)
  Value message_string;           // the message as a script string, or the zero word when only
                                  // the static text exists yet (Agent::error_message reads both)

  static JsError thrown(Value v) { return JsError{v, ErrorKind::Error, {}, {}}; }
  static JsError engine(ErrorKind k, std::string_view text) { return JsError{Value{}, k, text, {}}; }
  bool is_engine_error() const { return value == Value{}; }
};

// The result of a fallible engine operation.
template <typename T>
using JsResult = zw::Result<T, JsError>;

}  // namespace vemla
