/*
 * Turns theme and inset JSON into lists of CSS variables, letting an application's value through
 * only when it passes a strict check. Constant tables pair JSON keys with variable names and,
 * where a row needs them, a check, a default or a cap; the list builders walk these tables in
 * order. String values other than colours are matched mainly by a small cursor that advances only
 * over pieces that fit. is_theme_variable reads the same tables, so a new row is known to its
 * builder and to the name test at once. No state is kept between calls.
 */
#include "css/theme.h"

#include <array>
#include <cmath>
#include <optional>

#include "css/text.h"
#include "cstd/cstd.h"
#include "json/print.h"

namespace zwidget_css {
namespace {

using zwidget_json::Json;

// One colour that the theme may set. The light or dark text replaces a value that fails the check.
// It is written as it stands, so it should have the same form as a checked value: "#" and six
// lower-case hex digits.
struct ThemeColor {
  std::string_view key;
  std::string_view variable;
  std::string_view light;
  std::string_view dark;
};

constexpr ThemeColor kThemeColors[] = {
    {"bg_color", "--zk-theme-bg-color", "#ffffff", "#212121"},
    {"text_color", "--zk-theme-text-color", "#000000", "#ffffff"},
    {"hint_color", "--zk-theme-hint-color", "#707579", "#aaaaaa"},
    {"link_color", "--zk-theme-link-color", "#3390ec", "#8774e1"},
    {"button_color", "--zk-theme-button-color", "#3390ec", "#8774e1"},
    {"button_text_color", "--zk-theme-button-text-color", "#ffffff", "#ffffff"},
    {"secondary_bg_color", "--zk-theme-secondary-bg-color", "#f4f4f5", "#181818"},
    {"accent_text_color", "--zk-theme-accent-text-color", "#3390ec", "#8774e1"},
    {"subtitle_text_color", "--zk-theme-subtitle-text-color", "#707579", "#aaaaaa"},
    {"destructive_text_color", "--zk-theme-destructive-text-color", "#e53935", "#ff595a"},
    {"section_bg_color", "--zk-theme-section-bg-color", "#ffffff", "#212121"},
    {"section_header_text_color", "--zk-theme-section-header-text-color", "#3390ec", "#8774e1"},
    {"section_separator_color", "--zk-theme-section-separator-color", "#e7e7e7", "#3d3d3d"},
    {"header_bg_color", "--zk-theme-header-bg-color", "#ffffff", "#212121"},
    {"bottom_bar_bg_color", "--zk-theme-bottom-bar-bg-color", "#ffffff", "#212121"},
};

// Selects the rule that check_value applies to a row. Color, Length, Lengths and Font accept
// strings only; Opacity, FontSize and LineHeight take JSON numbers as well.
enum class Check { Color, Length, Lengths, Font, Opacity, FontSize, LineHeight };

struct Row {
  std::string_view key;
  std::string_view variable;
  Check check;
  std::string_view fallback;  // empty: the row has no default
};

constexpr Row kButtonRows[] = {
    {"bg", "--zk-button-bg", Check::Color, ""},
    {"text", "--zk-button-text", Check::Color, ""},
    {"radius", "--zk-button-radius", Check::Length, ""},
    {"font", "--zk-button-font", Check::Font, ""},
    {"padding", "--zk-button-padding", Check::Lengths, ""},
    {"height", "--zk-button-height", Check::Length, ""},
    {"pressedOpacity", "--zk-button-pressed-opacity", Check::Opacity, ""},
    {"disabledOpacity", "--zk-button-disabled-opacity", Check::Opacity, ""},
};

// These fallbacks do not pass through check_value, so each must already be valid text for its
// variable.
constexpr Row kTextRows[] = {
    {"fontSize", "--zk-text-font-size", Check::FontSize, "15px"},
    {"lineHeight", "--zk-text-line-height", Check::LineHeight, "1.35"},
    {"padding", "--zk-text-padding", Check::Lengths, "8px 12px"},
};

// Parallel to kSafeAreaVariables: the same index must mean the same side in both arrays.
constexpr std::string_view kSafeAreaKeys[] = {"top", "right", "bottom", "left"};
constexpr std::string_view kSafeAreaVariables[] = {
    "--zk-safe-area-inset-top", "--zk-safe-area-inset-right", "--zk-safe-area-inset-bottom",
    "--zk-safe-area-inset-left"};

// An inset whose treatment depends on the surface. On a viewport surface corners become 0 and
// sides have no cap; elsewhere a value above its cap becomes 0.
struct ContentInset {
  std::string_view key;
  std::string_view variable;
  double cap;  // when the surface is not a viewport surface
  bool corner;
};
constexpr ContentInset kContentInsets[] = {
    {"top", "--zk-content-safe-area-inset-top", 64, false},
    {"right", "--zk-content-safe-area-inset-right", 64, false},
    {"bottom", "--zk-content-safe-area-inset-bottom", 64, false},
    {"left", "--zk-content-safe-area-inset-left", 64, false},
    {"cornerLeft", "--zk-content-safe-area-corner-left", 200, true},
    {"cornerRight", "--zk-content-safe-area-corner-right", 200, true},
};

constexpr std::string_view kColorSchemeVariable = "--zk-color-scheme";
constexpr std::string_view kViewportHeightVariable = "--zk-viewport-height";

// A cursor over a check's text; each reader takes what it names or nothing.
struct Cursor {
  std::string_view text;
  size_t pos = 0;

