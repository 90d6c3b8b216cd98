#pragma once
// Byte-level helpers shared by the wire codecs (not part of the module's interface).
//
// Encoders reserve an upper bound of a record's size, write through a raw cursor and trim the
// buffer afterwards, so a record costs one resize instead of one append per field. Decoders
// read through zw::ByteReader and check every count against its cap and the remaining bytes
// before they allocate.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "wire/values.h"

namespace zwidget_wire::io {

inline constexpr uint64_t kU32Max = 0xffffffffull;

// Writes little-endian values at a raw position inside room the caller has reserved.
class Cursor {
 public:
  explicit Cursor(uint8_t* p) : p_(p) {}
  void u8(uint8_t v) { *p_++ = v; }
  void u32(uint32_t v) {
    p_[0] = uint8_t(v);
    p_[1] = uint8_t(v >> 8);
    p_[2] = uint8_t(v >> 16);
    p_[3] = uint8_t(v >> 24);
    p_ += 4;
  }
  void u64(uint64_t v) {
    u32(uint32_t(v));
    u32(uint32_t(v >> 32));
  }
  void f32(float v) { u32(word_of(v)); }
  void rgba(const Rgba& c) {
    p_[0] = c.r;
    p_[1] = c.g;
    p_[2] = c.b;
    p_[3] = c.a;
    p_ += 4;
  }
  void raw(const void* data, size_t n) {
    if (n) std::memcpy(p_, data, n);
    p_ += n;
  }
  void floats(const std::vector<float>& v) {
    u32(uint32_t(v.size()));
    for (float f : v) f32(f);
  }
  void stops(const std::vector<GradientStop>& v) {
    u32(uint32_t(v.size()));
    for (const auto& s : v) {
      f32(s.offset);
      rgba(s.color);
    }
  }
  void affine(const Affine& m) {
    f32(m.a);
    f32(m.b);
    f32(m.c);
    f32(m.d);
    f32(m.e);
    f32(m.f);
  }
  // Reserves a u32 at the current position and returns where it is.
  uint8_t* placeholder32() {
    uint8_t* at = p_;
    p_ += 4;
    return at;
  }
  uint8_t* position() const { return p_; }

 private:
  uint8_t* p_;
};

inline void store32(uint8_t* p, uint32_t v) { Cursor(p).u32(v); }
inline void store64(uint8_t* p, uint64_t v) { Cursor(p).u64(v); }

// Appends records to a buffer whose size runs ahead of what was written: room is made in large
// steps (one resize, not one per record) and the buffer is cut to the written length by
// finish(). Pointers from room() stay valid until the next call to room().
class Sink {
 public:
  explicit Sink(Bytes& out, size_t expected = 0) : out_(out), end_(out.size()) {
    if (expected) out_.resize(end_ + expected);
  }
  uint8_t* room(size_t n) {
    if (out_.size() - end_ < n) out_.resize(std::max(out_.size() * 2, end_ + n));
    return out_.data() + end_;
  }
  // Marks the bytes up to `p` (a pointer into the last room) as written.
  void written_to(const uint8_t* p) { end_ = static_cast<size_t>(p - out_.data()); }
  size_t size() const { return end_; }
  void finish() { out_.resize(end_); }

 private:
  Bytes& out_;
  size_t end_;
};

// Grows `out` by `room` bytes and returns a pointer to the first new byte.
inline uint8_t* grow(Bytes& out, size_t room) {
  size_t at = out.size();
  out.resize(at + room);
  return out.data() + at;
}
// Trims `out` to end at `end`, a position inside its data.
inline void trim(Bytes& out, const uint8_t* end) {
  out.resize(static_cast<size_t>(end - out.data()));
}

inline bool read_rgba(zw::ByteReader& r, Rgba& c) {
  if (r.remaining() < 4) return false;
  const uint8_t* p = r.position();
  c = Rgba{p[0], p[1], p[2], p[3]};
  return r.skip(4);
}
inline bool read_word(zw::ByteReader& r, uint32_t& w) { return r.u32(w); }
inline bool read_f32(zw::ByteReader& r, float& f) { return r.f32(f); }
inline bool read_affine(zw::ByteReader& r, Affine& m) {
  return r.f32(m.a) && r.f32(m.b) && r.f32(m.c) && r.f32(m.d) && r.f32(m.e) && r.f32(m.f);
}

// Reads a u32 count of items of `item_size` bytes; fails when it passes `cap` or the bytes left.
inline bool read_count(zw::ByteReader& r, uint64_t cap, size_t item_size, uint32_t& n) {
  if (!r.u32(n)) return false;
  if (n > cap) return false;
  return uint64_t(n) * item_size <= r.remaining();
}

inline bool read_floats(zw::ByteReader& r, uint64_t cap, std::vector<float>& v) {
  uint32_t n;
  if (!read_count(r, cap, 4, n)) return false;
  v.resize(n);
  const uint8_t* p = r.position();
  for (uint32_t i = 0; i < n; ++i) v[i] = float_of(zw::load_le32(p + 4 * size_t(i)));
  return r.skip(size_t(n) * 4);
}

inline bool read_stops(zw::ByteReader& r, uint64_t cap, std::vector<GradientStop>& v) {
  uint32_t n;
  if (!read_count(r, cap, 8, n)) return false;
  v.resize(n);
  const uint8_t* p = r.position();
  for (uint32_t i = 0; i < n; ++i, p += 8) {
    v[i].offset = float_of(zw::load_le32(p));
    v[i].color = Rgba{p[4], p[5], p[6], p[7]};
  }
  return r.skip(size_t(n) * 8);
}

// Verb bytes, each at most `max_verb`.
inline bool read_verbs(zw::ByteReader& r, uint64_t cap, uint8_t max_verb, std::vector<uint8_t>& v) {
  uint32_t n;
  if (!read_count(r, cap, 1, n)) return false;
  const uint8_t* p = r.position();
  for (uint32_t i = 0; i < n; ++i)
    if (p[i] > max_verb) return false;
  v.assign(p, p + n);
  return r.skip(n);
}

inline bool read_text(zw::ByteReader& r, uint64_t cap, std::string& s) {
  uint32_t n;
  if (!read_count(r, cap, 1, n)) return false;
  s.assign(reinterpret_cast<const char*>(r.position()), n);
  return r.skip(n);
}

inline bool read_bool_flag(uint64_t flags, int bit) { return (flags >> bit) & 1; }

}  // namespace zwidget_wire::io
