/*
 * Keeps a symbol's optional description as a Value in its heap record, the all-zero word meaning
 * absent, and reads it back for the descriptive text.
 */
#include "vemla-safe/vemla_vm/ecmascript/types/symbol.h"

namespace vemla::symbols {

Symbol create(Heap& heap, std::optional<String> description) {
  return heap.create_symbol(SymbolHeapData{description ? description->value() : Value()});
}

std::optional<String> description(const Heap& heap, Symbol s) {
  Value d = heap.symbol(s).description;
  // An empty description is still a tagged, nonzero word, so it passes.
  if (!d.is_some()) return std::nullopt;
  return String::try_from(d);
}

String descriptive_string(Heap& heap, Symbol s) {
  auto d = description(heap, s);
  if (!d) return String::from_heap(HeapString::from_id(builtin_string::kSymbolEmpty));
  const String parts[3] = {String::from_small_string("Symbol("), *d, String::from_small_string(")")};
  return String::concat(heap, parts);
}

}  // namespace vemla::symbols
