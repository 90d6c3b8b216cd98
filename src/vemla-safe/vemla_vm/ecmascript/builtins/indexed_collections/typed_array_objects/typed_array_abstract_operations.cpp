/*
 * Checks, creates and fills typed arrays for the prototype methods. Creation either allocates a
 * buffer directly or runs a constructor that script may supply; the second path validates whatever
 * object comes back, since its kind, length and buffer may differ from those asked for. Element
 * copies choose between one byte move and a per-element conversion by the pair of kinds. Bounds
 * hold only until script next runs, so callers keep objects in Scoped roots and measure views
 * again afterwards.
 */
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_abstract_operations.h"

#include <cstring>
#include <vector>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/array_likes.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/operations_on_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/array_buffer/array_buffer.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/internal_slots.h"
#include "vemla-safe/vemla_vm/ecmascript/types/object/realm_intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::typed_array_objects {

// Only builds the exception; nothing is raised until the caller returns it wrapped in zw::Err.
JsError type_error(Agent& agent, std::string_view text) {
  return agent.create_exception_with_static_message(ErrorKind::TypeError, text);
}
JsError range_error(Agent& agent, std::string_view text) {
  return agent.create_exception_with_static_message(ErrorKind::RangeError, text);
}

// The object returned is a bare handle, not a root: a caller that goes on to run script puts it in
// a Scoped first.
JsResult<Object> validate_typed_array(Agent& agent, Value o) {
  // 1-2. RequireInternalSlot(O, [[TypedArrayName]]).
  if (!typed_array::is_typed_array(o)) return zw::Err(type_error(agent, kNotTypedArray));
  // 3-5. The view now must be in bounds.
  const Object t = Object::from_value(o);
  if (typed_array::is_out_of_bounds(agent.heap(), t)) return zw::Err(type_error(agent, kOutOfBounds));
  return t;
}

Object intrinsic_constructor(const Agent& agent, ValueTag kind) {
  BuiltinFunction f = current_intrinsics(agent).get_intrinsic_default_constructor(typed_array::info(kind).proto);
  return Object::make(ValueTag::BuiltinFunction, f.id());
}

JsResult<Object> allocate_typed_array(Agent& agent, ValueTag kind, std::optional<Object> prototype, uint64_t length) {
  // AllocateTypedArrayBuffer: byteLength = elementSize × length, checked before anything is made.
  const uint64_t size = typed_array::element_size(kind);
  // The cutoff keeps the product from wrapping: with elements of at most 8 bytes, 2^40 of them
  // make 2^43 bytes. A longer request becomes UINT64_MAX instead of a small wrapped size that
  // would give a buffer shorter than the view's length.
  const uint64_t byte_length = length > (uint64_t{1} << 40) ? UINT64_MAX : length * size;
  auto buffer = array_buffer::create(agent, byte_length);
  if (!buffer) return zw::Err(buffer.error());
  Object o = typed_array::create(agent, kind, *buffer, 0, length);
  if (prototype) {
    if (auto set = internal_set_prototype(agent, o, prototype); !set) return zw::Err(set.error());
  }
  return o;
}

// Construct may run script that returns an unrelated object, a detached view or an array made
// earlier, so the checks are made on the result and not on the arguments.
JsResult<Object> create_from_constructor(Agent& agent, Object c, std::span<const Value> arguments, GcScope& gc) {
  Heap& heap = agent.heap();
  // 1. newTypedArray = ? Construct(constructor, argumentList).
  auto made = operations_on_objects::construct(agent, c, arguments, std::nullopt, gc);
  if (!made) return zw::Err(made.error());
  // 2. ValidateTypedArray(newTypedArray).
  auto o = validate_typed_array(agent, made->value());
  if (!o) return o;
  // 3. One Number argument: the result holds at least that many elements.
  if (arguments.size() == 1 && arguments[0].is_number()) {
    const double n = Number::try_from(arguments[0])->into_f64(heap);
    // A longer result is accepted: for a request of 4, a result of 5 passes and one of 3 is a
    // TypeError. Calls with a buffer, offset and length, as subarray makes, skip this test.
    if (static_cast<double>(typed_array::length(heap, *o)) < n) return zw::Err(type_error(agent, kOutOfBounds));
  }
  return o;
}

JsResult<Object> species_create(Agent& agent, Object exemplar, std::span<const Value> arguments, GcScope& gc) {
  Heap& heap = agent.heap();
  // Read before the species lookup, which may run script; after that lookup only this tag is
  // needed, not the exemplar.
  const ValueTag kind = exemplar.kind();
  // 1-3. constructor = ? SpeciesConstructor(exemplar, defaultConstructor).
  auto c = operations_on_objects::species_constructor(agent, exemplar, typed_array::info(kind).proto, gc);
  if (!c) return zw::Err(c.error());
  // 4. result = ? TypedArrayCreateFromConstructor(constructor, argumentList).
  auto result = create_from_constructor(agent, *c, arguments, gc);
  if (!result) return result;
  // 5. The content types agree.
  if (typed_array::is_big_int_kind(result->kind()) != typed_array::is_big_int_kind(kind)) {
    // Only the Number/BigInt split is enforced. An Int8Array exemplar may yield a Float64Array, so
    // callers must still handle a result of another kind.
    return zw::Err(type_error(agent, "TypedArray species did not match exemplar"));
  }
  (void)heap;
  return result;
}