  bool at_end() const { return pos == text.size(); }
  // Matches exactly, case included, and leaves pos alone on failure, so alternatives can be
  // chained with ||. pos never passes the end of the text, which substr requires.
  bool take(std::string_view word) {
    if (text.substr(pos, word.size()) != word) return false;
    pos += word.size();
    return true;
  }
  // Between `min` and `max` ASCII digits; on failure nothing is taken.
  bool digits(size_t min, size_t max) {
    size_t n = 0;
    while (pos + n < text.size() && n < max && is_ascii_digit(text[pos + n])) ++n;
    // One digit more than `max` fails the whole run, so "12345" is not read as "1234" with a "5"
    // left over.
    if (n < min || (pos + n < text.size() && is_ascii_digit(text[pos + n]))) return false;
    pos += n;
    return true;
  }
  bool unit() { return take("px") || take("rem") || take("em"); }
  // Digits, then optionally "." and fraction digits.
  bool decimal(size_t whole, size_t fraction) {
    // Kept so that a bad fraction, as in "12.px", gives back the whole digits and the point too.
    const size_t start = pos;
    if (!digits(1, whole)) return false;
    if (pos < text.size() && text[pos] == '.') {
      ++pos;
      if (!digits(1, fraction)) {
        pos = start;
        return false;
      }
    }
    return true;
  }
};

bool is_hash_color(const Json& value) {
  const std::string_view s = value.as_string();
  // Exactly seven bytes: "#3390ec" passes, the short form "#fff" does not. The text counts only
  // once is_string holds.
  if (!value.is_string() || s.size() != 7 || s[0] != '#') return false;
  for (char c : s.substr(1))
    if (!is_hex_digit(c)) return false;
  return true;
}

bool is_theme_lengths(std::string_view text) {
  size_t pieces = 0;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ' ') continue;
    // A piece ends at each single space. A doubled, leading or trailing space gives an empty
    // piece, which is_theme_length rejects, and so does an empty text. "8px 12px" counts as two
    // pieces.
    if (++pieces > 4 || !is_theme_length(text.substr(start, i - start))) return false;
    start = i + 1;
  }
  return true;
}

// Accepts 0 to 1 with at most three decimals: "0", "1", "1.000", "0.25" and ".5" pass, while "1.",
// "1.5" and "0.1234" fail.
bool is_opacity_text(std::string_view text) {
  if (text == "0") return true;
  Cursor c{text};
  if (c.take("1")) {
    if (c.at_end()) return true;
    if (!c.take(".")) return false;
    size_t zeros = 0;
    while (c.take("0")) ++zeros;
    return zeros >= 1 && zeros <= 3 && c.at_end();
  }
  if (!c.take("0.") && !c.take(".")) return false;
  return c.digits(1, 3) && c.at_end();
}

// round(v × 10^D) / 10^D, halves away from zero; a value whose product overflows has no fraction
// worth keeping and is taken as it is.
double round_to(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double scaled = value * scale;
  if (!std::isfinite(scaled)) return value;
  return std::round(scaled) / scale;
}

