/*
 * Rewrites component values in place, replacing what can be computed without knowing the element.
 * fold_math treats a viewport length or env() first, then folds nested lists, then the math
 * function or color-mix() around them. Arithmetic is parsed by recursive descent from sum to
 * product to operand, and an operand goes back to sum for parentheses and arguments, with position
 * and depth handed along. A function that fails to parse keeps its place in the list. The
 * detection functions only look for candidates and change nothing.
 */
#include "vellum/css/css_math.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "vellum/container/document_container.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/web_color.h"
#include "vellum/text/html.h"

namespace vellum::css_effects {
namespace {

enum class ViewportKind : uint8_t { None, Width, Height, Min, Max };

// At most one leading d, l or s is dropped, so 10dvmax and 10vmax are the same kind and use the
// same base.
ViewportKind viewport_kind(const CssToken& t) {
  if (!t.is(CssTokenType::Dimension)) return ViewportKind::None;
  std::string_view u = t.str;
  if (u.size() >= 3 && (u[0] == 'd' || u[0] == 'D' || u[0] == 'l' || u[0] == 'L' || u[0] == 's' ||
                        u[0] == 'S'))
    u.remove_prefix(1);
  if (html::equal_i(u, "vw")) return ViewportKind::Width;
  if (html::equal_i(u, "vh")) return ViewportKind::Height;
  if (html::equal_i(u, "vmin")) return ViewportKind::Min;
  if (html::equal_i(u, "vmax")) return ViewportKind::Max;
  return ViewportKind::None;
}

void skip_ws(const CssTokens& t, size_t& pos) {
  while (pos < t.size() && t[pos].is(CssTokenType::Whitespace)) ++pos;
}

bool name_is(const CssToken& t, std::string_view lower) {
  return t.is(CssTokenType::CvFunction) && html::equal_i(t.str, lower);
}

bool is_zero(const MathValue& v) { return v.value == 0; }

// A whole content list read as one sum.
bool whole_sum(const CssTokens& content, MathValue& out, int32_t depth) {
  size_t pos = 0;
  if (!parse_math_sum(content, pos, out, depth)) return false;
  skip_ws(content, pos);
  // Leftover tokens refuse the whole list: in "1px 2px" the sum stops after 1px, with pos short of
  // the end.
  return pos == content.size();
}

// A work list replaces recursion, so deep nesting costs no call stack. It holds pointers into the
// caller's lists, which must not change during the walk. Nested lists are not visited in text
// order, so this suits only yes-or-no questions.
template <typename Pred>
bool any_token(const CssTokens& tokens, Pred pred) {
  std::vector<const CssTokens*> work{&tokens};
  while (!work.empty()) {
    const CssTokens* list = work.back();
    work.pop_back();
    for (const CssToken& t : *list) {
      if (pred(t)) return true;
      if (is_component_value(t.type)) work.push_back(&t.value);
    }
  }
  return false;
}

bool unit_letter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool scan_digit(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// Whether a viewport unit name ("h", "w", "min", "max" after the "v") starts at `i` and ends
// before a letter.
bool unit_at(std::string_view text, size_t i) {
  for (std::string_view u : {"min", "max", "h", "w"}) {
    if (i + u.size() > text.size()) continue;
    if (!html::equal_i(text.substr(i, u.size()), u)) continue;
    const size_t end = i + u.size();
    // A letter after the name means a longer word: "5vwx" is no viewport length, while "10vmin;"
    // contains one.
    if (end >= text.size() || !unit_letter(text[end])) return true;
  }
  return false;
}

uint8_t round_channel(double v) {
  // The negated test also sends NaN to 0, so it never reaches the integer cast.
  if (!(v > 0)) return 0;
  if (v > 255) v = 255;
  return static_cast<uint8_t>(std::round(v));
}

// color-mix(in srgb, A [p1], B [p2]) as a hash token, or none.
std::optional<CssToken> fold_color_mix(Names& names, const CssToken& fn,
                                       DocumentContainer* container) {
  // 1. Three groups, the first "in srgb".
  CssTokens content;
  for (const CssToken& t : fn.value)
    if (!t.is(CssTokenType::Whitespace)) content.push_back(t);
  const std::vector<CssTokens> groups = css_parser::parse_comma_separated_list(content);
  if (groups.size() != 3 || groups[0].size() != 2 || !groups[0][0].ident_is("in") ||
      !groups[0][1].ident_is("srgb"))
    return std::nullopt;
  // 2. One colour and at most one percentage per group.
  WebColor colors[2];
  std::optional<float> percents[2];
  for (int g = 0; g < 2; ++g) {
    const CssTokens& group = groups[static_cast<size_t>(g) + 1];
    bool have_color = false;
    for (const CssToken& t : group) {
      if (t.is(CssTokenType::Percentage)) {
        if (percents[g]) return std::nullopt;
        if (t.n > 100) return std::nullopt;
        percents[g] = t.n;  // negatives count as absent below
        continue;
      }
      if (have_color) return std::nullopt;
      const std::optional<WebColor> c = web_color::parse_color(names, t, container);
      if (!c || c->is_current_color) return std::nullopt;
      colors[g] = *c;
      have_color = true;
    }
    if (!have_color) return std::nullopt;
    // Reset only after the group is read, so a negative percentage still counts as the single one
    // allowed: "red -5% 30%" is refused.
    if (percents[g] && *percents[g] < 0) percents[g].reset();
  }
  // 3. Weights.
  double w1 = 50, w2 = 50;
  if (percents[0] && percents[1]) {
    w1 = *percents[0];
    w2 = *percents[1];
  } else if (percents[0]) {
    w1 = *percents[0];
    w2 = 100 - w1;
  } else if (percents[1]) {
    w2 = *percents[1];
    w1 = 100 - w2;
  }
  const double s = w1 + w2;
  // 0% with 0% would divide by zero below.
  if (s <= 0) return std::nullopt;
  // A sum below 100 makes the result more transparent. For 20% and 20%, s is 40, the weights
  // become 0.5 each and the multiplier 0.4, so two opaque colours end with alpha 0.4 * 255 = 102,
  // hex 66.
  const double multiplier = s < 100 ? s / 100 : 1;
  w1 /= s;
  w2 /= s;
  // 4. Premultiplied mixing.
  const double a1 = colors[0].alpha / 255.0, a2 = colors[1].alpha / 255.0;
  const double a = a1 * w1 + a2 * w2;
  auto mix = [&](uint8_t c1, uint8_t c2) -> uint8_t {
    if (a <= 0) return 0;
    // Dividing by the mixed alpha undoes the premultiplication. Opaque red at 0.3 with opaque blue
    // at 0.7 gives a red channel of 76.5, rounded to 77, hex 4d.
    return round_channel((c1 * a1 * w1 + c2 * a2 * w2) / a);
  };
  WebColor out;
  out.red = mix(colors[0].red, colors[1].red);
  out.green = mix(colors[0].green, colors[1].green);
  out.blue = mix(colors[0].blue, colors[1].blue);
  out.alpha = round_channel(std::clamp(a * multiplier, 0.0, 1.0) * 255);
  // 5. The hash token.
  static constexpr char kHex[] = "0123456789abcdef";
  CssToken hash(CssTokenType::Hash);
  for (uint8_t v : {out.red, out.green, out.blue, out.alpha}) {
    hash.str.push_back(kHex[v >> 4]);
    hash.str.push_back(kHex[v & 15]);
  }
  return hash;
}

}  // namespace

// Reads one value at pos. Only success writes result and moves pos past the token, though a
// failure may have advanced pos over whitespace. Depth rises by one for each parenthesis or
// function entered, and a depth equal to kMaxMathDepth is still accepted.
bool parse_math_operand(const CssTokens& tokens, size_t& pos, MathValue& result, int32_t depth) {
  // 1. A token, within the depth.
  skip_ws(tokens, pos);
  if (pos >= tokens.size() || depth > kMaxMathDepth) return false;
  const CssToken& t = tokens[pos];
  MathValue v;
  switch (t.type) {
    case CssTokenType::Number:  // 2. A number, percentage or dimension.
      v.value = t.n;
      break;
    case CssTokenType::Percentage:
      v.unit = "%";
      v.value = t.n;
      break;
    case CssTokenType::Dimension:
      // Units are compared as plain strings later, so 10PX and 5px need the same spelling.
      v.unit = html::lowcase(t.str);
      v.value = t.n;
      break;
    case CssTokenType::CvRoundBlock:  // 3. A parenthesised sum.
      if (!whole_sum(t.value, v, depth + 1)) return false;
      break;
    case CssTokenType::CvFunction: {
      if (name_is(t, "calc")) {
        if (!whole_sum(t.value, v, depth + 1)) return false;
        break;
      }
      // 4. min(), max(), clamp().
      const bool is_min = name_is(t, "min"), is_max = name_is(t, "max"),
                 is_clamp = name_is(t, "clamp");
      if (!is_min && !is_max && !is_clamp) return false;
      std::vector<MathValue> args;
      size_t p = 0;
      for (;;) {
        MathValue arg;
        if (!parse_math_sum(t.value, p, arg, depth + 1)) return false;
        args.push_back(std::move(arg));
        if (args.size() > kMaxMathArguments) return false;
        skip_ws(t.value, p);
        if (p >= t.value.size()) break;
        if (!t.value[p].is_delim(',')) return false;
        ++p;
      }
      if (is_clamp && args.size() != 3) return false;
      std::string unit;
      for (const MathValue& a : args)
        if (!a.unit.empty()) unit = a.unit;
      // The arguments must share one unit, except that a plain 0 fits any: max(0, 5px) gives 5px.
      // A zero with a different unit of its own is refused here, unlike in a sum.
      for (const MathValue& a : args)
        if (a.unit != unit && !(a.unit.empty() && is_zero(a))) return false;
      v.unit = unit;
      if (is_clamp) {
        // The lower bound is applied last and wins: clamp(30px, 10px, 20px) is max(30, min(10,
        // 20)) = 30.
        v.value = std::max(args[0].value, std::min(args[1].value, args[2].value));
      } else {
        v.value = args[0].value;
        for (const MathValue& a : args)
          v.value = is_min ? std::min(v.value, a.value) : std::max(v.value, a.value);
      }
      break;
    }
    default:
      return false;  // 5. Anything else.
  }
  if (!std::isfinite(v.value)) return false;
  ++pos;
  result = std::move(v);
  return true;
}

// Works from left to right with a trial position, so pos stops right after the last operand and
// whitespace with no operator behind it stays unread. An operator without a valid operand fails
// the whole product.
bool parse_math_product(const CssTokens& tokens, size_t& pos, MathValue& result, int32_t depth) {
  MathValue left;
  if (!parse_math_operand(tokens, pos, left, depth)) return false;
  for (;;) {
    size_t p = pos;
    skip_ws(tokens, p);
    if (p >= tokens.size() || !(tokens[p].is_delim('*') || tokens[p].is_delim('/'))) break;
    const bool multiply = tokens[p].is_delim('*');
    ++p;
    MathValue right;
    if (!parse_math_operand(tokens, p, right, depth)) return false;
    if (multiply) {
      if (!left.unit.empty()) {
        if (!right.unit.empty()) return false;
      } else {
        left.unit = right.unit;
      }
      left.value *= right.value;
    } else {
      if (!right.unit.empty() || right.value == 0) return false;
      left.value /= right.value;
    }
    if (!std::isfinite(left.value)) return false;
    pos = p;
  }
  result = std::move(left);
  return true;
}

bool parse_math_sum(const CssTokens& tokens, size_t& pos, MathValue& result, int32_t depth) {
  MathValue left;
  if (!parse_math_product(tokens, pos, left, depth)) return false;
  for (;;) {
    size_t p = pos;
    skip_ws(tokens, p);
    if (p >= tokens.size() || !(tokens[p].is_delim('+') || tokens[p].is_delim('-'))) break;
    const bool plus = tokens[p].is_delim('+');
    ++p;
    MathValue right;
    if (!parse_math_product(tokens, p, right, depth)) return false;
    // A zero fits any unit, so 10px + 0% passes; 10px + 2em does not, as nothing is converted.
    if (left.unit != right.unit && !is_zero(left) && !is_zero(right)) return false;
    // Decided before left.value changes, because it asks whether the left side was zero. In 0% +
    // 10px the left is a zero in another unit, so the sum takes px.
    const bool take_right =
        left.unit.empty() ||
        (is_zero(left) && !left.unit.empty() && !right.unit.empty() && left.unit != right.unit);
    left.value = plus ? left.value + right.value : left.value - right.value;
    if (take_right) left.unit = right.unit;
    if (!std::isfinite(left.value)) return false;
    pos = p;
  }
  result = std::move(left);
  return true;
}

CssToken math_value_to_token(const MathValue& value) {
  CssToken t(value.unit == "%"   ? CssTokenType::Percentage
             : value.unit.empty() ? CssTokenType::Number
                                  : CssTokenType::Dimension);
  if (t.is(CssTokenType::Dimension)) t.str = value.unit;
  t.n = static_cast<float>(value.value);
  t.number_type = 1;
  return t;
}

// True means the argument is usable, not that it changed: anything but calc() passes through
// untouched. On false the argument keeps its calc().
bool fold_calc_argument(CssToken& argument) {
  if (!name_is(argument, "calc")) return true;
  MathValue v;
  // The contents start at depth 0 here but at depth 1 through fold_math, so one more level of
  // parentheses fits.
  if (!whole_sum(argument.value, v, 0)) return false;
  argument = math_value_to_token(v);
  return true;
}

bool fold_math(Names& names, CssTokens& tokens, DocumentContainer* container, int32_t depth) {
  if (depth >= 17 || tokens.empty()) return false;
  // Combined with nested results so that the nested call is written first; the other way round, an
  // earlier change would short-circuit it and leave inner lists unfolded.
  bool changed = false;
  for (CssToken& t : tokens) {
    // 1. Viewport lengths.
    const ViewportKind vk = viewport_kind(t);
    if (container && vk != ViewportKind::None) {
      const MediaFeatures f = container->get_media_features();
      const float base = vk == ViewportKind::Width    ? f.width
                         : vk == ViewportKind::Height ? f.height
                         : vk == ViewportKind::Min    ? std::min(f.width, f.height)
                                                      : std::max(f.width, f.height);
      CssToken px(CssTokenType::Dimension);
      px.str = "px";
      px.n = base * t.n / 100;
      px.number_type = 1;
      t = std::move(px);
      changed = true;
      continue;
    }
    // 2. env().
    if (name_is(t, "env") && !t.value.empty() && t.value[0].is(CssTokenType::Ident)) {
      const CssTokens& c = t.value;
      // The replacement is a separate copy, since c refers into t.value, which goes away when t is
      // overwritten.
      std::optional<CssToken> replacement;
      // The fallback is looked for directly after the comma, so whitespace must have been removed
      // before. A fallback of several tokens is left alone, and a single one wins over the zero
      // for the known names.
      if (c.size() >= 3 && c[1].is_delim(',')) {
        if (c.size() == 3) replacement = c[2];
      } else if (c.size() == 1) {
        const std::string name = c[0].ident();
        if (name.rfind("safe-area-inset-", 0) == 0 || name.rfind("keyboard-inset-", 0) == 0 ||
            name.rfind("safe-area-max-inset-", 0) == 0) {
          CssToken zero(CssTokenType::Dimension);
          zero.str = "px";
          replacement = std::move(zero);
        }
      }
      if (replacement) {
        CssToken r = std::move(*replacement);
        t = std::move(r);
        changed = true;
        // A fallback that is itself a function or block goes on to the steps below: env(foo,
        // calc(1px + 1px)) ends as 2px.
        if (!is_component_value(t.type)) continue;
      }
    }
    // 3. Inner values first.
    if (is_component_value(t.type)) changed = fold_math(names, t.value, container, depth + 1) || changed;
    // 4. The function itself.
    if (!t.is(CssTokenType::CvFunction)) continue;
    if (name_is(t, "calc") || name_is(t, "min") || name_is(t, "max") || name_is(t, "clamp")) {
      // The operand parser reads from a list, so the token is wrapped in a list of one. If it
      // fails, inner folds remain: at width 400, calc(50vw + 2em) becomes calc(200px + 2em).
      const CssTokens one{t};
      size_t pos = 0;
      MathValue v;
      if (parse_math_operand(one, pos, v, 0)) {
        t = math_value_to_token(v);
        changed = true;
      }
    } else if (name_is(t, "color-mix")) {
      if (std::optional<CssToken> hash = fold_color_mix(names, t, container)) {
        t = std::move(*hash);
        changed = true;
      }
    }
  }
  return changed;
}

// May say yes to something that does not fold in the end, such as calc(1px + 2em). Its names have
// to cover those fold_math acts on, or it would say no to values that do fold.
bool has_foldable_math(const CssTokens& tokens) {
  return any_token(tokens, [](const CssToken& t) {
    return viewport_kind(t) != ViewportKind::None || name_is(t, "env") || name_is(t, "min") ||
           name_is(t, "max") || name_is(t, "calc") || name_is(t, "clamp") ||
           name_is(t, "color-mix");
  });
}

bool has_viewport_units(const CssTokens& tokens) {
  return any_token(tokens, [](const CssToken& t) { return viewport_kind(t) != ViewportKind::None; });
}

bool has_viewport_units_text(std::string_view text) {
  // 1. Too short.
  if (text.size() < 3) return false;
  // 2. A number right at the start.
  if (scan_digit(text[0]) && (text[1] | 0x20) == 'v' && unit_at(text, 2)) return true;
  // 3. Anywhere: a digit, an optional d/l/s, "v", a unit.
  for (size_t i = 0; i + 3 < text.size(); ++i) {
    // i stands on the digit when the unit has a prefix, as in "5lvmax", and one character before
    // it otherwise, as in "a 5vw". That is why an unprefixed number at the very start needs its
    // own check.
    if ((text[i + 2] | 0x20) != 'v') continue;
    const char prefix = static_cast<char>(text[i + 1] | 0x20);
    const bool number = (prefix == 'd' || prefix == 'l' || prefix == 's') ? scan_digit(text[i])
                                                                           : scan_digit(text[i + 1]);
    if (number && unit_at(text, i + 3)) return true;
  }
  return false;
}

}  // namespace vellum::css_effects
