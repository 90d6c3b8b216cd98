#include "remote/messages.h"

#include <algorithm>

#include "remote/codec_io.h"
#include "wire/canvas_batch.h"

namespace zwidget_remote {
namespace {

using detail::Out;
using detail::read_bool;
using detail::read_string;
using detail::string_fits;

zw::ErrValue<WireError> bad() { return zw::Err(WireError::invalid); }

constexpr int64_t kMaxPixelSide = 8192;
constexpr int64_t kMaxPixels = 16'777'216;

bool pixel_area_ok(int64_t width, int64_t height) {
  return width >= 0 && height >= 0 && width <= kMaxPixelSide && height <= kMaxPixelSide &&
         width * height <= kMaxPixels;
}

// Reads the header of `kind` into `r`; the decoders below then read their fields and require
// that nothing is left.
bool open(ByteView b, Kind kind, const WireCaps& caps, zw::ByteReader& r) {
  return detail::open(b, kind, caps, r);
}

void write_claim(zw::ByteWriter& w, const GestureClaim& c) {
  w.boolean(c.x);
  w.boolean(c.y);
  w.boolean(c.hold);
}
bool read_claim(zw::ByteReader& r, GestureClaim& c) {
  return read_bool(r, c.x) && read_bool(r, c.y) && read_bool(r, c.hold);
}

}  // namespace

// ---- Platform input ----

bool FrameRequest::encode(const WireCaps& caps, Bytes& out) const {
  if (mode > 2) return false;
  Out m(out, Kind::frame_request);
  m.w().u64(id);
  m.w().boolean(tick);
  m.w().u8(mode);
  return m.finish(caps);
}
Decoded<FrameRequest> FrameRequest::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  FrameRequest v;
  if (!open(b, Kind::frame_request, caps, r) || !r.u64(v.id) || !read_bool(r, v.tick) ||
      !r.u8(v.mode) || v.mode > 2 || !r.empty())
    return bad();
  return v;
}

bool SetWidth::encode(const WireCaps& caps, Bytes& out) const {
  Out m(out, Kind::set_width);
  m.w().f64(width);
  return m.finish(caps);
}
Decoded<SetWidth> SetWidth::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  SetWidth v;
  if (!open(b, Kind::set_width, caps, r) || !r.f64(v.width) || !r.empty()) return bad();
  return v;
}

bool SetMaxHeight::encode(const WireCaps& caps, Bytes& out) const {
  Out m(out, Kind::set_max_height);
  m.w().f64(max_height);
  return m.finish(caps);
}
Decoded<SetMaxHeight> SetMaxHeight::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  SetMaxHeight v;
  if (!open(b, Kind::set_max_height, caps, r) || !r.f64(v.max_height) || !r.empty()) return bad();
  return v;
}

bool SetTheme::encode(const WireCaps& caps, Bytes& out) const {
  Out m(out, Kind::set_theme);
  m.w().boolean(dark);
  return m.finish(caps);
}
Decoded<SetTheme> SetTheme::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  SetTheme v;
  if (!open(b, Kind::set_theme, caps, r) || !read_bool(r, v.dark) || !r.empty()) return bad();
  return v;
}

bool Touch::encode(const WireCaps& caps, Bytes& out) const {
  Out m(out, Kind::touch);
  auto& w = m.w();
  w.u32(phase);
  w.f64(x);
  w.f64(y);
  w.u32(word22);
  w.boolean(flag26);
  w.boolean(mouse);
  w.u32(word28);
  w.u32(button);
  return m.finish(caps);
}
Decoded<Touch> Touch::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  Touch v;
  if (!open(b, Kind::touch, caps, r) || !r.u32(v.phase) || !r.f64(v.x) || !r.f64(v.y) ||
      !r.u32(v.word22) || !read_bool(r, v.flag26) || !read_bool(r, v.mouse) ||
      !r.u32(v.word28) || !r.u32(v.button) || !r.empty())
    return bad();
  return v;
}

bool Hover::encode(const WireCaps& caps, Bytes& out) const {
  Out m(out, Kind::hover);
  m.w().u32(leave);
  m.w().f64(x);
  m.w().f64(y);
  m.w().u32(word22);
  return m.finish(caps);
}
Decoded<Hover> Hover::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  Hover v;
  if (!open(b, Kind::hover, caps, r) || !r.u32(v.leave) || !r.f64(v.x) || !r.f64(v.y) ||
      !r.u32(v.word22) || !r.empty())
    return bad();
  return v;
}

bool ClearSelection::encode(const WireCaps& caps, Bytes& out) const {
  Out m(out, Kind::clear_selection);
  return m.finish(caps);
}
Decoded<ClearSelection> ClearSelection::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  if (!open(b, Kind::clear_selection, caps, r) || !r.empty()) return bad();
  return ClearSelection{};
}

