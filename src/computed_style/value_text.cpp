/*
 * Writes single computed values as CSS text, without state and without reporting errors: a keyword
 * or alignment index outside its table gives empty text. Numbers with units pass through
 * number_with, which fixes them at three decimals, and length() chooses the unit and any
 * conversion to px. box_shorthand works on finished texts, so it serves widths, colours and radii
 * alike.
 */
#include "computed_style/value_text.h"

#include <cmath>

#include "css/text.h"

namespace zwidget_computed_style {
namespace {

using zwidget_css::format_number_to;

std::string number_with(double value, std::string_view unit) {
  std::string out;
  format_number_to(value, 3, out);
  out += unit;
  return out;
}

// to_string takes the byte as an int, so 65 is written as digits; appending the byte directly
// would add the character A.
void append_byte(uint8_t v, std::string& out) { out += std::to_string(v); }

}  // namespace

std::string px(double value) { return number_with(value, "px"); }

std::string length(const Length& l, std::string_view fallback, float font_size) {
  if (l.is_keyword) return std::string(fallback);
  const double v = l.value;
  switch (static_cast<Units>(l.units)) {
    // A length without a unit and a calc length are both written as their stored number in px.
    case Units::None:
    case Units::Px:
    case Units::Calc:
      return px(v);
    case Units::Percent:
      return number_with(v, "%");
    // 1.5em at a font size of 16 gives 24px. The pt case below turns 12pt into 12 * 4 / 3 = 16px,
    // and rem ignores font_size.
    case Units::Em:
      return px(static_cast<double>(font_size) * v);
    case Units::Pt:
      return px(v * 4 / 3);
    case Units::Rem:
      return px(v * 16);
    case Units::In:
      // From here on the number keeps its unit, so 1in stays "1in" and is not turned into 96px.
      return number_with(v, "in");
    case Units::Cm:
      return number_with(v, "cm");
    case Units::Mm:
      return number_with(v, "mm");
    case Units::Ex:
      return number_with(v, "ex");
    case Units::Pc:
      return number_with(v, "pc");
    case Units::Vw:
      return number_with(v, "vw");
    case Units::Vh:
      return number_with(v, "vh");
    case Units::Vmin:
      return number_with(v, "vmin");
    case Units::Vmax:
      return number_with(v, "vmax");
    case Units::Ch:
      return number_with(v, "ch");
  }
  return px(v);  // no other code is made by the engine
}

std::string color(const WebColor& c) {
  // 1. The colour part.
  std::string out = c.alpha == 255 ? "rgb(" : "rgba(";
  append_byte(c.red, out);
  out += ", ";
  append_byte(c.green, out);
  out += ", ";
  append_byte(c.blue, out);
  // 2. Opaque.
  if (c.alpha == 255) return out += ')';
  // 3. The alpha at two decimals when that reads back as the byte, else at three.
  const double q = std::round(c.alpha / 255.0 * 100) / 100;
  out += ", ";
  // Alpha 128 rounds to 0.5, and 0.5 * 255 = 127.5 rounds back to 128, so two decimals do. Alpha
  // 127 also rounds to 0.5 but reads back as 128, so it is written as 0.498.
  if (std::round(q * 255) == c.alpha) {
    format_number_to(q, 2, out);
  } else {
    format_number_to(c.alpha / 255.0, 3, out);
  }
  return out += ')';
}

std::string keyword(KeywordTable table, int64_t index) {
  // The negative test must come before the cast, which would turn -1 into a huge unsigned number.
  if (index < 0 || static_cast<uint64_t>(index) >= table.size()) return std::string();
  return std::string(table[static_cast<size_t>(index)]);
}

std::string alignment(uint32_t value) {
  // The low byte is the table index and the flags sit above it: 0x809 is entry 9 with the safe
  // prefix. One prefix at most is written, safe before unsafe before last.
  const uint32_t index = value & 0xff;
  if (index >= keywords::alignment.size()) return std::string();
  std::string out;
  if (value & kAlignSafe) {
    out = "safe ";
  } else if (value & kAlignUnsafe) {
    out = "unsafe ";
  } else if (value & kAlignLast) {
    out = "last ";
  }
  out += keywords::alignment[index];
  return out;
}

std::string box_shorthand(std::string_view top, std::string_view right, std::string_view bottom,
                          std::string_view left) {
  std::string out(top);
  // The tests run from left to top because a value can be dropped only when those after it are
  // dropped too. Past this one left equals right, so "1px 2px 1px 2px" shortens to "1px 2px".
  if (left != right) {
    ((((out += ' ') += right) += ' ') += bottom) += ' ';
    return out += left;
  }
  if (top != bottom) return (((out += ' ') += right) += ' ') += bottom;
  if (top != right) return (out += ' ') += right;
  return out;
}

void set_entry(zwidget_json::Json& answer, std::string_view key, std::string value) {
  answer.set(key, zwidget_json::Json(std::move(value)));
}

}  // namespace zwidget_computed_style
