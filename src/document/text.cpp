#include "document/text.h"

#include <algorithm>

#include "vellum/document/element.h"

namespace zwidget_document {
namespace {

struct Range {
  uint32_t lo, hi;
};

// Code points that extend the break unit before them.
constexpr Range kBreakExtenders[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A},
    {0x064B, 0x065F}, {0x0900, 0x0903}, {0x093A, 0x094F}, {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF}, {0x200C, 0x200D}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF}};
// Code points that extend the letter unit before them (U+200D is handled apart).
constexpr Range kSpacingExtenders[] = {{0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
                                       {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
                                       {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}};

template <size_t N>
bool in_ranges(const Range (&ranges)[N], uint32_t c) {
  for (const Range& r : ranges)
    if (c >= r.lo && c <= r.hi) return true;
  return false;
}

constexpr uint32_t kZeroWidthJoiner = 0x200D;
bool is_regional_indicator(uint32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// One code point decoded by its lead byte alone: 110xxxxx two bytes, 1110xxxx three, and four
// for 11110xxx (for letter units: any other byte of 0x80 or above). For break units a
// sequence that would run past the end, a stray continuation byte or F8-FF is one code point of
// its own (one byte); letter units cap the length at what remains. Continuation bits are not
// checked.
struct Decoded {
  uint32_t code_point;
  uint32_t length;
};
Decoded decode_by_lead(std::string_view s, size_t i, bool letter_units) {
  const uint8_t b = uint8_t(s[i]);
  const size_t left = s.size() - i;
  uint32_t len = 1, cp = b;
  if (b >= 0xC0 && b < 0xE0) len = 2, cp = b & 0x1F;
  else if (b >= 0xE0 && b < 0xF0) len = 3, cp = b & 0x0F;
  else if ((b >= 0xF0 && b < 0xF8) || (letter_units && b >= 0x80)) len = 4, cp = b & 0x07;
  if (len > left) {
    if (!letter_units) return {b, 1};
    len = uint32_t(left);
  }
  for (uint32_t k = 1; k < len; ++k) cp = (cp << 6) | (uint8_t(s[i + k]) & 0x3F);
  return {cp, len};
}

}  // namespace

std::string_view c_str(std::string_view text) { return vellum::cut_at_nul(text); }

std::vector<uint32_t> breaker_points(std::string_view text) {
  std::vector<uint32_t> points{0};
  const bool printable_ascii = std::all_of(text.begin(), text.end(), [](char ch) {
    return uint8_t(ch) >= 0x20 && uint8_t(ch) <= 0x7E;
  });
  if (printable_ascii) {
    for (size_t i = 1; i <= text.size(); ++i) points.push_back(uint32_t(i));
    return points;
  }
  uint32_t previous = 0;
  size_t regional_run = 0;  // regional indicators directly before the current code point
  for (size_t i = 0; i < text.size();) {
    const Decoded d = decode_by_lead(text, i, false);
    if (i > 0) {
      const bool extends = in_ranges(kBreakExtenders, d.code_point) ||
                           previous == kZeroWidthJoiner ||
                           (is_regional_indicator(d.code_point) && regional_run % 2 == 1);
      if (!extends) points.push_back(uint32_t(i));
    }
    regional_run = is_regional_indicator(d.code_point) ? regional_run + 1 : 0;
    previous = d.code_point;
    i += d.length;
  }
  if (!text.empty()) points.push_back(uint32_t(text.size()));
  return points;
}

Breaker Breaker::make(std::string_view text, uint64_t font) {
  return Breaker{std::string(text), breaker_points(text), font, -1};
}

std::vector<std::string_view> spacing_units(std::string_view text) {
  std::vector<std::string_view> units;
  size_t start = 0;
  uint32_t previous = 0;
  for (size_t i = 0; i < text.size();) {
    const Decoded d = decode_by_lead(text, i, true);
    if (i > 0) {
      const bool extends = in_ranges(kSpacingExtenders, d.code_point) ||
                           d.code_point == kZeroWidthJoiner || previous == kZeroWidthJoiner;
      if (!extends) {
        units.push_back(text.substr(start, i - start));
        start = i;
      }
    }
    previous = d.code_point;
    i += d.length;
  }
  if (!text.empty()) units.push_back(text.substr(start));
  return units;
}

std::vector<std::string_view> spacing_words(std::string_view text) {
  std::vector<std::string_view> units;
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    size_t space = 0;
    if (text[i] == ' ') space = 1;
    else if (uint8_t(text[i]) == 0xC2 && i + 1 < text.size() && uint8_t(text[i + 1]) == 0xA0)
      space = 2;
    if (space == 0) {
      ++i;
      continue;
    }
    if (i > start) units.push_back(text.substr(start, i - start));
    units.push_back(text.substr(i, space));
    i += space;
    start = i;
  }
  if (start < text.size()) units.push_back(text.substr(start));
  return units;
}

void transform_text(std::string& text, int32_t transform) {
  constexpr int32_t kCapitalize = 1, kUppercase = 2, kLowercase = 3;
  for (size_t i = 0; i < text.size(); ++i) {
    char& ch = text[i];
    const bool lower = ch >= 'a' && ch <= 'z', upper = ch >= 'A' && ch <= 'Z';
    if (transform == kUppercase && lower) ch = char(ch - 32);
    else if (transform == kLowercase && upper) ch = char(ch + 32);
    else if (transform == kCapitalize && lower && (i == 0 || text[i - 1] == ' ')) ch = char(ch - 32);
  }
}

void Asking::add(const Fonts& fonts, std::optional<uint64_t> face, std::string_view text) {
  // 1-2. Cut at NUL; nothing for no face, long texts, cached or already asked texts.
  text = c_str(text);
  const size_t n = text.size();
  if (!face || n > kMaxCachedTextBytes || fonts.cached(*face, text)) return;
  std::string key(reinterpret_cast<const char*>(&*face), sizeof(uint64_t));
  key.append(text);
  if (asked_.find(key) != asked_.end()) return;
  // 3. The face's budget, set when the face first appears in this batch.
  auto [budget, fresh] = budgets_.try_emplace(*face, 0);
  if (fresh) {
    auto e = fonts.entries.find(*face);
    const size_t held = e == fonts.entries.end() ? 0 : e->second.widths.size();
    budget->second = held >= kMaxWidthsPerFace ? 0 : kMaxWidthsPerFace - held;
  }
  // 4-5. Within the face's budget and the cache's byte bound.
  if (budget->second == 0 || bytes_ + n > kMaxCachedBytes) return;
  auto e = fonts.entries.find(*face);
  if (e == fonts.entries.end()) return;
  --budget->second;
  bytes_ += n;
  asked_.insert(std::move(key));
  questions_.push_back({uint32_t(e->second.platform_font), std::string(text)});
  faces_.push_back(*face);
}

void Asking::send(Fonts& fonts, PlatformRequests* platform) {
  if (questions_.empty() || !platform) return;
  const std::vector<float> answers = platform->widths(questions_);
  for (size_t i = 0; i < answers.size() && i < questions_.size(); ++i)
    fonts.remember(faces_[i], questions_[i].text, answers[i]);
  questions_.clear();
  faces_.clear();
}

}  // namespace zwidget_document
