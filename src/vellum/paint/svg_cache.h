#pragma once
// SVG paint caches: when unchanged SVG content may be replayed from the host's group cache, and
// under which keys. Content is cacheable only when everything that can change its pixels lies in
// the hashed subtree: no images, canvases, `use` or foreignObject, no references out of the
// subtree and no var() in paint values. Keys are 64-bit multiply-xor hashes; they can be made to
// collide on purpose, which can only replay the same widget's own recording, so they serve
// nothing but the cache.

#include <cstdint>
#include <optional>

#include "vellum/document/document.h"

namespace vellum::paint {

inline constexpr uint64_t kSvgHashPrime = 0x100000001b3ull;
inline constexpr uint64_t kSvgHashBasis = 0x14650fb0739d0383ull;
inline constexpr uint64_t kSvgGroupSeed = 0x67726f7570ull;  // "group"
inline constexpr uint32_t kSvgCacheWalk = 4000;              // elements hashed at most
inline constexpr uint32_t kSvgGroupMinElements = 8;

// What an svg element remembers between paints.
struct SvgPaintMemo {
  uint64_t group_key = 0;
  uint64_t content_key = 0;
  int32_t stable_count = 0;
  uint64_t key_generation = 0;        // svg_paint_generation of the content key
  uint64_t allowance_generation = 0;  // svg_paint_generation of the allowance
  int32_t allowance = 0;
  bool has_memo = false;
  bool has_allowance = false;
  bool cacheable = false;
  bool changed = false;
};

// What the memos of svg content stand for: one layout of the document and its element and style
// state. A change the document takes without a layout (new attributes of shapes, paint-only
// restyles) leaves the layout generation alone but moves the document's generation, so content
// drawn before it is never taken for content drawn after.
inline uint64_t svg_paint_generation(const Document& doc, uint32_t layout_generation) {
  return (uint64_t{doc.generation} << 32) | layout_generation;
}

inline uint64_t svg_mix(uint64_t k, uint64_t v) { return (k ^ v) * kSvgHashPrime; }
uint64_t svg_mix_float(uint64_t k, float v);

// The hash of an element's own state: its text, matched rules, tag and attributes.
uint64_t paint_signature(const Document& doc, ElementId e);
// Whether the content of an svg element may be cached, and its content key; updates the memo
// (once per paint generation).
std::pair<bool, uint64_t> cached_paint_key(Document& doc, StyleCx& cx, SvgPaintMemo& memo,
                                           uint32_t layout_generation, ElementId svg);
// The key of a top-level `g` element: none for fewer than 8 or more than 4000 elements, for
// uncacheable tags and for dynamic paint values in it or its ancestors.
std::optional<uint64_t> svg_group_key(Document& doc, StyleCx& cx, ElementId g);

}  // namespace vellum::paint
