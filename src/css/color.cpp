#include "css/color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "css/text.h"

namespace zwidget_css {
namespace {

struct NamedColor {
  std::string_view name;
  std::string_view value;  // "#RRGGBB"
};

// Sorted by lower-cased name; looked up ignoring ASCII case.
constexpr NamedColor kNamedColors[] = {
#include "vellum/css/named_colors.inc"
};
static_assert(std::size(kNamedColors) == 148, "the CSS Color 4 named colours");

int hex_value(char c) {
  if (is_ascii_digit(c)) return c - '0';
  const char l = to_ascii_lower(c);
  return l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
}

// Red, green and blue in 0..255 and alpha in 0..1.
using Rgba = std::array<double, 4>;

// The channels of the hexadecimal digits after a "#": three, four, six or eight digits.
std::optional<Rgba> parse_hex_color(std::string_view digits) {
  for (char c : digits)
    if (!is_hex_digit(c)) return std::nullopt;
  Rgba out{0, 0, 0, 1};
  switch (digits.size()) {
    case 3:
    case 4:
      for (size_t i = 0; i < digits.size(); ++i) out[i] = hex_value(digits[i]) * 17.0;
      break;
    case 6:
    case 8:
      for (size_t i = 0; i < digits.size() / 2; ++i)
        out[i] = hex_value(digits[2 * i]) * 16.0 + hex_value(digits[2 * i + 1]);
      break;
    default:
      return std::nullopt;
  }
  if (digits.size() == 4 || digits.size() == 8) out[3] /= 255.0;
  return out;
}

// "transparent" or a table colour, ignoring ASCII case.
std::optional<Rgba> named_color(std::string_view word) {
  if (iequals(word, "transparent")) return Rgba{0, 0, 0, 0};
  for (const NamedColor& named : kNamedColors) {
    if (iequals(word, named.name)) {
      return parse_hex_color(named.value.substr(1));
    }
  }
  return std::nullopt;
}

bool is_component_separator(char c) { return is_css_whitespace(c) || c == ',' || c == '/'; }

// One piece of a colour function's arguments: its value (divided by 100 for a percentage) and
// whether it had "%"; nothing when it is not a number. `fold_case` accepts "DEG" as "deg".
struct Component {
  double value = 0;
  bool percent = false;
};
std::optional<Component> component(std::string_view piece, bool fold_case) {
  Component c;
  if (!piece.empty() && piece.back() == '%') {
    piece.remove_suffix(1);
    c.percent = true;
  }
  if (piece.size() >= 3) {
    const std::string_view tail = piece.substr(piece.size() - 3);
    if (fold_case ? iequals(tail, "deg") : tail == "deg") piece.remove_suffix(3);
  }
  const std::optional<double> v = number(piece);
  if (!v) return std::nullopt;
  c.value = c.percent ? *v / 100 : *v;
  return c;
}

// The first four numbers of a colour function and how many there were (counting stops at 5).
struct Components {
  std::array<Component, 4> values{};
  size_t count = 0;

