// Widget CSS text → the operation the first byte picks. Nothing may crash; numbers that come
// back are finite; light-dark() resolution and :where() unwrapping never lengthen the text; the
// name checks hold their length caps; theme JSON gives lists of the promised sizes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "css/calc.h"
#include "css/color.h"
#include "css/font.h"
#include "css/rewrite.h"
#include "css/text.h"
#include "css/theme.h"
#include "css/transform.h"
#include "json/parse.h"

namespace {

using namespace zwidget_css;

// Counts the leading choice byte, so the text itself has at most 65535 bytes.
constexpr size_t kMaxInput = 1 << 16;

void check_finite(const Affine& m) {
  for (float v : {m.a, m.b, m.c, m.d, m.e, m.f}) ZW_ASSERT(std::isfinite(v), "a finite matrix");
}

void text_helpers(std::string_view t) {
  ZW_ASSERT(trim(t).size() <= t.size(), "trim never lengthens");
  if (const auto n = number(t)) ZW_ASSERT(std::isfinite(*n), "a finite number");
  if (const auto d = number_with_unit(t)) ZW_ASSERT(std::isfinite(d->value), "a finite dimension");
  // Tries every offset, including the end of the text and places inside a string or a bracket,
  // where a scan would not normally begin.
  for (size_t i = 0; i <= t.size(); ++i) {
    const size_t end = skip_opaque(t, i);
    ZW_ASSERT(end >= i && end <= t.size(), "skip_opaque moves forward within the text");
  }
  // Separators are not part of the pieces, so the sum may fall short of the text: "a;b" has 3
  // bytes and its pieces 2.
  size_t bytes = 0;
  for (const std::string& part : split_top_level(t, ';')) bytes += part.size();
  ZW_ASSERT(bytes <= t.size(), "split parts are pieces of the text");
  value_tokens(t);
  if (is_tag_name(t)) ZW_ASSERT(t.size() <= kMaxTagName, "tag names hold their cap");
  if (is_attribute_name(t)) ZW_ASSERT(t.size() <= kMaxAttributeName, "attribute names hold their cap");
  if (is_property_name(t)) ZW_ASSERT(t.size() <= kMaxPropertyName + 2, "property names hold their cap");
  if (t.size() >= 8) {
    double v;
    // Copied because the text may not be aligned for a double. Any bit pattern can come up, NaN
    // and infinities included; the second argument below stays within 0 to 7.
    std::memcpy(&v, t.data(), sizeof v);
    const std::string s = format_number(v, static_cast<uint8_t>(t[0]) % 8);
    ZW_ASSERT(!s.empty() && s.size() <= 63, "a short number text");
    // One letter is enough, as both "nan" and "inf" contain an n.
    ZW_ASSERT(s.find('n') == std::string::npos, "no nan or inf text");
  }
}

void values(std::string_view t) {
  // These two results are dropped; the calls only have to return.
  parse_color(t);
  normalize_colors(t);
  if (const auto s = parse_time(t)) ZW_ASSERT(std::isfinite(*s), "a finite time");
  if (const auto l = parse_length(t, 200)) ZW_ASSERT(std::isfinite(*l), "a finite length");
  if (const auto a = parse_angle(t)) ZW_ASSERT(std::isfinite(*a), "a finite angle");
  // NaN fails both comparisons, so this rules it out as well.
  if (const auto o = parse_opacity(t)) ZW_ASSERT(*o >= 0 && *o <= 1, "an opacity in 0..1");
  if (const auto m = parse_transform(t, 200, 80)) check_finite(*m);
  if (const auto m = parse_translate(t, 200, 80)) check_finite(*m);
  if (const auto m = parse_scale(t)) check_finite(*m);
  if (const auto m = parse_rotate(t)) check_finite(*m);
  if (const auto o = parse_origin(t, 200, 80))
    ZW_ASSERT(std::isfinite(o->first) && std::isfinite(o->second), "a finite origin");
  // A Font comes back for every text, not an optional, so the size must be in range even when the
  // text is no font at all.
  const Font f = parse_font(t);
  ZW_ASSERT(f.size > 0 && f.size < kMaxFontSize, "a font size in range");
}

void rewriting(std::string_view t) {
  // Run once with each value of the flag, so both branches of light-dark() get the length check.
  ZW_ASSERT(resolve_light_dark(t, false, 0).size() <= t.size(), "light-dark() never lengthens");
  ZW_ASSERT(resolve_light_dark(t, true, 0).size() <= t.size(), "light-dark() never lengthens");
  ZW_ASSERT(unwrap_where(t).size() <= t.size(), ":where() unwrapping never lengthens");
  // The value of --b refers to --a, so a text with var(--b) brings a reference inside a variable's
  // value into play.
  static const VariableList kVars = {{"--a", "1px"}, {"--b", "var(--a)"}};
  substitute_variables(t, kVars);
  for (const StyleDeclaration& d : parse_declarations(t)) {
    ZW_ASSERT(is_property_name(d.name), "declared names are property names");
    // Trimming a second time must change nothing.
    ZW_ASSERT(trim(d.value) == d.value, "declared values are trimmed");
  }
}

// Text that does not parse as JSON ends here unchecked. Any JSON that does parse goes on, so the
// counts below must hold for a bare number or an empty object too.
void theme(std::string_view t) {
  auto parsed = zwidget_json::parse(t, 64, false);
  if (!parsed.ok()) return;
  const zwidget_json::Json& j = parsed.value();
  const VariableList list = theme_variables(j);
  ZW_ASSERT(list.size() >= 19 && list.size() <= 27, "19 to 27 theme variables");
  for (const auto& [name, value] : list) ZW_ASSERT(is_theme_variable(name), "only the system's names");
  // The same theme is read with both values of viewport, and the checks are equal for each.
  for (bool viewport : {false, true}) {
    for (const auto& [name, value] : safe_area_variables(j, viewport))
      ZW_ASSERT(value.find("null") == std::string::npos, "insets are numbers");
    ZW_ASSERT(content_safe_area_variables(j, viewport).size() == 6, "six content insets");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The choice below reads data[0], so an empty input has to leave first.
  if (size < 1 || size > kMaxInput) return 0;
  const std::string_view t(reinterpret_cast<const char*>(data + 1), size - 1);
  // The remainder gives every byte an operation: 65 % 4 = 1 runs values(). Only a remainder of 3
  // reaches the default.
  switch (data[0] % 4) {
    case 0:
      text_helpers(t);
      break;
    case 1:
      values(t);
      break;
    case 2:
      rewriting(t);
      break;
    default:
      theme(t);
      break;
  }
  return 0;
}
