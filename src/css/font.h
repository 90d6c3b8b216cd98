#pragma once
// The CSS font shorthand of canvas fonts, read leniently: keywords, a numeric weight and a size
// in the order they come, then the family list as written. It never fails; what it does not
// recognise starts the family, and missing parts keep the canvas default (10px sans-serif).

#include <cstdint>
#include <string>
#include <string_view>

namespace zwidget_css {

struct Font {
  std::string family = "sans-serif";  // tokens as written, joined by single spaces
  float size = 10;                    // CSS px; only values strictly between 0 and 4096 are stored
  uint32_t weight = 400;
  bool italic = false;

  static Font default_font() { return Font{}; }
  friend bool operator==(const Font&, const Font&) = default;
};

inline constexpr float kMaxFontSize = 4096;

Font parse_font(std::string_view text);

}  // namespace zwidget_css
