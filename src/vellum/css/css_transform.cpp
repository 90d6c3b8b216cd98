/*
 * Turns a transform value into a list of typed 2D functions, with angles in radians and scale
 * percentages as fractions; it also reads transform-origin and multiplies affine matrices.
 * parse_transform hands each component value to read_function, which says whether to append it,
 * pass over it or reject it, and one rejection empties the whole list. fast_transform_tokens is a
 * separate front end that scans raw text and builds function tokens of the shape read_function
 * takes, leaving the number of arguments each function needs to be judged there. Its false result
 * means that the text needs the full tokenizer, not that the value is invalid.
 */
#include "vellum/css/css_transform.h"

#include <cmath>
#include <optional>

#include "vellum/css/css_math.h"
#include "vellum/css/css_tokenizer.h"
#include "vellum/css/gradient.h"
#include "vellum/text/html.h"

namespace vellum {

// The result is the matrix product q · p on column vectors, so swapping the arguments changes the
// outcome. It is built in a separate r, so a caller may assign it back to either input.
TransformMatrix TransformMatrix::compose(const TransformMatrix& p, const TransformMatrix& q) {
  TransformMatrix r;
  r.a = q.a * p.a + q.c * p.b;
  r.b = q.b * p.a + q.d * p.b;
  r.c = q.a * p.c + q.c * p.d;
  r.d = q.b * p.c + q.d * p.d;
  // The offset of p passes through the linear part of q before q's own offset is added: a move by
  // 10 followed by a scale by 2 gives e = 2 * 10 + 0 = 20.
  r.e = q.a * p.e + q.c * p.f + q.e;
  r.f = q.b * p.e + q.d * p.f + q.f;
  return r;
}

namespace css_effects {
namespace {

// Percentages become fractions, so 50% and 0.5 give the same factor. A dimension such as 2px has
// no factor, which makes the scale functions reject it.
std::optional<float> factor(const CssToken& t) {
  if (t.is(CssTokenType::Number)) return t.n;
  if (t.is(CssTokenType::Percentage)) return t.n / 100;
  return std::nullopt;
}

// parse_angle's result is in degrees and is converted here, so 90deg is stored as about 1.570796.
// An empty result is passed on for the caller to judge.
std::optional<float> angle(Names& names, const CssToken& t) {
  const std::optional<float> deg = gradient::parse_angle(names, t, false);
  if (!deg) return std::nullopt;
  return *deg * 3.1415927f / 180;
}

std::optional<CssLength> length(const CssToken& t) {
  CssLength l;
  if (!l.from_token(t, kLengths | kPercentages)) return std::nullopt;
  return l;
}

// Entry appends the function, Skip drops it but keeps the rest of the list valid, and Invalid
// discards the whole list.
enum class Outcome : uint8_t { Entry, Skip, Invalid };

// One function of a transform list.
Outcome read_function(Names& names, const CssToken& fn, TransformFunction& e) {
  CssTokens args;
  // A bare identifier such as "scale" and an empty "scale()" both stop here. The reads of args[0]
  // below depend on this check, since it guarantees at least one argument.
  if (!fn.is(CssTokenType::CvFunction) || !split_arguments(fn.value, args)) return Outcome::Invalid;
  // Folding has to come before the token type checks below, so that rotate(calc(45deg + 45deg)) is
  // judged as one angle.
  for (CssToken& a : args) fold_calc_argument(a);
  const std::string name = html::lowcase(fn.str);
  const size_t n = args.size();
  if (name == "translate" || name == "translate3d" || name == "translatex" ||
      name == "translatey") {
    const std::optional<CssLength> first = length(args[0]);
    if (!first) return Outcome::Invalid;
    e.kind = TransformKind::Translate;
    // The axis that is not named keeps its default length, so translateY(5%) leaves x untouched.
    if (name == "translatey") {
      e.y = *first;
    } else {
      e.x = *first;
    }
    // Arguments after the second are not looked at, which is how the z part of translate3d drops
    // out. With one argument y keeps its default.
    if ((name == "translate" || name == "translate3d") && n >= 2) {
      const std::optional<CssLength> second = length(args[1]);
      if (!second) return Outcome::Invalid;
      e.y = *second;
    }
    return Outcome::Entry;
  }
  // These act only along z, so they leave no 2D entry: "translatez(5px) scale(2)" yields just the
  // scale. Their arguments are not checked beyond there being one.
  if (name == "translatez" || name == "perspective") return Outcome::Skip;
  if (name == "scale" || name == "scale3d" || name == "scalex" || name == "scaley") {
    const std::optional<float> s1 = factor(args[0]);
    if (!s1) return Outcome::Invalid;
    e.kind = TransformKind::Scale;
    if (name == "scalex") {
      // The other axis needs an explicit 1, because values start at 0 and a zero factor would
      // flatten that axis.
      e.values[0] = *s1, e.values[1] = 1;
    } else if (name == "scaley") {
      e.values[0] = 1, e.values[1] = *s1;
    } else {
      // One factor serves both axes until a second replaces the y part: scale(2) gives (2, 2) and
      // scale(2, 3, 4) gives (2, 3).
      e.values[0] = e.values[1] = *s1;
      if (n >= 2) {
        const std::optional<float> s2 = factor(args[1]);
        if (!s2) return Outcome::Invalid;
        e.values[1] = *s2;
      }
    }
    return Outcome::Entry;
  }
  if (name == "rotate" || name == "rotatez" || name == "rotatex" || name == "rotatey") {
    const std::optional<float> a = angle(names, args[0]);
    if (!a) return Outcome::Invalid;
    e.kind = name == "rotatex"   ? TransformKind::RotateX
             : name == "rotatey" ? TransformKind::RotateY
                                 : TransformKind::Rotate;
    e.values[0] = *a;
    return Outcome::Entry;
  }
  if (name == "rotate3d") {
    // Unlike the other functions, rotate3d with a wrong count or unreadable arguments is skipped
    // and does not invalidate the list.
    if (n != 4) return Outcome::Skip;
    const std::optional<float> x = factor(args[0]), y = factor(args[1]), z = factor(args[2]);
    const std::optional<float> a = angle(names, args[3]);
    if (!x || !y || !z || !a) return Outcome::Skip;
    auto zero = [](float v) { return v == 0; };  // NaN counts as non-zero
    if (zero(*x) && zero(*y)) {
      e.kind = TransformKind::Rotate;
      // Turning about an axis that points the other way reverses the direction, so (0, 0, -1,
      // 30deg) is stored as -0.5235988.
      e.values[0] = *z < 0 ? -*a : *a;
    } else if (zero(*y) && zero(*z)) {
      e.kind = TransformKind::RotateX;
      e.values[0] = *a;
    } else if (zero(*x) && zero(*z)) {
      e.kind = TransformKind::RotateY;
      e.values[0] = *a;
    } else {
      // A slanted axis such as (1, 1, 0) matches none of the three kinds, so the function is left
      // out.
      return Outcome::Skip;
    }
    return Outcome::Entry;
  }
  if (name == "skew" || name == "skewx" || name == "skewy") {
    const std::optional<float> a1 = angle(names, args[0]);
    if (!a1) return Outcome::Invalid;
    e.kind = TransformKind::Skew;
    if (name == "skewy") {
      // values[0] stays 0, so skewY(10deg) becomes (0, 0.1745329).
      e.values[1] = *a1;
    } else {
      e.values[0] = *a1;
      if (name == "skew" && n >= 2) {
        const std::optional<float> a2 = angle(names, args[1]);
        if (!a2) return Outcome::Invalid;
        e.values[1] = *a2;
      }
    }
    return Outcome::Entry;
  }
  if (name == "matrix") {
    // The count must be exactly six and each argument a plain number; 10px as an offset makes the
    // list invalid. Values stored before a failure do no harm, as parse_transform drops the entry.
    if (n != 6) return Outcome::Invalid;
    for (size_t i = 0; i < 6; ++i) {
      if (!args[i].is(CssTokenType::Number)) return Outcome::Invalid;
      e.values[i] = args[i].n;
    }
    e.kind = TransformKind::Matrix;
    return Outcome::Entry;
  }
  return Outcome::Invalid;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// A carriage return or form feed is not accepted here, so text holding one is left to the full
// tokenizer.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

bool split_arguments(const CssTokens& content, CssTokens& args) {
  // The output is cleared before the input is read, so args must not be the same object as
  // content. Commas are dropped without being required: "1 2" and "1, 2" give the same two
  // arguments.
  args.clear();
  for (const CssToken& t : content)
    if (!t.is_delim(',')) args.push_back(t);
  return !args.empty();
}

bool parse_transform(Names& names, const CssTokens& tokens, std::vector<TransformFunction>& out) {
  // 1. Empty; 2. none.
  out.clear();
  if (tokens.empty()) return true;
  // "none" counts only when it stands alone. In "none scale(2)" it reaches read_function, which
  // rejects it for not being a function.
  if (tokens.size() == 1 && tokens[0].ident_is("none")) return true;
  // 3. Every function.
  for (const CssToken& t : tokens) {
    TransformFunction e;
    const Outcome o = read_function(names, t, e);
    if (o == Outcome::Invalid) {
      // Entries from earlier valid functions are removed too, so "scale(2) foo(1)" leaves nothing
      // behind.
      out.clear();
      return false;
    }
    if (o == Outcome::Entry) out.push_back(std::move(e));
  }
  return true;
}

bool parse_transform_origin(const CssTokens& tokens, CssLength& x, CssLength& y) {
  // 1. Defaults.
  x = CssLength(50, CssUnits::Percentage);
  // Both outputs are written before any token is checked, so they can be partly updated on
  // failure: "left red" returns false with x at 0% and y at 50%.
  y = CssLength(50, CssUnits::Percentage);
  // 2., 3. Up to two keywords or lengths; 4. a z offset is ignored.
  for (size_t i = 0; i < tokens.size() && i < 2; ++i) {
    const CssToken& t = tokens[i];
    if (t.ident_is("left")) {
      x = CssLength(0, CssUnits::Percentage);
    } else if (t.ident_is("right")) {
      x = CssLength(100, CssUnits::Percentage);
    } else if (t.ident_is("top")) {
      y = CssLength(0, CssUnits::Percentage);
    } else if (t.ident_is("bottom")) {
      y = CssLength(100, CssUnits::Percentage);
    } else if (!t.ident_is("center")) {
      // A keyword picks its own axis, while a length goes by position: in "10px top" the length is
      // x and top sets y. "center" changes nothing, since the defaults are already 50%.
      const std::optional<CssLength> l = length(t);
      if (!l) return false;
      (i == 0 ? x : y) = *l;
    }
  }
  return true;
}

bool fast_transform_tokens(std::string_view text, CssTokens& out) {
  out.clear();
  // 2. Allowed bytes and length.
  if (text.empty() || text.size() > kMaxFastTransformBytes) return false;
  // Characters that start comments, strings, escapes or hashes are refused at once, so the scanner
  // below has no need to handle them.
  for (char c : text) {
    if (!is_letter(c) && !is_digit(c) && !is_space(c) && c != '%' && c != '(' && c != ')' &&
        c != '+' && c != ',' && c != '-' && c != '.')
      return false;
  }
  // Functions may already be in the output when a later one fails, so every failure after the
  // first push must go through here.
  auto fail = [&] {
    out.clear();
    return false;
  };
  size_t i = 0;
  auto skip_ws = [&] {
    while (i < text.size() && is_space(text[i])) ++i;
  };
  // 3. Leading whitespace.
  skip_ws();
  if (i == text.size()) return false;
  // 4. none.
  {
    // The lookahead uses its own index, so i still points at the name if the word turns out to be
    // a function.
    size_t j = i;
    while (j < text.size() && is_letter(text[j])) ++j;
    // The next character must not continue the identifier or open a parenthesis, so "none-x" and
    // "none(" are not taken for the keyword.
    if (j - i == 4 && html::equal_i(text.substr(i, 4), "none") &&
        !(j < text.size() && (text[j] == '-' || is_digit(text[j]) || is_letter(text[j]) ||
                              text[j] == '('))) {
      CssToken none(CssTokenType::Ident);
      none.str = none.repr = std::string(text.substr(i, 4));
      i = j;
      skip_ws();
      if (i != text.size()) return false;
      out.push_back(std::move(none));
      return true;
    }
  }
  // 5. Functions.
  static constexpr std::string_view kNames[] = {"translate", "translatex", "translatey",
                                                "rotate",    "scale",      "scalex",
                                                "scaley",    "skewx",      "skewy",
                                                "matrix"};
  size_t functions = 0;
  while (i < text.size()) {
    // 5.1 The name.
    const size_t name_start = i;
    while (i < text.size() && is_letter(text[i])) ++i;
    const std::string_view name = text.substr(name_start, i - name_start);
    // The parenthesis must follow the name directly, as CSS requires for a function; "scale (2)"
    // is refused.
    if (name.empty() || name.size() > 15 || i >= text.size() || text[i] != '(') return fail();
    if (++functions > kMaxFastTransformFunctions) return fail();
    bool known = false;
    // Case is ignored for the match, but the token keeps the spelling of the text; read_function
    // lowers it later. skew and the 3D functions are not in the table, so they take the full path.
    for (std::string_view k : kNames) known = known || html::equal_i(name, k);
    if (!known) return fail();
    ++i;
    CssToken fn(CssTokenType::CvFunction);
    fn.str = std::string(name);
    size_t numbers = 0;
    for (;;) {
      // 5.2 Inside the parentheses.
      skip_ws();
      if (i >= text.size()) return fail();
      const char c = text[i];
      if (c == ')') {
        ++i;
        break;
      }
      if (c == ',') {
        // Commas stay in the function's content, matching what the full parser produces;
        // split_arguments removes them later.
        CssToken comma(',');
        comma.repr = ",";
        fn.value.push_back(std::move(comma));
        ++i;
        continue;
      }
      // 5.3 A number.
      const size_t num_start = i;
      if (c == '+' || c == '-') ++i;
      const size_t digits_start = i;
      while (i < text.size() && is_digit(text[i])) ++i;
      bool fraction = false;
      // A dot belongs to the number only when a digit follows. "-.5" is read whole, while "1."
      // stops before the dot and fails the separator check below.
      if (i + 1 < text.size() && text[i] == '.' && is_digit(text[i + 1])) {
        fraction = true;
        i += 1;
        while (i < text.size() && is_digit(text[i])) ++i;
      }
      if (i == digits_start) return fail();
      const std::string_view number = text.substr(num_start, i - num_start);
      if (number.size() > 32) return fail();
      const double v = css_tokenizer::convert_string_to_number(number);
      if (!std::isfinite(v) || std::fabs(v) > 1e9) return fail();
      // 5.4 Percent, unit or plain.
      CssToken t(CssTokenType::Number);
      t.n = static_cast<float>(v);
      // 1 marks a number written with a decimal point, 0 an integer; percentages are set back to 0
      // below even when they have a fraction.
      t.number_type = fraction ? 1 : 0;
      if (i < text.size() && text[i] == '%') {
        ++i;
        t.type = CssTokenType::Percentage;
        t.number_type = 0;
      } else if (i < text.size() && is_letter(text[i])) {
        const size_t unit_start = i;
        while (i < text.size() && is_letter(text[i])) ++i;
        const std::string_view unit = text.substr(unit_start, i - unit_start);
        // Exponents end up here as well: in "1e3" the letter e is read as a unit and refused.
        if (unit.size() > 15 || !(html::equal_i(unit, "px") || html::equal_i(unit, "deg") ||
                                  html::equal_i(unit, "rad") || html::equal_i(unit, "turn")))
          return fail();
        if (i < text.size() && (text[i] == '-' || is_digit(text[i]))) return fail();
        t.type = CssTokenType::Dimension;
        t.str = std::string(unit);
      }
      t.repr = std::string(text.substr(num_start, i - num_start));
      // 5.5 What may follow, and the count.
      if (i >= text.size()) return fail();
      // Without this check "1-2" would be read as two separate numbers.
      if (!is_space(text[i]) && text[i] != ')' && text[i] != ',') return fail();
      if (++numbers > 6) return fail();
      fn.value.push_back(std::move(t));
    }
    if (numbers == 0) return fail();
    // 5.6 The function.
    out.push_back(std::move(fn));
    // Space between functions is optional, so "rotate(45deg)scale(2)" gives two. Any other
    // trailing text fails as a name on the next pass.
    skip_ws();
  }
  return true;
}

}  // namespace css_effects
}  // namespace vellum
