#pragma once
// The font cache of the hosted container. Two levels are kept apart:
// - a face is one platform font (family list, size, weight, italic, feature settings), asked
//   for once and kept under a face handle with its metrics and a cache of text widths;
// - a font is what create_font hands to the engine: a font id naming its face and adding what
//   the face does not carry (decoration lines and colour, letter and word spacing). Every
//   create_font that obtains a face makes a new font.
//
// Bounds: texts over 256 bytes are never cached; a face caches at most 4,096 widths (the
// 4,097th empties that face first); all faces' widths together hold at most 1,048,576 bytes of
// heap, each width charged what it holds (`width_entry_cost`: its map node, its share of the
// buckets and its text past the string's inline bytes), and an emptied cache gives its buckets
// back. A width of a short text holds some twenty times its text, so a bound on text bytes
// alone let a page of many short words hold a hundred times the bound.
// A new face asked for while 256 or more are held first releases unused faces, least recently
// used first, down to 127; past 4,096 faces held after that trim, no new face is made. A font
// record lives until the engine gives its font back: when its document is dropped, or when the
// document's font table releases the fonts that no element holds (a font size or text colour
// animated every frame asks for a font a frame), so the records stay within twice that table's
// release mark.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/seeded_hash.h"
#include "ends/platform_requests.h"

namespace zwidget_document {

using zwidget_ends::PlatformRequests;

inline constexpr size_t kMaxCachedTextBytes = 256;
inline constexpr size_t kMaxWidthsPerFace = 4'096;
inline constexpr size_t kMaxCachedBytes = 1'048'576;  // of heap
inline constexpr size_t kFacesBeforeTrim = 256;
inline constexpr size_t kFacesAfterTrim = 127;
inline constexpr size_t kMaxFaces = 4'096;

// The identity of a face, ordered field by field: family by bytes, size, weight, italic
// (false first), features by bytes. Sizes are always finite here (create_font refuses others),
// so the order is a strict weak order.
struct FaceKey {
  std::string family;
  float size = 0;
  int32_t weight = 0;
  bool italic = false;
  std::string features;
  friend bool operator<(const FaceKey& x, const FaceKey& y);
};

// The seven values of the platform's font answer, in wire order: ascent, descent, line height,
// x-height, ch width and two values kept as received.
using FaceMetrics = std::array<float, 7>;

// The heap one cached width of a text of `text_bytes` holds.
uint64_t width_entry_cost(size_t text_bytes);

struct FaceEntry {
  uint64_t handle = 0;
  std::unordered_map<std::string, float, SeededTextHash, TextEqual> widths;
  uint64_t last_use = 0;
  size_t cached_bytes = 0;  // the width_entry_cost of its widths
  int32_t platform_font = 0;  // never 0
  FaceMetrics metrics{};
  int32_t use_count = 0;  // live fonts naming this face
};

// Decoration line bits of a font.
inline constexpr uint32_t kUnderline = 1, kOverline = 2, kLineThrough = 4;

struct FontRecord {
  uint64_t id = 0;
  uint64_t face = 0;
  int32_t platform_font = 0;
  FaceMetrics metrics{};
  float size = 0;
  uint32_t decoration_lines = 0;
  float letter_spacing = 0, word_spacing = 0;
  // While `decoration_current_color` is set, decorations take the text colour.
  bool decoration_current_color = false;
  uint8_t decoration_rgba[4] = {0, 0, 0, 255};
  float ascent() const { return metrics[0]; }
  float descent() const { return metrics[1]; }
};

class Fonts {
 public:
  std::unordered_map<uint64_t, FaceEntry, SeededIdHash> entries;
  std::unordered_map<uint64_t, FontRecord, SeededIdHash> records;
  size_t cached_bytes = 0;  // never above kMaxCachedBytes
  std::map<FaceKey, uint64_t> keys;
  // Counters; only create_font changes them.
  uint64_t next_face = 0, use_clock = 0, next_font = 0;

  std::optional<uint64_t> face_of(uint64_t font) const;
  const FontRecord* record(uint64_t font) const;
  // Whether the face exists and caches exactly this text.
  bool cached(uint64_t face, std::string_view text) const;
  // The width of a text in a font, spacing included: the cached width, or one asked of the
  // platform and remembered (no platform, or no answer, measures 0).
  float font_width(PlatformRequests* platform, const FontRecord& record, std::string_view text);
  // Stores a measured width under the bounds of the header comment.
  void remember(uint64_t face, std::string_view text, float width);
  // Empties one face's width cache, its buckets too.
  void forget(uint64_t face);
  void erase_face(const FaceKey& key);
  // How a run of the font is split for painting: letter units with letter spacing, word units
  // with word spacing and a space, else none (one piece).
  std::vector<std::string_view> painted_units(uint64_t font, std::string_view text) const;
  // The engine gave a font back: its record goes and its face loses one user.
  void give_back(uint64_t font);
};

// The number of spaces (0x20, and the no-break space C2 A0) in a text.
size_t count_spaces(std::string_view text);

}  // namespace zwidget_document
