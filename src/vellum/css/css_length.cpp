/*
 * Reads lengths from tokens, parses calc() expressions into trees and evaluates those trees.
 * from_token stores a number with units, a keyword index or a tree, and hands functions to
 * parse_calc_function. That parser descends from sum to product to value, and value calls sum
 * again for brackets and arguments, all sharing the read position in CalcInput. A finished tree is
 * evaluated against a percentage base, directly or after calc_resolve_units has turned the other
 * units into pixels.
 */
#include "vellum/css/css_length.h"

#include <cmath>

#include "cstd/cstd.h"

namespace vellum {
namespace {

// Anything closer to zero than 0.0001 counts as zero, so 0.00005 passes where only a unitless zero
// may be a length.
bool near_zero(float v) { return std::fabs(v) < 0.0001f; }

// Only `text` is folded, so `lower` must already be lower case or it will not match.
bool equal_lower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != lower[i]) return false;
  }
  return true;
}

float clamp_pixels(float v) {
  // NaN fails both comparisons below and would otherwise be returned as it is.
  if (std::isnan(v)) return 0;
  return v > kMaxPixels ? kMaxPixels : v < -kMaxPixels ? -kMaxPixels : v;
}

// Past the end this returns a shared default token, so the operator loops can look ahead without a
// bounds check of their own.
const CssToken& token_at(const css_length::CalcInput& in, size_t pos) {
  static const CssToken none;
  return pos < in.tokens.size() ? in.tokens[pos] : none;
}

void skip_whitespace(css_length::CalcInput& in) {
  while (in.pos < in.tokens.size() && in.tokens[in.pos].is(CssTokenType::Whitespace)) ++in.pos;
}

// Multiplies a factor into the left side of a product.
void apply_factor(CalcNode& left, float factor) {
  // Numbers and existing products are scaled in place, so 10px * 2 * 3 ends as one product with
  // factor 6 over the 10px leaf rather than two nested ones.
  if (left.is_number() || left.kind == CalcKind::Product) {
    left.value *= factor;
    return;
  }
  CalcNode product;
  product.kind = CalcKind::Product;
  product.value = factor;
  product.children.push_back(std::move(left));
  left = std::move(product);
}

// Plain leaves are bare numbers, pixels and percentages. The walk goes on after the first other
// unit because the percentage flag must cover the whole tree. The flag is only ever set, so the
// caller has to start it at false.
bool all_leaves_plain(const CalcNode& node, bool* has_percentage) {
  std::vector<const CalcNode*> work{&node};
  bool plain = true;
  while (!work.empty()) {
    const CalcNode* n = work.back();
    work.pop_back();
    if (n->kind == CalcKind::Value) {
      if (n->units == CssUnits::Percentage) *has_percentage = true;
      else if (n->units != CssUnits::None && n->units != CssUnits::Px) plain = false;
    }
    for (const CalcNode& c : n->children) work.push_back(&c);
  }
  return plain;
}

// Changes values and units but never the child vectors, so the pointers on the work stack stay
// valid. Without a converter a leaf keeps its number and is merely relabelled as pixels;
// percentages stay for the later evaluation.
void convert_leaves(CalcNode& node, const UnitConverter* converter) {
  std::vector<CalcNode*> work{&node};
  while (!work.empty()) {
    CalcNode* n = work.back();
    work.pop_back();
    if (n->kind == CalcKind::Value && n->units != CssUnits::None &&
        n->units != CssUnits::Percentage && n->units != CssUnits::Px) {
      n->value = converter && *converter ? (*converter)(n->units, n->value) : n->value;
      n->units = CssUnits::Px;
    }
    for (CalcNode& c : n->children) work.push_back(&c);
  }
}

}  // namespace

std::string_view css_units_name(CssUnits u) {
  switch (u) {
#define VELLUM_CSS_UNIT_NAME(name, text) \
  case CssUnits::name:                   \
    return text;
    VELLUM_CSS_UNITS(VELLUM_CSS_UNIT_NAME)
#undef VELLUM_CSS_UNIT_NAME
  }
  return "";
}

std::optional<CssUnits> dimension_units(std::string_view text) {
  if (text.empty() || text.size() > 15) return std::nullopt;
  // The search depends on the order of the unit list: In must stay first and Ch last of the real
  // units. None, Percentage and Calc lie outside the range, so their names are never taken for a
  // unit.
  for (uint32_t u = static_cast<uint32_t>(CssUnits::In); u <= static_cast<uint32_t>(CssUnits::Ch);
       ++u) {
    if (equal_lower(text, css_units_name(static_cast<CssUnits>(u)))) return static_cast<CssUnits>(u);
  }
  return std::nullopt;
}