  void add(const Component& c) {
    if (count < values.size()) values[count] = c;
    if (count <= values.size()) ++count;
  }
};

Components color_components(std::string_view args, bool fold_case) {
  Components out;
  size_t i = 0;
  while (i < args.size()) {
    while (i < args.size() && is_component_separator(args[i])) ++i;
    const size_t start = i;
    while (i < args.size() && !is_component_separator(args[i])) ++i;
    if (i == start) break;
    if (const auto c = component(args.substr(start, i - start), fold_case)) out.add(*c);
  }
  return out;
}

// Alpha from the fourth value, 255 with exactly three.
uint8_t alpha_byte(const Components& c) {
  return c.count == 3 ? 255 : channel_byte(c.values[3].value * 255);
}

ColorWord rgb_word(const Components& c) {
  uint8_t ch[3];
  for (size_t i = 0; i < 3; ++i)
    ch[i] = channel_byte(c.values[i].percent ? c.values[i].value * 255 : c.values[i].value);
  return color_word(ch[0], ch[1], ch[2], alpha_byte(c));
}

// The red, green and blue of an hsl() colour as real numbers from 0 to 255 (CSS Color's
// hsl-to-rgb), its alpha left at 0.
Rgba hsl_channels(const Components& c) {
  const double h = std::fmod(std::fmod(c.values[0].value, 360) + 360, 360);
  const double s = std::clamp(c.values[1].value, 0.0, 1.0);
  const double l = std::clamp(c.values[2].value, 0.0, 1.0);
  const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const double p = 2 * l - q;
  const double t = h / 360;
  auto channel = [&](double x) {
    if (x < 0) x += 1;
    if (x > 1) x -= 1;
    double v;
    if (x < 1.0 / 6) {
      v = p + (q - p) * 6 * x;
    } else if (x < 1.0 / 2) {
      v = q;
    } else if (x < 2.0 / 3) {
      v = p + (q - p) * (2.0 / 3 - x) * 6;
    } else {
      v = p;
    }
    return v * 255;
  };
  return Rgba{channel(t + 1.0 / 3), channel(t), channel(t - 1.0 / 3), 0};
}

ColorWord hsl_word(const Components& c) {
  const Rgba v = hsl_channels(c);
  return color_word(channel_byte(v[0]), channel_byte(v[1]), channel_byte(v[2]), alpha_byte(c));
}

void write_rgba(const Rgba& v, std::string& out) {
  out += "rgba(";
  for (size_t i = 0; i < 4; ++i) {
    if (i > 0) out += ", ";
    format_number_to(v[i], 4, out);
  }
  out += ')';
}

// The pieces of a whole text between component separators and ")", each with its value when it
// is one, and a link to the next piece that has one. An rgb( argument list never holds a ")",
// so its pieces after the first are whole pieces of this split, and its first four values are
// found by following links: each rgb( costs constant time however the calls nest.
class PieceIndex {
 public:
  explicit PieceIndex(std::string_view text) : text_(text) {
    for (size_t i = 0; i < text.size();) {
      while (i < text.size() && is_cut(text[i])) ++i;
      const size_t start = i;
      while (i < text.size() && !is_cut(text[i])) ++i;
      if (i == start) break;
      Piece p;
      p.start = start;
      p.end = i;
      if (const auto c = component(text.substr(start, i - start), false)) {
        p.kept = true;
        p.value = *c;
      }
      pieces_.push_back(p);
    }
    size_t next = pieces_.size();
    for (size_t k = pieces_.size(); k-- > 0;) {
      if (pieces_[k].kept) next = k;
      pieces_[k].next_kept = next;
    }
  }

  // The components of the arguments from `open` + 1 (just after the "(" at `open`) to `close`
  // (the first ")" after it). `open` never decreases from one call to the next.
  Components components(size_t open, size_t close) {
    while (cursor_ < pieces_.size() && pieces_[cursor_].end <= open) ++cursor_;
    Components out;
    // The piece holding the "(" is cut at it; its rest is read on its own.
    const Piece& holder = pieces_[cursor_];
    if (open + 1 < holder.end) {
      if (const auto c = component(text_.substr(open + 1, holder.end - open - 1), false)) out.add(*c);
    }
    for (size_t k = next_kept(cursor_ + 1); k < pieces_.size() && pieces_[k].start < close &&
                                            out.count < 4;
         k = next_kept(k + 1))
      out.add(pieces_[k].value);
    return out;
  }

 private:
  struct Piece {
    size_t start = 0, end = 0, next_kept = 0;
    bool kept = false;
    Component value;
  };
  static bool is_cut(char c) { return is_component_separator(c) || c == ')'; }
  size_t next_kept(size_t k) const { return k < pieces_.size() ? pieces_[k].next_kept : k; }

