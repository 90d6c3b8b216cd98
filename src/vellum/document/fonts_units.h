#pragma once
// Units: everything a CSS length conversion needs (the host for points, the media for viewport
// units, the root font size for rem), and the two conversions to pixels. All arithmetic is in
// 32-bit floats; results are finite and within ±2^25 pixels.

#include "vellum/container/document_container.h"
#include "vellum/css/css_length.h"

namespace vellum {

struct Units {
  DocumentContainer& container;
  MediaFeatures media;
  float root_font_size = 0;

  // The length in pixels against the font metrics and a percentage base.
  float to_pixels(const CssLength& length, const FontMetrics& metrics, float base) const;
  // Converts the length to pixels in place; percentages, keywords and calc() parts relative to
  // the base stay. Returns the pixel value (the base for a percentage or keyword, 0 for calc).
  float cvt_units(CssLength& length, const FontMetrics& metrics, float base) const;

 private:
  float unit_to_pixels(CssUnits units, float v, const FontMetrics& m, float base) const;
};

// A float clamped to ±2^25, NaN as 0.
float clamp_pixels(float v);

}  // namespace vellum
