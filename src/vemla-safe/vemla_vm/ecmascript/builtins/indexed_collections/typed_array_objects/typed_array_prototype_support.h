#pragma once
// What the %TypedArray%.prototype methods share: the argument read and the relative-index
// conversion (ToIntegerOrInfinity with +Infinity and -Infinity as the int64 extremes).

#include <algorithm>
#include <cstdint>
#include <span>

#include "vemla-safe/vemla_vm/ecmascript/abstract_operations/object_conversion.h"
#include "vemla-safe/vemla_vm/ecmascript/execution/agent.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::typed_array_objects {

inline constexpr int64_t kPositiveInfinity = INT64_MAX;
inline constexpr int64_t kNegativeInfinity = INT64_MIN;

inline Value arg(std::span<const Value> a, size_t i) { return i < a.size() ? a[i] : Value::undefined(); }

// ToIntegerOrInfinity(v); inline integers without a conversion call.
inline JsResult<int64_t> relative_integer(Agent& agent, Value v, GcScope& gc) {
  if (v.tag() == ValueTag::Integer) return v.integer_value();
  return type_conversion::to_integer_or_infinity(agent, v, gc);
}

// A relative position clamped to 0 ..= len (the start and end arguments of slice, fill, ...).
inline uint64_t clamp_relative(int64_t r, uint64_t len) {
  const int64_t n = static_cast<int64_t>(len);
  if (r < 0) return static_cast<uint64_t>(r == kNegativeInfinity ? 0 : std::max<int64_t>(n + r, 0));
  return static_cast<uint64_t>(std::min<int64_t>(r, n));
}

// The relative end argument of slice, fill, copyWithin and subarray: len when undefined.
inline JsResult<uint64_t> relative_end(Agent& agent, Value end, uint64_t len, GcScope& gc) {
  if (end.is_undefined()) return len;
  auto e = relative_integer(agent, end, gc);
  if (!e) return zw::Err(e.error());
  return clamp_relative(*e, len);
}

// The start and end arguments in their order (the end stays rooted while the start converts).
struct Range {
  uint64_t start;
  uint64_t end;
};
inline JsResult<Range> relative_range(Agent& agent, Value start, const Scoped<>& end, uint64_t len, GcScope& gc) {
  auto k = relative_integer(agent, start, gc);
  if (!k) return zw::Err(k.error());
  auto final = relative_end(agent, end.get(agent.heap()), len, gc);
  if (!final) return zw::Err(final.error());
  return Range{clamp_relative(*k, len), *final};
}

}  // namespace vemla::typed_array_objects
