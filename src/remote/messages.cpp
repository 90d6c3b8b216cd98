/*
 * Encodes and decodes the protocol messages from one field list each, so both directions share a
 * single wire order. A `fields` overload is picked by message type and run with a `FieldWriter` or
 * a `FieldReader` as its visitor; its steps are joined by `&&`, so the first failing step ends the
 * message. `encode_fields` and `decode_fields` wrap that list with the kind and the closing
 * checks, and a macro turns them into the public methods. Pixel and width answers stand apart:
 * their decoders also need the request, which fixes how much data must arrive.
 */
#include "remote/messages.h"

#include <algorithm>

#include "remote/field_codec.h"
#include "wire/canvas_batch.h"

namespace zwidget_remote {
namespace {

using detail::FieldReader;
using detail::FieldWriter;

// The one error of the decoders here: callers can't tell a wrong kind from a bad field or leftover
// bytes.
zw::ErrValue<WireError> bad() { return zw::Err(WireError::invalid); }

constexpr int64_t kMaxPixelSide = 8192;
constexpr int64_t kMaxPixels = 16'777'216;

// Both the sides and the area are limited: 8192 × 2048 is exactly 16,777,216 and passes, while
// 8192 × 8192 passes the side test but not the area. Zero sides are allowed. The 64-bit parameters
// keep the product of two 32-bit sides from overflowing.
bool pixel_area_ok(int64_t width, int64_t height) {
  return width >= 0 && height >= 0 && width <= kMaxPixelSide && height <= kMaxPixelSide &&
         width * height <= kMaxPixels;
}

// The field lists, one per message, in wire order. `M` is the message, const when encoding.

template <class M, class T>
concept Is = std::same_as<std::remove_const_t<M>, T>;

// Shared by `Pointer` and `ClaimAnswer`, so a claim has the same three booleans in both.
template <class V>
bool claim_fields(V& v, auto& c) {
  return v.boolean(c.x) && v.boolean(c.y) && v.boolean(c.hold);
}

// ---- Platform input ----

template <class V, Is<FrameRequest> M>
bool fields(V& v, M& m) {
  // The check must follow the read, because when decoding `mode` has its value only then. When
  // encoding, the same check refuses a mode above 2.
  return v.u64(m.id) && v.boolean(m.tick) && v.u8(m.mode) && v.check(m.mode <= 2);
}

template <class V, Is<SetWidth> M>
bool fields(V& v, M& m) {
  return v.f64(m.width);
}

template <class V, Is<SetMaxHeight> M>
bool fields(V& v, M& m) {
  return v.f64(m.max_height);
}

template <class V, Is<SetTheme> M>
bool fields(V& v, M& m) {
  return v.boolean(m.dark);
}

template <class V, Is<Touch> M>
bool fields(V& v, M& m) {
  return v.u32(m.phase) && v.check(m.phase <= 3) && v.f64(m.x) && v.f64(m.y) &&
         v.u32(m.word22) && v.boolean(m.flag26) && v.boolean(m.mouse) && v.u32(m.word28) &&
         v.u32(m.button);
}

template <class V, Is<Hover> M>
bool fields(V& v, M& m) {
  return v.u32(m.leave) && v.f64(m.x) && v.f64(m.y) && v.u32(m.word22);
}

template <class V, Is<ClearSelection> M>
bool fields(V&, M&) {
  // Kind and version are the whole message; any further byte fails the final `done()` when
  // decoding.
  return true;
}

template <class V, Is<ClaimQuery> M>
bool fields(V& v, M& m) {
  return v.u64(m.id) && v.f64(m.x) && v.f64(m.y);
}

// ---- Requests ----

// Document fonts carry font features; canvas fonts carry none.
template <class V, Is<FontRequest> M>
bool fields(V& v, M& m) {
  const uint64_t cap = v.caps().max_string_bytes;
  // `canvas` has to come first, since it decides whether a features string follows. For a canvas
  // font no bytes are spent on features, and encoding one that has features fails instead of
  // dropping them.
  return v.boolean(m.canvas) && v.str(m.family, cap) && v.f32(m.size) && v.u32(m.weight) &&
         v.boolean(m.italic) && (m.canvas ? v.check(m.features.empty()) : v.str(m.features, cap));
}

template <class V, Is<WidthRequest> M>
bool fields(V& v, M& m) {
  return v.u32(m.font) && v.str(m.text, v.caps().max_string_bytes);
}

template <class V, Is<ImageRequest> M>
bool fields(V& v, M& m) {
  return v.u32(m.image) && v.str(m.source, v.caps().max_image_source_bytes);
}

template <class V, Is<PixelsRequest> M>
bool fields(V& v, M& m) {
  // The position may be negative, but the sides may not.
  return v.u32(m.canvas) && v.i32(m.x) && v.i32(m.y) && v.i32(m.width) && v.i32(m.height) &&
         v.check(pixel_area_ok(m.width, m.height));
}

// Each entry is at least a font and a text length; the texts together stay within
// `max_widths_text_bytes`.
template <class V, Is<WidthsRequest> M>
bool fields(V& v, M& m) {
  const WireCaps& caps = v.caps();
  uint64_t texts = 0;
  // The 8 is the least size of an entry, a u32 font and a u32 text length. The sum is tested after
  // each entry, so decoding stops at the entry that passes the limit instead of reading the rest.
  return v.list(m.entries, caps.max_widths, 8, [&](V& v, auto& e) {
    if (!v.u32(e.font) || !v.str(e.text, caps.max_string_bytes)) return false;
    texts += e.text.size();
    return v.check(texts <= caps.max_widths_text_bytes);
  });
}

// ---- Answers ----

template <class V, Is<FontAnswer> M>
bool fields(V& v, M& m) {
  // The two functions serve one direction each: the first appends the metrics when encoding, the
  // second parses them when decoding.
  return v.u32(m.font) &&
         v.tail(
             m.metrics,
             [](const WireFontMetrics& metrics, Bytes& out) {
               zwidget_wire::codec::encode_metrics(metrics, out);
               return true;
             },
             [](ByteView bytes) { return zwidget_wire::codec::decode_metrics(bytes); });
}

template <class V, Is<WidthAnswer> M>
bool fields(V& v, M& m) {
  return v.f32(m.width);
}

template <class V, Is<ImageAnswer> M>
bool fields(V& v, M& m) {
  return v.boolean(m.ok) && v.f32(m.width) && v.f32(m.height);
}

// When decoding, the pixels are exactly the request's width × height × 4 bytes.
template <class V, Is<PixelsAnswer> M>
bool fields(V& v, M& m, std::optional<uint64_t> exact = std::nullopt) {
  // The exact length is set inside the optional, so it binds only pixels that are present.
  // Encoding passes no `exact` and is held to the blob cap alone.
  return v.optional(m.pixels,
                    [&](V& v, auto& p) { return v.blob(p, v.caps().max_blob_bytes, exact); });
}

// When decoding, one width per entry of the request.
template <class V, Is<WidthsAnswer> M>
bool fields(V& v, M& m, std::optional<uint64_t> exact = std::nullopt) {
  // Each width is a 4-byte float.
  return v.list(
      m.widths, v.caps().max_widths, 4, [](V& v, auto& f) { return v.f32(f); }, exact);
}

// ---- Renderer output ----

template <class V, Is<Messages> M>
bool fields(V& v, M& m) {
  const uint64_t cap = v.caps().max_string_bytes;
  // The 4 is the least size of a text, its length prefix with no characters.
  return v.list(m.texts, v.caps().max_messages, 4,
                [cap](V& v, auto& t) { return v.str(t, cap); });
}

template <class V, Is<Pointer> M>
bool fields(V& v, M& m) {
  return v.str(m.cursor, v.caps().max_string_bytes) &&
         v.optional(m.claim, [](V& v, auto& c) { return claim_fields(v, c); });
}

template <class V, Is<Selection> M>
bool fields(V& v, M& m) {
  return v.str(m.text, v.caps().max_string_bytes);
}

template <class V, Is<ClaimAnswer> M>
bool fields(V& v, M& m) {
  return v.u64(m.id) && claim_fields(v, m.claim);
}

template <class V, Is<FontRelease> M>
bool fields(V& v, M& m) {
  return v.u32(m.font);
}

// The canvas run's fields, taken one by one so that `encode_canvas_run` needs no record.
template <class V>
bool canvas_run_fields(V& v, auto& canvas, auto& width, auto& height, auto& ops) {
  const WireCaps& caps = v.caps();
  return v.u32(canvas) && v.u32(width) && v.u32(height) &&
         v.tail(
             ops,
             [&caps](const std::vector<CanvasOp>& o, Bytes& out) {
               return zwidget_wire::codec::encode_batch(o, caps, out);
             },
             [&caps](ByteView bytes) { return zwidget_wire::codec::decode_batch(bytes, caps); });
}

template <class V, Is<CanvasRun> M>
bool fields(V& v, M& m) {
  return canvas_run_fields(v, m.canvas, m.width, m.height, m.ops);
}

template <class V, Is<CanvasRelease> M>
bool fields(V& v, M& m) {
  return v.u32(m.canvas);
}

// Encodes `m` from its field list: the whole message or nothing.
template <class M, class... Extra>
bool encode_fields(const M& m, const WireCaps& caps, Bytes& out, const Extra&... extra) {
  // No encoder passes `extra`, so the `exact` parameters keep their empty default in this
  // direction.
  FieldWriter w(out, M::kKind, caps);
  return w.finish(fields(w, m, extra...));
}

// Decodes a message of M's kind from its field list; every byte must be read.
template <class M, class... Extra>
Decoded<M> decode_fields(ByteView b, const WireCaps& caps, const Extra&... extra) {
  FieldReader r(b, M::kKind, caps);
  M m;
  // The order matters: the fields are read only after the header is accepted, and `done()` comes
  // last so that trailing bytes refuse the message. A partly filled `m` is dropped on failure.
  if (!r.opened() || !fields(r, m, extra...) || !r.done()) return bad();
  return m;
}

}  // namespace

// Both directions of every message come from its field list above.
#define ZW_REMOTE_MESSAGE_CODEC(Name)                                 \
  bool Name::encode(const WireCaps& caps, Bytes& out) const {         \
    return encode_fields(*this, caps, out);                           \
  }                                                                   \
  Decoded<Name> Name::decode(ByteView b, const WireCaps& caps) {      \
    return decode_fields<Name>(b, caps);                              \
  }

// `PixelsAnswer` and `WidthsAnswer` are not in this list because their `decode` takes the request
// as well; they are defined by hand below.
ZW_REMOTE_MESSAGE_CODEC(FrameRequest)
ZW_REMOTE_MESSAGE_CODEC(SetWidth)
ZW_REMOTE_MESSAGE_CODEC(SetMaxHeight)
ZW_REMOTE_MESSAGE_CODEC(SetTheme)
ZW_REMOTE_MESSAGE_CODEC(Touch)
ZW_REMOTE_MESSAGE_CODEC(Hover)
ZW_REMOTE_MESSAGE_CODEC(ClearSelection)
ZW_REMOTE_MESSAGE_CODEC(ClaimQuery)
ZW_REMOTE_MESSAGE_CODEC(FontRequest)
ZW_REMOTE_MESSAGE_CODEC(WidthRequest)
ZW_REMOTE_MESSAGE_CODEC(ImageRequest)
ZW_REMOTE_MESSAGE_CODEC(PixelsRequest)
ZW_REMOTE_MESSAGE_CODEC(WidthsRequest)
ZW_REMOTE_MESSAGE_CODEC(FontAnswer)
ZW_REMOTE_MESSAGE_CODEC(WidthAnswer)
ZW_REMOTE_MESSAGE_CODEC(ImageAnswer)
ZW_REMOTE_MESSAGE_CODEC(Messages)
ZW_REMOTE_MESSAGE_CODEC(Pointer)
ZW_REMOTE_MESSAGE_CODEC(Selection)
ZW_REMOTE_MESSAGE_CODEC(ClaimAnswer)
ZW_REMOTE_MESSAGE_CODEC(FontRelease)
ZW_REMOTE_MESSAGE_CODEC(CanvasRun)
ZW_REMOTE_MESSAGE_CODEC(CanvasRelease)
#undef ZW_REMOTE_MESSAGE_CODEC

size_t widths_in_request(std::span<const WidthsEntry> entries, size_t start,
                         const WireCaps& caps) {
  // Counts how many entries from `start` on fit in one `WidthsRequest`. Zero means there is
  // nothing left, or that the entry at `start` doesn't fit even alone, so a loop that advances by
  // the result must stop on zero.
  if (start >= entries.size() || caps.max_widths == 0) return 0;
  const uint64_t max_text = std::min<uint64_t>(caps.max_string_bytes, detail::kU32Max);
  const uint64_t max_count = std::min<uint64_t>(caps.max_widths, detail::kU32Max);
  // The 6 bytes are kind, version and the u32 entry count. With a message cap of 30 and two 5-byte
  // texts, the first entry brings the total to 6 + 8 + 5 = 19 and the second would make it 32, so
  // the result is 1.
  uint64_t texts = 0, message = 6;
  size_t n = 0;
  for (size_t i = start; i < entries.size(); ++i) {
    const uint64_t t = entries[i].text.size();
    // Tested before anything is added, so the totals cover accepted entries only and reaching a
    // cap exactly is allowed. The first entry that doesn't fit ends the count, which keeps the
    // counted entries contiguous.
    if (t > max_text || texts + t > caps.max_widths_text_bytes ||
        message + 8 + t > caps.max_message_bytes || n >= max_count)
      break;
    texts += t;
    message += 8 + t;
    ++n;
  }
  return n;
}

// The answers that depend on their request check the request first, then hand its size to the
// field list.

bool PixelsAnswer::encode(const WireCaps& caps, Bytes& out) const {
  return encode_fields(*this, caps, out);
}
Decoded<PixelsAnswer> PixelsAnswer::decode(ByteView b, const PixelsRequest& request,
                                           const WireCaps& caps) {
  // Must precede the casts below: a negative side would become a huge unsigned number. A 10 × 20
  // request then demands exactly 800 bytes.
  if (!pixel_area_ok(request.width, request.height)) return bad();
  const uint64_t bytes = uint64_t(request.width) * uint64_t(request.height) * 4u;
  return decode_fields<PixelsAnswer>(b, caps, std::optional<uint64_t>(bytes));
}

bool WidthsAnswer::encode(const WireCaps& caps, Bytes& out) const {
  return encode_fields(*this, caps, out);
}
Decoded<WidthsAnswer> WidthsAnswer::decode(ByteView b, const WidthsRequest& request,
                                           const WireCaps& caps) {
  // The request must fit whole in one message under the same caps. An empty request passes, as 0
  // equals 0, and its answer must then hold no widths.
  if (widths_in_request(request.entries, 0, caps) != request.entries.size()) return bad();
  return decode_fields<WidthsAnswer>(b, caps, std::optional<uint64_t>(request.entries.size()));
}

bool encode_canvas_run(uint32_t canvas, uint32_t width, uint32_t height,
                       const std::vector<CanvasOp>& ops, const WireCaps& caps, Bytes& out) {
  // Uses the field list of `CanvasRun`, so the bytes are the same as from its `encode`, but `ops`
  // stays with the caller and isn't copied into a record.
  FieldWriter w(out, Kind::canvas_run, caps);
  return w.finish(canvas_run_fields(w, canvas, width, height, ops));
}

}  // namespace zwidget_remote
