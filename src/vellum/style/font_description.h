#pragma once
// FontDescription: what the engine asks its host for when it needs a font, filled from an
// element's computed style. Its key text (see font cache of the document) decides which
// descriptions share one host font.

#include <cstdint>
#include <string>
#include <vector>

#include "vellum/container/records.h"
#include "vellum/css/css_length.h"

namespace vellum {

struct TextShadowKey {
  float x = 0, y = 0, blur = 0;
  WebColor color{0, 0, 0, 0};
};

struct FontDescription {
  std::string family;
  float size = 0;
  uint32_t style = 0;
  uint32_t weight = 400;
  uint32_t decoration_line = 0;
  CssLength decoration_thickness;
  uint32_t decoration_style = 0;
  WebColor decoration_color{0, 0, 0, 0};
  std::string emphasis_style;
  WebColor emphasis_color{0, 0, 0, 0};
  uint32_t emphasis_position = 0;
  float letter_spacing = 0;
  float word_spacing = 0;
  std::string font_features;
  uint32_t font_smoothing = 0;
  TextShadowKey shadow;
  std::vector<TextShadowKey> shadows;

  // The cache key: every keyed field in a fixed order.
  std::string hash() const;
};

}  // namespace vellum