bool ClaimQuery::encode(const WireCaps& caps, Bytes& out) const {
  Out m(out, Kind::claim_query);
  m.w().u64(id);
  m.w().f64(x);
  m.w().f64(y);
  return m.finish(caps);
}
Decoded<ClaimQuery> ClaimQuery::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  ClaimQuery v;
  if (!open(b, Kind::claim_query, caps, r) || !r.u64(v.id) || !r.f64(v.x) || !r.f64(v.y) ||
      !r.empty())
    return bad();
  return v;
}

// ---- Requests ----

bool FontRequest::encode(const WireCaps& caps, Bytes& out) const {
  if (!string_fits(family, caps.max_string_bytes)) return false;
  if (canvas ? !features.empty() : !string_fits(features, caps.max_string_bytes)) return false;
  Out m(out, Kind::font_request);
  auto& w = m.w();
  w.boolean(canvas);
  w.str(family);
  w.f32(size);
  w.u32(weight);
  w.boolean(italic);
  if (!canvas) w.str(features);
  return m.finish(caps);
}
Decoded<FontRequest> FontRequest::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  FontRequest v;
  if (!open(b, Kind::font_request, caps, r) || !read_bool(r, v.canvas) ||
      !read_string(r, caps.max_string_bytes, v.family) || !r.f32(v.size) || !r.u32(v.weight) ||
      !read_bool(r, v.italic))
    return bad();
  if (!v.canvas && !read_string(r, caps.max_string_bytes, v.features)) return bad();
  if (!r.empty()) return bad();
  return v;
}

bool WidthRequest::encode(const WireCaps& caps, Bytes& out) const {
  if (!string_fits(text, caps.max_string_bytes)) return false;
  Out m(out, Kind::width_request);
  m.w().u32(font);
  m.w().str(text);
  return m.finish(caps);
}
Decoded<WidthRequest> WidthRequest::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  WidthRequest v;
  if (!open(b, Kind::width_request, caps, r) || !r.u32(v.font) ||
      !read_string(r, caps.max_string_bytes, v.text) || !r.empty())
    return bad();
  return v;
}

bool ImageRequest::encode(const WireCaps& caps, Bytes& out) const {
  if (!string_fits(source, caps.max_image_source_bytes)) return false;
  Out m(out, Kind::image_request);
  m.w().u32(image);
  m.w().str(source);
  return m.finish(caps);
}
Decoded<ImageRequest> ImageRequest::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  ImageRequest v;
  if (!open(b, Kind::image_request, caps, r) || !r.u32(v.image) ||
      !read_string(r, caps.max_image_source_bytes, v.source) || !r.empty())
    return bad();
  return v;
}

bool PixelsRequest::encode(const WireCaps& caps, Bytes& out) const {
  if (!pixel_area_ok(width, height)) return false;
  Out m(out, Kind::pixels_request);
  auto& w = m.w();
  w.u32(canvas);
  w.i32(x);
  w.i32(y);
  w.i32(width);
  w.i32(height);
  return m.finish(caps);
}
Decoded<PixelsRequest> PixelsRequest::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  PixelsRequest v;
  if (!open(b, Kind::pixels_request, caps, r) || !r.u32(v.canvas) || !r.i32(v.x) ||
      !r.i32(v.y) || !r.i32(v.width) || !r.i32(v.height) || !r.empty() ||
      !pixel_area_ok(v.width, v.height))
    return bad();
  return v;
}

size_t widths_in_request(std::span<const WidthsEntry> entries, size_t start,
                         const WireCaps& caps) {
  if (start >= entries.size() || caps.max_widths == 0) return 0;
  const uint64_t max_text = std::min<uint64_t>(caps.max_string_bytes, detail::kU32Max);
  const uint64_t max_count = std::min<uint64_t>(caps.max_widths, detail::kU32Max);
  uint64_t texts = 0, message = 6;
  size_t n = 0;
  for (size_t i = start; i < entries.size(); ++i) {
    const uint64_t t = entries[i].text.size();
    if (t > max_text || texts + t > caps.max_widths_text_bytes ||
        message + 8 + t > caps.max_message_bytes || n >= max_count)
      break;
    texts += t;
    message += 8 + t;
    ++n;
  }
  return n;
}

