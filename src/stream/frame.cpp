/*
 * Writes frames in two passes over the same values. The first checks each value against its shape
 * letter and adds up the size; the second writes, so a refused frame allocates no output. Two
 * small helpers shorten text and describe a frame.
 */
#include "stream/frame.h"

#include <algorithm>
#include <limits>

namespace zwidget_stream {

std::optional<zw::Bytes> encode(uint32_t runtime, uint8_t kind, uint64_t bound,
                                std::span<const FieldValue> values) {
  // The shape, the values against its letters, and the size against the bound.
  const std::optional<Shape> s = shape(kind);
  // A kind without fields never enters the loop below, so its 5 bytes of runtime and kind are held
  // against the bound only here.
  if (!s || values.size() != s->count || bound < 5) return std::nullopt;
  const uint64_t limit = std::min<uint64_t>(bound, std::numeric_limits<uint32_t>::max());
  uint64_t sum = 5;
  for (size_t n = 0; n < values.size(); ++n) {
    const FieldValue& v = values[n];
    switch (s->letters[n]) {
      case 'f':
        if (!std::holds_alternative<double>(v)) return std::nullopt;
        sum += 8;
        break;
      case 'i':
        if (!std::holds_alternative<int64_t>(v)) return std::nullopt;
        sum += 8;
        break;
      case 'b':
        if (!std::holds_alternative<bool>(v)) return std::nullopt;
        sum += 1;
        break;
      default: {
        const std::string_view* text = std::get_if<std::string_view>(&v);
        if (text == nullptr) return std::nullopt;
        // Checked per field, so no sum of huge sizes can wrap.
        if (text->size() > limit) return std::nullopt;
        // A string takes a 4-byte count plus its bytes: 91 bytes alone in a frame give 5 + 4 + 91
        // = 100.
        sum += 4 + text->size();
        break;
      }
    }
    if (sum > limit) return std::nullopt;
  }

  // One allocation of the exact size, then the length, runtime, kind and fields.
  zw::Bytes out;
  // The sum leaves out the length field itself, hence 4 more.
  out.reserve(static_cast<size_t>(sum) + 4);
  zw::ByteWriter w(out);
  w.u32(static_cast<uint32_t>(sum));
  w.u32(runtime);
  w.u8(kind);
  for (size_t n = 0; n < values.size(); ++n) {
    const FieldValue& v = values[n];
    switch (s->letters[n]) {
      // The first pass matched every variant to its letter, so these gets cannot throw.
      case 'f': w.f64(std::get<double>(v)); break;
      case 'i': w.i64(std::get<int64_t>(v)); break;
      case 'b': w.boolean(std::get<bool>(v)); break;
      default: w.str(std::get<std::string_view>(v)); break;
    }
  }
  return out;
}

std::string_view cut(std::string_view text, size_t n) {
  // At the largest size, n + 1 would wrap to 0 and return nothing.
  const size_t keep = n == std::numeric_limits<size_t>::max() ? n : n + 1;
  return text.substr(0, std::min(text.size(), keep));
}

std::string kind_on(const StreamFrame& frame) { return kind_on(frame.kind, frame.runtime); }

}  // namespace zwidget_stream