  std::string_view text_;
  std::vector<Piece> pieces_;
  size_t cursor_ = 0;
};

bool is_word_start(std::string_view text, size_t i) {
  if (!is_ascii_letter(text[i])) return false;
  if (i == 0) return true;
  const char before = text[i - 1];
  return !is_ascii_letter(before) && !is_ascii_digit(before) && before != '-';
}

}  // namespace

uint8_t channel_byte(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<uint8_t>(std::round(std::clamp(value, 0.0, 255.0)));
}

std::optional<ColorWord> parse_color(std::string_view text) {
  // 1. Trim; the rest is compared ignoring ASCII case.
  const std::string_view t = trim_view(text);
  if (t.empty()) return std::nullopt;
  // 2. Hexadecimal digits.
  if (t[0] == '#') {
    const std::optional<Rgba> v = parse_hex_color(t.substr(1));
    if (!v) return std::nullopt;
    return color_word(channel_byte((*v)[0]), channel_byte((*v)[1]), channel_byte((*v)[2]),
                      channel_byte((*v)[3] * 255));
  }
  // 3. A colour function: a name, "(" and a final ")".
  const size_t open = t.find('(');
  if (open != std::string_view::npos && t.back() == ')') {
    const std::string_view name = t.substr(0, open);
    const std::string_view args = t.substr(open + 1, t.size() - open - 2);
    const bool rgb = iequals(name, "rgb") || iequals(name, "rgba");
    const bool hsl = iequals(name, "hsl") || iequals(name, "hsla");
    if (!rgb && !hsl) return std::nullopt;
    const Components c = color_components(args, true);
    if (c.count < 3) return std::nullopt;
    return rgb ? rgb_word(c) : hsl_word(c);
  }
  // 4. Keywords and names.
  if (iequals(t, "currentcolor")) return kOpaqueBlack;
  const std::optional<Rgba> v = named_color(t);
  if (!v) return std::nullopt;
  return color_word(channel_byte((*v)[0]), channel_byte((*v)[1]), channel_byte((*v)[2]),
                    channel_byte((*v)[3] * 255));
}

std::string normalize_colors(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::optional<PieceIndex> pieces;  // built at the first rgb( call
  size_t next_close = 0;             // the first ")" at or after the scan, once searched
  bool close_known = false;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // 1. "#" and hexadecimal digits.
    if (c == '#') {
      size_t end = i + 1;
      while (end < text.size() && is_hex_digit(text[end])) ++end;
      if (const auto v = parse_hex_color(text.substr(i + 1, end - i - 1))) {
        write_rgba(*v, out);
        i = end;
      } else {
        out += c;
        ++i;
      }
      continue;
    }
    // 2. A word: rgb()/rgba() or a colour name.
    if (is_word_start(text, i)) {
      size_t end = i;
      while (end < text.size() && (is_ascii_letter(text[end]) || text[end] == '-')) ++end;
      const std::string_view word = text.substr(i, end - i);
      if (end < text.size() && text[end] == '(') {
        const bool rgb = iequals(word, "rgb") || iequals(word, "rgba");
        const bool hsl = iequals(word, "hsl") || iequals(word, "hsla");
        if (rgb || hsl) {
          if (!close_known || next_close < end) {
            next_close = text.find(')', end);
            close_known = true;
          }
          if (next_close != std::string_view::npos) {
            if (!pieces) pieces.emplace(text);
            const Components comps = pieces->components(end, next_close);
            if (comps.count >= 3) {
              Rgba v = hsl ? hsl_channels(comps) : Rgba{};
              if (rgb) {
                for (size_t k = 0; k < 3; ++k)
                  v[k] = comps.values[k].percent ? comps.values[k].value * 255 : comps.values[k].value;
              }
              v[3] = comps.count == 3 ? 1 : comps.values[3].value;
              write_rgba(v, out);
              i = next_close + 1;
              continue;
            }
          }
        }
        out += word;
        i = end;
        continue;
      }
      if (const auto v = named_color(word)) {
        write_rgba(*v, out);
      } else {
        out += word;
      }
      i = end;
      continue;
    }
    // 3. Any other byte.
    out += c;
    ++i;
  }
  return out;
}

}  // namespace zwidget_css
