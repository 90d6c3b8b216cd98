// Fuzzes every value parser of the CSS module with one component value (and the whole value
// list where a parser takes one): lengths under each option set, calc() trees and their unit
// resolution, colours, angles.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vellum/container/testing/recording_container.h"
#include "vellum/css/css_length.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/gradient.h"
#include "vellum/css/web_color.h"

using namespace vellum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Names* names = new Names();
  testing::RecordingContainer container;
  container.colors["loop"] = "loop";
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const CssTokens values = css_parser::normalize(
      text, css_parser::kComponentize | css_parser::kRemoveWhitespace);
  static constexpr std::string_view kKeywords[] = {"auto", "none"};
  const UnitConverter em = [](CssUnits, float v) { return v * 16; };
  for (const CssToken& v : values) {
    for (LengthOptions o = 0; o < 32; ++o) {
      CssLength l;
      if (!l.from_token(v, o, kKeywords)) continue;
      l.val();
      l.calc_percent(100);
      l.to_string();
      if (l.calc()) {
        if (css_length::count_nodes(*l.calc()) > css_length::kMaxCalcNodes) abort();
        float out;
        CalcTree t = css_length::calc_resolve_units(l.calc(), &em, out);
        css_length::calc_evaluate(t, &em, 50);
      }
    }
    web_color::parse_color(*names, v, &container);
    gradient::parse_angle(*names, v, true);
  }
  return 0;
}
