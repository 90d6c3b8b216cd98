/*
 * Writes and reads the damage and font metrics blobs as little-endian words behind a fixed prefix.
 * The encoders append to the caller's buffer, while the decoders demand that the view be exactly
 * one blob, so the embedding code must cut it to length first.
 */
#include "wire/blobs.h"

#include "wire/io.h"

namespace zwidget_wire::codec {

bool encode_damage(const Damage& damage, const WireCaps& caps, Bytes& out) {
  if (!damage) {
    out.insert(out.end(), {2, 1, 0});
    return true;
  }
  const size_t m = damage->size();
  if (m > caps.max_rects || m > io::kU32Max) return false;
  io::Cursor w(io::grow(out, 7 + 16 * m));
  w.u8(2);
  w.u8(1);
  w.u8(1);
  w.u32(uint32_t(m));
  for (const auto& r : *damage) {
    w.f32(r.x);
    w.f32(r.y);
    w.f32(r.width);
    w.f32(r.height);
  }
  return true;
}

zw::Result<Damage, WireError> decode_damage(ByteView bytes, const WireCaps& caps) {
  const auto bad = zw::Err(WireError::invalid);
  if (bytes.size() < 3 || bytes[0] != 2 || bytes[1] != 1) return bad;
  if (bytes[2] == 0) {
    if (bytes.size() != 3) return bad;
    return Damage{};
  }
  if (bytes[2] != 1 || bytes.size() < 7) return bad;
  const uint32_t m = zw::load_le32(bytes.data() + 3);
  // Dividing the bytes present bounds the count before the vector is allocated: 39 bytes allow (39
  // - 7) / 16 = 2 rectangles. The equality test below then refuses leftover bytes that the
  // division rounds away.
  if (m > (bytes.size() - 7) / 16 || m > caps.max_rects) return bad;
  if (bytes.size() != 7 + 16 * size_t(m)) return bad;
  std::vector<WireRect> rects(m);
  const uint8_t* p = bytes.data() + 7;
  for (auto& r : rects) {
    r.x = float_of(zw::load_le32(p));
    r.y = float_of(zw::load_le32(p + 4));
    r.width = float_of(zw::load_le32(p + 8));
    r.height = float_of(zw::load_le32(p + 12));
    p += 16;
  }
  return Damage(std::move(rects));
}

void encode_metrics(const WireFontMetrics& metrics, Bytes& out) {
  io::Cursor w(io::grow(out, kMetricsBlobBytes));
  w.u8(4);
  w.u8(1);
  for (float m : metrics.metric) w.f32(m);
}

zw::Result<WireFontMetrics, WireError> decode_metrics(ByteView bytes) {
  if (bytes.size() != kMetricsBlobBytes || bytes[0] != 4 || bytes[1] != 1)
    return zw::Err(WireError::invalid);
  WireFontMetrics m;
  // The last word starts at 2 + 4 * 6 = 26 and ends with the blob.
  for (size_t i = 0; i < 7; ++i) m.metric[i] = float_of(zw::load_le32(bytes.data() + 2 + 4 * i));
  return m;
}

}  // namespace zwidget_wire::codec
