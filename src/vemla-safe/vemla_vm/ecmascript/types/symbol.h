#pragma once
// Symbols: records in the heap's symbol vector holding an optional description. The 13
// well-known symbols are the first records of every heap (Heap::well_known).

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla::symbols {

Symbol create(Heap& heap, std::optional<String> description);
std::optional<String> description(const Heap& heap, Symbol s);
// SymbolDescriptiveString: "Symbol(" description ")", or the built-in "Symbol()" when the
// symbol has no description.
String descriptive_string(Heap& heap, Symbol s);

}  // namespace vemla::symbols
