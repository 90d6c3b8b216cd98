/*
 * Parses media query text into a tree of queries, conditions and features, and evaluates that tree
 * against the current media features. Each comma-separated group is tried as a bare condition,
 * then as a media type with an optional condition; parentheses recurse between
 * parse_media_in_parens() and parse_media_condition(). Parsers that take an index move it past
 * what they consumed, and their callers accept a reading when it used up the whole range. Values
 * become floats during parsing, so the MediaDocument must be filled in first. Evaluation runs from
 * the lists down to single comparisons, and apply_media_features() stores the outcome in `used`.
 */
#include "vellum/css/media_query.h"

#include <cmath>

#include "vellum/container/document_container.h"
#include "vellum/css/builtin_ids.h"
#include "vellum/css/css_length.h"
#include "vellum/css/css_parser.h"
#include "vellum/css/css_tokenizer.h"
#include "vellum/text/html.h"

namespace vellum {
namespace {

constexpr StringId kAnd = css_names::builtin_id("and");
constexpr StringId kOr = css_names::builtin_id("or");
constexpr StringId kNot = css_names::builtin_id("not");
constexpr StringId kPortrait = css_names::builtin_id("portrait");
constexpr StringId kLandscape = css_names::builtin_id("landscape");
constexpr StringId kNone = css_names::builtin_id("none");
// kEmptyName is the default of MediaCondition::op, so if "and" or "or" shared that id, a condition
// whose operator was never set would be evaluated as one of them.
static_assert(kAnd != kEmptyName && kOr != kEmptyName && kPortrait != kEmptyName &&
              kLandscape != kEmptyName && kNone != kEmptyName);

// Tolerance for values that went through unit conversion or division. From 1024 upwards
// neighbouring floats lie further apart than this, so there the comparisons are effectively exact.
constexpr float kEpsilon = 0.0001f;

// Less, equal and greater exclude one another for finite values: a difference below kEpsilon is
// equality and nothing else. With x = 1.00005 and y = 1, "=" and "<=" hold and ">" does not. An op
// outside the six codes, including the default 0, is false.
bool test(float x, char16_t op, float y) {
  switch (op) {
    case kMediaEqual: return std::fabs(x - y) < kEpsilon;
    case kMediaNotEqual: return !(std::fabs(x - y) < kEpsilon);
    case kMediaLess: return y - x >= kEpsilon;
    case kMediaGreater: return x - y >= kEpsilon;
    case kMediaLessEqual: return y - x >= kEpsilon || std::fabs(x - y) < kEpsilon;
    case kMediaGreaterEqual: return x - y >= kEpsilon || std::fabs(x - y) < kEpsilon;
    default: return false;
  }
}

// The current value of a feature; none for an unknown name or a guarded division.
std::optional<float> feature_value(std::string_view name, const MediaFeatures& f) {
  if (name == "color") return static_cast<float>(f.color);
  if (name == "width") return f.width;
  if (name == "height") return f.height;
  if (name == "resolution") return f.resolution;
  if (name == "orientation") {
    // A square viewport counts as portrait. The keyword is returned as its name id cast to float,
    // the same form check_feature_value() stores, so orientation goes through the numeric
    // comparison too.
    const bool portrait = f.width < f.height || std::fabs(f.width - f.height) < kEpsilon;
    return static_cast<float>(portrait ? kPortrait : kLandscape);
  }
  if (name == "device-width") return f.device_width;
  if (name == "device-height") return f.device_height;
  if (name == "aspect-ratio") {
    // With no height there is no ratio to compare. The test then comes out False, not Unknown, so
    // a "not" around it matches.
    if (std::fabs(f.height) < kEpsilon) return std::nullopt;
    return f.width / f.height;
  }
  if (name == "device-aspect-ratio") {
    if (std::fabs(f.device_height) < kEpsilon) return std::nullopt;
    return f.device_width / f.device_height;
  }
  if (name == "color-index") return static_cast<float>(f.color_index);
  if (name == "monochrome") return static_cast<float>(f.monochrome);
  return std::nullopt;
}

bool is_ident(const CssToken& t, std::string_view lower) { return t.ident_is(lower); }

}  // namespace

// With two operators the first one has the value on its left. "400px < width <= 800px" is stored
// as 400, '<', 800 and less-or-equal; for x = 800 both 400 < 800 and 800 <= 800 hold, so the
// result is true.
bool MediaFeature::compare(float x) const {
  if (op2 == 0) return test(x, op, value);
  return test(value, op, x) && test(x, op2, value2);
}

bool MediaFeature::check(const Names&, const MediaFeatures& features) const {
  const std::optional<float> x = feature_value(name, features);
  return x && compare(*x);
}

// A general enclosed term is the source of Unknown; feature tests are strictly True or False. A
// null nested condition counts as False.
MediaResult MediaInParens::check(const Names& names, const MediaFeatures& features) const {
  if (const auto* c = std::get_if<std::shared_ptr<MediaCondition>>(&term))
    return *c ? (*c)->check(names, features) : MediaResult::False;
  if (const auto* f = std::get_if<MediaFeature>(&term))
    return f->check(names, features) ? MediaResult::True : MediaResult::False;
  return MediaResult::Unknown;
}

// False settles an "and" and True settles an "or", even when an Unknown came earlier, so Unknown
// is reported only after the loop finds no deciding term. "not" swaps True and False and leaves
// Unknown alone. An unset operator, or "not" without exactly one term, gives False.
MediaResult MediaCondition::check(const Names& names, const MediaFeatures& features) const {
  if (op == kAnd) {
    bool all_true = true;
    for (const MediaInParens& item : items) {
      const MediaResult r = item.check(names, features);
      if (r == MediaResult::False) return MediaResult::False;
      if (r != MediaResult::True) all_true = false;
    }
    return all_true ? MediaResult::True : MediaResult::Unknown;
  }
  if (op == kOr) {
    bool unknown = false;
    for (const MediaInParens& item : items) {
      const MediaResult r = item.check(names, features);
      if (r == MediaResult::True) return MediaResult::True;
      if (r == MediaResult::Unknown) unknown = true;
    }
    return unknown ? MediaResult::Unknown : MediaResult::False;
  }
  if (op == kNot && items.size() == 1) {
    const MediaResult r = items[0].check(names, features);
    return r == MediaResult::True    ? MediaResult::False
           : r == MediaResult::False ? MediaResult::True
                                     : MediaResult::Unknown;
  }
  return MediaResult::False;
}

MediaResult MediaQuery::check(const Names& names, const MediaFeatures& features) const {
  // The answer when the type or a condition fails, already negated. For "not screen and
  // (min-width: 600px)" on a screen 400 wide, the condition is False and the query is therefore
  // True. Types beyond 1 to 3 cannot match, so "not" before an unrecognised type, stored as 0, is
  // True.
  const MediaResult miss = negated ? MediaResult::True : MediaResult::False;
  // 1. The media type.
  const bool type_matches =
      media_type == 1 || ((media_type == 2 || media_type == 3) && media_type == features.ty);
  if (!type_matches) return miss;
  // 2. The conditions.
  MediaResult r = MediaResult::True;
  for (const MediaCondition& c : conditions) {
    const MediaResult cr = c.check(names, features);
    if (cr == MediaResult::False) return miss;
    if (cr != MediaResult::True) r = MediaResult::Unknown;
  }
  // 3. Negation keeps unknown.
  if (negated) return r == MediaResult::True ? MediaResult::False : MediaResult::Unknown;
  return r;
}

// The three-valued result ends here: Unknown is treated like False, and the first True query
// decides.
bool MediaQueryList::check(const Names& names, const MediaFeatures& features) const {
  if (queries.empty()) return true;
  for (const MediaQuery& q : queries)
    if (q.check(names, features) == MediaResult::True) return true;
  return false;
}

// Non-empty lists are combined with "and", the queries inside a list with "or". Since `used`
// starts out false, the first call reports a change whenever the lists match, which includes
// having no lists.
bool MediaQueryListList::apply_media_features(const Names& names, const MediaFeatures& features) {
  bool now = true;
  for (const MediaQueryList& list : lists) {
    if (list.queries.empty()) continue;
    if (!list.check(names, features)) {
      now = false;
      break;
    }
  }
  const bool changed = now != used;
  used = now;
  return changed;
}

namespace media_query {
namespace {

// The order is fixed: position plus one is stored as media_type, and MediaQuery::check() tests the
// numbers 1, 2 and 3 directly. "screen" at position 2 becomes 3. Inserting a name earlier would
// shift the ones after it.
constexpr std::string_view kMediaTypes[] = {"all",        "print",    "screen",  "tty",
                                            "tv",         "projection", "handheld", "braille",
                                            "embossed",   "aural",    "speech"};

// Lengths in media queries: em and rem use the container's default font size; units that need
// a font or a viewport count as 0; absolute units go through the container's points.
float length_to_pixels(const CssLength& l, const MediaDocument& doc) {
  const float font_size = doc.container ? doc.container->get_default_font_size() : 16;
  const UnitConverter convert = [&](CssUnits u, float v) -> float {
    // Without a container a point is 96/72 pixel, so 1in is 72 points and gives 96 pixels, and
    // 12pt gives 16.
    auto points = [&](float pt) { return doc.container ? doc.container->pt_to_px(pt) : pt * 96 / 72; };
    switch (u) {
      case CssUnits::Em:
      case CssUnits::Rem: return v * font_size;
      case CssUnits::In: return points(v * 72);
      case CssUnits::Cm: return points(v * 72 / 2.54f);
      case CssUnits::Mm: return points(v * 72 / 25.4f);
      case CssUnits::Pt: return points(v);
      case CssUnits::Pc: return points(v * 12);
      case CssUnits::Px:
      case CssUnits::None: return v;
      default: return 0;
    }
  };
  float px = convert(l.units(), l.val());
  // NaN fails both range comparisons below and would pass through unclamped, so it is turned into
  // 0 first.
  if (std::isnan(px)) px = 0;
  return px > kMaxPixels ? kMaxPixels : px < -kMaxPixels ? -kMaxPixels : px;
}

std::optional<MediaQuery> parse_query(const CssTokens& group, const MediaDocument& doc) {
  // The condition form.
  {
    // This attempt has its own index, because a failed parse may already have moved it. A
    // condition that leaves tokens over is dropped, and the group is read again from the start.
    // "not (color)" is settled here; "not screen" fails here, since "screen" is not a term, and
    // goes on to the type form.
    size_t i = 0;
    if (std::optional<MediaCondition> c = parse_media_condition(group, i, true, doc)) {
      if (i == group.size()) {
        MediaQuery q;
        q.conditions.push_back(std::move(*c));
        return q;
      }
    }
  }
  // The media-type form.
  MediaQuery q;
  size_t i = 0;
  // "only" is skipped and leaves no trace in the query, while "not" negates the type and the
  // condition together.
  if (i < group.size() && is_ident(group[i], "only")) {
    ++i;
  } else if (i < group.size() && is_ident(group[i], "not")) {
    q.negated = true;
    ++i;
  }
  // A group that ends after "not" or "only" reads the default token, which is not an identifier,
  // so the query is refused without indexing past the end.
  const CssToken& type_token = i < group.size() ? group[i] : default_token();
  if (!type_token.is(CssTokenType::Ident)) return std::nullopt;
  const std::string type = type_token.ident();
  if (type.empty() || type == "not" || type == "and" || type == "or" || type == "only" ||
      type == "layer")
    return std::nullopt;
  // An unrecognised type is still a valid query and keeps 0, which differs from a parse failure:
  // "not" before it matches, whereas a failed query becomes "not all" and never does.
  q.media_type = 0;
  for (size_t k = 0; k < std::size(kMediaTypes); ++k)
    if (type == kMediaTypes[k]) q.media_type = static_cast<int32_t>(k + 1);
  ++i;
  if (i == group.size()) return q;
  if (!is_ident(group[i], "and")) return std::nullopt;
  ++i;
  // "or" is not allowed after a media type. In "screen and (color) or (width)" the condition stops
  // at "or", the index falls short of the end, and the whole query is refused.
  std::optional<MediaCondition> c = parse_media_condition(group, i, false, doc);
  if (!c || i != group.size()) return std::nullopt;
  q.conditions.push_back(std::move(*c));
  return q;
}

// Turns an operator around for swapped operands: 600px < width says the same as width > 600px.
// Equality reads the same both ways.
char16_t mirror(char16_t op) {
  switch (op) {
    case kMediaLess: return kMediaGreater;
    case kMediaGreater: return kMediaLess;
    case kMediaLessEqual: return kMediaGreaterEqual;
    case kMediaGreaterEqual: return kMediaLessEqual;
    default: return op;
  }
}

// "infinite" is a resolution value. Taking it for a feature name would make parse_range() read
// "infinite > resolution" as name first and refuse it.
bool is_feature_name(const CssToken& t) {
  return t.is(CssTokenType::Ident) && !t.ident_is("infinite");
}

// The range forms over the contents of a parenthesised term.
std::optional<MediaFeature> parse_range(const CssTokens& v, const MediaDocument& doc) {
  // Discrete features such as orientation are refused in comparisons just like unknown names.
  auto range_def = [](const std::string& name) -> const FeatureDefinition* {
    const FeatureDefinition* d = find_media_feature(name);
    return d && d->range ? d : nullptr;
  };
  // a. name, comparison, value.
  {
    size_t i = 0;
    // The caller passes at least three tokens, so the first one can be read without a check. Once
    // this form fits the whole range it is final: a bad name or value refuses the term instead of
    // trying the other forms.
    if (is_feature_name(v[0])) {
      i = 1;
      const std::optional<char16_t> op = parse_mf_comparison(v, i);
      std::optional<CssTokens> value;
      if (op) value = parse_mf_value(v, i);
      if (op && value && i == v.size()) {
        const std::string name = v[0].ident();
        const FeatureDefinition* d = range_def(name);
        if (!d) return std::nullopt;
        const std::optional<float> x = check_feature_value(*d, *value, doc);
        if (!x) return std::nullopt;
        MediaFeature f;
        f.name = name;
        f.op = *op;
        f.value = *x;
        return f;
      }
    }
  }
  // b. value, comparison, name; c. value, comparison, name, comparison, value.
  size_t i = 0;
  const std::optional<CssTokens> first = parse_mf_value(v, i);
  if (!first) return std::nullopt;
  const std::optional<char16_t> op = parse_mf_comparison(v, i);
  const CssToken& name_token = i < v.size() ? v[i] : default_token();
  if (!op || !is_feature_name(name_token)) return std::nullopt;
  const std::string name = name_token.ident();
  ++i;
  const FeatureDefinition* d = range_def(name);
  if (i == v.size()) {
    if (!d) return std::nullopt;
    const std::optional<float> x = check_feature_value(*d, *first, doc);
    if (!x) return std::nullopt;
    MediaFeature f;
    f.name = name;
    // A single comparison is stored as feature, operator, value. "600px < width" therefore becomes
    // width > 600.
    f.op = mirror(*op);
    f.value = *x;
    return f;
  }
  const std::optional<char16_t> op2 = parse_mf_comparison(v, i);
  if (!op2) return std::nullopt;
  const std::optional<CssTokens> second = parse_mf_value(v, i);
  if (!second || i != v.size()) return std::nullopt;
  // Both operators must point the same way. "400px < width > 200px" is refused, and so is a double
  // comparison that contains "=".
  const bool less = (*op == kMediaLess || *op == kMediaLessEqual) &&
                    (*op2 == kMediaLess || *op2 == kMediaLessEqual);
  const bool greater = (*op == kMediaGreater || *op == kMediaGreaterEqual) &&
                       (*op2 == kMediaGreater || *op2 == kMediaGreaterEqual);
  if (!(less || greater) || !d) return std::nullopt;
  const std::optional<float> x = check_feature_value(*d, *first, doc);
  const std::optional<float> y = check_feature_value(*d, *second, doc);
  if (!x || !y) return std::nullopt;
  MediaFeature f;
  f.name = name;
  // Not mirrored here: once op2 is set, compare() expects the first value on the left of its
  // operator.
  f.op = *op;
  f.value = *x;
  f.op2 = *op2;
  f.value2 = *y;
  return f;
}

std::optional<MediaFeature> parse_feature(const CssTokens& v, const MediaDocument& doc) {
  // One value: a boolean test.
  if (v.size() == 1) {
    if (!v[0].is(CssTokenType::Ident)) return std::nullopt;
    const std::string name = v[0].ident();
    const FeatureDefinition* d = find_media_feature(name);
    if (!d) return std::nullopt;
    MediaFeature f;
    f.name = name;
    // A bare name asks whether the feature differs from its off value, 0 for numbers and the id of
    // "none" for keywords. "(color)" is true when the current value is not 0. A prefixed name such
    // as "min-width" is not in the table and is refused.
    f.op = kMediaNotEqual;
    f.value = d->value_type == FeatureValueType::Keyword ? static_cast<float>(kNone) : 0;
    return f;
  }
  // The plain form.
  if (v.size() >= 2 && v[0].is(CssTokenType::Ident) && v[1].is_delim(':')) {
    size_t i = 2;
    const std::optional<CssTokens> value = parse_mf_value(v, i);
    if (!value || i != v.size()) return std::nullopt;
    std::string name = v[0].ident();
    char16_t op = kMediaEqual;
    bool prefixed = false;
    // The second letter tells the prefixes apart. "min-width: 600px" becomes width >= 600,
    // "max-width: 600px" becomes width <= 600. The prefix has to go before the lookup, as the
    // table holds plain names, and it is refused on a discrete feature.
    if (name.size() > 4 && (name.compare(0, 4, "min-") == 0 || name.compare(0, 4, "max-") == 0)) {
      op = name[1] == 'i' ? kMediaGreaterEqual : kMediaLessEqual;
      name.erase(0, 4);
      prefixed = true;
    }
    const FeatureDefinition* d = find_media_feature(name);
    if (!d || (prefixed && !d->range)) return std::nullopt;
    const std::optional<float> x = check_feature_value(*d, *value, doc);
    if (!x) return std::nullopt;
    MediaFeature f;
    f.name = name;
    f.op = op;
    f.value = *x;
    return f;
  }
  if (v.size() >= 3) return parse_range(v, doc);
  return std::nullopt;
}

}  // namespace

const CssToken& default_token() {
  // Static because callers bind the returned reference to a local and read it later.
  static const CssToken token = CssToken::with_str(0, "");
  return token;
}

// True for "<" or ">" followed by "=", where dropping the space between them would make "< =" look
// like the single operator "<=".
bool keep_comparison_whitespace(const CssToken& before, const CssToken& after) {
  return (before.is_delim('<') || before.is_delim('>')) && after.is_delim('=');
}

MediaQueryList parse_media_query_list(const CssTokens& tokens, const MediaDocument& doc) {
  // 1. Component values without insignificant whitespace.
  const CssTokens values = css_parser::normalize_tokens(
      tokens, css_parser::kComponentize | css_parser::kRemoveWhitespace,
      keep_comparison_whitespace);
  MediaQueryList list;
  // 2. Nothing: the empty list.
  if (values.empty()) return list;
  // 3. One query per comma-separated group.
  for (const CssTokens& group : css_parser::parse_comma_separated_list(values)) {
    // A group that fails costs only itself. In "screen, 5px" the second query becomes "not all"
    // and the list can still match through the first.
    std::optional<MediaQuery> q;
    if (!group.empty()) q = parse_query(group, doc);
    list.queries.push_back(q ? std::move(*q) : MediaQuery::not_all());
  }
  return list;
}

MediaQueryList parse_media_query_list_text(std::string_view text, const MediaDocument& doc) {
  return parse_media_query_list(css_tokenizer::tokenize(css_parser::filter_code_points(text)), doc);
}

// On success index stands at the first token not used, which may be before the end; callers decide
// whether leftovers are an error. On failure index may already have moved, so a caller that wants
// to try another reading needs a fresh one.
std::optional<MediaCondition> parse_media_condition(const CssTokens& values, size_t& index,
                                                    bool or_allowed, const MediaDocument& doc) {
  if (index >= values.size()) return std::nullopt;
  MediaCondition c;
  // 1. "not" and one term.
  if (is_ident(values[index], "not")) {
    if (index + 1 >= values.size()) return std::nullopt;
    std::optional<MediaInParens> term = parse_media_in_parens(values[index + 1], doc);
    if (!term) return std::nullopt;
    // "not" takes exactly one term and returns at once. In "not (color) and (width)" the index
    // stays on "and", and the callers reject the remainder.
    c.op = kNot;
    c.items.push_back(std::move(*term));
    index += 2;
    return c;
  }
  // 2. Terms joined by one kind of keyword.
  std::optional<MediaInParens> first = parse_media_in_parens(values[index], doc);
  if (!first) return std::nullopt;
  // A lone term is stored as an "and" of one item, which evaluates to the result of that term.
  c.op = kAnd;
  c.items.push_back(std::move(*first));
  ++index;
  bool used_and = false, used_or = false;
  while (index < values.size()) {
    const CssToken& k = values[index];
    // The first joining keyword settles the kind. In "(color) and (width) or (height)" the loop
    // stops at "or" with index 3 of 5, so mixing needs inner parentheses. A keyword with no valid
    // term after it fails the whole condition.
    const bool is_or = is_ident(k, "or") && or_allowed && !used_and;
    const bool is_and = is_ident(k, "and") && !used_or;
    if (!is_or && !is_and) break;
    if (index + 1 >= values.size()) return std::nullopt;
    std::optional<MediaInParens> term = parse_media_in_parens(values[index + 1], doc);
    if (!term) return std::nullopt;
    (is_or ? used_or : used_and) = true;
    c.op = is_or ? kOr : kAnd;
    c.items.push_back(std::move(*term));
    index += 2;
  }
  return c;
}

std::optional<MediaInParens> parse_media_in_parens(const CssToken& value, const MediaDocument& doc) {
  MediaInParens out;
  // The fallback result: syntax that is well formed but not understood stays in the tree and
  // evaluates to Unknown, instead of failing the query.
  out.term = MediaGeneralEnclosed{};
  // 1. A function is general enclosed when its arguments are well formed.
  if (value.is(CssTokenType::CvFunction)) {
    if (value.value.empty() || css_parser::is_any_value(value.value)) return out;
    return std::nullopt;
  }
  if (!value.is(CssTokenType::CvRoundBlock)) return std::nullopt;
  // 2. A nested condition, a feature test, or general enclosed.
  const CssTokens& v = value.value;
  if (v.empty()) return out;
  {
    // Partial matches do not count. If a condition covers just the start of the contents, they are
    // tried again as a feature test, and then as a general enclosed term.
    size_t i = 0;
    if (std::optional<MediaCondition> c = parse_media_condition(v, i, true, doc)) {
      if (i == v.size()) {
        // Held by pointer because conditions and terms contain one another, and MediaCondition is
        // still incomplete where the variant is declared.
        out.term = std::make_shared<MediaCondition>(std::move(*c));
        return out;
      }
    }
  }
  if (std::optional<MediaFeature> f = parse_feature(v, doc)) {
    out.term = std::move(*f);
    return out;
  }
  if (css_parser::is_any_value(v)) return out;
  return std::nullopt;
}

// The tokenizer delivers ">=" as two delimiters, so the next token is inspected and index moves by
// 2 or 1. When no operator is found, index stays put.
std::optional<char16_t> parse_mf_comparison(const CssTokens& values, size_t& index) {
  if (index >= values.size()) return std::nullopt;
  const CssToken& t = values[index];
  const bool eq_next = index + 1 < values.size() && values[index + 1].is_delim('=');
  if (t.is_delim('=')) {
    ++index;
    return kMediaEqual;
  }
  if (t.is_delim('<') || t.is_delim('>')) {
    const bool less = t.is_delim('<');
    index += eq_next ? 2 : 1;
    if (eq_next) return less ? kMediaLessEqual : kMediaGreaterEqual;
    return less ? kMediaLess : kMediaGreater;
  }
  return std::nullopt;
}

std::optional<CssTokens> parse_mf_value(const CssTokens& values, size_t& index) {
  if (index >= values.size()) return std::nullopt;
  const CssToken& t = values[index];
  if (t.is(CssTokenType::Ident) || t.is(CssTokenType::Dimension)) {
    ++index;
    return CssTokens{t};
  }
  if (!t.is(CssTokenType::Number)) return std::nullopt;
  // A ratio takes three tokens and returns two: "16/9" gives 16 and 9. With a negative first
  // number just that number is taken, and the "/" left behind makes the callers refuse the value.
  if (t.n >= 0 && index + 2 < values.size() && values[index + 1].is_delim('/') &&
      values[index + 2].is(CssTokenType::Number) && values[index + 2].n >= 0) {
    CssTokens ratio{t, values[index + 2]};
    index += 3;
    return ratio;
  }
  ++index;
  return CssTokens{t};
}

// Names are matched exactly. The table is static, so the returned pointer stays valid; null means
// an unknown feature. The flag after the name allows comparisons and the "min-" and "max-"
// prefixes.
const FeatureDefinition* find_media_feature(std::string_view name) {
  static const FeatureDefinition kFeatures[] = {
      {"color", true, FeatureValueType::Integer, {}},
      {"color-index", true, FeatureValueType::Integer, {}},
      {"monochrome", true, FeatureValueType::Integer, {}},
      {"width", true, FeatureValueType::Length, {}},
      {"height", true, FeatureValueType::Length, {}},
      {"device-width", true, FeatureValueType::Length, {}},
      {"device-height", true, FeatureValueType::Length, {}},
      {"resolution", true, FeatureValueType::Resolution, {}},
      {"aspect-ratio", true, FeatureValueType::Ratio, {}},
      {"device-aspect-ratio", true, FeatureValueType::Ratio, {}},
      {"orientation", false, FeatureValueType::Keyword, {kPortrait, kLandscape}},
  };
  for (const FeatureDefinition& d : kFeatures)
    if (d.name == name) return &d;
  return nullptr;
}

// Turns a value into the float that evaluation compares, in the same unit feature_value() reports.
// Nothing is returned when the value does not suit the feature, for instance the two numbers of a
// ratio given for a width.
std::optional<float> check_feature_value(const FeatureDefinition& def, const CssTokens& value,
                                         const MediaDocument& doc) {
  if (value.empty()) return std::nullopt;
  const CssToken& t = value[0];
  switch (def.value_type) {
    case FeatureValueType::Integer:
      if (value.size() != 1 || !t.is(CssTokenType::Number) || t.number_type != 0) return std::nullopt;
      return t.n;
    case FeatureValueType::Length: {
      CssLength l;
      if (value.size() != 1 || !l.from_token(t, kLengths)) return std::nullopt;
      return length_to_pixels(l, doc);
    }
    case FeatureValueType::Resolution: {
      if (value.size() != 1) return std::nullopt;
      if (t.ident_is("infinite")) return INFINITY;
      if (!t.is(CssTokenType::Dimension) || t.n < 0) return std::nullopt;
      // Stored in dots per inch: 2dppx gives 192, and a value per centimetre is multiplied by
      // 2.54.
      if (html::equal_i(t.str, "dpi")) return t.n;
      if (html::equal_i(t.str, "dpcm")) return t.n * 2.54f;
      if (html::equal_i(t.str, "dppx") || html::equal_i(t.str, "x")) return t.n * 96;
      return std::nullopt;
    }
    case FeatureValueType::Ratio:
      if (!t.is(CssTokenType::Number) || t.n < 0) return std::nullopt;
      // A single number is already the quotient, so "2" equals "2/1". "16/9" becomes about 1.778,
      // which a viewport of 1920 by 1080 matches.
      if (value.size() == 1) return t.n;
      if (value.size() != 2 || !value[1].is(CssTokenType::Number) || value[1].n < 0)
        return std::nullopt;
      return t.n / value[1].n;
    case FeatureValueType::Keyword: {
      // Keywords are compared by name id, so without a name table a keyword value cannot be
      // resolved and is refused. The text is lowercased first to make the match ignore case.
      if (value.size() != 1 || !t.is(CssTokenType::Ident) || !doc.names) return std::nullopt;
      const StringId id = doc.names->id(html::lowcase(t.str));
      for (StringId k : def.keywords)
        if (k == id) return static_cast<float>(id);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace media_query
}  // namespace vellum
