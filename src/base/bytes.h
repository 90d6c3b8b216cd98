#pragma once
// Little-endian byte writing and bounds-checked reading, shared by every binary format
// (stream frames, wire blobs, remote messages). Readers never read past their end: every read
// reports failure instead, so hostile input only ever produces an error.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zw {

using Bytes = std::vector<uint8_t>;

// Appends little-endian values to a byte vector.
class ByteWriter {
 public:
  explicit ByteWriter(Bytes& out) : out_(out) {}

  void u8(uint8_t v) { out_.push_back(v); }
  void u16(uint16_t v) { put(v); }
  void u32(uint32_t v) { put(v); }
  void u64(uint64_t v) { put(v); }
  void i32(int32_t v) { put(static_cast<uint32_t>(v)); }
  void i64(int64_t v) { put(static_cast<uint64_t>(v)); }
  void f32(float v) { uint32_t b; std::memcpy(&b, &v, 4); put(b); }
  void f64(double v) { uint64_t b; std::memcpy(&b, &v, 8); put(b); }
  void boolean(bool v) { out_.push_back(v ? 1 : 0); }
  void raw(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + n);
  }
  void raw(std::string_view s) { raw(s.data(), s.size()); }
  // A byte string: u32 length, then the bytes. The caller has checked the length fits.
  void str(std::string_view s) { u32(static_cast<uint32_t>(s.size())); raw(s); }

  size_t size() const { return out_.size(); }

 private:
  template <typename U>
  void put(U v) {
    uint8_t b[sizeof(U)];
    for (size_t i = 0; i < sizeof(U); ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    out_.insert(out_.end(), b, b + sizeof(U));
  }
  Bytes& out_;
};

// Reads little-endian values from a byte range. Each read returns false (and leaves the
// output untouched) when too few bytes remain.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  explicit ByteReader(std::string_view s)
      : ByteReader(reinterpret_cast<const uint8_t*>(s.data()), s.size()) {}

  size_t remaining() const { return static_cast<size_t>(end_ - p_); }
  bool empty() const { return p_ == end_; }
  const uint8_t* position() const { return p_; }

  bool u8(uint8_t& v) { if (remaining() < 1) return false; v = *p_++; return true; }
  bool u16(uint16_t& v) { return get(v); }
  bool u32(uint32_t& v) { return get(v); }
  bool u64(uint64_t& v) { return get(v); }
  bool i32(int32_t& v) { uint32_t u; if (!get(u)) return false; v = static_cast<int32_t>(u); return true; }
  bool i64(int64_t& v) { uint64_t u; if (!get(u)) return false; v = static_cast<int64_t>(u); return true; }
  bool f32(float& v) { uint32_t u; if (!get(u)) return false; std::memcpy(&v, &u, 4); return true; }
  bool f64(double& v) { uint64_t u; if (!get(u)) return false; std::memcpy(&v, &u, 8); return true; }
  // n raw bytes as a view into the input.
  bool raw(size_t n, std::string_view& v) {
    if (remaining() < n) return false;
    v = std::string_view(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return true;
  }
  // A byte string (u32 length and bytes) as a view; fails when the length passes the end.
  bool str(std::string_view& v) {
    uint32_t n;
    const uint8_t* save = p_;
    if (!u32(n)) return false;
    if (remaining() < n) { p_ = save; return false; }
    return raw(n, v);
  }
  bool skip(size_t n) { if (remaining() < n) return false; p_ += n; return true; }

 private:
  template <typename U>
  bool get(U& v) {
    if (remaining() < sizeof(U)) return false;
    U r = 0;
    for (size_t i = 0; i < sizeof(U); ++i) r |= static_cast<U>(p_[i]) << (8 * i);
    p_ += sizeof(U);
    v = r;
    return true;
  }
  const uint8_t* p_;
  const uint8_t* end_;
};

inline uint32_t load_le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace zw
