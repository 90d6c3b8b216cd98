#pragma once
// Helpers shared by the message codecs of this module (not part of its interface).

#include <string>

#include "base/bytes.h"
#include "remote/kind.h"
#include "wire/values.h"

namespace zwidget_remote::detail {

using zwidget_wire::ByteView;
using zwidget_wire::Bytes;
using zwidget_wire::WireCaps;

inline constexpr uint64_t kU32Max = 0xffffffffull;

// One message being appended to a buffer: writes the kind and version, and on failure cuts the
// buffer back to where the message began, so an encoder writes a whole message or nothing.
class Out {
 public:
  Out(Bytes& out, Kind kind) : out_(out), start_(out.size()), w_(out) {
    w_.u8(uint8_t(kind));
    w_.u8(kVersion);
  }
  zw::ByteWriter& w() { return w_; }
  Bytes& buffer() { return out_; }
  size_t start() const { return start_; }
  size_t size() const { return out_.size() - start_; }
  bool fail() {
    out_.resize(start_);
    return false;
  }
  // The check every encoder ends with: the whole message within `max_message_bytes`.
  bool finish(const WireCaps& caps) { return size() <= caps.max_message_bytes ? true : fail(); }

 private:
  Bytes& out_;
  size_t start_;
  zw::ByteWriter w_;
};

// Opens a message for reading: at most `max_message_bytes`, at least the header, the kind and
// the version. On success the reader stands after the header.
inline bool open(ByteView b, Kind kind, const WireCaps& caps, zw::ByteReader& r) {
  if (b.size() > caps.max_message_bytes || b.size() < 2) return false;
  if (b[0] != uint8_t(kind) || b[1] != kVersion) return false;
  r = zw::ByteReader(b.data() + 2, b.size() - 2);
  return true;
}

inline bool read_bool(zw::ByteReader& r, bool& v) {
  uint8_t b;
  if (!r.u8(b) || b > 1) return false;
  v = b == 1;
  return true;
}

// A byte string of at most `cap` bytes, checked before anything is allocated.
inline bool read_string(zw::ByteReader& r, uint64_t cap, std::string& s) {
  uint32_t n;
  if (!r.u32(n) || n > cap || n > r.remaining()) return false;
  s.assign(reinterpret_cast<const char*>(r.position()), n);
  return r.skip(n);
}

// Whether a string can be written as a byte string of at most `cap` bytes.
inline bool string_fits(const std::string& s, uint64_t cap) {
  return s.size() <= cap && s.size() <= kU32Max;
}

}  // namespace zwidget_remote::detail
