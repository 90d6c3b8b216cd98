#pragma once
// The BigInt function (a conversion, never a constructor), BigInt.asIntN and BigInt.asUintN, and
// the methods of %BigInt.prototype% (ECMAScript 21.2). Text conversions of large values charge
// their quadratic work to the poll countdown before they run.

#include "vemla-safe/vemla_vm/ecmascript/builtins/fundamental_objects/builtin_entry.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"

namespace vemla::bigint_objects {

VEMLA_FUNDAMENTAL_ENTRY(constructor)
VEMLA_FUNDAMENTAL_ENTRY(as_int_n)
VEMLA_FUNDAMENTAL_ENTRY(as_uint_n)
VEMLA_FUNDAMENTAL_ENTRY(to_locale_string)
VEMLA_FUNDAMENTAL_ENTRY(to_string)
VEMLA_FUNDAMENTAL_ENTRY(value_of)

// thisBigIntValue(value): a BigInt, or the BigInt of a BigInt wrapper; TypeError "Not a BigInt".
JsResult<BigInt> this_big_int_value(Agent& agent, Value v);

// x modulo 2^bits as an unsigned (asUintN) or two's-complement signed (asIntN) value, for
// 1 <= bits <= 2^20 (the callers settle the other widths).
BigInt wrap_to_bits(Heap& heap, BigInt x, uint64_t bits, bool is_signed);

}  // namespace vemla::bigint_objects
