/*
 * Folds the fields of paint commands into one 64-bit running value. Each feed function takes the
 * state and returns the next one, down to single bytes that are XORed in and multiplied, so the
 * result depends on order and on the width of each field. command_digest continues from whatever
 * state it is given, and paint_digest chains it over a list. Reordering or resizing a field
 * changes the digests, so values kept from before such a change no longer compare.
 */
#include "compositor/digest.h"

#include "wire/paint_roles.h"

namespace zwidget_compositor {
namespace {

using zwidget_wire::PaintCommand;
using zwidget_wire::PaintKind;

// The same step as digest_bytes takes for one byte, so both can advance one state.
uint64_t feed_u8(uint64_t h, uint8_t v) { return (h ^ v) * kDigestPrime; }
// Shifts feed the low byte first, which makes the result independent of the machine's byte order.
uint64_t feed_u32(uint64_t h, uint32_t v) {
  for (int i = 0; i < 4; ++i) h = feed_u8(h, uint8_t(v >> (8 * i)));
  return h;
}
uint64_t feed_u64(uint64_t h, uint64_t v) {
  for (int i = 0; i < 8; ++i) h = feed_u8(h, uint8_t(v >> (8 * i)));
  return h;
}
uint64_t feed_f32(uint64_t h, float v) { return feed_u32(h, zwidget_wire::word_of(v)); }
uint64_t feed_rgba(uint64_t h, zwidget_wire::Rgba c) {
  h = feed_u8(h, c.r);
  h = feed_u8(h, c.g);
  h = feed_u8(h, c.b);
  return feed_u8(h, c.a);
}
uint64_t feed_rect(uint64_t h, const zwidget_wire::WireRect& r) {
  h = feed_f32(h, r.x);
  h = feed_f32(h, r.y);
  h = feed_f32(h, r.width);
  return feed_f32(h, r.height);
}
uint64_t feed_affine(uint64_t h, const zwidget_wire::Affine& m) {
  for (float v : {m.a, m.b, m.c, m.d, m.e, m.f}) h = feed_f32(h, v);
  return h;
}

// A shape in its declaration order: lists without a length, pair lists through digest_pairs.
uint64_t feed_shape(uint64_t h, const zwidget_wire::WirePath& p) {
  for (uint8_t v : p.verbs) h = feed_u8(h, v);
  for (float v : p.coords) h = feed_f32(h, v);
  h = feed_u8(h, p.flag_a);
  h = feed_u8(h, p.flag_b);
  h = feed_rgba(h, p.fill_color);
  for (uint32_t w : p.fill_params) h = feed_u32(h, w);
  h = digest_pairs(h, p.fill_stops);
  h = feed_u8(h, p.stroke);
  h = feed_rgba(h, p.stroke_color);
  h = feed_f32(h, p.stroke_width);
  h = feed_u32(h, p.line_cap);
  h = feed_u32(h, p.line_join);
  h = feed_f32(h, p.miter_limit);
  for (float v : p.dashes) h = feed_f32(h, v);
  h = feed_f32(h, p.dash_offset);
  h = feed_u32(h, p.stroke_word);
  for (uint32_t w : p.stroke_params) h = feed_u32(h, w);
  return digest_pairs(h, p.stroke_stops);
}

}  // namespace

// The length marks where the list ends, and an empty list still feeds eight zero bytes, each of
// which multiplies the state by the prime.
uint64_t digest_pairs(uint64_t h, std::span<const zwidget_wire::GradientStop> pairs) {
  h = feed_u64(h, pairs.size());
  for (const auto& s : pairs) {
    h = feed_f32(h, s.offset);
    h = feed_rgba(h, s.color);
  }
  return h;
}

int32_t canvas_of(const PaintCommand& command) {
  if (command.kind == PaintKind::begin_group) return 0;
  return zwidget_wire::paint_roles::image(command).canvas;
}

// Two results can be compared only if both started from the same state.
uint64_t command_digest(uint64_t h, const PaintCommand& c) {
  // The kind, as a 4-byte number.
  h = feed_u32(h, uint32_t(c.kind));
  // The sixteen single-precision values of the rectangles and radii.
  h = feed_rect(h, c.rect);
  for (float r : c.radii) h = feed_f32(h, r);
  h = feed_rect(h, c.rect2);
  h = feed_u8(h, c.flag1);
  h = feed_rgba(h, c.color);
  h = feed_f32(h, c.width);
  h = feed_u32(h, c.word6);
  // Feeding the length first keeps the text's end apart from the parameter words that follow.
  h = feed_u64(h, c.text.size());
  h = digest_bytes(h, c.text.data(), c.text.size());
  for (uint32_t w : c.params) h = feed_u32(h, w);
  // The image reference: a canvas or image of a different source is a different command. A
  // group's `id` is a cache key and stays out.
  if (c.kind != PaintKind::begin_group) h = feed_u64(h, c.id);
  h = digest_pairs(h, c.stops);
  h = feed_f32(h, c.alpha);
  h = feed_affine(h, c.transform);
  h = feed_u8(h, c.flag2);
  h = feed_u8(h, c.flag3);
  // A null pointer and an empty segment list both feed nothing and so leave the same state.
  if (c.segments) {
    for (const auto& s : *c.segments) {
      h = feed_u8(h, s.verb);
      for (uint32_t w : s.words) h = feed_u32(h, w);
    }
  }
  // A shape feeds its flags, colours and widths even when its lists are empty, so a default shape
  // still advances the state, unlike a null one.
  if (c.path) h = feed_shape(h, *c.path);
  return h;
}

uint64_t paint_digest(std::span<const PaintCommand> list) {
  // The list's length is not fed, and an empty list returns the starting value itself.
  uint64_t h = kDigestStart;
  for (const auto& c : list) h = command_digest(h, c);
  return h;
}

}  // namespace zwidget_compositor
