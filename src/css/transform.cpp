/*
 * Turns CSS text for transforms, origins and opacity into numbers and 2D matrices. The text is
 * trimmed and split into tokens, the small readers turn each token into a double, and matrix()
 * narrows the results into an Affine. parse_transform does this per function through
 * function_matrix and multiplies the results, while the single-property parsers build one matrix
 * directly. A failure travels up as an empty optional, so one unreadable token refuses the whole
 * value. Nothing is kept between calls.
 */
#include "css/transform.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "css/calc.h"
#include "css/text.h"

namespace zwidget_css {
namespace {

using Tokens = std::vector<std::string>;

// A double as a float without an out-of-range conversion: beyond the float range it is an
// infinity of its sign.
float to_f32(double v) {
  // Casting a double outside the float range is undefined behaviour in C++, so both ends are
  // handled first: 1e39 becomes infinity. NaN fails both comparisons, passes through the cast as
  // NaN, and is caught by the later finiteness checks.
  if (v > FLT_MAX) return INFINITY;
  if (v < -FLT_MAX) return -INFINITY;
  return static_cast<float>(v);
}

// The entries follow the order of CSS matrix(): a to d are the linear part by columns, e and f the
// offset. A move by 10 and 20 is 1, 0, 0, 1, 10, 20.
Affine matrix(double a, double b, double c, double d, double e, double f) {
  return Affine{to_f32(a), to_f32(b), to_f32(c), to_f32(d), to_f32(e), to_f32(f)};
}

bool is_finite(const Affine& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.e) && std::isfinite(m.f);
}

// Used by the properties that yield a single matrix; parse_transform checks its running product
// instead.
std::optional<Affine> finite(const Affine& m) {
  if (!is_finite(m)) return std::nullopt;
  return m;
}

// A quarter turn gives about 0, 1, -1, 0, which takes the point (1, 0) to (0, 1).
Affine rotation(double theta) {
  return matrix(std::cos(theta), std::sin(theta), -std::sin(theta), std::cos(theta), 0, 0);
}

// A z length that must read with base 0 (its value ignored).
bool reads_as_z(std::string_view token) { return parse_length(token, 0).has_value(); }

// Expects trimmed text, since surrounding spaces would keep "none" from matching.
bool is_none_or_empty(std::string_view t) { return t.empty() || iequals(t, "none"); }

// The matrix of one transform function, or nothing for an unknown name, a wrong argument count
// or an argument that does not read.
std::optional<Affine> function_matrix(std::string_view name, const Tokens& args, double width,
                                      double height) {
  const size_t n = args.size();
  // This guard lets the branches below read args[0] without checking. It is also what refuses
  // "rotate()".
  if (n == 0) return std::nullopt;
  auto length = [](const std::string& t, double base) { return parse_length(t, base); };
  if (name == "translate" || name == "translate3d") {
    // The 3D forms share the branch and differ only in allowing a third argument; they do not
    // require it.
    if (n > (name == "translate" ? 2u : 3u)) return std::nullopt;
    const auto x = length(args[0], width);
    // A missing y means no movement. Percentages use the box side of their own axis: in a 200 by
    // 80 box, translate(10px, 50%) moves by 10 and 40.
    const auto y = n >= 2 ? length(args[1], height) : std::optional<double>(0);
    // The z value has no effect, but it must still be a valid length: 3px is accepted, a bare 3 is
    // refused.
    if (!x || !y || (n == 3 && !reads_as_z(args[2]))) return std::nullopt;
    return matrix(1, 0, 0, 1, *x, *y);
  }
  if (name == "translatex" || name == "translatey" || name == "translatez") {
    if (n != 1) return std::nullopt;
    if (name == "translatez") {
      if (!reads_as_z(args[0])) return std::nullopt;
      // Movement along z leaves the 2D picture unchanged, so the rest of the list still composes
      // as usual.
      return Affine::identity();
    }
    const bool is_x = name == "translatex";
    const auto v = length(args[0], is_x ? width : height);
    if (!v) return std::nullopt;
    return is_x ? matrix(1, 0, 0, 1, *v, 0) : matrix(1, 0, 0, 1, 0, *v);
  }
  if (name == "scale" || name == "scale3d") {
    if (n > (name == "scale" ? 2u : 3u)) return std::nullopt;
    const auto sx = number_or_percent(args[0]);
    // Unlike translate, a missing second factor copies the first, so scale(2) enlarges both axes.
    const auto sy = n >= 2 ? number_or_percent(args[1]) : sx;
    // Any readable z factor will do here, whereas parse_scale insists on 1.
    if (!sx || !sy || (n == 3 && !number_or_percent(args[2]))) return std::nullopt;
    return matrix(*sx, 0, 0, *sy, 0, 0);
  }
  if (name == "scalex" || name == "scaley") {
    if (n != 1) return std::nullopt;
    const auto s = number_or_percent(args[0]);
    if (!s) return std::nullopt;
    return name == "scalex" ? matrix(*s, 0, 0, 1, 0, 0) : matrix(1, 0, 0, *s, 0, 0);
  }
  if (name == "rotate" || name == "rotatez") {
    if (n != 1) return std::nullopt;
    const auto theta = parse_angle(args[0]);
    if (!theta) return std::nullopt;
    return rotation(*theta);
  }
  if (name == "skew") {
    if (n > 2) return std::nullopt;
    const auto ax = parse_angle(args[0]);
    const auto ay = n == 2 ? parse_angle(args[1]) : std::optional<double>(0);
    if (!ax || !ay) return std::nullopt;
    // The tangents sit crosswise: the x angle goes into c, which shifts x in proportion to y, and
    // the y angle into b. skew(45deg) gives 1, 0, 1, 1.
    return matrix(1, std::tan(*ay), std::tan(*ax), 1, 0, 0);
  }
  if (name == "skewx" || name == "skewy") {
    if (n != 1) return std::nullopt;
    const auto a = parse_angle(args[0]);
    if (!a) return std::nullopt;
    return name == "skewx" ? matrix(1, 0, std::tan(*a), 1, 0, 0) : matrix(1, std::tan(*a), 0, 1, 0, 0);
  }
  if (name == "matrix") {
    // All six entries are plain numbers, the two offsets included; they are not read as lengths.
    if (n != 6) return std::nullopt;
    double v[6];
    for (size_t i = 0; i < 6; ++i) {
      const auto x = number(args[i]);
      if (!x) return std::nullopt;
      v[i] = *x;
    }
    return matrix(v[0], v[1], v[2], v[3], v[4], v[5]);
  }
  // Reached by unknown names and by the 3D functions without a branch, such as rotatex,
  // perspective or matrix3d.
  return std::nullopt;
}

}  // namespace