bool CssLength::from_token(const CssToken& token, LengthOptions options, CssValues keywords) {
  const bool numeric = token.is(CssTokenType::Number) || token.is(CssTokenType::Percentage) ||
                       token.is(CssTokenType::Dimension);
  // 1. Negative values.
  if ((options & kNonNegative) && numeric && token.n < 0) return false;
  switch (token.type) {
    case CssTokenType::Number: {  // 2. A number; a zero may be a length.
      // With only kLengths set, 0 passes and 5 fails. The accepted zero is stored with units None,
      // not Px.
      if (!near_zero(token.n) && !(options & (kNumbers | kIntegers))) return false;
      if (near_zero(token.n) && !(options & (kLengths | kNumbers | kIntegers))) return false;
      if ((options & kIntegers) && token.number_type == 1) return false;
      set_value(CssUnits::None, token.n);
      return true;
    }
    case CssTokenType::Percentage:  // 3. A percentage.
      if (!(options & kPercentages)) return false;
      set_value(CssUnits::Percentage, token.n);
      return true;
    case CssTokenType::Dimension: {  // 4. A length with a known unit.
      if (!(options & kLengths)) return false;
      const std::optional<CssUnits> u = dimension_units(token.str);
      if (!u) return false;
      set_value(*u, token.n);
      return true;
    }
    case CssTokenType::Ident: {  // 5. A keyword of the list.
      if (keywords.empty()) return false;
      const std::optional<int32_t> index = css_values::value_index(keywords, token.ident());
      if (!index) return false;
      // Only the position in the caller's list is stored, so the index has to be read back against
      // that same list.
      set_predef(*index);
      return true;
    }
    case CssTokenType::CvFunction: {  // 6. calc() where both lengths and percentages are allowed.
      // Both bits must be set; comparing the mask with the pair refuses a property that takes just
      // one of them.
      if ((options & (kLengths | kPercentages)) != (kLengths | kPercentages)) return false;
      std::optional<CalcNode> tree = css_length::parse_calc_function(token);
      // An expression that folds to a bare number, as calc(2 * 3) does, is not a length.
      if (!tree || tree->is_number()) return false;
      set_calc(std::make_shared<const CalcNode>(std::move(*tree)));
      return true;
    }
    default:
      return false;  // 7. Anything else.
  }
}

// The number and the keyword index share storage in a union, and is_predefined_ tells which one is
// live. Each setter therefore updates the flag, and the two that store no tree release the old
// one.
void CssLength::set_value(CssUnits units, float value) {
  calc_.reset();
  units_ = units;
  value_ = value;
  is_predefined_ = false;
}

// units_ keeps its former value here, even Calc with the tree gone, so readers must test
// is_predefined_ before looking at the units.
void CssLength::set_predef(int32_t index) {
  calc_.reset();
  predef_ = index;
  is_predefined_ = true;
}

void CssLength::set_calc(CalcTree tree) {
  calc_ = std::move(tree);
  units_ = CssUnits::Calc;
  is_predefined_ = false;
}

CssLength CssLength::predef_value(int32_t index) {
  CssLength l;
  l.set_predef(index);
  return l;
}

// With no converter and base 0, calc(10px + 50%) gives 10 and calc(2em) gives 2.
float CssLength::calc_val() const { return css_length::calc_evaluate(calc_, nullptr, 0); }

float CssLength::calc_percent(float base) const {
  if (is_predefined_) return 0;
  if (units_ == CssUnits::Percentage) return clamp_pixels(base * value_ / 100);
  if (units_ == CssUnits::Calc) return clamp_pixels(css_length::calc_evaluate(calc_, nullptr, base));
  // Other units come back as the stored number, neither converted nor clamped: 2em gives 2, while
  // 50% of a base of 300 gives 150.
  return value_;
}

std::string CssLength::to_string() const {
  if (is_predefined_) return "def(" + std::to_string(predef_) + ")";
  return zwidget_cstd::format_fixed(6, value_) + "{" + std::string(css_units_name(units_)) + "}";
}

