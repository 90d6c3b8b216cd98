// SVG path data and transform lists → the outline builder, the number readers, the length
// measure and the intrinsic size. Nothing may crash, no number that is not finite may come out
// of a reader, and the one-pass measure must answer exactly as single queries do.
//
// Input: the path data up to the first NUL byte, then a transform list.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/fatal.h"
#include "vellum/paint/svg_path.h"

namespace {

constexpr size_t kMaxInput = 4096;

bool finite(const vellum::Matrix2D& m) {
  for (float v : {m.a, m.b, m.c, m.d, m.e, m.f})
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t nul = in.find('\0');
  const std::string_view d = in.substr(0, nul);
  const std::string_view transform = nul == std::string_view::npos ? "" : in.substr(nul + 1);

  vellum::PathBuilder b;
  (void)b.parse(d);
  (void)b.parse(in);  // NUL bytes end the data
  // Segments are finite unless arithmetic on finite numbers overflowed; the painter checks
  // is_finite() before anything reaches the host, so only the verb/point shape is checked here.
  size_t floats = 0;
  for (vellum::PathVerb v : b.verbs) floats += vellum::path_verb_floats(v);
  ZW_ASSERT(floats == b.points.size(), "every verb has its points");

  for (float f : vellum::svg::numbers(in)) ZW_ASSERT(std::isfinite(f), "numbers are finite");
  ZW_ASSERT(finite(vellum::svg::parse_svg_transform(transform)), "transforms are finite");

  const float total = vellum::svg::svg_path_length(b, -1).length;
  std::vector<float> at = {0, 1, total / 3, total / 2, total, total * 2, -1};
  std::vector<vellum::PathLength> out(at.size());
  vellum::svg::svg_path_measure(b, at, out);
  for (size_t i = 0; i < at.size(); ++i) {
    const vellum::PathLength one = vellum::svg::svg_path_length(b, at[i]);
    ZW_ASSERT(one.has_point == out[i].has_point, "one pass and single queries agree");
    ZW_ASSERT((one.x == out[i].x || (one.x != one.x && out[i].x != out[i].x)) &&
                  (one.y == out[i].y || (one.y != one.y && out[i].y != out[i].y)),
              "one pass and single queries agree");
  }
  (void)vellum::svg::content_size_of(d, transform, d, 400);
  return 0;
}
