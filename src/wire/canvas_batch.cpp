/*
 * Packs a list of canvas operations into sparse records and reads them back. A record is a kind
 * byte, a 64-bit flag word and then the fields whose bits are set, in a fixed order that encoder
 * and decoder must share. Fields equal to their default are left out, so the decoder relies on a
 * fresh CanvasOp holding the same defaults. Clip lists and data blobs shared between operations
 * are written once and later referred to by number, in tables that last for one batch.
 */
#include "wire/canvas_batch.h"

#include <unordered_map>

#include "wire/io.h"

namespace zwidget_wire::codec {
namespace {

using io::Cursor;
using io::kU32Max;

constexpr uint32_t kOne = 0x3f800000;       // 1.0
constexpr uint32_t kTen = 0x41200000;       // 10.0
constexpr uint32_t kMinusOne = 0xbf800000;  // -1.0
constexpr size_t kHeader = 6;
// The kind byte and the eight flag bytes, which a record has even when its fields are at their
// defaults.
constexpr size_t kMinRecord = 9;
constexpr uint8_t kMaxKind = 6;
constexpr uint8_t kMaxComposite = 25;
constexpr uint8_t kMaxStyleKind = 3;

constexpr uint8_t kStyleColor = 1;
constexpr uint8_t kStyleParams = 2;
constexpr uint8_t kStyleStops = 4;

// One nonzero parameter sets the bit for the whole array, which is then written in full, zeros
// included.
uint8_t style_flags(const CanvasOp& op) {
  uint8_t f = 0;
  if (op.style_color != kOpaqueBlack) f |= kStyleColor;
  for (uint32_t w : op.style_params)
    if (w) f |= kStyleParams;
  if (!op.style_stops.empty()) f |= kStyleStops;
  return f;
}

// Numbers of shared records by identity, from 1.
class SharedTable {
 public:
  // Returns 0 for a newcomer, which tells the caller to write the contents, and the earlier number
  // otherwise. For the pointers A, B, A the answers are 0, 0, 1. Identity is the address, so equal
  // contents held in two objects are written twice.
  uint32_t find_or_add(const void* p) {
    auto [it, added] = map_.emplace(p, uint32_t(map_.size() + 1));
    return added ? 0 : it->second;
  }
  bool has(const void* p) const { return map_.count(p) != 0; }

