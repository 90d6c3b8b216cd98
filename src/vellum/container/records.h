#pragma once
// The small value records that cross the document container interface and that the CSS code
// reads or fills itself. The engine's larger records (fonts, backgrounds, borders, groups,
// shapes, markers) belong to the parts of the engine that build them and are only declared here.

#include <cstdint>
#include <string>

namespace vellum {

using ElementId = uint32_t;
// The id of no element (a root's parent).
inline constexpr ElementId kNoElement = UINT32_MAX;

// A rectangle in CSS pixels of the document.
struct Position {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

// The horizontal and vertical radius of the top-left, top-right, bottom-right and bottom-left
// corners, in this order.
struct BorderRadiuses {
  float top_left_x = 0, top_left_y = 0, top_right_x = 0, top_right_y = 0;
  float bottom_right_x = 0, bottom_right_y = 0, bottom_left_x = 0, bottom_left_y = 0;
  friend bool operator==(const BorderRadiuses&, const BorderRadiuses&) = default;
};

// A colour: channels and alpha as bytes (alpha 0 is fully transparent). `is_current_color`
// marks the value currentcolor, whose channels carry no meaning (0, 0, 0, 255).
struct WebColor {
  uint8_t red = 0, green = 0, blue = 0, alpha = 255;
  bool is_current_color = false;
  friend bool operator==(const WebColor&, const WebColor&) = default;
  static WebColor current_color() {
    WebColor c;
    c.is_current_color = true;
    return c;
  }
  // Upper-case hexadecimal, two digits per channel, alpha only when it is not 0.
  std::string to_string() const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t v : {red, green, blue, alpha}) {
      out.push_back(kHex[v >> 4]);
      out.push_back(kHex[v & 15]);
    }
    if (alpha == 0) out.resize(6);
    return out;
  }
};

// The media values that media queries are evaluated against. `ty` is the media type by its
// position in the list all, print, screen (1 all, 2 print, 3 screen).
struct MediaFeatures {
  int32_t ty = 3;
  float width = 0, height = 0;
  float device_width = 0, device_height = 0;
  int32_t color = 8, color_index = 0, monochrome = 0;
  float resolution = 96;
  friend bool operator==(const MediaFeatures&, const MediaFeatures&) = default;
};

// A font handle with its metrics, as the container answers create_font: the em size, line
// height, ascent, descent, x-height (ex), "0" advance (ch), the subscript shift (a fifth of the
// size), the superscript shift (a third), and whether text painting draws spaces. A font may
// also give its average character width and the width of its glyphs' bounding box, which size
// a text box by its columns as browsers size it; 0 where it does not (columns of "0" advances).
struct FontMetrics {
  uint64_t font_id = 0;
  float font_size = 0, height = 0, ascent = 0, descent = 0, x_height = 0, ch_width = 0;
  float sub_shift = 0, super_shift = 0;
  bool draw_spaces = false;
  float average_char_width = 0, max_char_width = 0;
};

// Records owned by later parts of the engine.
struct FontDescription;
struct BackgroundLayer;
struct LinearGradientLayer;
struct RadialGradientLayer;
struct ConicGradientLayer;
struct Borders;
struct BoxShadowLayer;
struct PaintGroup;
struct FilterGroup;
struct ShapePath;
struct PathBuilder;
struct ListMarker;

}  // namespace vellum
