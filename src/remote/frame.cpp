/*
 * Encodes and decodes frames, and the deltas that rebuild a frame from the paint bytes of an
 * earlier one. Encoders append through Out, which cuts the buffer back on failure, and fill in the
 * length of a nested blob once the blob is written. FrameDelta::decode(), delta_scan() and
 * rebuild() all start with validate_delta(); decode() and rebuild() then walk the pieces again
 * without checks, relying on that first walk. delta_ids() stands apart and reads two ids from
 * fixed positions.
 */
#include "remote/frame.h"

#include <algorithm>
#include <cstring>

#include "remote/codec_io.h"

namespace zwidget_remote {
namespace {

// The tag byte that begins each piece of a delta: a copy of base bytes (offset, length) or
// literal bytes (length, bytes).
enum PieceTag : uint8_t { kCopyPiece = 0, kLiteralPiece = 1 };

using detail::kU32Max;
using detail::Out;
using zwidget_wire::codec::decode_damage;
using zwidget_wire::codec::decode_list;
using zwidget_wire::codec::encode_damage;
using zwidget_wire::codec::encode_list;
using zwidget_wire::codec::encode_list_with_starts;

// Every refusal gives the same error, so a caller cannot tell the causes apart.
zw::ErrValue<WireError> bad() { return zw::Err(WireError::invalid); }

// Overwrites four bytes that must already exist, lowest byte first: 0x0102 becomes 02 01 00 00.
void patch32(Bytes& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

// Writes the damage blob behind its u32 length; false when it does not encode.
bool write_damage(Out& m, const Damage& damage, const WireCaps& caps, uint64_t& length) {
  Bytes& out = m.buffer();
  // An index rather than a pointer, because the buffer may move as it grows.
  const size_t at = out.size();
  m.w().u32(0);
  // A failure here leaves the placeholder and perhaps more in the buffer, so the caller must end
  // with m.fail().
  if (!encode_damage(damage, caps, out)) return false;
  length = out.size() - at - 4;
  if (length > kU32Max) return false;
  patch32(out, at, uint32_t(length));
  return true;
}

// Without a `placement` the `bound` is not used and the list is encoded plainly.
bool encode_frame(const Frame& f, const WireCaps& caps, Bytes& out, uint64_t bound,
                  FramePlacement* placement) {
  Out m(out, Kind::frame);
  m.w().u64(f.id);
  f.state.write_block(m.w());
  m.w().boolean(f.has_paint);
  if (!f.has_paint) {
    // A frame without paint ends after the boolean, so commands or damage would be lost silently;
    // it is refused instead.
    if (!f.commands.empty() || f.damage) return m.fail();
    if (m.size() > caps.max_frame_bytes) return m.fail();
    return m.finish(caps);
  }
  const size_t length_at = out.size();
  m.w().u32(0);
  const size_t blob_at = out.size();
  zwidget_wire::codec::PaintStarts starts;
  const bool ok = placement ? encode_list_with_starts(f.commands, caps, out, starts, bound)
                            : encode_list(f.commands, caps, out);
  if (!ok) return m.fail();
  const uint64_t l = out.size() - blob_at;
  if (l > kU32Max) return m.fail();
  patch32(out, length_at, uint32_t(l));
  uint64_t mlen;
  if (!write_damage(m, f.damage, caps, mlen)) return m.fail();
  // 42 is everything around the two blobs: kind and version 2, id 8, state 23, the paint boolean 1
  // and two lengths of 4 each.
  if (42 + l + mlen > caps.max_frame_bytes || 42 + l + mlen > caps.max_message_bytes)
    return m.fail();
  if (!m.finish(caps)) return false;
  // Filled in only once the message is complete, so a refused frame leaves it untouched. The
  // offset counts from the start of `out`, not of this message.
  if (placement) {
    placement->offset = blob_at;
    placement->length = l;
    placement->starts = std::move(starts);
  }
  return true;
}

// The fields of a delta that passed validation; views point into the message.
struct DeltaFields {
  uint64_t id = 0;
  uint64_t base = 0;
  State state;
  uint32_t total = 0;
  uint32_t count = 0;
  ByteView pieces;
  ByteView damage;
};

// Validates a whole delta against a base of `base_length` bytes (shared by decode, delta_scan
// and rebuild).
bool validate_delta(ByteView b, const WireCaps& caps, uint64_t base_length, DeltaFields& d) {
  // Size, header and State booleans.
  if (b.size() > caps.max_frame_bytes || b.size() > caps.max_message_bytes) return false;
  // Must come before the piece count is checked, where the subtraction of kDeltaHeadBytes would
  // otherwise wrap.
  if (b.size() < kDeltaHeadBytes) return false;
  zw::ByteReader r(nullptr, 0);
  if (!detail::open(b, Kind::frame_delta, caps, r)) return false;
  if (!r.u64(d.id) || !State::read_block(r, d.state) || !r.u64(d.base) || !r.u32(d.total) ||
      !r.u32(d.count))
    return false;
  // The rebuilt length and the piece count.
  if (d.total < 1 || d.total > caps.max_delta_bytes) return false;
  // Each piece yields at least one byte, so there are never more pieces than rebuilt bytes. The
  // cap is tested before 1 is added, so the sum cannot overflow.
  const uint64_t max_pieces =
      std::min<uint64_t>({uint64_t(d.total),
                          caps.max_paint_ops >= kU32Max ? kU32Max : caps.max_paint_ops + 1,
                          kU32Max});
  // The shortest piece is a literal of one byte: tag 1, length 4, byte 1, so 6. With 12 bytes
  // after the head at most 2 pieces are possible, which also bounds what decode() reserves.
  if (d.count < 1 || d.count > max_pieces || d.count > (b.size() - kDeltaHeadBytes) / 6)
    return false;
  // The pieces, in order.
  const uint8_t* pieces_at = r.position();
  uint64_t sum = 0, copied = 0;
  for (uint32_t i = 0; i < d.count; ++i) {
    uint8_t tag;
    if (!r.u8(tag)) return false;
    if (tag == kLiteralPiece) {
      uint32_t len;
      if (!r.u32(len) || len < 1 || !r.skip(len)) return false;
      sum += len;
    } else if (tag == kCopyPiece) {
      uint32_t offset, len;
      if (!r.u32(offset) || !r.u32(len)) return false;
      // The offset is tested first so that the subtraction cannot wrap. With a base of 100 bytes,
      // offset 90 and length 20 are refused, as only 10 remain. Copies may overlap, but together
      // they take no more than the length of the base.
      if (offset > base_length || len < 1 || len > base_length - offset ||
          copied + len > base_length)
        return false;
      copied += len;
      sum += len;
    } else {
      return false;
    }
    if (sum > d.total) return false;
  }
  if (sum != d.total) return false;
  d.pieces = ByteView(pieces_at, size_t(r.position() - pieces_at));
  // The damage blob ends the message.
  uint32_t m;
  if (!r.u32(m) || m != r.remaining()) return false;
  d.damage = ByteView(r.position(), m);
  // The frame it rebuilds stays within the caps.
  const uint64_t rebuilt = 42 + uint64_t(d.total) + m;
  // The same 42 bytes as in encode_frame(), here for the frame that the delta stands for.
  return rebuilt <= caps.max_frame_bytes && rebuilt <= caps.max_message_bytes;
}

}  // namespace

bool Frame::encode(const WireCaps& caps, Bytes& out) const {
  return encode_frame(*this, caps, out, 0, nullptr);
}

bool encode_frame_placed(const Frame& frame, const WireCaps& caps, Bytes& out, uint64_t bound,
                         FramePlacement& placement) {
  return encode_frame(frame, caps, out, bound, &placement);
}

// The returned paint_list points into `b`, so the message must outlive the view; the commands and
// damage are decoded values.
zw::Result<FrameView, WireError> decode_frame_viewed(ByteView b, const WireCaps& caps) {
  if (b.size() > caps.max_frame_bytes) return bad();
  zw::ByteReader r(nullptr, 0);
  FrameView v;
  Frame& f = v.frame;
  if (!detail::open(b, Kind::frame, caps, r) || !r.u64(f.id) || !State::read_block(r, f.state) ||
      !detail::read_bool(r, f.has_paint))
    return bad();
  if (!f.has_paint) {
    if (!r.empty()) return bad();
    return v;
  }
  uint32_t l, m;
  std::string_view blob, damage;
  if (!r.u32(l) || !r.raw(l, blob) || !r.u32(m) || m != r.remaining() || !r.raw(m, damage))
    return bad();
  auto bytes_of = [](std::string_view s) {
    return ByteView(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  };
  auto commands = decode_list(bytes_of(blob), caps);
  if (!commands) return bad();
  auto dmg = decode_damage(bytes_of(damage), caps);
  if (!dmg) return bad();
  f.commands = std::move(*commands);
  f.damage = std::move(*dmg);
  v.paint_list = bytes_of(blob);
  return v;
}

zw::Result<Frame, WireError> Frame::decode(ByteView bytes, const WireCaps& caps) {
  auto v = decode_frame_viewed(bytes, caps);
  if (!v) return bad();
  return std::move(v->frame);
}

bool FrameDelta::encode(const WireCaps& caps, Bytes& out) const {
  // The pieces, their total and the copied bytes.
  uint64_t total = 0, copied = 0;
  for (const auto& p : pieces) {
    // Bytes mark a literal, which must leave offset and length at 0. A piece without bytes is
    // taken as a copy, so an empty literal is refused for its length of 0.
    if (!p.bytes.empty()) {
      if (p.offset != 0 || p.len != 0 || p.bytes.size() > caps.max_delta_bytes) return false;
      total += p.bytes.size();
    } else {
      if (p.len < 1 || p.offset > caps.max_delta_bytes || p.len > caps.max_delta_bytes - p.offset)
        return false;
      total += p.len;
      copied += p.len;
    }
    if (total > caps.max_delta_bytes) return false;
  }
  // Counts within the caps.
  const uint64_t max_pieces = std::min<uint64_t>(caps.max_paint_ops, kU32Max - 1) + 1;
  if (pieces.size() > max_pieces || total > kU32Max || total > caps.max_delta_bytes ||
      copied > caps.max_delta_bytes)
    return false;
  // The message.
  Out m(out, Kind::frame_delta);
  auto& w = m.w();
  w.u64(id);
  state.write_block(w);
  w.u64(base);
  w.u32(uint32_t(total));
  w.u32(uint32_t(pieces.size()));
  for (const auto& p : pieces) {
    if (p.is_copy()) {
      w.u8(kCopyPiece);
      w.u32(p.offset);
      w.u32(p.len);
    } else {
      w.u8(kLiteralPiece);
      w.u32(uint32_t(p.bytes.size()));
      w.raw(p.bytes.data(), p.bytes.size());
    }
  }
  uint64_t mlen;
  if (!write_damage(m, damage, caps, mlen)) return m.fail();
  // The message and the frame it rebuilds within the caps.
  if (m.size() > caps.max_frame_bytes || 42 + total + mlen > caps.max_message_bytes ||
      42 + total + mlen > caps.max_frame_bytes)
    return m.fail();
  return m.finish(caps);
}

zw::Result<FrameDelta, WireError> FrameDelta::decode(ByteView b, const WireCaps& caps) {
  DeltaFields d;
  // The base is not at hand here, so copies are checked against the largest base allowed;
  // rebuild() checks them against the real one.
  if (!validate_delta(b, caps, caps.max_delta_bytes, d)) return bad();
  auto damage = decode_damage(d.damage, caps);
  if (!damage) return bad();
  FrameDelta v;
  v.id = d.id;
  v.base = d.base;
  v.state = d.state;
  v.damage = std::move(*damage);
  v.pieces.reserve(d.count);
  zw::ByteReader r(d.pieces.data(), d.pieces.size());
  for (uint32_t i = 0; i < d.count; ++i) {
    uint8_t tag = 0;
    uint32_t a = 0, len = 0;
    (void)r.u8(tag);
    if (tag == kLiteralPiece) {
      (void)r.u32(len);
      // Literal bytes are copied, so they do not depend on the message.
      v.pieces.push_back(DeltaPiece::literal(Bytes(r.position(), r.position() + len)));
      (void)r.skip(len);
    } else {
      (void)r.u32(a);
      (void)r.u32(len);
      v.pieces.push_back(DeltaPiece::copy(a, len));
    }
  }
  return v;
}

// Reads the ids without validating the rest, so a result does not mean that the delta will decode.
// 41 bytes reach just past the base id.
std::optional<DeltaIds> delta_ids(ByteView b) {
  if (b.size() < 41 || b[0] != uint8_t(Kind::frame_delta) || b[1] != kVersion) return std::nullopt;
  // These state bytes are booleans and must be 0 or 1.
  if (b[22] > 1 || b[23] > 1 || b[32] > 1) return std::nullopt;
  DeltaIds ids;
  zw::ByteReader r(b.data() + 2, 8);
  (void)r.u64(ids.id);
  // The base id follows the kind and version, the id and the state: 2 + 8 + 23 = 33.
  zw::ByteReader s(b.data() + 33, 8);
  (void)s.u64(ids.base);
  return ids;
}

zw::Result<DeltaScan, WireError> delta_scan(ByteView b, const WireCaps& caps) {
  DeltaFields d;
  if (!validate_delta(b, caps, caps.max_delta_bytes, d)) return bad();
  // The damage is passed on undecoded, so bad damage is not noticed here.
  return DeltaScan{d.id, d.total, d.damage};
}

zw::Result<Rebuilt, WireError> rebuild(ByteView b, const WireCaps& caps, uint64_t base_id,
                                       ByteView base_bytes) {
  if (base_bytes.size() > caps.max_delta_bytes) return bad();
  DeltaFields d;
  // With the real base size every copy lies inside base_bytes, which the memcpy below relies on.
  // The ids must match too, since another base of the same length would yield wrong bytes.
  if (!validate_delta(b, caps, base_bytes.size(), d) || d.base != base_id) return bad();
  auto damage = decode_damage(d.damage, caps);
  if (!damage) return bad();
  // Concatenate the pieces into the T rebuilt bytes and decode them.
  Rebuilt out;
  // The piece lengths add up to exactly this size. From the base "ABCDEF", copy(0, 2), literal "x"
  // and copy(4, 2) give the 5 bytes "ABxEF".
  out.paint_list.resize(d.total);
  uint8_t* at = out.paint_list.data();
  zw::ByteReader r(d.pieces.data(), d.pieces.size());
  for (uint32_t i = 0; i < d.count; ++i) {
    uint8_t tag = 0;
    uint32_t a = 0, len = 0;
    (void)r.u8(tag);
    if (tag == kLiteralPiece) {
      (void)r.u32(len);
      std::memcpy(at, r.position(), len);
      (void)r.skip(len);
    } else {
      (void)r.u32(a);
      (void)r.u32(len);
      std::memcpy(at, base_bytes.data() + a, len);
    }
    at += len;
  }
  // Valid pieces can still join into an invalid list, so the result is decoded like any other.
  auto commands = decode_list(out.paint_list, caps);
  if (!commands) return bad();
  out.frame.commands = std::move(*commands);
  out.frame.damage = std::move(*damage);
  out.frame.state = d.state;
  out.frame.id = d.id;
  out.frame.has_paint = true;
  return out;
}

}  // namespace zwidget_remote