 private:
  std::unordered_map<const void*, uint32_t> map_;
};

// The second test matters when the cap exceeds 32 bits, because lengths are stored as u32.
bool fits(size_t n, uint64_t cap) { return n <= cap && n <= kU32Max; }

bool op_fits(const CanvasOp& op, const WireCaps& caps) {
  if (!fits(op.verbs.size(), caps.max_verbs) || !fits(op.coords.size(), caps.max_floats))
    return false;
  if (!fits(op.line_dash.size(), caps.max_floats)) return false;
  if (!fits(op.style_stops.size(), caps.max_stops)) return false;
  if (!fits(op.text.size(), caps.max_text_bytes)) return false;
  if (op.clip) {
    if (!fits(op.clip->size(), caps.max_subpaths)) return false;
    for (const auto& sp : *op.clip)
      if (!fits(sp.verbs.size(), caps.max_verbs) || !fits(sp.coords.size(), caps.max_floats))
        return false;
  }
  if (op.data && !fits(op.data->size(), caps.max_blob_bytes)) return false;
  return true;
}

// Bytes for a clip's contents: four for the subpath count, then nine fixed bytes per subpath, the
// same minimum decode_batch divides by, plus its verbs and coordinates.
size_t clip_bound(const ClipList& clip) {
  size_t n = 4;
  for (const auto& sp : clip) n += 9 + sp.verbs.size() + 4 * sp.coords.size();
  return n;
}

void write_verbs_coords(Cursor& w, const std::vector<uint8_t>& verbs,
                        const std::vector<float>& coords) {
  w.u32(uint32_t(verbs.size()));
  w.raw(verbs.data(), verbs.size());
  w.floats(coords);
}

bool read_verbs_coords(zw::ByteReader& r, const WireCaps& caps, std::vector<uint8_t>& verbs,
                       std::vector<float>& coords) {
  return io::read_verbs(r, caps.max_verbs, 4, verbs) && io::read_floats(r, caps.max_floats, coords);
}

// Values above 1 are refused, so a boolean has one accepted encoding for each state.
bool read_bool(zw::ByteReader& r, bool& b) {
  uint8_t v;
  if (!r.u8(v) || v > 1) return false;
  b = v == 1;
  return true;
}

}  // namespace

bool encode_batch(const std::vector<CanvasOp>& ops, const WireCaps& caps, Bytes& out) {
  const size_t n = ops.size();
  if (n > kU32Max || n > caps.max_canvas_ops) return false;
  // The whole batch is checked before the first byte is written, so a refusal leaves the output as
  // it was.
  for (const auto& op : ops)
    if (!op_fits(op, caps)) return false;

  out.reserve(out.size() + kHeader + n * 24);
  {
    Cursor w(io::grow(out, kHeader));
    w.u8(3);
    w.u8(1);
    w.u32(uint32_t(n));
  }
  SharedTable clips, blobs;
  for (const auto& op : ops) {
    // Room for the record is claimed up front and the unused tail trimmed at the end. A field
    // added to the format must be counted here too, since the cursor writes into this space.
    size_t room = 300 + op.verbs.size() + 4 * op.coords.size() + 8 * op.style_stops.size() +
                  4 * op.line_dash.size() + op.text.size();
    // The lookup must not register the clip yet: find_or_add below would then return a number
    // instead of 0, and the contents would be missing from the stream.
    if (op.clip && !clips.has(op.clip.get())) room += clip_bound(*op.clip);
    if (op.data && !blobs.has(op.data.get())) room += 4 + op.data->size();
    Cursor w(io::grow(out, room));
    w.u8(op.kind);
    // The flags are known only after the fields are written, so zeros hold their place until
    // store64 fills them in. The pointer stays usable because the buffer does not grow again
    // within this record.
    uint8_t* flags_at = w.position();
    w.u64(0);
    uint64_t flags = 0;
    // Compares bit patterns, not float values: a line width of 1.0 is omitted, but an offset of
    // -0.0 differs from the zero word and is written, so its sign survives. The 64-bit shift is
    // needed for bits 32 and above.
    auto word = [&](int bit, uint32_t value, uint32_t dflt) {
      if (value != dflt) {
        flags |= uint64_t(1) << bit;
        w.u32(value);
      }
    };
    if (!op.verbs.empty() || !op.coords.empty()) {
      flags |= 1u << 0;
      write_verbs_coords(w, op.verbs, op.coords);
    }
    // The bit itself is the value here; no bytes follow.
    if (op.evenodd) flags |= 1u << 1;
    const uint8_t sf = style_flags(op);
    if (op.style_kind != 0 || sf != 0) {
      flags |= 1u << 2;
      w.u8(op.style_kind);
      w.u8(sf);
      if (sf & kStyleColor) w.rgba(op.style_color);
      if (sf & kStyleParams)
        for (uint32_t x : op.style_params) w.u32(x);
      if (sf & kStyleStops) w.stops(op.style_stops);
    }
    if (!op.transform.is_identity_pattern()) {
      flags |= 1u << 3;
      w.affine(op.transform);
    }
    word(4, word_of(op.line_width), kOne);
    word(5, op.line_cap, 0);
    word(6, op.line_join, 0);
    word(7, word_of(op.miter_limit), kTen);
    if (!op.line_dash.empty()) {
      flags |= 1u << 8;
      w.floats(op.line_dash);
    }
    word(9, word_of(op.line_dash_offset), 0);
    word(10, word_of(op.global_alpha), kOne);
    if (op.composite) {
      flags |= 1u << 11;
      w.u8(op.composite);
    }
    if (op.shadow_color != Rgba{0, 0, 0, 0}) {
      flags |= 1u << 12;
      w.rgba(op.shadow_color);
    }
    word(13, word_of(op.shadow_offset_x), 0);
    word(14, word_of(op.shadow_offset_y), 0);
    word(15, word_of(op.shadow_blur), 0);
    if (op.clip) {
      flags |= 1u << 16;
      // Numbers are given in order of first appearance, which lets the decoder rebuild them by
      // appending to a list.
      uint32_t ref = clips.find_or_add(op.clip.get());
      w.u32(ref);
      if (ref == 0) {
        w.u32(uint32_t(op.clip->size()));
        for (const auto& sp : *op.clip) {
          write_verbs_coords(w, sp.verbs, sp.coords);
          w.u8(sp.evenodd ? 1 : 0);
        }
      }
    }
    word(17, op.word17, 0);
    if (!op.text.empty()) {
      flags |= 1u << 18;
      w.u32(uint32_t(op.text.size()));
      w.raw(op.text.data(), op.text.size());
    }
    word(19, op.word19, 0);
    word(20, op.word20, 0);
    word(21, op.word21, kOne);
    word(22, op.word22, 0);
    if (op.flag23) flags |= 1u << 23;
    word(24, op.word24, 0);
    word(25, op.word25, 0);
    word(26, op.word26, 0);
    word(27, op.word27, 0);
    word(28, op.word28, kMinusOne);
    word(29, op.word29, kMinusOne);
    word(30, op.word30, 0);
    word(31, op.word31, 0);
    word(32, op.word32, 0);
    word(33, op.word33, 0);
    // Inverted, because smoothing is on by default and a default record keeps its flags at zero.
    if (!op.smoothing) flags |= uint64_t(1) << 34;
    if (op.data) {
      flags |= uint64_t(1) << 35;
      uint32_t ref = blobs.find_or_add(op.data.get());
      w.u32(ref);
      if (ref == 0) {
        w.u32(uint32_t(op.data->size()));
        w.raw(op.data->data(), op.data->size());
      }
    }
    word(36, op.word36, 0);
    word(37, op.word37, 0);
    io::store64(flags_at, flags);
    io::trim(out, w.position());
  }
  return true;
}

zw::Result<std::vector<CanvasOp>, WireError> decode_batch(ByteView bytes, const WireCaps& caps) {
  const auto bad = zw::Err(WireError::invalid);
  if (bytes.size() < kHeader || bytes[0] != 3 || bytes[1] != 1) return bad;
  zw::ByteReader r(bytes.data() + 2, bytes.size() - 2);
  uint32_t n;
  if (!r.u32(n)) return bad;
  // Limits the count by the bytes present before the vector is sized: 33 bytes leave 27 after the
  // header, so at most 3 records.
  if (n > caps.max_canvas_ops || n > (bytes.size() - kHeader) / kMinRecord) return bad;

  std::vector<CanvasOp> ops(n);
  std::vector<std::shared_ptr<const ClipList>> clips;
  std::vector<std::shared_ptr<const Bytes>> blobs;
  for (auto& op : ops) {
    uint8_t kind;
    uint64_t flags;
    if (r.remaining() < kMinRecord) return bad;
    if (!r.u8(kind) || !r.u64(flags)) return bad;
    // Bit 37 is the highest in use. A higher bit would announce a field whose length is unknown
    // here, so the batch is refused.
    if (kind > kMaxKind || (flags >> 38) != 0) return bad;
    op.kind = kind;
    auto has = [&](int bit) { return ((flags >> bit) & 1) != 0; };
    // An absent field counts as success and leaves the default in place, so the reads can be
    // chained and stop at the first failure. Their order must follow the encoder's.
    auto word = [&](int bit, uint32_t& v) { return !has(bit) || r.u32(v); };
    auto f32 = [&](int bit, float& v) { return !has(bit) || r.f32(v); };
    if (has(0) && !read_verbs_coords(r, caps, op.verbs, op.coords)) return bad;
    op.evenodd = has(1);
    if (has(2)) {
      uint8_t sk, sf;
      // The limit 7 is the three style bits together, 1 + 2 + 4.
      if (!r.u8(sk) || !r.u8(sf) || sk > kMaxStyleKind || sf > 7) return bad;
      op.style_kind = sk;
      if ((sf & kStyleColor) && !io::read_rgba(r, op.style_color)) return bad;
      if (sf & kStyleParams)
        for (auto& x : op.style_params)
          if (!r.u32(x)) return bad;
      if ((sf & kStyleStops) && !io::read_stops(r, caps.max_stops, op.style_stops)) return bad;
    }
    if (has(3) && !io::read_affine(r, op.transform)) return bad;
    if (!f32(4, op.line_width) || !word(5, op.line_cap) || !word(6, op.line_join) ||
        !f32(7, op.miter_limit))
      return bad;
    if (has(8) && !io::read_floats(r, caps.max_floats, op.line_dash)) return bad;
    if (!f32(9, op.line_dash_offset) || !f32(10, op.global_alpha)) return bad;
    if (has(11) && (!r.u8(op.composite) || op.composite > kMaxComposite)) return bad;
    if (has(12) && !io::read_rgba(r, op.shadow_color)) return bad;
    if (!f32(13, op.shadow_offset_x) || !f32(14, op.shadow_offset_y) || !f32(15, op.shadow_blur))
      return bad;
    if (has(16)) {
      uint32_t ref;
      if (!r.u32(ref)) return bad;
      if (ref == 0) {
        uint32_t count;
        // A subpath takes at least nine bytes, so this bounds the allocation that follows.
        if (!r.u32(count) || count > caps.max_subpaths || count > r.remaining() / 9) return bad;
        auto clip = std::make_shared<ClipList>(count);
        for (auto& sp : *clip)
          if (!read_verbs_coords(r, caps, sp.verbs, sp.coords) || !read_bool(r, sp.evenodd))
            return bad;
        clips.push_back(std::move(clip));
        op.clip = clips.back();
      } else {
        // A number may point only to a clip already read in this batch. Zero was handled above, so
        // ref - 1 cannot wrap.
        if (ref > clips.size()) return bad;
        op.clip = clips[ref - 1];
      }
    }
    if (!word(17, op.word17)) return bad;
    if (has(18) && !io::read_text(r, caps.max_text_bytes, op.text)) return bad;
    if (!word(19, op.word19) || !word(20, op.word20) || !word(21, op.word21) ||
        !word(22, op.word22))
      return bad;
    op.flag23 = has(23);
    if (!word(24, op.word24) || !word(25, op.word25) || !word(26, op.word26) ||
        !word(27, op.word27) || !word(28, op.word28) || !word(29, op.word29) ||
        !word(30, op.word30) || !word(31, op.word31) || !word(32, op.word32) ||
        !word(33, op.word33))
      return bad;
    op.smoothing = !has(34);
    if (has(35)) {
      uint32_t ref;
      if (!r.u32(ref)) return bad;
      if (ref == 0) {
        uint32_t len;
        if (!io::read_count(r, caps.max_blob_bytes, 1, len)) return bad;
        auto blob = std::make_shared<Bytes>(r.position(), r.position() + len);
        if (!r.skip(len)) return bad;
        blobs.push_back(std::move(blob));
        op.data = blobs.back();
      } else {
        if (ref > blobs.size()) return bad;
        // Operations that shared a blob when encoded share one again, rather than each getting a
        // copy.
        op.data = blobs[ref - 1];
      }
    }
    if (!word(36, op.word36) || !word(37, op.word37)) return bad;
  }
  // Bytes left after the last record make the batch invalid.
  if (!r.empty()) return bad;
  return ops;
}

}  // namespace zwidget_wire::codec
