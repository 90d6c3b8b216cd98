#pragma once
// The String.prototype methods that hand their work to the regexp protocols (Symbol.match,
// matchAll, replace, search and split of an object argument), with their string paths.

#include "vemla-safe/vemla_vm/ecmascript/builtins/text_processing/string_objects/string_common.h"

namespace vemla::string_regexp_methods {
VEMLA_STRING_ENTRY(match)
VEMLA_STRING_ENTRY(match_all)
VEMLA_STRING_ENTRY(replace)
VEMLA_STRING_ENTRY(replace_all)
VEMLA_STRING_ENTRY(search)
VEMLA_STRING_ENTRY(split)
}  // namespace vemla::string_regexp_methods
