/*
 * Turns bytes into lowercase hex and back, and builds random wire records from an engine that the
 * caller passes in. Small draws of words, floats, colours and lists feed the path, command and
 * canvas op builders. random_commands and random_ops own pools for one list, so entries can point
 * to the same object and the codecs meet both definitions and references. The builders advance the
 * caller's engine, so adding, removing or moving a draw changes the records that follow for a
 * given seed.
 */
#pragma once
// Helpers for the tests, fuzz targets and benchmarks of the wire and remote codecs: hex
// conversion and random records that exercise every field. Not linked into the product.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "wire/values.h"

namespace zwidget_wire::test {

inline std::string hex(ByteView b) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t c : b) {
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}
inline std::string hex(const Bytes& b) { return hex(ByteView(b)); }

// Expects lowercase digits and checks nothing; a last unpaired digit is ignored. "0a" becomes the
// single byte 10.
inline Bytes unhex(const std::string& s) {
  auto v = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  Bytes b;
  for (size_t i = 0; i + 1 < s.size(); i += 2) b.push_back(uint8_t(v(s[i]) << 4 | v(s[i + 1])));
  return b;
}

// Low byte first, as the wire stores a u32: 0x01020304 gives "04030201".
inline std::string le32(uint32_t v) {
  return hex(Bytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// A random word that is often zero or a default, so that presence bits vary.
template <typename Rng>
uint32_t random_word(Rng& rng) {
  // A quarter of the draws are 0 and a quarter the pattern of 1.0. The rest use all 32 bits, so as
  // floats they can be NaN or infinite and should be compared by bit pattern.
  switch (rng() % 4) {
    case 0: return 0;
    case 1: return 0x3f800000;
    default: return uint32_t(rng());
  }
}
template <typename Rng>
float random_float(Rng& rng) {
  return float_of(random_word(rng));
}
template <typename Rng>
Rgba random_rgba(Rng& rng) {
  // Half the colours are the default of most colour fields, which leaves their presence bit clear.
  if (rng() % 2) return kOpaqueBlack;
  uint32_t w = uint32_t(rng());
  return Rgba{uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
}
template <typename Rng>
std::vector<float> random_floats(Rng& rng, size_t max) {
  // Lengths run from 0 to max inclusive; the + 1 also keeps the modulo valid when max is 0.
  std::vector<float> v(rng() % (max + 1));
  for (auto& f : v) f = random_float(rng);
  return v;
}
template <typename Rng>
std::vector<GradientStop> random_stops(Rng& rng, size_t max) {
  std::vector<GradientStop> v(rng() % (max + 1));
  // Braces evaluate left to right, so the offset is drawn before the colour whatever the compiler.
  for (auto& s : v) s = {random_float(rng), random_rgba(rng)};
  return v;
}
template <typename Rng>
std::vector<uint8_t> random_verbs(Rng& rng, size_t max, uint8_t top) {
  std::vector<uint8_t> v(rng() % (max + 1));
  // The top value is included, and top + 1 is computed as an int, so a top of 255 does not wrap to
  // a modulo by zero.
  for (auto& b : v) b = uint8_t(rng() % (top + 1));
  return v;
}

template <typename Rng>
std::shared_ptr<const WirePath> random_path(Rng& rng) {
  auto p = std::make_shared<WirePath>();
  // Verbs and coords are drawn independently, so their counts need not fit together as in a
  // drawable path.
  p->verbs = random_verbs(rng, 6, 4);
  p->coords = random_floats(rng, 8);
  if (rng() % 2) return p;  // a clip outline
  p->flag_a = rng() % 2;
  p->flag_b = rng() % 2;
  p->fill_color = random_rgba(rng);
  // Two draws in three give 0 directly and random_word adds a quarter of the rest, so a word is 0
  // about three times in four.
  for (auto& w : p->fill_params) w = rng() % 3 ? 0 : random_word(rng);
  p->fill_stops = random_stops(rng, 3);
  p->stroke = rng() % 2;
  p->stroke_color = random_rgba(rng);
  p->stroke_width = rng() % 2 ? 1.0f : random_float(rng);
  p->line_cap = rng() % 3;
  p->line_join = rng() % 3;
  p->miter_limit = rng() % 2 ? 4.0f : random_float(rng);
  p->dashes = random_floats(rng, 4);
  p->dash_offset = rng() % 2 ? 0.0f : random_float(rng);
  p->stroke_word = rng() % 2 ? 0 : random_word(rng);
  for (auto& w : p->stroke_params) w = rng() % 3 ? 0 : random_word(rng);
  p->stroke_stops = random_stops(rng, 3);
  return p;
}

// A random paint command; `paths` and `segments` are pools to share from.
template <typename Rng>
PaintCommand random_command(Rng& rng, std::vector<std::shared_ptr<const WirePath>>& paths,
                            std::vector<std::shared_ptr<const WireSegments>>& segments) {
  PaintCommand c;
  c.kind = PaintKind(rng() % (kMaxPaintKind + 1));
  // True once in one_in calls on average; one_in must not be 0.
  auto maybe = [&](int one_in) { return rng() % one_in == 0; };
  if (!maybe(4)) c.rect = {random_float(rng), random_float(rng), random_float(rng), random_float(rng)};
  if (maybe(3))
    for (auto& r : c.radii) r = random_float(rng);
  if (maybe(3)) c.rect2 = {random_float(rng), 0, random_float(rng), 0};
  c.flag1 = maybe(2);
  c.color = random_rgba(rng);
  if (maybe(3)) c.width = random_float(rng);
  if (maybe(3)) c.word6 = random_word(rng);
  if (maybe(3)) c.text.assign(rng() % 24, char('a' + rng() % 26));
  for (auto& w : c.params)
    if (maybe(4)) w = random_word(rng);
  if (maybe(4)) c.stops = random_stops(rng, 4);
  if (maybe(4)) {
    // The empty test comes first so that the pool has an entry before the modulo by its size
    // below.
    if (paths.empty() || maybe(2)) paths.push_back(random_path(rng));
    // The pick covers the whole pool, so a path just added may go unused while an older one is
    // referenced again.
    c.path = paths[rng() % paths.size()];
  }
  if (maybe(6)) {
    if (segments.empty() || maybe(2)) {
      // A list may have no entries, which still differs from a null pointer; verbs stay within
      // 0-9.
      auto s = std::make_shared<WireSegments>(rng() % 4);
      for (auto& e : *s) e = {uint8_t(rng() % 10), {random_word(rng), random_word(rng), 0, 1}};
      segments.push_back(std::move(s));
    }
    c.segments = segments[rng() % segments.size()];
  }
  if (maybe(3)) c.alpha = random_float(rng);
  // Only the translation varies, and if both draws are 0 the matrix is still the identity and
  // counts as absent.
  if (maybe(3)) c.transform = {1, 0, 0, 1, random_float(rng), random_float(rng)};
  c.flag2 = maybe(3);
  c.flag3 = maybe(3);
  if (maybe(3)) c.id = rng();
  return c;
}

template <typename Rng>
std::vector<PaintCommand> random_commands(Rng& rng, size_t n) {
  // The pools last for one list, so nothing is shared between lists; the commands keep the chosen
  // objects alive afterwards.
  std::vector<std::shared_ptr<const WirePath>> paths;
  std::vector<std::shared_ptr<const WireSegments>> segments;
  std::vector<PaintCommand> v;
  v.reserve(n);
  for (size_t i = 0; i < n; ++i) v.push_back(random_command(rng, paths, segments));
  return v;
}

template <typename Rng>
CanvasOp random_op(Rng& rng, std::vector<std::shared_ptr<const ClipList>>& clips,
                   std::vector<std::shared_ptr<const Bytes>>& blobs) {
  CanvasOp op;
  auto maybe = [&](int one_in) { return rng() % one_in == 0; };
  op.kind = uint8_t(rng() % 7);
  // Verbs and coords share one presence bit, so they are drawn together.
  if (maybe(2)) {
    op.verbs = random_verbs(rng, 5, 4);
    op.coords = random_floats(rng, 6);
  }
  op.evenodd = maybe(2);
  if (maybe(2)) {
    op.style_kind = uint8_t(rng() % 4);
    op.style_color = random_rgba(rng);
    if (maybe(2))
      for (auto& w : op.style_params) w = random_word(rng);
    op.style_stops = random_stops(rng, 3);
  }
  if (maybe(3)) op.transform = {2, 0, 0, 2, random_float(rng), 0};
  if (maybe(3)) op.line_width = random_float(rng);
  if (maybe(4)) op.line_cap = rng() % 3;
  if (maybe(4)) op.line_join = rng() % 3;
  if (maybe(4)) op.miter_limit = random_float(rng);
  if (maybe(4)) op.line_dash = random_floats(rng, 4);
  if (maybe(4)) op.line_dash_offset = random_float(rng);
  if (maybe(3)) op.global_alpha = random_float(rng);
  if (maybe(3)) op.composite = uint8_t(rng() % 26);
  if (maybe(3)) op.shadow_color = random_rgba(rng);
  if (maybe(4)) op.shadow_offset_x = random_float(rng);
  if (maybe(4)) op.shadow_offset_y = random_float(rng);
  if (maybe(4)) op.shadow_blur = random_float(rng);
  if (maybe(3)) {
    if (clips.empty() || maybe(2)) {
      auto clip = std::make_shared<ClipList>(rng() % 3);
      for (auto& sp : *clip) {
        sp.verbs = random_verbs(rng, 4, 4);
        sp.coords = random_floats(rng, 4);
        sp.evenodd = maybe(2);
      }
      clips.push_back(std::move(clip));
    }
    op.clip = clips[rng() % clips.size()];
  }
  if (maybe(3)) op.text.assign(rng() % 16, 'q');
  // Gathers the separate word fields so one loop can fill them. A word field added to CanvasOp
  // stays at its default in random ops until it is listed here.
  uint32_t* words[] = {&op.word17, &op.word19, &op.word20, &op.word21, &op.word22, &op.word24,
                       &op.word25, &op.word26, &op.word27, &op.word28, &op.word29, &op.word30,
                       &op.word31, &op.word32, &op.word33, &op.word36, &op.word37};
  // The defaults of word21, word28 and word29 are not 0, so for them a drawn 0 is a change.
  for (uint32_t* w : words)
    if (maybe(4)) *w = random_word(rng);
  op.flag23 = maybe(3);
  // Inverted because true is the default, and it is false that sets the presence bit.
  op.smoothing = !maybe(3);
  if (maybe(4)) {
    if (blobs.empty() || maybe(2)) {
      auto b = std::make_shared<Bytes>(rng() % 20);
      for (auto& x : *b) x = uint8_t(rng());
      blobs.push_back(std::move(b));
    }
    op.data = blobs[rng() % blobs.size()];
  }
  return op;
}

template <typename Rng>
std::vector<CanvasOp> random_ops(Rng& rng, size_t n) {
  std::vector<std::shared_ptr<const ClipList>> clips;
  std::vector<std::shared_ptr<const Bytes>> blobs;
  std::vector<CanvasOp> v;
  for (size_t i = 0; i < n; ++i) v.push_back(random_op(rng, clips, blobs));
  return v;
}

}  // namespace zwidget_wire::test
