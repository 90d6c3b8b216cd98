#pragma once
// One frame of the application stream, and the encoder that writes frames.
//
// Wire layout (little-endian, no padding):
//   u32 length    the bytes that follow (runtime id, kind and fields); at least 5
//   u32 runtime   0 for the connection-level kinds, not 0 for every other kind
//   u8  kind
//   fields        in the order of the kind's shape, back to back
// A whole frame is length + 4 bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/bytes.h"
#include "stream/kind.h"

namespace zwidget_stream {

// The bound the frame writer passes to encode() and the session to every read after the
// opening: 32 MiB plus 64 KiB.
inline constexpr uint32_t kFrameBound = 0x2010000;
// The bound of the opening frame: 16 MiB.
inline constexpr uint32_t kOpeningBound = 16 * 1024 * 1024;

// A decoded frame as FrameReader hands it out. Fields are stored by letter in shape order: the
// n-th `s` is strings[n], the n-th `f` is doubles[n], the `i` is integer, the `b` is boolean.
// What the shape does not fill stays empty, 0 or false. The strings point into the reader's
// buffer and stay valid only until the reader's next call to next().
struct StreamFrame {
  uint32_t runtime = 0;
  Kind kind = Kind::OpenRuntime;
  std::array<std::string_view, 6> strings{};
  std::array<double, 11> doubles{};
  int64_t integer = 0;
  bool boolean = false;
};

// One field value for encode(): a byte string (`s`), an integer (`i`), a double (`f`) or a
// bool (`b`).
using FieldValue = std::variant<std::string_view, int64_t, double, bool>;

// The whole frame (length field included) of `kind` on `runtime` with `values`, or none when the
// kind byte is unknown, the number of values is not the shape's letter count, a value's variant
// does not match its letter, `bound` is below 5, or the frame without its length field would be
// longer than min(bound, 4,294,967,295) bytes. Computes the size first and allocates once.
std::optional<zw::Bytes> encode(uint32_t runtime, uint8_t kind, uint64_t bound,
                                std::span<const FieldValue> values);
inline std::optional<zw::Bytes> encode(uint32_t runtime, uint8_t kind, uint64_t bound,
                                       std::initializer_list<FieldValue> values) {
  return encode(runtime, kind, bound, std::span<const FieldValue>(values.begin(), values.size()));
}

// The first min(text.size(), n + 1) bytes of `text` (n + 1 saturates at the largest size). A
// text longer than n thus stays longer than n, so the receiver can tell that it was cut.
std::string_view cut(std::string_view text, size_t n);

// "kind {kind} on runtime {runtime}" of a frame.
std::string kind_on(const StreamFrame& frame);

}  // namespace zwidget_stream