// No species lookup takes place, so script cannot substitute the result: it has exactly this kind
// and length, and toReversed and toSorted write into it without checking either.
JsResult<Object> create_same_type(Agent& agent, Object exemplar, uint64_t length) {
  return allocate_typed_array(agent, exemplar.kind(), std::nullopt, length);
}

namespace {

// Whether copying the bytes of a `source` element gives the `target` element: the same type, or
// two integer types of one size (their conversion keeps the bits).
bool bit_preserving(ValueTag target, ValueTag source) {
  if (target == source) return true;
  const auto& t = typed_array::info(target);
  const auto& s = typed_array::info(source);
  // Equal size alone is not enough: Float64Array and BigInt64Array both use 8 bytes but hold
  // different content types.
  if (t.size != s.size || t.big_int != s.big_int) return false;
  auto is_integer = [](ValueTag k) {
    // Int32 -1 and Uint32 4294967295 share their bits, but floats encode values differently, and
    // clamping changes them: Int8 -1 must become 0 in a Uint8ClampedArray, where a byte copy would
    // leave 255.
    return k != ValueTag::Float32Array && k != ValueTag::Float64Array && k != ValueTag::Uint8ClampedArray;
  };
  return is_integer(target) && is_integer(source);
}

}  // namespace

void convert_elements(ValueTag target, uint8_t* dst, ValueTag source, const uint8_t* src, uint64_t count) {
  if (bit_preserving(target, source)) {
    std::memmove(dst, src, count * typed_array::element_size(target));
    return;
  }
  // Both kinds are resolved once, outside the loop, giving a separate loop for each pair of types.
  // A Number/BigInt pair matches neither branch below and would store nothing, which is why
  // callers compare content types first.
  typed_array::with_element_type(target, [&]<typename T>() {
    typed_array::with_element_type(source, [&]<typename S>() {
      for (uint64_t k = 0; k < count; ++k) {
        const S e = codecs::load<S>(src + k * sizeof(S));
        if constexpr (codecs::kIsBigInt<T> && codecs::kIsBigInt<S>) {
          codecs::store<T>(dst + k * sizeof(T), static_cast<T>(e));
        } else if constexpr (!codecs::kIsBigInt<T> && !codecs::kIsBigInt<S>) {
          codecs::store<T>(dst + k * sizeof(T), codecs::encode_number<T>(codecs::decode_number(e)));
        }
      }
    });
  });
}

void copy_elements(Heap& heap, Object target, uint64_t target_start, Object source, uint64_t source_start,
                   uint64_t count) {
  // Leaves before any element pointer is formed, as an empty view has no element to point at;
  // toSorted calls this with a length of 0.
  if (count == 0) return;
  uint8_t* dst = typed_array::element_pointer(heap, target, target_start);
  const uint8_t* src = typed_array::element_pointer(heap, source, source_start);
  // Views of one buffer may overlap: only then are the source bytes set aside first (at most the
  // source view; set checks them against the heap limit first). Bit-preserving pairs move.
  std::vector<uint8_t> aside;
  const uint64_t source_bytes = count * typed_array::element_size(source.kind());
  const uint64_t target_bytes = count * typed_array::element_size(target.kind());
  // Tests two half-open byte ranges for a shared byte. Widening Uint8 to Uint16 from the same
  // first byte shows the need: storing element 0 covers bytes 0 and 1, destroying source element 1
  // before it is read.
  if (!bit_preserving(target.kind(), source.kind()) && src < dst + target_bytes && dst < src + source_bytes) {
    aside.assign(src, src + source_bytes);
    src = aside.data();
  }
  convert_elements(target.kind(), dst, source.kind(), src, count);
}

JsResult<void> set_element_converting(Agent& agent, const Scoped<Object>& o, int64_t index, Value value, GcScope& gc) {
  Heap& heap = agent.heap();
  const ValueTag kind = o.get(heap).kind();
  // 1-2. numValue = ToBigInt(value) or ToNumber(value).
  auto converted = typed_array::try_to_element_value(agent, kind, value);
  if (!converted) {
    // A gc-needed result is no failure of the value: it means that the conversion has to be done
    // again by the full path, which takes the GcScope. Other errors are final and go to the
    // caller.
    if (!converted.error().is_gc_needed()) return zw::Err(converted.error().error);
    auto full = typed_array::to_element_value(agent, kind, value, gc);
    if (!full) return zw::Err(full.error());
    converted = *full;
  }
  // 3. If IsValidIntegerIndex(O, index), store the element.
  typed_array::store_element(agent, o.get(heap), index, *converted);
  // An index that names no element is still a success: the write is dropped, as the standard asks,
  // and only a failed conversion is reported.
  return zw::Ok();
}

}  // namespace vemla::typed_array_objects
