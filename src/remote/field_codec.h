#pragma once
// The two directions of a message's field list (not part of this module's interface).
//
// A message lists its fields once, as a template over a visitor:
//
//   template <class V, class M> bool fields(V& v, M& m) {
//     return v.u64(m.id) && v.str(m.text, v.caps().max_string_bytes);
//   }
//
// `FieldWriter` (M const) appends each field, refusing a value past its cap; `FieldReader`
// (M mutable) reads each field, checking every count and length against its cap and against
// the bytes that remain before it allocates anything. A call returns false at the first field
// that does not fit, so the encoder writes the whole message or nothing and the decoder refuses
// the message.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "remote/codec_io.h"

namespace zwidget_remote::detail {

class FieldWriter {
 public:
  FieldWriter(Bytes& out, Kind kind, const WireCaps& caps) : m_(out, kind), caps_(caps) {}

  const WireCaps& caps() const { return caps_; }

  bool u8(uint8_t v) { return put(&zw::ByteWriter::u8, v); }
  bool u32(uint32_t v) { return put(&zw::ByteWriter::u32, v); }
  bool u64(uint64_t v) { return put(&zw::ByteWriter::u64, v); }
  bool i32(int32_t v) { return put(&zw::ByteWriter::i32, v); }
  bool f32(float v) { return put(&zw::ByteWriter::f32, v); }
  bool f64(double v) { return put(&zw::ByteWriter::f64, v); }
  bool boolean(bool v) { return put(&zw::ByteWriter::boolean, v); }

  // A condition on the values; the encoder refuses a message that breaks it.
  bool check(bool ok) { return ok; }

  // A byte string of at most `cap` bytes.
  bool str(const std::string& s, uint64_t cap) {
    if (!string_fits(s, cap)) return false;
    m_.w().str(s);
    return true;
  }

  // A byte blob of at most `cap` bytes (u32 length, then the bytes). `exact` only matters when
  // reading.
  bool blob(const Bytes& b, uint64_t cap, std::optional<uint64_t> /*exact*/ = std::nullopt) {
    if (b.size() > cap || b.size() > kU32Max) return false;
    m_.w().u32(uint32_t(b.size()));
    m_.w().raw(b.data(), b.size());
    return true;
  }

  // A presence boolean, then the value's own fields when present.
  template <class T, class F>
  bool optional(const std::optional<T>& o, F&& each) {
    m_.w().boolean(o.has_value());
    return !o || each(*this, *o);
  }

  // A u32 count of at most `max`, then each item's fields. `min_item_bytes` and `exact` only
  // matter when reading.
  template <class T, class F>
  bool list(const std::vector<T>& items, uint64_t max, uint64_t /*min_item_bytes*/, F&& each,
            std::optional<uint64_t> /*exact*/ = std::nullopt) {
    if (items.size() > max || items.size() > kU32Max) return false;
    m_.w().u32(uint32_t(items.size()));
    for (const T& item : items) {
      if (!each(*this, item)) return false;
    }
    return true;
  }

  // A u32 length, then a nested blob that ends the message, written by `encode(value, out)`.
  template <class T, class Encode, class Decode>
  bool tail(const T& value, Encode&& encode, Decode&& /*decode*/) {
    Bytes& out = m_.buffer();
    const size_t length_at = out.size();
    m_.w().u32(0);
    if (!encode(value, out)) return false;
    const uint64_t length = out.size() - length_at - 4;
    if (length > kU32Max) return false;
    for (int i = 0; i < 4; ++i) out[length_at + i] = uint8_t(length >> (8 * i));
    return true;
  }

  // Ends the message: true when every field fitted and the whole message stays within
  // `max_message_bytes`; otherwise the buffer is cut back to where the message began.
  bool finish(bool fields_ok) { return fields_ok ? m_.finish(caps_) : m_.fail(); }

 private:
  template <class T>
  bool put(void (zw::ByteWriter::*write)(T), T v) {
    (m_.w().*write)(v);
    return true;
  }

  Out m_;
  const WireCaps& caps_;
};

class FieldReader {
 public:
  // Opens the message: its size, kind and version; `opened()` says whether they held.
  FieldReader(ByteView b, Kind kind, const WireCaps& caps)
      : r_(nullptr, 0), caps_(caps), opened_(open(b, kind, caps, r_)) {}

  bool opened() const { return opened_; }
  const WireCaps& caps() const { return caps_; }
  // Whether every byte was read.
  bool done() const { return r_.empty(); }

  bool u8(uint8_t& v) { return r_.u8(v); }
  bool u32(uint32_t& v) { return r_.u32(v); }
  bool u64(uint64_t& v) { return r_.u64(v); }
  bool i32(int32_t& v) { return r_.i32(v); }
  bool f32(float& v) { return r_.f32(v); }
  bool f64(double& v) { return r_.f64(v); }
  bool boolean(bool& v) { return read_bool(r_, v); }

  bool check(bool ok) { return ok; }

  bool str(std::string& s, uint64_t cap) { return read_string(r_, cap, s); }

  // A blob of at most `cap` bytes, and of exactly `exact` bytes when given; checked before the
  // bytes are copied.
  bool blob(Bytes& b, uint64_t cap, std::optional<uint64_t> exact = std::nullopt) {
    uint32_t n;
    if (!r_.u32(n) || n > cap || n > r_.remaining() || (exact && n != *exact)) return false;
    b.assign(r_.position(), r_.position() + n);
    return r_.skip(n);
  }

  template <class T, class F>
  bool optional(std::optional<T>& o, F&& each) {
    bool present;
    if (!read_bool(r_, present)) return false;
    if (!present) return true;
    return each(*this, o.emplace());
  }

  // A count above `max`, other than `exact` when given, or whose items cannot fit in the bytes
  // that remain at `min_item_bytes` each, is refused before the items are allocated.
  template <class T, class F>
  bool list(std::vector<T>& items, uint64_t max, uint64_t min_item_bytes, F&& each,
            std::optional<uint64_t> exact = std::nullopt) {
    uint32_t n;
    if (!r_.u32(n) || n > max || (exact && n != *exact) ||
        uint64_t(n) * min_item_bytes > r_.remaining())
      return false;
    items.resize(n);
    for (T& item : items) {
      if (!each(*this, item)) return false;
    }
    return true;
  }

  // A u32 length that must take exactly the rest of the message, then `decode(view)`.
  template <class T, class Encode, class Decode>
  bool tail(T& value, Encode&& /*encode*/, Decode&& decode) {
    uint32_t n;
    if (!r_.u32(n) || n != r_.remaining()) return false;
    auto decoded = decode(ByteView(r_.position(), n));
    if (!decoded) return false;
    value = std::move(*decoded);
    return r_.skip(n);
  }

 private:
  zw::ByteReader r_;
  const WireCaps& caps_;
  bool opened_;
};

}  // namespace zwidget_remote::detail
