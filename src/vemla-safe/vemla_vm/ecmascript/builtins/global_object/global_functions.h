#pragma once
// The global functions of every realm's global object other than eval: parseInt, parseFloat,
// isNaN and isFinite (number_globals.cpp), encodeURI, encodeURIComponent, decodeURI and
// decodeURIComponent (uri.cpp), escape and unescape (escape.cpp). Native entries of the realm's
// behaviour list: the this value is ignored and missing arguments read as undefined.
//
// All of them work on the argument string's WTF-8 bytes, never on a UTF-16 copy, and return the
// argument string itself when nothing changes. Their loops charge one unit of work per byte to
// the agent's poll countdown, and a result that would pass the string caps is the RangeError
// "Invalid string length" before anything is built. The number functions never throw on their
// own account (only the conversions of their arguments do); the URI functions throw the URIErrors
// of uri.h.

#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/object.h"

namespace vemla::global_object {

#define VEMLA_GLOBAL_FUNCTION_ENTRY(name)                                                      \
  JsResult<Value> name(Agent& agent, Value this_value, std::span<const Value> arguments,       \
                       std::optional<Object> new_target, GcScope& gc);
VEMLA_GLOBAL_FUNCTION_ENTRY(parse_int)
VEMLA_GLOBAL_FUNCTION_ENTRY(parse_float)
VEMLA_GLOBAL_FUNCTION_ENTRY(is_nan)
VEMLA_GLOBAL_FUNCTION_ENTRY(is_finite)
VEMLA_GLOBAL_FUNCTION_ENTRY(encode_uri)
VEMLA_GLOBAL_FUNCTION_ENTRY(encode_uri_component)
VEMLA_GLOBAL_FUNCTION_ENTRY(decode_uri)
VEMLA_GLOBAL_FUNCTION_ENTRY(decode_uri_component)
VEMLA_GLOBAL_FUNCTION_ENTRY(escape)
VEMLA_GLOBAL_FUNCTION_ENTRY(unescape)
#undef VEMLA_GLOBAL_FUNCTION_ENTRY

// parseInt and parseFloat when no argument needs a conversion that could run script: a String or
// an inline integer (parseInt's radix undefined or an inline integer), and a scan whose work
// charge leaves the poll countdown above zero. None otherwise, with nothing charged: the generic
// call converts, charges and polls. The interpreter's direct calls and the built-ins' own first
// steps.
std::optional<Value> parse_int_direct(Agent& agent, Value string, Value radix);
std::optional<Value> parse_float_direct(Agent& agent, std::span<const Value> arguments);

}  // namespace vemla::global_object