// Takes a JSON number, or a string that ends in exactly `unit`, and writes the value anew with
// that unit. Numbers are rounded, but strings with too many decimals are refused: for FontSize
// 15.456 becomes "15.46px", while "15.456px" gives nothing.
std::optional<std::string> theme_number(const Json& value, int decimals, std::string_view unit,
                                        double min, double max) {
  double v = 0;
  if (value.is_number()) {
    v = value.as_number();
  } else if (value.is_string()) {
    const std::string_view s = value.as_string();
    Cursor c{s};
    if (!c.decimal(2, static_cast<size_t>(decimals)) || s.substr(c.pos) != unit) return std::nullopt;
    // strtod stops at the unit. The match above has already ruled out signs, exponents and
    // hexadecimal, which strtod would read.
    v = zwidget_cstd::strtod(s).value;
  } else {
    return std::nullopt;
  }
  // The range is tested before rounding, so 7.999 is refused as a font size although it would
  // round to 8.
  if (!std::isfinite(v) || v < min || v > max) return std::nullopt;
  return zwidget_json::number(round_to(v, decimals)) + std::string(unit);
}

std::optional<std::string> check_value(Check check, const Json& value) {
  // Read before the type is known; each case uses s only after a string test has passed.
  const std::string_view s = value.as_string();
  switch (check) {
    case Check::Color:
      if (!is_hash_color(value)) return std::nullopt;
      return lower(s);
    case Check::Length:
      if (!value.is_string() || !is_theme_length(s)) return std::nullopt;
      return std::string(s);
    case Check::Lengths:
      if (!value.is_string() || !is_theme_lengths(s)) return std::nullopt;
      return std::string(s);
    case Check::Font:
      if (!value.is_string() || !is_theme_font(s)) return std::nullopt;
      return std::string(s);
    case Check::Opacity: {
      std::string text;
      if (value.is_number()) {
        // A number is judged by its JSON text, so it must meet the same form as a string and is
        // not rounded to fit.
        text = zwidget_json::number(value.as_number());
      } else if (value.is_string()) {
        text = std::string(s);
      } else {
        return std::nullopt;
      }
      if (!is_opacity_text(text)) return std::nullopt;
      return text;
    }
    case Check::FontSize:
      return theme_number(value, 2, "px", 8, 64);
    case Check::LineHeight:
      return theme_number(value, 3, "", 1, 3);
  }
  return std::nullopt;
}

// The first member of an object whose key equals `key`.
const Json* first_member(const Json& object, std::string_view key) {
  return object.is_object() ? object.get(key) : nullptr;
}

// An inset as the application sent it: a JSON number, else 0; negative or not finite as 0.
double inset_value(const Json& insets, std::string_view key) {
  const Json& v = insets[key];
  const double x = v.is_number() ? v.as_number() : 0;
  return std::isfinite(x) && x > 0 ? x : 0;
}

std::string px_text(double v) { return zwidget_json::number(round_to(v, 2)) + "px"; }

}  // namespace

// Zero may stand without a unit. Any other length needs one to four digits, optionally a point
// with one to three more, and then px, rem or em. No sign is accepted, so a length cannot be
// negative.
bool is_theme_length(std::string_view text) {
  if (text == "0") return true;
  Cursor c{text};
  if (!c.digits(1, 4)) return false;
  if (c.take(".") && !c.digits(1, 3)) return false;
  return c.unit() && c.at_end();
}

// Matches a narrow form of the CSS font shorthand from left to right, with single spaces between
// its pieces. "italic 700 16px/1.4 system-ui, sans-serif" passes; a quoted family or one outside
// the generic list does not.
bool is_theme_font(std::string_view text) {
  Cursor c{text};
  // An optional style word, then an optional weight word; a numeric weight only when no weight
  // word was taken.
  if (!c.take("normal ")) c.take("italic ");
  // In "normal bold 16px serif" the style step has taken "normal ", leaving "bold " for the
  // weight. In "normal 16px serif" the word is spent as the style and no weight is needed.
  const bool weight_word = c.take("normal ") || c.take("bold ");
  // The length test keeps the reads inside the text. The space belongs to the match, so the size
  // "100px" is not mistaken for a weight.
  if (!weight_word && c.pos + 4 <= text.size() && text[c.pos] >= '1' && text[c.pos] <= '9' &&
      text.substr(c.pos + 1, 3) == "00 ")
    c.pos += 4;
  // The size, then an optional line height.
  if (!c.decimal(3, 2) || !c.unit()) return false;
  if (c.take("/")) {
    if (!c.decimal(3, 2)) return false;
    // The result is not needed: a line height may be a bare factor such as 1.4 or a length such as
    // 20px.
    c.unit();
  }
  if (!c.take(" ")) return false;
  // One or more generic families separated by "," or ", ".
  static constexpr std::string_view kGeneric[] = {
      "sans-serif", "serif",         "monospace",    "system-ui",
      "ui-serif",   "ui-sans-serif", "ui-monospace", "ui-rounded"};
  for (;;) {
    const size_t end = text.find(',', c.pos);
    const std::string_view family =
        text.substr(c.pos, end == std::string_view::npos ? std::string_view::npos : end - c.pos);
    bool known = false;
    for (std::string_view g : kGeneric) known = known || family == g;
    // Names must match exactly, so the empty name after a trailing comma fails here as well.
    if (!known) return false;
    if (end == std::string_view::npos) return true;
    // The comma's index is below text.size(), so the new position is at most the size and stays
    // valid for find and substr.
    c.pos = end + 1;
    c.take(" ");
  }
}

