#pragma once
// The eleven typed array element kinds in one table: value tag, element type, element size,
// content type, constructor name and the realm's intrinsics of the kind. Dispatch, names and
// predicates are generated from it; tag 50 and every tag outside the table are no kind.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "vemla-safe/vemla_vm/ecmascript/execution/realm/intrinsics.h"
#include "vemla-safe/vemla_vm/ecmascript/types/spec/element_codecs.h"
#include "vemla-safe/vemla_vm/ecmascript/types/value/value.h"

namespace vemla::typed_array {

// X(Kind, element type, content is BigInt)
#define VEMLA_TYPED_ARRAY_KINDS(X)               \
  X(Int8Array, int8_t, false)                    \
  X(Uint8Array, uint8_t, false)                  \
  X(Uint8ClampedArray, codecs::U8Clamped, false) \
  X(Int16Array, int16_t, false)                  \
  X(Uint16Array, uint16_t, false)                \
  X(Int32Array, int32_t, false)                  \
  X(Uint32Array, uint32_t, false)                \
  X(BigInt64Array, int64_t, true)                \
  X(BigUint64Array, uint64_t, true)              \
  X(Float32Array, float, false)                  \
  X(Float64Array, double, false)

inline constexpr int kKindCount = 11;

// The case labels of every typed array kind, for a switch over object kinds.
#define VEMLA_TYPED_ARRAY_CASES                                                                  \
  case ValueTag::Int8Array: case ValueTag::Uint8Array: case ValueTag::Uint8ClampedArray:        \
  case ValueTag::Int16Array: case ValueTag::Uint16Array: case ValueTag::Int32Array:             \
  case ValueTag::Uint32Array: case ValueTag::BigInt64Array: case ValueTag::BigUint64Array:      \
  case ValueTag::Float32Array: case ValueTag::Float64Array

struct KindInfo {
  ValueTag tag;
  uint8_t size;
  bool big_int;
  std::string_view name;
  ProtoIntrinsics proto;
};

inline constexpr KindInfo kKinds[kKindCount] = {
#define VEMLA_TA_INFO(K, T, B) {ValueTag::K, sizeof(T), B, #K, ProtoIntrinsics::K},
    VEMLA_TYPED_ARRAY_KINDS(VEMLA_TA_INFO)
#undef VEMLA_TA_INFO
};

// The position of each tag's kind in the table (-1: no kind), one load per question.
inline constexpr std::array<int8_t, 256> kKindIndexByTag = [] {
  std::array<int8_t, 256> a{};
  for (int8_t& i : a) i = -1;
  for (int i = 0; i < kKindCount; ++i) a[static_cast<uint8_t>(kKinds[i].tag)] = static_cast<int8_t>(i);
  return a;
}();

// The position of a kind in the table (the realm's order of the kinds), or none for a tag that
// is no typed array kind.
constexpr std::optional<int> kind_index(ValueTag t) {
  const int i = kKindIndexByTag[static_cast<uint8_t>(t)];
  if (i < 0) return std::nullopt;
  return i;
}
constexpr bool is_typed_array(ValueTag t) {
  switch (t) {
#define VEMLA_TA_CASE(K, T, B) case ValueTag::K:
    VEMLA_TYPED_ARRAY_KINDS(VEMLA_TA_CASE)
#undef VEMLA_TA_CASE
    return true;
    default: return false;
  }
}
// The kind's row; a tag outside the table is a broken invariant.
[[noreturn]] void no_element_kind();
inline const KindInfo& info(ValueTag t) {
  const int i = kKindIndexByTag[static_cast<uint8_t>(t)];
  if (__builtin_expect(i < 0, 0)) no_element_kind();
  return kKinds[i];
}
inline uint32_t element_size(ValueTag t) { return info(t).size; }
inline bool is_big_int_kind(ValueTag t) { return info(t).big_int; }

// Calls f.template operator()<T>() with the kind's element type.
template <typename F>
decltype(auto) with_element_type(ValueTag t, F&& f) {
  switch (t) {
#define VEMLA_TA_VISIT(K, T, B) \
  case ValueTag::K: return f.template operator()<T>();
    VEMLA_TYPED_ARRAY_KINDS(VEMLA_TA_VISIT)
#undef VEMLA_TA_VISIT
    default: break;
  }
  (void)info(t);  // ends the process
  __builtin_unreachable();
}

}  // namespace vemla::typed_array
