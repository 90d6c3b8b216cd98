#pragma once
// Raw element pointers for the bulk methods' loops over a view's bytes. Two kinds may view one
// buffer, so the element types carry may_alias; a clamped byte is read and written as a plain
// byte (its stored value is its Number). The block is 16-byte aligned and a view's offset is a
// multiple of its element size, so the pointers are aligned for their type.

#include <cstdint>
#include <type_traits>

#include "vemla-safe/vemla_vm/ecmascript/types/spec/element_codecs.h"

namespace vemla::typed_array_objects {

template <typename T>
struct RawElement;
#define VEMLA_TA_RAW_ELEMENT(T, R)               \
  template <>                                    \
  struct RawElement<T> {                         \
    typedef R __attribute__((may_alias)) type;   \
  };
VEMLA_TA_RAW_ELEMENT(int8_t, int8_t)
VEMLA_TA_RAW_ELEMENT(uint8_t, uint8_t)
VEMLA_TA_RAW_ELEMENT(codecs::U8Clamped, uint8_t)
VEMLA_TA_RAW_ELEMENT(int16_t, int16_t)
VEMLA_TA_RAW_ELEMENT(uint16_t, uint16_t)
VEMLA_TA_RAW_ELEMENT(int32_t, int32_t)
VEMLA_TA_RAW_ELEMENT(uint32_t, uint32_t)
VEMLA_TA_RAW_ELEMENT(int64_t, int64_t)
VEMLA_TA_RAW_ELEMENT(uint64_t, uint64_t)
VEMLA_TA_RAW_ELEMENT(float, float)
VEMLA_TA_RAW_ELEMENT(double, double)
#undef VEMLA_TA_RAW_ELEMENT

// The value type of an element type: itself, a clamped byte's uint8_t.
template <typename T>
using Plain = std::conditional_t<std::is_same_v<T, codecs::U8Clamped>, uint8_t, T>;

// The raw element type of the element type T (int8_t ... double, U8Clamped as uint8_t).
template <typename T>
using Raw = typename RawElement<T>::type;

template <typename T>
Raw<T>* raw_elements(uint8_t* data) {
  return reinterpret_cast<Raw<T>*>(data);
}
template <typename T>
const Raw<T>* raw_elements(const uint8_t* data) {
  return reinterpret_cast<const Raw<T>*>(data);
}

}  // namespace vemla::typed_array_objects
