// %TypedArray%.prototype.includes, indexOf and lastIndexOf (ECMAScript 23.2.3.16, 17, 20). The
// search value is converted once into the one raw element that can match it (none: nothing in
// the view matches), and the view's bytes are scanned directly: memchr for the byte kinds, a
// compare per element for the others. The scan runs no script and allocates nothing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/raw_elements.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_abstract_operations.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_objects.h"
#include "vemla-safe/vemla_vm/ecmascript/builtins/indexed_collections/typed_array_objects/typed_array_prototype_support.h"
#include "vemla-safe/vemla_vm/ecmascript/types/bigint.h"
#include "vemla-safe/vemla_vm/ecmascript/types/number.h"
#include "vemla-safe/vemla_vm/ecmascript/types/scoped.h"

namespace vemla::typed_array_objects {

namespace {

enum class Search : uint8_t { Includes, IndexOf, LastIndexOf };

// What an element must be to match the search value: no element (another type, a fraction or a
// value outside the kind's range), the raw element `value` (== compares, so -0 matches +0), or
// any NaN (SameValueZero of includes in a float kind).
template <typename T>
struct Needle {
  enum { None, Equal, NaN } match = None;
  Plain<T> value{};
};

template <typename T>
Needle<T> needle_for(const Heap& heap, Value x, bool nan_matches) {
  using R = Plain<T>;
  Needle<T> n;
  if constexpr (codecs::kIsBigInt<T>) {
    const std::optional<BigInt> b = BigInt::try_from(x);
    if (!b) return n;
    const std::optional<__int128> v = b->try_into_i128(heap);
    if (!v || *v < static_cast<__int128>(std::numeric_limits<R>::min()) ||
        *v > static_cast<__int128>(std::numeric_limits<R>::max())) {
      return n;
    }
    n.value = static_cast<R>(*v);
  } else {
    const std::optional<Number> number = Number::try_from(x);
    if (!number) return n;
    const double d = number->into_f64(heap);
    if (std::isnan(d)) {
      if (codecs::kIsFloat<T> && nan_matches) n.match = Needle<T>::NaN;
      return n;
    }
    if constexpr (codecs::kIsFloat<T>) {
      // A Float32 element widens exactly: only a double that a float holds can equal one.
      if (static_cast<double>(static_cast<R>(d)) != d) return n;
    } else {
      if (d != std::trunc(d) || d < static_cast<double>(std::numeric_limits<R>::min()) ||
          d > static_cast<double>(std::numeric_limits<R>::max())) {
        return n;
      }
    }
    n.value = static_cast<R>(d);
  }
  n.match = Needle<T>::Equal;
  return n;
}

// The first index in [from, to) whose element matches, or -1.
template <typename T>
int64_t scan_forward(const uint8_t* data, uint64_t from, uint64_t to, const Needle<T>& n) {
  if (from >= to || n.match == Needle<T>::None) return -1;
  const Raw<T>* e = raw_elements<T>(data);
  if constexpr (sizeof(T) == 1) {
    const void* hit = std::memchr(e + from, static_cast<uint8_t>(n.value), to - from);
    return hit ? static_cast<const uint8_t*>(hit) - data : -1;
  } else {
    if (n.match == Needle<T>::NaN) {
      for (uint64_t k = from; k < to; ++k) {
        if (e[k] != e[k]) return static_cast<int64_t>(k);
      }
      return -1;
    }
    const auto v = n.value;
    for (uint64_t k = from; k < to; ++k) {
      if (e[k] == v) return static_cast<int64_t>(k);
    }
    return -1;
  }
}

// The last index in [0, from] whose element matches, or -1.
template <typename T>
int64_t scan_backward(const uint8_t* data, uint64_t from, const Needle<T>& n) {
  if (n.match != Needle<T>::Equal) return -1;  // lastIndexOf compares strictly: NaN matches nothing
  const Raw<T>* e = raw_elements<T>(data);
  const auto v = n.value;
  for (uint64_t k = from + 1; k-- > 0;) {
    if (e[k] == v) return static_cast<int64_t>(k);
  }
  return -1;
}

// The bytes one slice of a scan covers.
constexpr uint64_t kSearchSliceBytes = uint64_t{1} << 20;

JsResult<Value> search(Agent& agent, Value this_value, std::span<const Value> a, Search kind, GcScope& gc) {
  Heap& heap = agent.heap();
  // ValidateTypedArray, then len = TypedArrayLength(taRecord).
  auto validated = validate_typed_array(agent, this_value);
  if (!validated) return zw::Err(validated.error());
  const int64_t len = static_cast<int64_t>(typed_array::length(heap, *validated));
  const Value not_found = kind == Search::Includes ? Value::boolean(false) : Value::integer(-1);
  // If len = 0, return false or -1.
  if (len == 0) return not_found;
  NativeScope scope(heap);
  Scoped<Object> o(heap, *validated);
  Scoped<> target(heap, arg(a, 0));
  // The start: fromIndex relative to len (lastIndexOf: len - 1 unless given).
  int64_t k;
  if (kind == Search::LastIndexOf) {
    int64_t n = len - 1;
    if (a.size() > 1) {
      auto r = relative_integer(agent, a[1], gc);
      if (!r) return zw::Err(r.error());
      n = *r;
    }
    if (n == kNegativeInfinity) return not_found;
    k = n >= 0 ? std::min(n, len - 1) : len + n;
    if (k < 0) return not_found;
  } else {
    auto r = relative_integer(agent, arg(a, 1), gc);
    if (!r) return zw::Err(r.error());
    if (*r == kPositiveInfinity) return not_found;
    k = *r >= 0 ? *r : std::max<int64_t>(len + *r, 0);
    if (k >= len) return not_found;
  }
  // The view now: fromIndex's conversion may have detached, shrunk or grown the buffer. Indexes
  // below len past its end hold no element: indexOf and lastIndexOf skip them (HasProperty is
  // false), includes reads them as undefined.
  const Object t = o.get(heap);
  const Value x = target.get(heap);
  const typed_array::View v = typed_array::see_view(heap, t);
  const int64_t present = std::min<int64_t>(len, static_cast<int64_t>(v.length));
  if (kind == Search::Includes && x.is_undefined()) return Value::boolean(std::max(k, present) < len);
  // The scan goes a slice of elements at a time, each slice charged as a poll interval first: a
  // stop request waits for one slice. (A poll runs no script, so the view stays as it is.)
  std::optional<JsError> stopped;
  const int64_t found = typed_array::with_element_type(t.kind(), [&]<typename T>() -> int64_t {
    const Needle<T> n = needle_for<T>(heap, x, kind == Search::Includes);
    constexpr uint64_t slice = kSearchSliceBytes / sizeof(T);
    const auto charge = [&]() {
      if (auto p = agent.charge(Agent::kPollInterval); !p) stopped = p.error();
      return !stopped;
    };
    if (kind == Search::LastIndexOf) {
      if (present == 0) return -1;
      // Slices [low, high] downwards from the start.
      for (uint64_t high = static_cast<uint64_t>(std::min(k, present - 1));;) {
        if (!charge()) return -1;
        const uint64_t low = high >= slice ? high - slice + 1 : 0;
        const int64_t at = scan_backward<T>(v.data + low * sizeof(T), high - low, n);
        if (at >= 0) return static_cast<int64_t>(low) + at;
        if (low == 0) return -1;
        high = low - 1;
      }
    }
    const uint64_t end = static_cast<uint64_t>(std::max(k, present));
    for (uint64_t from = static_cast<uint64_t>(k); from < end; from += slice) {
      if (!charge()) return -1;
      const int64_t at = scan_forward<T>(v.data, from, std::min(end, from + slice), n);
      if (at >= 0) return at;
    }
    return -1;
  });
  if (stopped) return zw::Err(*stopped);
  if (kind == Search::Includes) return Value::boolean(found >= 0);
  return Value::integer(found);
}

}  // namespace

JsResult<Value> includes(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return search(agent, this_value, a, Search::Includes, gc);
}
JsResult<Value> index_of(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>, GcScope& gc) {
  return search(agent, this_value, a, Search::IndexOf, gc);
}
JsResult<Value> last_index_of(Agent& agent, Value this_value, std::span<const Value> a, std::optional<Object>,
                              GcScope& gc) {
  return search(agent, this_value, a, Search::LastIndexOf, gc);
}

}  // namespace vemla::typed_array_objects
