/*
 * Turns typed array elements into script values and back, and works out what a view covers in its
 * buffer at the moment of the call. The overloads taking a Heap look at the view afresh through
 * see_view; those taking an Agent go through cached_element_pointer, which falls back to
 * fill_view_cache on a miss and shares the agent's four-slot cache. Either way with_element_type
 * picks the element type, and decode or encode moves the bytes. Stores take values already
 * converted by to_element_value or try_to_element_value, because converting an object can run
 * script that resizes or detaches the buffer, so conversion has to come before the view is looked
 * at.
 */
#include "vemla-safe/vemla_vm/ecmascript/builtins/typed_array/typed_array.h"

#include <algorithm>
#include <cmath>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/numeric_text.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/type_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number_text.h"
#include "vemla-safe/vemla_vm/ecmascript/types/string.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/engine_fault.h"

namespace vemla::typed_array {

// Must not return: info() would go on to index the table at -1, and with_element_type has only an
// unreachable marker after it.
void no_element_kind() { vemla::engine_fault("typed array dispatch over a tag that is no element kind"); }

Object create(Agent& agent, ValueTag kind, ArrayBuffer buffer, uint64_t offset, std::optional<uint64_t> length) {
  Heap& heap = agent.heap();
  const uint32_t size = element_size(kind);
  TypedArray t = records::create_typed_array(heap);
  std::optional<records::TypedArrayLengths> lengths;
  // The pair is the byte length and the element count: 3 elements of an Int32Array give {12, 3}.
  // Without a length the pair stays empty, which makes the view length-tracking.
  if (length) lengths = records::TypedArrayLengths{*length * size, *length};
  records::initialize_typed_array_view(heap, t, buffer.id(), offset, lengths);
  ViewCacheEntry& e = agent.view_cache.slot(t.id());
  // The slot may hold another live view whose handle is equal mod 4; that entry is still right, so
  // only a matching key is dropped.
  if (e.key == t.id()) e.key = 0;
  return Object::make(kind, t.id());
}

ArrayBuffer viewed_buffer(const Heap& heap, Object o) {
  return ArrayBuffer::from_id(records::typed_array(heap, handle(o)).buffer);
}
uint64_t byte_offset(const Heap& heap, Object o) { return records::typed_array_byte_offset(heap, handle(o)); }
std::optional<uint64_t> array_length(const Heap& heap, Object o) {
  return records::typed_array_array_length(heap, handle(o));
}
bool is_detached(const Heap& heap, Object o) { return records::array_buffer(heap, viewed_buffer(heap, o)).is_detached(); }
bool is_length_tracking(const Heap& heap, Object o) {
  return records::typed_array(heap, handle(o)).array_length == kLengthTracking;
}

View see_view(const Heap& heap, Object o) {
  const TypedArrayRecord& r = records::typed_array(heap, handle(o));
  ArrayBufferHeapData& b = records::array_buffer(const_cast<Heap&>(heap), ArrayBuffer::from_id(r.buffer));
  View v;
  // The default View already says out of bounds, length 0 and null data, so callers that compare
  // an index with the length need no separate test for detachment.
  if (b.is_detached()) return v;
  const uint64_t buffer_length = b.byte_length();
  const uint64_t size = element_size(o.kind());
  // The common case: every field in the record.
  v.byte_offset = r.byte_offset != kOffsetInTable ? r.byte_offset : byte_offset(heap, o);
  // An offset equal to the buffer length is still in bounds, with no room for elements. Testing
  // this first keeps the subtractions below from wrapping around.
  if (v.byte_offset > buffer_length) return View{true, 0, v.byte_offset};
  if (r.array_length == kLengthTracking) {
    // The division drops a partial element at the end: a 10-byte buffer seen from offset 4 as
    // Int32Array has 6 / 4 = 1 element.
    v.length = (buffer_length - v.byte_offset) / size;
  } else {
    const uint64_t n = r.array_length != kLengthInTable ? r.array_length : *array_length(heap, o);
    // A fixed-length view that no longer fits is out of bounds as a whole, not shortened. Three
    // Int32 elements from offset 4 need 12 bytes; in a 12-byte buffer only 8 remain, so the length
    // becomes 0.
    if (n * size > buffer_length - v.byte_offset) return View{true, 0, v.byte_offset};
    v.length = n;
  }
  v.out_of_bounds = false;
  v.data = b.block.data() + v.byte_offset;
  return v;
}

// Does no index check, and an out-of-bounds view has null data, so the caller must already know
// that the index is valid.
uint8_t* element_pointer(Heap& heap, Object o, uint64_t index) {
  return see_view(heap, o).data + index * element_size(o.kind());
}

namespace {

// The raw element is copied out of the block before its value is built, so p is no longer needed
// when a BigInt or heap Number is made.
template <typename T>
Value decode(Heap& heap, const uint8_t* p) {
  return element_value(heap, codecs::load<T>(p));
}

// The value must already have the kind's content type, a BigInt for the BigInt kinds and a Number
// for the rest: the results of try_from are dereferenced without a test.
template <typename T>
void encode(const Heap& heap, uint8_t* p, Value converted) {
  if constexpr (codecs::kIsBigInt<T>) {
    codecs::store<T>(p, codecs::encode_big_int<T>(BigInt::try_from(converted)->low_64_bits(heap)));
  } else if constexpr (std::is_same_v<T, double>) {
    codecs::store<T>(p, Number::try_from(converted)->into_f64(heap));
  } else {
    if (converted.tag() == ValueTag::Integer) {
      // An inline integer is within 2^53: its low bits are the element's.
      const int64_t n = converted.integer_value();
      if constexpr (std::is_same_v<T, codecs::U8Clamped>) {
        codecs::store<T>(p, codecs::U8Clamped{static_cast<uint8_t>(n < 0 ? 0 : n > 255 ? 255 : n)});
      } else if constexpr (std::is_same_v<T, float>) {
        // Within 2^53 the step to double is exact, so the value is rounded once, on the way to
        // float.
        codecs::store<T>(p, static_cast<float>(static_cast<double>(n)));
      } else {
        // Going through uint64_t keeps the value modulo 2^n: 200 in an Int8Array is the byte 0xC8
        // and reads back as -56, and -1 in a Uint16Array reads back as 65535.
        codecs::store<T>(p, static_cast<T>(static_cast<uint64_t>(n)));
      }
      return;
    }
    // Numbers without an inline integer word, such as 1.5, take the codec's own truncation,
    // clamping or rounding.
    codecs::store<T>(p, codecs::encode_number<T>(Number::try_from(converted)->into_f64(heap)));
  }
}

}  // namespace

Value read_element(Heap& heap, Object o, uint64_t index) {
  const uint8_t* p = element_pointer(heap, o, index);
  return with_element_type(o.kind(), [&]<typename T>() { return decode<T>(heap, p); });
}

uint8_t* fill_view_cache(Agent& agent, Object o, int64_t index) {
  Heap& heap = agent.heap();
  const View v = see_view(heap, o);
  // Out-of-bounds views are not cached, so accesses to them keep coming here. The slot is left as
  // it was.
  if (v.out_of_bounds) return nullptr;
  const ArrayBuffer buffer = viewed_buffer(heap, o);
  // Filled before the index is checked, so even a read past the end prepares the entry for the
  // next access. The collection count and buffer byte length stored here are what a later hit is
  // compared with.
  agent.view_cache.slot(o.id()) = ViewCacheEntry{heap.gc_count(), records::array_buffer(heap, buffer).byte_length(),
                                                 v.byte_offset, v.length, o.id(), buffer.id()};
  if (index < 0 || static_cast<uint64_t>(index) >= v.length) return nullptr;
  return v.data + static_cast<uint64_t>(index) * element_size(o.kind());
}

std::optional<Value> get_element(Agent& agent, Object o, int64_t index) {
  const uint8_t* p = cached_element_pointer(agent, o, index);
  if (!p) return std::nullopt;
  Heap& heap = agent.heap();
  return with_element_type(o.kind(), [&]<typename T>() { return decode<T>(heap, p); });
}

void store_element(Agent& agent, Object o, int64_t index, Value converted) {
  uint8_t* p = cached_element_pointer(agent, o, index);
  if (!p) return;
  const Heap& heap = agent.heap();
  with_element_type(o.kind(), [&]<typename T>() { encode<T>(heap, p, converted); });
}

std::optional<Value> get_element(Heap& heap, Object o, int64_t index) {
  // One look at the view: IsValidIntegerIndex, then the element.
  const View v = see_view(heap, o);
  // The sign is tested before the cast, and an out-of-bounds view has length 0, so this one line
  // also keeps null data from being read.
  if (index < 0 || static_cast<uint64_t>(index) >= v.length) return std::nullopt;
  return with_element_type(o.kind(), [&]<typename T>() { return decode<T>(heap, v.data + index * sizeof(T)); });
}

void store_element(Heap& heap, Object o, int64_t index, Value converted) {
  const View v = see_view(heap, o);
  if (index < 0 || static_cast<uint64_t>(index) >= v.length) return;
  with_element_type(o.kind(), [&]<typename T>() { encode<T>(heap, v.data + index * sizeof(T), converted); });
}

void store_elements(Heap& heap, Object o, std::span<const Value> converted) {
  const View v = see_view(heap, o);
  // With fewer values than elements the remaining elements keep their contents; an out-of-bounds
  // view gives n = 0 and nothing is touched.
  const uint64_t n = std::min<uint64_t>(converted.size(), v.length);
  with_element_type(o.kind(), [&]<typename T>() {
    for (uint64_t k = 0; k < n; ++k) encode<T>(heap, v.data + k * sizeof(T), converted[k]);
  });
}

TryOutcome<Value> try_to_element_value(Agent& agent, ValueTag kind, Value v) {
  if (is_big_int_kind(kind)) {
    if (v.is_bigint()) return v;
    // Objects are turned away before the primitive conversion, since converting them may call
    // script. This error asks the caller to use to_element_value, while a thrown one carries a
    // real exception.
    if (v.is_object()) return zw::Err(TryError::gc_needed());
    auto b = type_conversion::to_big_int_primitive(agent, v);
    if (!b) return zw::Err(TryError::thrown(b.error()));
    return *b;
  }
  if (v.is_number()) return v;
  if (v.is_object()) return zw::Err(TryError::gc_needed());
  auto n = type_conversion::to_number_primitive(agent, v);
  if (!n) return zw::Err(TryError::thrown(n.error()));
  return n->value();
}

// May run script when v is an object, so any View or element pointer obtained earlier must be
// looked up again afterwards.
JsResult<Value> to_element_value(Agent& agent, ValueTag kind, Value v, GcScope& gc) {
  if (is_big_int_kind(kind)) return type_conversion::to_big_int(agent, v, gc);
  if (v.is_number()) return v;
  auto n = type_conversion::to_number(agent, v, gc);
  if (!n) return zw::Err(n.error());
  return n->value();
}

std::optional<int64_t> numeric_index(const Heap& heap, PropertyKey key) {
  // Integer keys skip the text route; a negative one is numeric but never an index, hence -1.
  if (key.is_integer()) return key.integer() >= 0 ? key.integer() : -1;
  if (!key.is_string()) return std::nullopt;
  const std::optional<String> s = String::try_from(key.to_value());
  if (!s) return std::nullopt;
  const std::optional<std::string_view> text = s->as_str(heap);
  if (!text || text->empty()) return std::nullopt;
  // Only texts that start like a Number's text can be one: a digit, "-", "I"nfinity or "N"aN.
  const char c = (*text)[0];
  if (!(c == '-' || c == 'I' || c == 'N' || (c >= '0' && c <= '9'))) return std::nullopt;
  // 1. "-0" is numeric (and never an index).
  if (*text == "-0") return -1;
  // 2-4. n = ToNumber(text); numeric exactly when ToString(n) is the text.
  if (text->size() > 32) return std::nullopt;
  // The round trip decides: "1.50" parses to 1.5, which prints as "1.5", so the key is an ordinary
  // property name, while "1.5" comes back unchanged and is numeric.
  const double n = numeric_text::string_to_number(*text);
  const NumberText back = number_text::format_radix_10(n);
  if (back.view() != *text) return std::nullopt;
  // The negated comparison also catches NaN, the truncation test catches fractions, and the upper
  // limit catches Infinity, which equals its own truncation. 9007199254740991 is the largest index
  // accepted.
  if (!(n >= 0) || n != std::trunc(n) || n > 9007199254740991.0) return -1;
  return static_cast<int64_t>(n);
}

}  // namespace vemla::typed_array
