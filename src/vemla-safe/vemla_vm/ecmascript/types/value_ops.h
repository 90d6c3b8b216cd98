#pragma once
// Operations on value words that read the heap: the keyed-collection hash, the numeric
// predicates on every number representation, and the fallback text of a value in messages.

#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"
#include "vemla-safe/vemla_vm/hashing/hashing.h"
#include "vemla-safe/vemla_vm/heap/heap.h"

namespace vemla {

// Feeds a value into the caller's hasher (Map and Set keys). A heap string writes its content
// hash, computed and cached on first use, so equal texts hash alike whatever their record and
// whether or not a hash was cached before; an inline string writes its bytes and 0xFE.
void value_hash(Value v, const Heap& heap, hashing::SipHasher13& hasher);

// Predicates on the Number and BigInt forms (BigInts satisfy none); the heap is read only for
// heap numbers.
namespace numeric {
bool is_nan(const Heap& heap, Value v);
bool is_pos_zero(const Heap& heap, Value v);
bool is_neg_zero(const Heap& heap, Value v);
bool is_pos_infinity(const Heap& heap, Value v);
bool is_neg_infinity(const Heap& heap, Value v);
}  // namespace numeric

// Value constructors that may touch the heap, and the value-level predicates. Unlike the
// numeric predicates above, values::is_pos_zero also holds for the SmallBigInt 0.
namespace values {
Value from_f64(Heap& heap, double x);
Value from_i64(Heap& heap, int64_t n);
Value from_str(Heap& heap, std::string_view text);
Value from_string(Heap& heap, std::string text);
Value from_static_str(Heap& heap, std::string_view text);
bool is_nan(const Heap& heap, Value v);
bool is_pos_infinity(const Heap& heap, Value v);
bool is_neg_infinity(const Heap& heap, Value v);
bool is_pos_zero(const Heap& heap, Value v);
bool is_neg_zero(const Heap& heap, Value v);
}  // namespace values

// The fallback text of a BigInt or an object in messages: "BigInt" or a built-in
// "[object ...]" string; allocates nothing.
String kind_name(Value v);

}  // namespace vemla
