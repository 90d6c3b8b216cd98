#pragma once
// The Number constructor, its predicates, and the methods of %Number.prototype% (ECMAScript
// 21.1). Every prototype method begins with thisNumberValue (TypeError "Not a Number"); the
// formatting methods print exact decimal digits (number_formatting.h).

#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"

namespace vemla::number_objects {

VEMLA_FUNDAMENTAL_ENTRY(constructor)
VEMLA_FUNDAMENTAL_ENTRY(is_finite)
VEMLA_FUNDAMENTAL_ENTRY(is_integer)
VEMLA_FUNDAMENTAL_ENTRY(is_nan)
VEMLA_FUNDAMENTAL_ENTRY(is_safe_integer)

VEMLA_FUNDAMENTAL_ENTRY(to_exponential)
VEMLA_FUNDAMENTAL_ENTRY(to_fixed)
VEMLA_FUNDAMENTAL_ENTRY(to_locale_string)
VEMLA_FUNDAMENTAL_ENTRY(to_precision)
VEMLA_FUNDAMENTAL_ENTRY(to_string)
VEMLA_FUNDAMENTAL_ENTRY(value_of)

// The four predicates without conversion: which is the predicate's behaviour.
enum class Predicate : uint8_t { IsFinite, IsInteger, IsNaN, IsSafeInteger };
bool predicate(const Heap& heap, Predicate which, Value v);

// thisNumberValue(value).
JsResult<Number> this_number_value(Agent& agent, Value v);

// The Number nearest to a BigInt's value (ties to even; +-Infinity from 2^1024 on).
double big_int_to_f64(const Heap& heap, Value bigint);

// x.toFixed(f) for a checked f (0 to 100): the interpreter's direct core and the method's last
// step.
Value to_fixed_direct(Heap& heap, Number x, int f);
// x.toExponential(f) for a checked f (0 to 100, or none for undefined) and x.toPrecision(p) for a
// checked p (1 to 100): the direct cores and the methods' last steps (a non-finite x gives its
// ToString).
Value to_exponential_direct(Heap& heap, Number x, std::optional<int> f);
Value to_precision_direct(Heap& heap, Number x, int p);

}  // namespace vemla::number_objects
