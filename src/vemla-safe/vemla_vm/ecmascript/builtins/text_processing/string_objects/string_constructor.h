#pragma once
// The String constructor (String called as a function converts, with new it wraps) and its
// statics String.fromCharCode, String.fromCodePoint and String.raw.

#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_common.h"

namespace vemla::string_constructor {

VEMLA_STRING_ENTRY(constructor)
VEMLA_STRING_ENTRY(from_char_code)
VEMLA_STRING_ENTRY(from_code_point)
VEMLA_STRING_ENTRY(raw)

}  // namespace vemla::string_constructor
