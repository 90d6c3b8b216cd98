/*
 * Measures text from a per-face cache of bare widths and adds each font's spacing afterwards, so
 * fonts that differ only in spacing share cached widths. The total byte count must equal the sum
 * of the faces' own counts, which is why widths are added in remember and dropped through forget.
 * Giving a font back only lowers its face's use count; the face itself goes in erase_face.
 */
#include "document/fonts.h"

#include <cstring>

#include "base/fatal.h"
#include "base/heap_cost.h"
#include "base/keyed_hash.h"
#include "document/text.h"

namespace zwidget_document {

bool operator<(const FaceKey& x, const FaceKey& y) {
  if (int c = x.family.compare(y.family)) return c < 0;
  if (x.size < y.size) return true;
  if (y.size < x.size) return false;
  if (x.weight != y.weight) return x.weight < y.weight;
  if (x.italic != y.italic) return !x.italic;
  return x.features < y.features;
}

size_t count_spaces(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') {
      ++n;
    } else if (uint8_t(text[i]) == 0xC2 && i + 1 < text.size() && uint8_t(text[i + 1]) == 0xA0) {
      // Counts the two-byte no-break space once and steps over its second byte; the length test
      // above keeps a final C2 from reading past the view.
      ++n;
      ++i;
    }
  }
  return n;
}

std::optional<uint64_t> Fonts::face_of(uint64_t font) const {
  auto it = records.find(font);
  if (it == records.end()) return std::nullopt;
  return it->second.face;
}

const FontRecord* Fonts::record(uint64_t font) const {
  auto it = records.find(font);
  return it == records.end() ? nullptr : &it->second;
}

bool Fonts::cached(uint64_t face, std::string_view text) const {
  auto it = entries.find(face);
  return it != entries.end() && it->second.widths.find(text) != it->second.widths.end();
}

float Fonts::font_width(PlatformRequests* platform, const FontRecord& record,
                        std::string_view text) {
  // 1. The base width: cached, or asked and remembered.
  float width = 0;
  auto face = entries.find(record.face);
  if (face != entries.end()) {
    auto hit = face->second.widths.find(text);
    if (hit != face->second.widths.end()) {
      width = hit->second;
    } else {
      width = platform ? platform->width(uint32_t(face->second.platform_font), text) : 0;
      remember(record.face, text, width);
    }
  }
  // 2-3. Letter spacing per letter unit, word spacing per space.
  if (record.letter_spacing != 0)
    width += record.letter_spacing * float(spacing_units(text).size());
  // With a word spacing of 3, "a b c" has two spaces and gains 6.
  if (record.word_spacing != 0) width += record.word_spacing * float(count_spaces(text));
  return width;
}

uint64_t width_entry_cost(size_t text_bytes) {
  // A node holds the text and the width.
  constexpr uint64_t kNode = zw::map_node_cost(sizeof(std::pair<const std::string, float>));
  return kNode + zw::string_heap_cost(text_bytes);
}

void Fonts::remember(uint64_t face, std::string_view text, float width) {
  auto it = entries.find(face);
  if (text.size() > kMaxCachedTextBytes || it == entries.end()) return;
  const size_t n = width_entry_cost(text.size());
  FaceEntry& e = it->second;
  // A full face is emptied to make room, so the new text becomes its first entry. If the total is
  // still too high, other faces hold the bytes and the width goes uncached.
  if (e.widths.size() >= kMaxWidthsPerFace || cached_bytes + n > kMaxCachedBytes) {
    forget(face);
    if (cached_bytes + n > kMaxCachedBytes) return;
  }
  // Leaves before the charge, so a text already held is not counted twice.
  if (e.widths.find(text) != e.widths.end()) return;
  e.widths.emplace(std::string(text), width);
  e.cached_bytes += n;
  cached_bytes += n;
}

void Fonts::forget(uint64_t face) {
  auto it = entries.find(face);
  if (it == entries.end()) return;
  zw::clear_and_release(it->second.widths);
  cached_bytes -= it->second.cached_bytes;
  it->second.cached_bytes = 0;
}

void Fonts::erase_face(const FaceKey& key) {
  auto it = keys.find(key);
  if (it == keys.end()) return;
  // Copied out because erasing the key invalidates the iterator.
  const uint64_t handle = it->second;
  keys.erase(it);
  // Must precede the erase, or this face's bytes would stay in the total for good.
  forget(handle);
  entries.erase(handle);
}

std::vector<std::string_view> Fonts::painted_units(uint64_t font, std::string_view text) const {
  const FontRecord* r = record(font);
  if (!r) return {};
  // Letter spacing wins when both are set.
  if (r->letter_spacing != 0) return spacing_units(text);
  if (r->word_spacing != 0 && count_spaces(text) > 0) return spacing_words(text);
  return {};
}

void Fonts::give_back(uint64_t font) {
  auto it = records.find(font);
  if (it == records.end()) return;
  auto face = entries.find(it->second.face);
  // The face may already be erased, and the test above zero keeps the count from going negative.
  if (face != entries.end() && face->second.use_count > 0) --face->second.use_count;
  records.erase(it);
}

}  // namespace zwidget_document
