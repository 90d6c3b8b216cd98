#pragma once
// %Iterator.prototype%: the eager helpers (every, find, forEach, some, reduce, toArray) that
// drain an iterator through its own "next" (a generator with the intrinsic next is resumed
// directly, without result objects), and the @@toStringTag accessor whose setter ignores the
// prototype itself. The Iterator constructor is here too: it only lets subclasses make objects
// that inherit these methods. There is no Iterator.from, no lazy helper (map, filter, take, drop,
// flatMap) and no own "constructor" (the prototype inherits Object.prototype's).
//
// Every helper reads the iterator as GetIteratorDirect does (the object and its "next" method,
// read once) and calls through the counting call, so an endless iterator stops at the poll.
// A callback's error closes the iterator; an error of the iterator itself never does.

#include <optional>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla {

namespace iterator_constructor {
// Iterator ( ): TypeError without new and for Iterator itself; a subclass gets an object that
// inherits from its prototype.
VEMLA_FUNDAMENTAL_ENTRY(constructor)
}  // namespace iterator_constructor

namespace iterator_prototype {
VEMLA_FUNDAMENTAL_ENTRY(every)
VEMLA_FUNDAMENTAL_ENTRY(find)
VEMLA_FUNDAMENTAL_ENTRY(for_each)
VEMLA_FUNDAMENTAL_ENTRY(some)
VEMLA_FUNDAMENTAL_ENTRY(reduce)
VEMLA_FUNDAMENTAL_ENTRY(to_array)
// get Iterator.prototype[@@toStringTag]: "Iterator", whatever the this value.
VEMLA_FUNDAMENTAL_ENTRY(get_to_string_tag)
VEMLA_FUNDAMENTAL_ENTRY(set_to_string_tag)
}  // namespace iterator_prototype

}  // namespace vemla