// The list holds 15 colours, the scheme and 3 text values whatever the theme contains, plus up to
// 8 button values that passed, in table order.
VariableList theme_variables(const Json& theme) {
  VariableList out;
  out.reserve(std::size(kThemeColors) + 1 + std::size(kButtonRows) + std::size(kTextRows));
  // 1. The scheme.
  const Json& scheme = theme["colorScheme"];
  // Only the exact string "dark" selects the dark defaults; any other value means light.
  const bool dark = scheme.is_string() && scheme.as_string() == "dark";
  // 2. The theme colours, checked or defaulted.
  const Json& params = theme["params"];
  for (const ThemeColor& row : kThemeColors) {
    const Json& v = params[row.key];
    // The check accepts both letter cases but the output has one: "#FF00AA" is written as
    // "#ff00aa".
    out.emplace_back(row.variable,
                     is_hash_color(v) ? lower(v.as_string()) : std::string(dark ? row.dark : row.light));
  }
  // 3. The scheme's own variable.
  out.emplace_back(kColorSchemeVariable, dark ? "dark" : "light");
  // 4. The button rows that pass; they have no defaults.
  const Json& button = theme["button"];
  if (button.is_object()) {
    for (const Row& row : kButtonRows) {
      const Json* v = first_member(button, row.key);
      if (v == nullptr) continue;
      if (std::optional<std::string> text = check_value(row.check, *v))
        out.emplace_back(row.variable, std::move(*text));
    }
  }
  // 5. The text rows, checked or defaulted.
  const Json& text = theme["text"];
  for (const Row& row : kTextRows) {
    // v is null when `text` is not an object, and each row then takes its fallback.
    const Json* v = first_member(text, row.key);
    std::optional<std::string> checked = v ? check_value(row.check, *v) : std::nullopt;
    out.emplace_back(row.variable, checked ? std::move(*checked) : std::string(row.fallback));
  }
  return out;
}

// Without a viewport surface the insets that were sent are ignored, yet the list still holds all
// four sides, each as "0px".
VariableList safe_area_variables(const Json& insets, bool viewport) {
  VariableList out;
  out.reserve(std::size(kSafeAreaKeys));
  for (size_t i = 0; i < std::size(kSafeAreaKeys); ++i)
    out.emplace_back(kSafeAreaVariables[i],
                     viewport ? px_text(inset_value(insets, kSafeAreaKeys[i])) : "0px");
  return out;
}

VariableList content_safe_area_variables(const Json& insets, bool viewport) {
  VariableList out;
  out.reserve(std::size(kContentInsets));
  for (const ContentInset& row : kContentInsets) {
    double v = inset_value(insets, row.key);
    // Reads as viewport ? corner : (v > cap). Off a viewport surface a top of 64 stays, while 80
    // becomes 0 and is not cut to 64. On one, 80 is kept and both corners become 0.
    if (viewport ? row.corner : v > row.cap) v = 0;
    out.emplace_back(row.variable, px_text(v));
  }
  return out;
}

// Compares whole names, case included. The viewport height is tested by its own constant because
// it stands in none of the tables and no list builder here writes it.
bool is_theme_variable(std::string_view name) {
  if (name == kColorSchemeVariable || name == kViewportHeightVariable) return true;
  for (const ThemeColor& row : kThemeColors)
    if (name == row.variable) return true;
  for (const Row& row : kButtonRows)
    if (name == row.variable) return true;
  for (const Row& row : kTextRows)
    if (name == row.variable) return true;
  for (std::string_view v : kSafeAreaVariables)
    if (name == v) return true;
  for (const ContentInset& row : kContentInsets)
    if (name == row.variable) return true;
  return false;
}

}  // namespace zwidget_css
