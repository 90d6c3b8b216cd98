#pragma once
// The behaviour entries of the RegExp built-ins: the constructor and its statics, the methods and
// accessors of %RegExp.prototype%, the symbol-keyed protocol methods and the RegExp String
// Iterator's next.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"

namespace vemla::regexp_constructor {
VEMLA_FUNDAMENTAL_ENTRY(constructor)
VEMLA_FUNDAMENTAL_ENTRY(escape)
}  // namespace vemla::regexp_constructor

namespace vemla::regexp_prototype {
VEMLA_FUNDAMENTAL_ENTRY(exec)
VEMLA_FUNDAMENTAL_ENTRY(test)
VEMLA_FUNDAMENTAL_ENTRY(to_string)
VEMLA_FUNDAMENTAL_ENTRY(compile)
VEMLA_FUNDAMENTAL_ENTRY(get_source)
VEMLA_FUNDAMENTAL_ENTRY(get_flags)
VEMLA_FUNDAMENTAL_ENTRY(get_global)
VEMLA_FUNDAMENTAL_ENTRY(get_ignore_case)
VEMLA_FUNDAMENTAL_ENTRY(get_multiline)
VEMLA_FUNDAMENTAL_ENTRY(get_dot_all)
VEMLA_FUNDAMENTAL_ENTRY(get_unicode)
VEMLA_FUNDAMENTAL_ENTRY(get_unicode_sets)
VEMLA_FUNDAMENTAL_ENTRY(get_sticky)
VEMLA_FUNDAMENTAL_ENTRY(get_has_indices)
VEMLA_FUNDAMENTAL_ENTRY(symbol_match)
VEMLA_FUNDAMENTAL_ENTRY(symbol_match_all)
VEMLA_FUNDAMENTAL_ENTRY(symbol_replace)
VEMLA_FUNDAMENTAL_ENTRY(symbol_search)
VEMLA_FUNDAMENTAL_ENTRY(symbol_split)
// exec and test called directly with `this_value` and a first argument: the answer when the
// receiver is a RegExp holding lastIndex in its record, the argument a string and (for test) the
// running realm's exec the one Get(R, "exec") would find; none for the ordinary call. They run no
// script, never collect and never throw.
std::optional<Value> exec_direct(Agent& agent, Value this_value, Value argument);
std::optional<Value> test_direct(Agent& agent, Value this_value, Value argument);
}  // namespace vemla::regexp_prototype

namespace vemla::regexp_string_iterator_prototype {
VEMLA_FUNDAMENTAL_ENTRY(next)
// The steps of next without the result object: the match, or none when the iterator is done.
// For loops that step an iterator whose next is the intrinsic one.
JsResult<std::optional<Value>> next_direct(Agent& agent, RegExpStringIterator it, GcScope& gc);
}  // namespace vemla::regexp_string_iterator_prototype
