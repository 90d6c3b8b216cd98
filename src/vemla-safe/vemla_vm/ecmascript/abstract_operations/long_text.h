#pragma once
// The result string of a finished text that may be long: past one copy chunk
// (Heap::kCopyChunkBytes) its string-table lookup hashes and compares a chunk at a time, polling
// the host between chunks, so a stop waits for one chunk and not for a pass over the whole text.
// Shared by the built-ins that build long texts (repeat, the pads, the case mappings, joins).

#include <string>

#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"

namespace vemla::long_text {

// String::from_string of `text`, polled through `agent` past one chunk; a stop makes nothing and
// is the error. Without an agent, or for a shorter text, String::from_string.
JsResult<String> make_string(Agent* agent, Heap& heap, std::string text);

}  // namespace vemla::long_text
