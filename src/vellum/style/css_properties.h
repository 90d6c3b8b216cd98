#pragma once
// CssProperties: the computed style of one element. This header holds the fields that the
// document tree reads at creation and in its tree operations; the style computation completes
// the record.

#include <cstdint>

#include "vellum/css/css_length.h"
#include "vellum/css/css_values.h"

namespace vellum {

// Whether line feeds of a text are kept as forced breaks under this white-space value.
constexpr bool keeps_line_feeds(WhiteSpace w) {
  return w == WhiteSpace::Pre || w == WhiteSpace::PreLine || w == WhiteSpace::PreWrap;
}

struct CssProperties {
  StyleDisplay display = StyleDisplay::Inline;
  WhiteSpace white_space = WhiteSpace::Normal;
  CssLength font_size;

  // The computed font size in pixels: a calc() size evaluated without a percentage base; a
  // non-finite result or a keyword gives 0.
  float get_font_size() const {
    if (font_size.is_predefined()) return 0;
    float v = font_size.units() == CssUnits::Calc
                  ? css_length::calc_evaluate(font_size.calc(), nullptr, 0)
                  : font_size.val();
    return v == v && v - v == 0 ? v : 0;
  }
};

}  // namespace vellum
