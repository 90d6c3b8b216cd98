// The faces the layout oracle's browser sets text in, with their metrics.
#include "browser_faces.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>


namespace zw_dump {

namespace {

// Liberation Mono: every code point advances 1229/2048 em, the ascent is 1705/2048 em and the
// descent 615/2048 em, no line gap.
constexpr float kMonoEm = 2048, kMonoAdvance = 1229, kMonoAscent = 1705, kMonoDescent = 615,
                kMonoXHeight = 1082;

// Strips spaces, tabs and quotes from both ends in whatever order they come, then lowercases, so '
// "Courier New"' becomes 'courier new'. Inner spaces stay.
std::string family_name(std::string_view raw) {
  auto trimmed = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
  size_t b = 0, e = raw.size();
  while (b < e && trimmed(raw[b])) ++b;
  while (e > b && trimmed(raw[e - 1])) --e;
  std::string name(raw.substr(b, e - b));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

BrowserFace face_of(std::string_view list) {
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string name = family_name(list.substr(0, comma));
    // The last name has no comma, and npos + 1 wraps to 0, so without this test the same list
    // would be read again forever.
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    if (name == "monospace" || name == "liberation mono" || name == "courier new" ||
        name == "courier" || name == "cousine")
      return BrowserFace::mono;
    if (name == "arial" || name == "liberation sans" || name == "helvetica" || name == "arimo")
      return BrowserFace::sans;
    // The "liberation" prefix test must follow the exact names above, or Liberation Mono and Sans
    // would end up as the box face.
    if (name == "zwbox" || name == "serif" || name == "sans-serif" || name == "cursive" ||
        name == "fantasy" || name == "system-ui" || name.rfind("dejavu", 0) == 0 ||
        name.rfind("liberation", 0) == 0 || name == "times" || name == "times new roman")
      return BrowserFace::box;
  }
  return BrowserFace::box;
}

float scaled(double units, double em, float size) {
  // Written as a negation so that NaN is caught as well; such a size comes back unchanged,
  // whatever the units and em.
  if (!(size > 0 && size < 1e6f)) return size;
  // The size is cut down to the grid, not rounded: 13.333333 px gives 853, which is 13.328125 px.
  const double size64 = std::trunc(static_cast<double>(size) * 64.0);
  const double scale = std::round(size64 * 65536.0 / em);
  return static_cast<float>(units * scale / (65536.0 * 64.0));
}

const control_face::Face& sans_face(uint32_t weight) {
  return weight >= 600 ? control_face::kBold : control_face::kRegular;
}

// At 16 px the ascent 13.32 becomes 13 and the descent 4.80 becomes 5, so the height is 18. The
// height adds the rounded parts, so it matches them exactly; the x-height stays fractional.
void set_mono_metrics(float size, vellum::FontMetrics& m) {
  m.ascent = std::round(size * kMonoAscent / kMonoEm);
  m.descent = std::round(size * kMonoDescent / kMonoEm);
  m.height = m.ascent + m.descent;
  m.x_height = size * kMonoXHeight / kMonoEm;
  m.ch_width = mono_advance(size);
}

void set_sans_metrics(const control_face::Face& face, float size, vellum::FontMetrics& m) {
  m.ascent = std::round(size * face.ascent / face.em);
  m.descent = std::round(size * face.descent / face.em);
  // The line gap counts in the height alone, so the height can exceed ascent plus descent.
  m.height = m.ascent + m.descent + std::round(size * face.line_gap / face.em);
  m.x_height = size * face.x_height / face.em;
  m.ch_width = sans_advance(face, U'0', size);
  m.average_char_width = size * face.average_width / face.em;
  m.max_char_width = size * face.bounds_width / face.em;
}

float mono_advance(float size) { return scaled(kMonoAdvance, kMonoEm, size); }

float sans_kerning(const control_face::Face& face, char32_t left, char32_t right, float size) {
  if (left < control_face::kFirst || left > control_face::kLast || right < control_face::kFirst ||
      right > control_face::kLast)
    return 0;
  // The left code point fills the high byte and the right one the low byte, so "AV" is 0x4156.
  const uint16_t pair = static_cast<uint16_t>(left << 8 | right);
  const control_face::KernPair* end = face.kerning + face.kerning_count;
  // The binary search needs the kerning table sorted by ascending pair. It yields the first entry
  // not below the pair, hence the checks for the end and for equality.
  const control_face::KernPair* at =
      std::lower_bound(face.kerning, end, pair,
                       [](const control_face::KernPair& k, uint16_t p) { return k.pair < p; });
  return at != end && at->pair == pair ? scaled(at->value, face.em, size) : 0;
}

float sans_advance(const control_face::Face& face, char32_t c, float size) {
  // A code point outside the table and a zero entry both give 0 here, so one fallback below serves
  // both.
  const uint16_t units = c >= control_face::kFirst && c <= control_face::kLast
                             ? face.advances[c - control_face::kFirst]
                             : 0;
  return scaled(units != 0 ? units : face.average_width, face.em, size);
}

}  // namespace zw_dump