namespace css_length {

// Reads one operand: a number, percentage or dimension, a bracketed sum or a math function. Depth
// starts at 0 and grows by one for each bracket or function entered, which bounds the recursion
// here and in evaluation of the parsed tree.
std::optional<CalcNode> parse_calc_value(CalcInput& in, int32_t depth) {
  skip_whitespace(in);
  if (in.pos >= in.tokens.size() || depth > kMaxCalcDepth) return std::nullopt;
  const CssToken& t = in.tokens[in.pos++];
  CalcNode node;
  auto inner_sum = [&](const CssTokens& content) -> std::optional<CalcNode> {
    CalcInput sub{content};
    std::optional<CalcNode> sum = parse_calc_sum(sub, depth + 1);
    if (!sum) return std::nullopt;
    skip_whitespace(sub);
    // The content must be used up, so calc(1px 2px) is refused instead of yielding its first term.
    if (sub.pos != content.size()) return std::nullopt;
    return sum;
  };
  switch (t.type) {
    case CssTokenType::Number:
      node.value = t.n;
      return node;
    case CssTokenType::Percentage:
      node.units = CssUnits::Percentage;
      node.value = t.n;
      return node;
    case CssTokenType::Dimension: {
      const std::optional<CssUnits> u = dimension_units(t.str);
      if (!u) return std::nullopt;
      node.units = *u;
      node.value = t.n;
      return node;
    }
    case CssTokenType::CvRoundBlock:
      return inner_sum(t.value);
    case CssTokenType::CvFunction: {
      // A nested calc() acts as plain brackets and adds no node of its own.
      if (equal_lower(t.str, "calc")) return inner_sum(t.value);
      if (equal_lower(t.str, "min")) node.kind = CalcKind::Min;
      else if (equal_lower(t.str, "max")) node.kind = CalcKind::Max;
      else if (equal_lower(t.str, "clamp")) node.kind = CalcKind::Clamp;
      else return std::nullopt;
      CalcInput sub{t.value};
      for (;;) {
        // Each argument is a full sum that ends at the comma. An empty list or a trailing comma
        // fails here, because a sum needs at least one operand.
        std::optional<CalcNode> arg = parse_calc_sum(sub, depth + 1);
        if (!arg) return std::nullopt;
        node.children.push_back(std::move(*arg));
        if (node.children.size() > kMaxCalcArguments) return std::nullopt;
        skip_whitespace(sub);
        if (sub.pos >= sub.tokens.size()) break;
        if (!sub.tokens[sub.pos].is_delim(',')) return std::nullopt;
        ++sub.pos;
      }
      if (node.kind == CalcKind::Clamp && node.children.size() != 3) return std::nullopt;
      return node;
    }
    default:
      return std::nullopt;
  }
}

// Folds factors from left to right and keeps at most one operand that is not a bare number, so the
// result stays a value times a constant.
std::optional<CalcNode> parse_calc_product(CalcInput& in, int32_t depth) {
  std::optional<CalcNode> left = parse_calc_value(in, depth);
  if (!left) return std::nullopt;
  for (;;) {
    const size_t before = in.pos;
    skip_whitespace(in);
    const CssToken& op = token_at(in, in.pos);
    if (!op.is_delim('*') && !op.is_delim('/')) {
      in.pos = before;  // the token and the whitespace before it stay unread
      return left;
    }
    ++in.pos;
    std::optional<CalcNode> right = parse_calc_value(in, depth);
    if (!right) return std::nullopt;
    if (op.is_delim('/')) {
      // Only a nonzero bare number may divide. It is stored as its reciprocal: 10px / 4 becomes
      // 10px with factor 0.25.
      if (!right->is_number() || right->value == 0) return std::nullopt;
      apply_factor(*left, 1 / right->value);
    } else if (right->is_number()) {
      apply_factor(*left, right->value);
    } else if (left->is_number()) {
      // The number came first, as in 2 * 10px: the sides swap so that the number becomes the
      // factor and the other operand the child.
      CalcNode product;
      product.kind = CalcKind::Product;
      product.value = left->value;
      product.children.push_back(std::move(*right));
      *left = std::move(product);
    } else {
      // Neither side is a bare number, as in 10px * 10px, which has no meaning as a length.
      return std::nullopt;
    }
  }
}

std::optional<CalcNode> parse_calc_sum(CalcInput& in, int32_t depth) {
  std::optional<CalcNode> first = parse_calc_product(in, depth);
  if (!first) return std::nullopt;
  CalcNode sum;
  sum.kind = CalcKind::Sum;
  sum.children.push_back(std::move(*first));
  // Signs run parallel to the children, with the first term always positive: 10px - 5px + 1px
  // gives 1, -1, 1.
  sum.signs.push_back(1);
  for (;;) {
    const size_t before = in.pos;
    skip_whitespace(in);
    const CssToken& op = token_at(in, in.pos);
    if (!op.is_delim('+') && !op.is_delim('-')) {
      in.pos = before;
      break;
    }
    ++in.pos;
    std::optional<CalcNode> next = parse_calc_product(in, depth);
    if (!next) return std::nullopt;
    sum.children.push_back(std::move(*next));
    sum.signs.push_back(op.is_delim('+') ? 1 : -1);
    // Each term adds a node: stop early instead of building a tree that will be refused.
    if (sum.children.size() > kMaxCalcNodes) return std::nullopt;
  }
  // A lone term is returned without a sum around it. The checks for a bare number rely on this: in
  // 10px * (2) the bracket has to come back as the number 2.
  if (sum.children.size() == 1) return std::move(sum.children[0]);
  return sum;
}

std::optional<CalcNode> parse_calc_function(const CssToken& function) {
  // The function is wrapped in a list of one token so the value parser can treat it like a nested
  // one. CalcInput holds only a reference, so the list needs a name and must outlive `in`.
  const CssTokens one{function};
  CalcInput in{one};
  std::optional<CalcNode> tree = parse_calc_value(in, 0);
  if (!tree || count_nodes(*tree) > kMaxCalcNodes) return std::nullopt;
  return tree;
}

// Counts inner nodes as well as leaves: calc(10px + 2 * 5%) has four, the sum, 10px, the product
// and 5%.
size_t count_nodes(const CalcNode& node) {
  size_t count = 0;
  std::vector<const CalcNode*> work{&node};
  while (!work.empty()) {
    const CalcNode* n = work.back();
    work.pop_back();
    ++count;
    for (const CalcNode& c : n->children) work.push_back(&c);
  }
  return count;
}

float calc_evaluate_node(const CalcNode& node, const UnitConverter* converter, float base) {
  switch (node.kind) {
    case CalcKind::Value:
      if (node.units == CssUnits::Percentage) return base * node.value / 100;
      if (node.units == CssUnits::None || node.units == CssUnits::Px) return node.value;
      return converter && *converter ? (*converter)(node.units, node.value) : node.value;
    case CalcKind::Sum: {
      float total = 0;
      for (size_t i = 0; i < node.children.size(); ++i) {
        const float v = calc_evaluate_node(node.children[i], converter, base);
        // A child without a recorded sign is added.
        total += (i < node.signs.size() && node.signs[i] < 0) ? -v : v;
      }
      return total;
    }
    case CalcKind::Product:
      return node.children.empty()
                 ? 0
                 : calc_evaluate_node(node.children[0], converter, base) * node.value;
    case CalcKind::Min:
    case CalcKind::Max: {
      if (node.children.empty()) return 0;
      float best = calc_evaluate_node(node.children[0], converter, base);
      for (size_t i = 1; i < node.children.size(); ++i) {
        const float v = calc_evaluate_node(node.children[i], converter, base);
        if (node.kind == CalcKind::Min ? v < best : v > best) best = v;
      }
      return best;
    }
    case CalcKind::Clamp: {
      if (node.children.size() != 3) return 0;
      const float lo = calc_evaluate_node(node.children[0], converter, base);
      const float v = calc_evaluate_node(node.children[1], converter, base);
      const float hi = calc_evaluate_node(node.children[2], converter, base);
      // The maximum is applied first and the minimum last, so the minimum wins when they conflict:
      // clamp(20px, 15px, 10px) gives 10 after the first step and 20 in the end.
      const float m = hi < v ? hi : v;
      return lo < m ? m : lo;
    }
  }
  return 0;
}

float calc_evaluate(const CalcTree& tree, const UnitConverter* converter, float base) {
  if (!tree) return 0;
  const float v = calc_evaluate_node(*tree, converter, base);
  return std::isfinite(v) ? v : 0;
}

// The returned tree tells the caller which result to use: with a tree, `out` is 0 and the base is
// still needed; without one, `out` is final. If 1em is 16 pixels, calc(1em + 4px) gives 20 and no
// tree, while calc(50% + 1em) gives the tree 50% + 16px.
CalcTree calc_resolve_units(const CalcTree& tree, const UnitConverter* converter, float& out) {
  out = 0;
  if (!tree) return nullptr;
  const CalcNode& root = *tree;
  // 1. A single value.
  if (root.kind == CalcKind::Value) {
    if (root.units == CssUnits::None || root.units == CssUnits::Px) {
      out = std::isfinite(root.value) ? root.value : 0;
      return nullptr;
    }
    if (root.units == CssUnits::Percentage) return tree;
    out = converter && *converter ? (*converter)(root.units, root.value) : root.value;
    return nullptr;
  }
  // 2. Nothing to convert.
  bool has_percentage = false;
  if (all_leaves_plain(root, &has_percentage)) {
    if (has_percentage) return tree;
    // No percentage is left in the tree, so the base of 0 has no effect on the result.
    out = calc_evaluate_node(root, nullptr, 0);
    if (!std::isfinite(out)) out = 0;
    return nullptr;
  }
  // 3. Convert a copy.
  CalcNode copy = root;
  convert_leaves(copy, converter);
  if (has_percentage) return std::make_shared<const CalcNode>(std::move(copy));
  const float v = calc_evaluate_node(copy, nullptr, 0);
  out = std::isfinite(v) ? v : 0;
  return nullptr;
}

}  // namespace css_length
}  // namespace vellum