std::optional<double> parse_length(std::string_view text, double base) {
  // 1. Trim and lower-case; a calc() must carry a unit or be 0.
  const std::string t = lower(trim_view(text));
  if (t.size() >= 5 && t.compare(0, 5, "calc(") == 0) {
    const std::optional<CalcResult> r = evaluate_whole_calc(t, CalcMode::Length, base);
    if (!r || (r->kind != CalcKind::Unit && r->value != 0)) return std::nullopt;
    return r->value;
  }
  // 2. A dimension in px, a bare 0 or a percentage of the base.
  const std::optional<NumberWithUnit> d = number_with_unit(t);
  if (!d) return std::nullopt;
  if (d->unit == "px") return d->value;
  if (d->unit.empty()) {
    if (d->value != 0) return std::nullopt;
    // Returns a plain zero and not the value read, so "-0" does not carry its sign into the
    // matrix.
    return 0.0;
  }
  // With a base of 200, 50% gives 200 * 50 / 100 = 100.
  if (d->unit == "%") return base * d->value / 100;
  return std::nullopt;
}

std::optional<double> parse_angle(std::string_view text) {
  // There is no calc() branch for angles, unlike in parse_length, so calc(1deg) is refused.
  const std::optional<NumberWithUnit> d = number_with_unit(text);
  if (!d) return std::nullopt;
  constexpr double pi = std::numbers::pi;
  if (d->unit.empty()) {
    if (d->value != 0) return std::nullopt;
    return 0.0;
  }
  if (d->unit == "deg") return d->value * pi / 180;
  if (d->unit == "rad") return d->value;
  // 0.25turn is 0.25 * 2 * pi, the same quarter circle as 90deg or 100grad.
  if (d->unit == "turn") return d->value * 2 * pi;
  if (d->unit == "grad") return d->value * pi / 200;
  return std::nullopt;
}