bool WidthsRequest::encode(const WireCaps& caps, Bytes& out) const {
  if (!entries.empty() && widths_in_request(entries, 0, caps) != entries.size()) return false;
  Out m(out, Kind::widths_request);
  m.w().u32(uint32_t(entries.size()));
  for (const auto& e : entries) {
    m.w().u32(e.font);
    m.w().str(e.text);
  }
  return m.finish(caps);
}
Decoded<WidthsRequest> WidthsRequest::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  uint32_t n;
  if (!open(b, Kind::widths_request, caps, r) || !r.u32(n) || n > caps.max_widths ||
      uint64_t(n) * 8 > r.remaining())
    return bad();
  WidthsRequest v;
  v.entries.resize(n);
  uint64_t texts = 0;
  for (auto& e : v.entries) {
    if (!r.u32(e.font) || !read_string(r, caps.max_string_bytes, e.text)) return bad();
    texts += e.text.size();
    if (texts > caps.max_widths_text_bytes) return bad();
  }
  if (!r.empty()) return bad();
  return v;
}

// ---- Answers ----

bool FontAnswer::encode(const WireCaps& caps, Bytes& out) const {
  Out m(out, Kind::font_answer);
  m.w().u32(font);
  m.w().u32(uint32_t(zwidget_wire::codec::kMetricsBlobBytes));
  zwidget_wire::codec::encode_metrics(metrics, m.buffer());
  return m.finish(caps);
}
Decoded<FontAnswer> FontAnswer::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  FontAnswer v;
  uint32_t len;
  if (!open(b, Kind::font_answer, caps, r) || !r.u32(v.font) || !r.u32(len) ||
      len != r.remaining())
    return bad();
  auto metrics = zwidget_wire::codec::decode_metrics(ByteView(r.position(), len));
  if (!metrics) return bad();
  v.metrics = *metrics;
  return v;
}

bool WidthAnswer::encode(const WireCaps& caps, Bytes& out) const {
  Out m(out, Kind::width_answer);
  m.w().f32(width);
  return m.finish(caps);
}
Decoded<WidthAnswer> WidthAnswer::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  WidthAnswer v;
  if (!open(b, Kind::width_answer, caps, r) || !r.f32(v.width) || !r.empty()) return bad();
  return v;
}

bool ImageAnswer::encode(const WireCaps& caps, Bytes& out) const {
  Out m(out, Kind::image_answer);
  m.w().boolean(ok);
  m.w().f32(width);
  m.w().f32(height);
  return m.finish(caps);
}
Decoded<ImageAnswer> ImageAnswer::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  ImageAnswer v;
  if (!open(b, Kind::image_answer, caps, r) || !read_bool(r, v.ok) || !r.f32(v.width) ||
      !r.f32(v.height) || !r.empty())
    return bad();
  return v;
}

bool PixelsAnswer::encode(const WireCaps& caps, Bytes& out) const {
  if (pixels && (pixels->size() > caps.max_blob_bytes || pixels->size() > detail::kU32Max))
    return false;
  Out m(out, Kind::pixels_answer);
  m.w().boolean(pixels.has_value());
  if (pixels) {
    m.w().u32(uint32_t(pixels->size()));
    m.w().raw(pixels->data(), pixels->size());
  }
  return m.finish(caps);
}
Decoded<PixelsAnswer> PixelsAnswer::decode(ByteView b, const PixelsRequest& request,
                                           const WireCaps& caps) {
  if (!pixel_area_ok(request.width, request.height)) return bad();
  zw::ByteReader r(nullptr, 0);
  bool present;
  if (!open(b, Kind::pixels_answer, caps, r) || !read_bool(r, present)) return bad();
  PixelsAnswer v;
  if (present) {
    const uint32_t expected = uint32_t(request.width) * uint32_t(request.height) * 4u;
    uint32_t len;
    if (!r.u32(len) || len != expected || len > caps.max_blob_bytes || len != r.remaining())
      return bad();
    v.pixels.emplace(r.position(), r.position() + len);
    (void)r.skip(len);
  }
  if (!r.empty()) return bad();
  return v;
}

bool WidthsAnswer::encode(const WireCaps& caps, Bytes& out) const {
  if (widths.size() > caps.max_widths || widths.size() > detail::kU32Max) return false;
  Out m(out, Kind::widths_answer);
  m.w().u32(uint32_t(widths.size()));
  for (float f : widths) m.w().f32(f);
  return m.finish(caps);
}
Decoded<WidthsAnswer> WidthsAnswer::decode(ByteView b, const WidthsRequest& request,
                                           const WireCaps& caps) {
  if (widths_in_request(request.entries, 0, caps) != request.entries.size()) return bad();
  zw::ByteReader r(nullptr, 0);
  uint32_t n;
  if (!open(b, Kind::widths_answer, caps, r) || !r.u32(n) || n != request.entries.size() ||
      n > caps.max_widths || r.remaining() != uint64_t(n) * 4)
    return bad();
  WidthsAnswer v;
  v.widths.resize(n);
  for (auto& f : v.widths) (void)r.f32(f);
  return v;
}

// ---- Renderer output ----

