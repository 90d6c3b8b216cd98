/*
 * Reads touch-action values byte by byte, independent of the locale: a value is first trimmed and
 * lowered, then searched for whole pan words.
 */
#include "gesture/touch_action.h"

namespace zwidget_gesture {
namespace {

bool is_trimmed_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string trim_lower(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && is_trimmed_space(text[begin])) ++begin;
  while (end > begin && is_trimmed_space(text[end - 1])) --end;
  std::string out(text.substr(begin, end - begin));
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool has_pan(std::string_view value, std::span<const std::string_view> words) {
  constexpr std::string_view kPan = "pan-";
  if (value.size() < kPan.size()) return false;
  for (size_t at = value.find(kPan); at != std::string_view::npos; at = value.find(kPan, at + 1)) {
    // In "span-x" the hit follows a letter, so the search resumes one byte later and can still
    // find a proper word further on.
    if (at > 0 && is_word_byte(value[at - 1])) continue;
    const std::string_view rest = value.substr(at + kPan.size());
    for (std::string_view word : words) {
      // An empty word is passed over, since it would match a bare "pan-".
      if (word.empty() || rest.substr(0, word.size()) != word) continue;
      // For "pan-xy" the word "x" matches but "y" follows, so the search goes on.
      if (rest.size() == word.size() || !is_word_byte(rest[word.size()])) return true;
    }
  }
  return false;
}

bool has_horizontal_pan(std::string_view value) { return has_pan(value, kHorizontalPans); }

}  // namespace zwidget_gesture