std::optional<double> number_or_percent(std::string_view text) {
  const std::optional<NumberWithUnit> d = number_with_unit(text);
  if (!d) return std::nullopt;
  if (d->unit.empty()) return d->value;
  if (d->unit == "%") return d->value / 100;
  return std::nullopt;
}

std::optional<float> parse_opacity(std::string_view text) {
  const std::optional<double> v = number_or_percent(text);
  if (!v) return std::nullopt;
  // Clamping comes before the narrowing, so even a huge number is within the float range when it
  // is cast.
  return static_cast<float>(std::clamp(*v, 0.0, 1.0));
}

std::optional<Affine> parse_transform(std::string_view text, float width, float height) {
  // 1. Empty or none: the identity.
  const std::string_view t = trim_view(text);
  if (is_none_or_empty(t)) return Affine::identity();
  // 2. Compose the functions left to right, each acting before those to its left.
  Affine m = Affine::identity();
  size_t pos = 0;
  for (;;) {
    while (pos < t.size() && is_css_whitespace(t[pos])) ++pos;
    // The only successful way out of the loop: nothing but whitespace is left after the last
    // function.
    if (pos == t.size()) return m;
    const size_t open = t.find('(', pos);
    if (open == std::string_view::npos) return std::nullopt;
    // The name is all the text before the parenthesis. Space around it is trimmed, but a comma
    // between functions stays: "rotate(10deg),scale(2)" yields the name ",scale", which is unknown
    // and refuses the list.
    const std::string name = lower(trim_view(t.substr(pos, open - pos)));
    size_t close = open + 1;
    // Counts nested parentheses so that the inner one of translate(calc(50% + 1px)) does not end
    // the arguments: its first ")" lowers the depth from 2 to 1, the second to 0. Running off the
    // end means the function was not closed.
    for (size_t depth = 1; close < t.size(); ++close) {
      if (t[close] == '(') {
        ++depth;
      } else if (t[close] == ')' && --depth == 0) {
        break;
      }
    }
    if (close == t.size()) return std::nullopt;
    const Tokens args = value_tokens(t.substr(open + 1, close - open - 1));
    const std::optional<Affine> f = function_matrix(name, args, width, height);
    if (!f) return std::nullopt;
    // The new matrix goes on the right. scale(2) translate(5px) therefore gives an offset of 10,
    // because the move is scaled, while the reverse order gives 5.
    m = Affine::mul(m, *f);
    // The product is tested, since two finite matrices can overflow together: scale(1e38) twice
    // would need 1e76.
    if (!is_finite(m)) return std::nullopt;
    pos = close + 1;
  }
}

std::optional<Affine> parse_translate(std::string_view text, float width, float height) {
  const std::string_view t = trim_view(text);
  if (is_none_or_empty(t)) return Affine::identity();
  const Tokens tokens = value_tokens(t);
  if (tokens.empty() || tokens.size() > 3) return std::nullopt;
  const auto x = parse_length(tokens[0], width);
  const auto y = tokens.size() >= 2 ? parse_length(tokens[1], height) : std::optional<double>(0);
  if (!x || !y) return std::nullopt;
  if (tokens.size() == 3) {
    const auto z = parse_length(tokens[2], 0);
    // Stricter than translate3d, which ignores z: here "1px 2px 3px" is refused.
    if (!z || *z != 0) return std::nullopt;
  }
  return finite(matrix(1, 0, 0, 1, *x, *y));
}