bool Messages::encode(const WireCaps& caps, Bytes& out) const {
  if (texts.size() > caps.max_messages || texts.size() > detail::kU32Max) return false;
  for (const auto& t : texts)
    if (!string_fits(t, caps.max_string_bytes)) return false;
  Out m(out, Kind::messages);
  m.w().u32(uint32_t(texts.size()));
  for (const auto& t : texts) m.w().str(t);
  return m.finish(caps);
}
Decoded<Messages> Messages::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  uint32_t n;
  if (!open(b, Kind::messages, caps, r) || !r.u32(n) || n > caps.max_messages ||
      uint64_t(n) * 4 > r.remaining())
    return bad();
  Messages v;
  v.texts.resize(n);
  for (auto& t : v.texts)
    if (!read_string(r, caps.max_string_bytes, t)) return bad();
  if (!r.empty()) return bad();
  return v;
}

bool Pointer::encode(const WireCaps& caps, Bytes& out) const {
  if (!string_fits(cursor, caps.max_string_bytes)) return false;
  Out m(out, Kind::pointer);
  m.w().str(cursor);
  m.w().boolean(claim.has_value());
  if (claim) write_claim(m.w(), *claim);
  return m.finish(caps);
}
Decoded<Pointer> Pointer::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  Pointer v;
  bool claimed;
  if (!open(b, Kind::pointer, caps, r) || !read_string(r, caps.max_string_bytes, v.cursor) ||
      !read_bool(r, claimed))
    return bad();
  if (claimed) {
    GestureClaim c;
    if (!read_claim(r, c)) return bad();
    v.claim = c;
  }
  if (!r.empty()) return bad();
  return v;
}

bool Selection::encode(const WireCaps& caps, Bytes& out) const {
  if (!string_fits(text, caps.max_string_bytes)) return false;
  Out m(out, Kind::selection);
  m.w().str(text);
  return m.finish(caps);
}
Decoded<Selection> Selection::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  Selection v;
  if (!open(b, Kind::selection, caps, r) || !read_string(r, caps.max_string_bytes, v.text) ||
      !r.empty())
    return bad();
  return v;
}

bool ClaimAnswer::encode(const WireCaps& caps, Bytes& out) const {
  Out m(out, Kind::claim_answer);
  m.w().u64(id);
  write_claim(m.w(), claim);
  return m.finish(caps);
}
Decoded<ClaimAnswer> ClaimAnswer::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  ClaimAnswer v;
  if (!open(b, Kind::claim_answer, caps, r) || !r.u64(v.id) || !read_claim(r, v.claim) ||
      !r.empty())
    return bad();
  return v;
}

bool FontRelease::encode(const WireCaps& caps, Bytes& out) const {
  Out m(out, Kind::font_release);
  m.w().u32(font);
  return m.finish(caps);
}
Decoded<FontRelease> FontRelease::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  FontRelease v;
  if (!open(b, Kind::font_release, caps, r) || !r.u32(v.font) || !r.empty()) return bad();
  return v;
}

bool encode_canvas_run(uint32_t canvas, uint32_t width, uint32_t height,
                       const std::vector<CanvasOp>& ops, const WireCaps& caps, Bytes& out) {
  Out m(out, Kind::canvas_run);
  m.w().u32(canvas);
  m.w().u32(width);
  m.w().u32(height);
  const size_t length_at = out.size();
  m.w().u32(0);
  if (!zwidget_wire::codec::encode_batch(ops, caps, out)) return m.fail();
  const uint64_t length = out.size() - length_at - 4;
  if (length > detail::kU32Max) return m.fail();
  for (int i = 0; i < 4; ++i) out[length_at + i] = uint8_t(length >> (8 * i));
  return m.finish(caps);
}
bool CanvasRun::encode(const WireCaps& caps, Bytes& out) const {
  return encode_canvas_run(canvas, width, height, ops, caps, out);
}
Decoded<CanvasRun> CanvasRun::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  CanvasRun v;
  uint32_t len;
  if (!open(b, Kind::canvas_run, caps, r) || !r.u32(v.canvas) || !r.u32(v.width) ||
      !r.u32(v.height) || !r.u32(len) || len != r.remaining())
    return bad();
  auto ops = zwidget_wire::codec::decode_batch(ByteView(r.position(), len), caps);
  if (!ops) return bad();
  v.ops = std::move(*ops);
  return v;
}

bool CanvasRelease::encode(const WireCaps& caps, Bytes& out) const {
  Out m(out, Kind::canvas_release);
  m.w().u32(canvas);
  return m.finish(caps);
}
Decoded<CanvasRelease> CanvasRelease::decode(ByteView b, const WireCaps& caps) {
  zw::ByteReader r(nullptr, 0);
  CanvasRelease v;
  if (!open(b, Kind::canvas_release, caps, r) || !r.u32(v.canvas) || !r.empty()) return bad();
  return v;
}

}  // namespace zwidget_remote
