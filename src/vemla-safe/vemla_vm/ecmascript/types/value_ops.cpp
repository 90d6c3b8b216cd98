/*
 * Dispatches on a value's tag and goes to the heap for kinds whose content lives in a record. The
 * hash writes a byte stream into a hasher the caller owns, and the caller finishes it. The numeric
 * predicates share one helper that turns both double forms into a plain double and answers nothing
 * for other kinds, so those fail the test without an error. The value-level predicates forward to
 * them, and the constructors hand over to Number and String and unwrap the result.
 */
#include "vemla-safe/vemla_vm/ecmascript/types/value_ops.h"

#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

#include <bit>
#include <cmath>

namespace vemla {

void value_hash(Value v, const Heap& heap, hashing::SipHasher13& h) {
  switch (v.tag()) {
    case ValueTag::Undefined: h.write_u8(1); return;
    case ValueTag::Null: h.write_u8(2); return;
    // The kind byte comes first, then 1 or 0, so true writes 3, 1 and false writes 3, 0.
    case ValueTag::Boolean:
      h.write_u8(3);
      h.write_u8(v.boolean_value() ? 1 : 0);
      return;
    case ValueTag::String: h.write_u64(heap.string_hash(HeapString::from_id(v.heap_id()))); return;
    case ValueTag::SmallString: {
      std::string_view b = heap.string_bytes(v);
      h.write(b.data(), b.size());
      // 0xFE occurs in no UTF-8 or WTF-8 text, so it marks where the string ends: "ab" writes 61
      // 62 FE.
      h.write_u8(0xFE);
      return;
    }
    case ValueTag::Symbol:
      // A symbol hashes by its heap id, so two symbols with the same description are still
      // different keys.
      h.write_u8(6);
      h.write_u64(v.heap_id() - 1);
      return;
    // The bit pattern is hashed, not the numeric value: 0.0 and -0.0 write different words.
    case ValueTag::Number: h.write_u64(std::bit_cast<uint64_t>(heap.number(HeapNumber::from_id(v.heap_id())))); return;
    // Integer 5 and SmallBigInt 5 write the same eight bytes, so an equal hash does not prove
    // equal values.
    case ValueTag::Integer: h.write_u64(static_cast<uint64_t>(v.integer_value())); return;
    // The low eight bits of the word are cleared, and the rest is hashed as it stands.
    case ValueTag::SmallF64: h.write_u64(v.raw() & ~uint64_t{0xFF}); return;
    case ValueTag::SmallBigInt: h.write_u64(static_cast<uint64_t>(v.small_bigint_value())); return;
    case ValueTag::BigInt: {
      // Equal records hash alike: the sign and the digits.
      const brontal::BigInt& b = heap.bigint(HeapBigInt::from_id(v.heap_id())).value;
      h.write_u8(10);
      h.write_u8(static_cast<uint8_t>(b.sign()));
      for (uint64_t d : b.magnitude().digits()) h.write_u64(d);
      return;
    }
    default:
      VEMLA_CHECK(v.is_object(), "value of an unknown kind");
      // Objects hash by identity, through tag and heap id; their contents are not read, so
      // changing an object keeps its hash.
      h.write_u8(v.tag_byte());
      h.write_u32(v.heap_id());
      return;
  }
}

namespace numeric {

namespace {
// The double of a heap number or SmallF64; nullopt for an Integer or a BigInt.
std::optional<double> float_of(const Heap& heap, Value v) {
  if (v.tag() == ValueTag::SmallF64) return v.small_f64_value();
  if (v.tag() == ValueTag::Number) return heap.number(HeapNumber::from_id(v.heap_id()));
  return std::nullopt;
}
}  // namespace

bool is_nan(const Heap& heap, Value v) {
  auto d = float_of(heap, v);
  return d && std::isnan(*d);
}
bool is_pos_zero(const Heap& heap, Value v) {
  if (v.tag() == ValueTag::Integer) return v.integer_value() == 0;
  auto d = float_of(heap, v);
  // Comparing bits keeps -0.0 out, which == would let in, since -0.0 == 0.0 holds for doubles.
  return d && std::bit_cast<uint64_t>(*d) == 0;
}
bool is_neg_zero(const Heap& heap, Value v) {
  auto d = float_of(heap, v);
  return d && std::bit_cast<uint64_t>(*d) == 0x8000000000000000ull;
}
bool is_pos_infinity(const Heap& heap, Value v) {
  auto d = float_of(heap, v);
  // NaN fails this comparison, so it needs no test of its own.
  return d && *d >= INFINITY;
}
bool is_neg_infinity(const Heap& heap, Value v) {
  auto d = float_of(heap, v);
  return d && *d <= -INFINITY;
}

}  // namespace numeric

namespace values {

Value from_f64(Heap& heap, double x) { return Number::from_f64(heap, x).value(); }
Value from_i64(Heap& heap, int64_t n) { return Number::from_i64(heap, n).value(); }
Value from_str(Heap& heap, std::string_view text) { return String::from_str(heap, text).value(); }
Value from_string(Heap& heap, std::string text) { return String::from_string(heap, std::move(text)).value(); }
Value from_static_str(Heap& heap, std::string_view text) { return String::from_static_str(heap, text).value(); }

bool is_nan(const Heap& heap, Value v) { return numeric::is_nan(heap, v); }
bool is_pos_infinity(const Heap& heap, Value v) { return numeric::is_pos_infinity(heap, v); }
bool is_neg_infinity(const Heap& heap, Value v) { return numeric::is_neg_infinity(heap, v); }
bool is_pos_zero(const Heap& heap, Value v) {
  if (v.tag() == ValueTag::SmallBigInt) return v.small_bigint_value() == 0;
  return numeric::is_pos_zero(heap, v);
}
bool is_neg_zero(const Heap& heap, Value v) { return numeric::is_neg_zero(heap, v); }

}  // namespace values

String kind_name(Value v) {
  using namespace builtin_string;
  auto b = [](uint32_t id) { return String::from_heap(HeapString::from_id(id)); };
  // BigInts are answered before the check below, which admits objects alone.
  if (v.is_bigint()) return String::from_small_string("BigInt");
  VEMLA_CHECK(v.is_object(), "kind_name of a primitive");
  // Functions are answered here by predicate, so the switch needs no case for them.
  if (v.is_function()) return b(kObjectFunction);
  switch (v.tag()) {
    case ValueTag::Arguments: return b(kObjectArguments);
    case ValueTag::Array: return b(kObjectArray);
    case ValueTag::Error: return b(kObjectError);
    case ValueTag::RegExp: return b(kObjectRegExp);
    case ValueTag::Module: return b(kObjectModule);
    default: return b(kObjectObject);
  }
}

}  // namespace vemla
