/*
 * Rates how costly boxes and animated properties are to paint, working on their style text alone.
 * Shadow text passes through one chain: layers() splits it at top-level commas,
 * shadow_layer_blurred() walks the tokens of one layer, and length_token() tells which of them are
 * lengths. box_paint() tries its rules in order and the first match decides.
 * AnimationPaint::property() is fed one property at a time and only turns flags on, so one object
 * gathers a whole animation. The views passed between the helpers point into the caller's text.
 */
#include "paint/animation_paint.h"

#include "base/ascii.h"

#include <vector>

#include "cstd/cstd.h"

namespace zwidget_paint {

namespace {

bool space(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Narrows the view without copying; text made of spaces alone comes back empty.
std::string_view trim(std::string_view s) {
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Layers at commas outside parentheses (the depth never below 0), empty ones skipped.
std::vector<std::string_view> layers(std::string_view text) {
  std::vector<std::string_view> out;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // One step past the end acts as a comma, so the last layer is cut by the same code as the
    // others.
    const char c = i < text.size() ? text[i] : ',';
    if (c == '(') ++depth;
    // A stray ")" is ignored: in "1px), 2px" a depth of -1 would keep the comma from splitting.
    if (c == ')' && depth > 0) --depth;
    // The end of the text closes a layer even inside an unclosed parenthesis.
    if (c == ',' && (depth == 0 || i == text.size())) {
      const std::string_view layer = trim(text.substr(start, i - start));
      if (!layer.empty()) out.push_back(layer);
      start = i + 1;
    }
  }
  return out;
}

// A length token: a sign, digits with a fraction and an exponent (one digit at least), then only
// letters or "%".
bool length_token(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0;
  while (i < t.size() && digit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && digit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i + 1 < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    // An exponent needs a digit: "1e1px" has the exponent 1 and the unit "px", while in "1em" the
    // "e" is left to the unit.
    if (j < t.size() && digit(t[j])) {
      i = j;
      while (i < t.size() && digit(t[i])) ++i;
    }
  }
  for (; i < t.size(); ++i) {
    if (!letter(t[i]) && t[i] != '%') return false;
  }
  return true;
}

}  // namespace

void AnimationPaint::property(std::string_view name, std::optional<std::string_view> value) {
  // 1. Keyframe keys.
  for (const std::string_view key : {"offset", "computedoffset", "easing", "composite"}) {
    if (zw::ascii_iequal(name, key)) return;
  }
  // 2. CSS spelling.
  std::string css;
  css.reserve(name.size() + 4);
  for (const char c : name) {
    // "backdropFilter" becomes "backdrop-filter" and "WebkitFilter" becomes "-webkit-filter"; a
    // name already in lower-case CSS spelling passes unchanged.
    if (c >= 'A' && c <= 'Z') {
      css += '-';
      css += lower(c);
    } else {
      css += c;
    }
  }
  // 3. One vendor prefix.
  std::string_view n = css;
  for (const std::string_view prefix : {"-webkit-", "-moz-", "-ms-", "-o-"}) {
    if (n.starts_with(prefix)) {
      n.remove_prefix(prefix.size());
      break;
    }
  }
  // 4. Filters and opacity are heavy.
  if (n == "filter" || n == "opacity") {
    heavy = true;
  } else if (n == "backdrop-filter") {
    heavy = true;
    backdrop = true;
  } else if (n == "box-shadow") {
    shadow = true;
    // Without a value nothing rules out a blur, so the shadow counts as blurred.
    if (!value || box_shadow_blurred(*value)) blurred_shadow = true;
    // An empty offset equals neither 0 nor 1, so such a keyframe sets neither flag.
    if (offset == 0.0) shadow_at_start = true;
    if (offset == 1.0) shadow_at_end = true;
  }
}

// The third length of a layer is its blur radius, after the two offsets, and a later spread is
// never read. In "inset 1px 1px 2px #000" the keyword and the colour are no lengths, so 2px
// decides.
bool shadow_layer_blurred(std::string_view layer) {
  int lengths = 0;
  size_t i = 0;
  while (i < layer.size()) {
    while (i < layer.size() && space(layer[i])) ++i;
    if (i >= layer.size()) break;
    size_t end = i;
    while (end < layer.size() && !space(layer[end]) && layer[end] != '(') ++end;
    bool counted_function = false;
    bool is_length = false;
    std::string_view token;
    if (end < layer.size() && layer[end] == '(') {
      // A function, to its matching ")".
      const std::string_view fname = layer.substr(i, end - i);
      int depth = 0;
      size_t k = end;
      for (; k < layer.size(); ++k) {
        if (layer[k] == '(') ++depth;
        if (layer[k] == ')' && --depth == 0) break;
      }
      // An unclosed function swallows the rest of the layer.
      end = k < layer.size() ? k + 1 : layer.size();
      counted_function = zw::ascii_iequal(fname, "calc") || zw::ascii_iequal(fname, "min") || zw::ascii_iequal(fname, "max") ||
                         zw::ascii_iequal(fname, "clamp");
      is_length = counted_function;
    } else {
      token = layer.substr(i, end - i);
      is_length = length_token(token);
    }
    if (is_length && ++lengths == 3) {
      // Math functions are not evaluated: one in third place counts as a blur whatever it would
      // come to.
      if (counted_function) return true;
      return zwidget_cstd::strtod(token).value > 0;
    }
    i = end;
  }
  return false;
}

bool box_shadow_blurred(std::string_view text) {
  if (is_none_or_empty(text)) return false;
  for (const std::string_view layer : layers(text)) {
    if (shadow_layer_blurred(layer)) return true;
  }
  return false;
}

std::string box_shadow_without_blur(std::string_view text) {
  // This also turns "NONE" into the lower-case keyword, which the loop would keep as a layer.
  if (is_none_or_empty(text)) return "none";
  std::string out;
  for (const std::string_view layer : layers(text)) {
    if (shadow_layer_blurred(layer)) continue;
    if (!out.empty()) out += ", ";
    out += layer;
  }
  return out.empty() ? "none" : out;
}

bool is_none_or_empty(std::string_view text) {
  const std::string_view t = trim(text);
  return t.empty() || zw::ascii_iequal(t, "none");
}

bool hides_subtree(std::string_view display) { return zw::ascii_iequal(trim(display), "none"); }

// The order matters: a filter on a box with display none is not heavy, because no box is painted.
BoxPaint box_paint(const BoxStyle& style, bool generated) {
  // 1-2. No box: display none or contents, or generated content that is empty.
  const std::string_view display = trim(style.display);
  if (zw::ascii_iequal(display, "none") || (!generated && zw::ascii_iequal(display, "contents"))) return BoxPaint::NoBox;
  if (generated) {
    const std::string_view content = trim(style.content);
    if (content.empty() || zw::ascii_iequal(content, "none") || zw::ascii_iequal(content, "normal")) return BoxPaint::NoBox;
  }
  // 3. A filter or a backdrop filter is heavy.
  if (!is_none_or_empty(style.filter) || !is_none_or_empty(style.backdrop_filter)) return BoxPaint::Heavy;
  // 4-5. An opacity below 1 is heavy.
  if (generated || !style.own_dimming) {
    std::string_view opacity = trim(style.opacity);
    if (const size_t nul = opacity.find('\0'); nul != std::string_view::npos) opacity = opacity.substr(0, nul);
    const auto parsed = zwidget_cstd::strtod(opacity);
    if (parsed.end > 0) {
      double v = parsed.value;
      // "50%" gives 0.5 and is heavy; "100%" gives 1, which is not below 1.
      if (opacity.ends_with('%')) v /= 100;
      if (v < 1) return BoxPaint::Heavy;
    }
  }
  // 6. A blurred box shadow is heavy; anything else is light.
  return box_shadow_blurred(style.box_shadow) ? BoxPaint::Heavy : BoxPaint::Light;
}

}  // namespace zwidget_paint
