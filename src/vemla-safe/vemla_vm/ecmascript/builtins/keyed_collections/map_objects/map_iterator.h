#pragma once
// %MapIteratorPrototype%.next and its allocation-free core, which the interpreter's for-of fast
// path calls without making result objects. An iterator that answered done stays done, even when
// entries are added to its Map later; an unfinished one sees entries appended after its position.

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/heap/kind_records.h"

namespace vemla::map_iterator_prototype {

// One step: the key, the value or a new [key, value] Array by the iterator's kind; none when
// done. Fails only by an interrupt poll (its skip loop) or an allocation failure of the pair.
JsResult<std::optional<Value>> next_direct(Agent& agent, MapIterator it);

VEMLA_FUNDAMENTAL_ENTRY(next)

}  // namespace vemla::map_iterator_prototype
