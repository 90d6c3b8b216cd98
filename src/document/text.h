#pragma once
// Text measurement pieces of the hosted container: the break units of a line breaker, the
// letter and word units that spacing applies to, text-transform, and `Asking`, a batch of width
// questions sent to the platform in one round trip.

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/fonts.h"

namespace zwidget_document {

// The text up to its first NUL byte.
std::string_view c_str(std::string_view text);

// The break units of a text: ascending byte offsets from 0 to its length, each pair enclosing a
// unit that is never broken. Printable ASCII breaks after every byte; otherwise after every
// code point except combining marks, variation selectors, emoji modifiers and tags, the code
// point after a zero-width joiner, and the second of a pair of regional indicators. An empty
// text has the single point 0.
std::vector<uint32_t> breaker_points(std::string_view text);

// One text prepared for breaking.
struct Breaker {
  std::string text;  // as the engine passed it, not cut at a NUL byte
  std::vector<uint32_t> points;
  uint64_t font = 0;
  float widest = -1;  // -1 until first computed
  static Breaker make(std::string_view text, uint64_t font);
};

// The letter units of a text (letter spacing applies once per unit): a unit per code point,
// combining marks, variation selectors, emoji modifiers and tags, U+200D and what follows it
// joining the unit before. No unit for an empty text.
std::vector<std::string_view> spacing_units(std::string_view text);
// The word units: every maximal run without a space, and every space (0x20 or C2 A0) alone.
std::vector<std::string_view> spacing_words(std::string_view text);

// text-transform, ASCII only: 1 capitalize (after a 0x20 byte or at the start), 2 uppercase,
// 3 lowercase; other values leave the text.
void transform_text(std::string& text, int32_t transform);

// A batch of width questions: each (face, text) at most once, within the bounds of the font
// cache so that no answer is thrown away after the round trip.
class Asking {
 public:
  explicit Asking(const Fonts& fonts) : bytes_(fonts.cached_bytes) {}
  void add(const Fonts& fonts, std::optional<uint64_t> face, std::string_view text);
  // One widths request for all questions (none when empty); remembers every width answered.
  void send(Fonts& fonts, PlatformRequests* platform);
  size_t size() const { return questions_.size(); }

 private:
  std::vector<zwidget_ends::WidthsEntry> questions_;
  std::vector<uint64_t> faces_;
  std::unordered_set<std::string, SeededTextHash, TextEqual> asked_;  // face bytes, then text
  std::unordered_map<uint64_t, size_t, SeededIdHash> budgets_;
  size_t bytes_ = 0;
};

}  // namespace zwidget_document