std::optional<Affine> parse_scale(std::string_view text) {
  const std::string_view t = trim_view(text);
  if (is_none_or_empty(t)) return Affine::identity();
  const Tokens tokens = value_tokens(t);
  if (tokens.empty() || tokens.size() > 3) return std::nullopt;
  const auto sx = number_or_percent(tokens[0]);
  const auto sy = tokens.size() >= 2 ? number_or_percent(tokens[1]) : sx;
  if (!sx || !sy) return std::nullopt;
  if (tokens.size() == 3) {
    const auto sz = number_or_percent(tokens[2]);
    // The factor is compared after reading, so 100% counts as 1.
    if (!sz || *sz != 1) return std::nullopt;
  }
  return finite(matrix(*sx, 0, 0, *sy, 0, 0));
}

std::optional<Affine> parse_rotate(std::string_view text) {
  const std::string_view t = trim_view(text);
  if (is_none_or_empty(t)) return Affine::identity();
  const Tokens tokens = value_tokens(t);
  // Stays empty for a wrong number of tokens or an axis other than z, so one test below refuses
  // all of these.
  std::optional<double> theta;
  if (tokens.size() == 1) {
    theta = parse_angle(tokens[0]);
  } else if (tokens.size() == 2 && iequals(tokens[0], "z")) {
    theta = parse_angle(tokens[1]);
  }
  if (!theta) return std::nullopt;
  return finite(rotation(*theta));
}

std::optional<std::pair<float, float>> parse_origin(std::string_view text, float width, float height) {
  // 1. The tokens; none gives the centre.
  const Tokens tokens = value_tokens(trim_view(text));
  // An empty origin in a 100 by 50 box gives (50, 25).
  if (tokens.empty()) return std::pair<float, float>{width / 2, height / 2};
  if (tokens.size() > 3) return std::nullopt;
  // 2. A z part must be zero.
  if (tokens.size() == 3) {
    const auto z = parse_length(tokens[2], 0);
    if (!z || *z != 0) return std::nullopt;
  }
  // 3-4. Put a vertical keyword second.
  auto is = [](const std::string& t, std::string_view k) { return iequals(t, k); };
  std::string first = tokens[0];
  std::string second = "center";
  if (tokens.size() == 1) {
    // For a lone "top" the swap makes the pair center, top, which is (50, 0) in a 100 by 50 box.
    if (is(first, "top") || is(first, "bottom")) std::swap(first, second);
  } else {
    second = tokens[1];
    // One token on the wrong axis is enough to swap: "bottom 10px" becomes 10px, bottom.
    // Contradictions need no check of their own, because "top bottom" swaps to bottom, top and
    // then fails when bottom is read horizontally.
    if (is(first, "top") || is(first, "bottom") || is(second, "left") || is(second, "right"))
      std::swap(first, second);
  }
  // 5. Each token on its own axis.
  auto read = [](const std::string& token, bool horizontal, float size) -> std::optional<double> {
    const std::string t = lower(token);
    if (t == "center") return size / 2.0;
    if (t == (horizontal ? "left" : "top")) return 0.0;
    if (t == (horizontal ? "right" : "bottom")) return size;
    // A keyword of the other axis also ends up here, and is refused because it is not a length.
    return parse_length(t, size);
  };
  const auto x = read(first, true, width);
  const auto y = read(second, false, height);
  if (!x || !y) return std::nullopt;
  // Narrowing comes before the check, so a coordinate that fits a double but not a float is
  // refused as well.
  const float fx = to_f32(*x);
  const float fy = to_f32(*y);
  if (!std::isfinite(fx) || !std::isfinite(fy)) return std::nullopt;
  return std::pair<float, float>{fx, fy};
}

}  // namespace zwidget_css
