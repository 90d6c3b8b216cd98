#pragma once
// The four Unicode normalization forms (UAX #15) over WTF-8 text, behind
// String.prototype.normalize and localeCompare. A lone surrogate is a code point of combining
// class 0 without a decomposition: it passes through every form unchanged.

#include <cstdint>
#include <optional>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_common.h"

namespace vemla::string_normalize {

enum class Form : uint8_t { NFC, NFD, NFKC, NFKD };

// Runs `form` over `text`: none when the text is already in the form (no allocation when every
// code point passes the quick check), else the normalized text, grown under the agent's length
// cap. Polls the agent every 4,096 bytes of input.
JsResult<std::optional<Wtf8Buf>> normalize_to_form(Agent& agent, std::string_view text, Form form);

// localeCompare's order: -1, 0 or 1 by the code points of the two strings' NFD forms, so that
// canonically equivalent strings compare equal.
JsResult<int> canonical_compare(Agent& agent, String a, String b);

}  // namespace vemla::string_normalize
