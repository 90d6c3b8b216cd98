#pragma once
// The text phase of JSON.parse: one left-to-right pass over the WTF-8 bytes of the text that
// builds script values directly. An explicit stack of open containers replaces recursion (at
// most 5000 non-empty containers open); objects and arrays are made in one step from their
// collected members or elements when they close.
//
// The pass runs no script and never collects, so the values held by its frames stay valid
// unrooted. It ticks the interrupt countdown once per completed value (a poll never collects),
// and its own growing buffers ask the allocation check; a termination or an out-of-memory
// error ends it like a syntax error.
//
// Positions in messages count UTF-16 code units from 0.

#include <cstddef>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"

namespace vemla::json_parser {

inline constexpr size_t kMaxOpenContainers = 5000;

// The value of the whole text (trailing whitespace allowed), or its SyntaxError, the nesting
// RangeError, or an engine error. `input` must stay unchanged for the call (the caller's copy).
JsResult<Value> parse_text(Agent& agent, std::string_view input);

// The UTF-16 position of byte `index` of `input`.
size_t utf16_position(std::string_view input, size_t index);

}  // namespace vemla::json_parser
