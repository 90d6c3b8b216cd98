#include "vellum/style/var_subst.h"

#include <algorithm>

#include "vellum/container/document_container.h"
#include "vellum/css/css_parser.h"

namespace vellum {

bool OwnFirst::get_custom_property(StringId id, CssTokens& out, bool& invalid) {
  if (const ParsedValue* v = block_.find(id)) {
    if (v->is(ParsedValueKind::TokenList)) {
      out = v->token_list();
      return true;
    }
    if (v->is(ParsedValueKind::GlobalKeyword)) {
      invalid = true;
      return false;
    }
  }
  return inner_.get_custom_property(id, out, invalid);
}

namespace var_subst {
namespace {

bool is_var_name(std::string_view n) {
  return n.size() == 3 && (n[0] | 0x20) == 'v' && (n[1] | 0x20) == 'a' && (n[2] | 0x20) == 'r';
}

}  // namespace

bool CycleGuard::contains(StringId id) const {
  return std::find(ids_, ids_ + size_, id) != ids_ + size_;
}

bool CycleGuard::push(StringId id) {
  if (size_ == kGuardCapacity) return false;
  ids_[size_++] = id;
  return true;
}

uint64_t count_tokens(const CssTokens& tokens, uint64_t limit) {
  uint64_t count = tokens.size();
  for (const CssToken& t : tokens) {
    if (count > limit) break;
    if (!t.value.empty()) count += count_tokens(t.value, limit - count);
  }
  return count;
}

bool check_var_syntax(const CssTokens& args) {
  // 1. A custom property name first.
  if (args.empty()) return false;
  const CssToken& name = args[0];
  if (!name.is(CssTokenType::Ident) || name.str.size() <= 2 || name.str[0] != '-' ||
      name.str[1] != '-')
    return false;
  // 2. Then nothing, or a comma and a fallback (possibly empty).
  if (args.size() == 1) return true;
  if (!args[1].is_delim(',')) return false;
  // 3. The fallback is a declaration value.
  for (size_t i = 2; i < args.size(); ++i) {
    const CssToken& t = args[i];
    if (t.is(CssTokenType::BadString) || t.is(CssTokenType::BadUrl) || t.is_delim('!') ||
        t.is_delim(')') || t.is_delim(']') || t.is_delim('}') || t.is_delim(';'))
      return false;
    if (is_component_value(t.type) && !css_parser::is_any_value(t.value)) return false;
  }
  return true;
}

bool var_substitute(Names& names, CssTokens& tokens, VarElement& element, CycleGuard& guard,
                    int32_t depth, SubstBudget& budget) {
  // 1. Depth and the empty list.
  if (depth > kMaxDepth) return false;
  if (tokens.empty()) return true;
  // 2. Each token; a replacement is not scanned again.
  for (size_t i = 0; i < tokens.size();) {
    CssToken& t = tokens[i];
    const bool function = t.is(CssTokenType::CvFunction);
    // 2.1. Plain tokens.
    if (!function && !is_simple_block(t.type)) {
      ++i;
      continue;
    }
    // 2.2. Blocks and other functions: their contents.
    if (!function || !is_var_name(t.str.view())) {
      if (!var_substitute(names, t.value, element, guard, depth + 1, budget)) return false;
      ++i;
      continue;
    }
    // 2.3. var(): 1. the arguments.
    const CssTokens args = t.value;
    if (!check_var_syntax(args)) return false;
    // 2. A name already on the path is a cycle.
    const StringId id = names.id(args[0].str.view());
    if (guard.contains(id)) return false;
    // 3. Ask the element.
    CssTokens replacement;
    bool invalid = false;
    if (!element.get_custom_property(id, replacement, invalid)) {
      // 4. Not found: the fallback, or failure when there is none.
      if (args.size() == 1) {
        budget.failed = invalid;
        return false;
      }
      replacement.assign(args.begin() + 2, args.end());
    }
    // 5. The budget.
    const uint64_t cost = count_tokens(replacement, budget.remaining);
    if (cost > budget.remaining) {
      budget.failed = budget.exhausted = true;
      return false;
    }
    budget.remaining -= cost;
    // 6. The replacement's own references.
    if (!guard.push(id)) return false;
    const bool ok = var_substitute(names, replacement, element, guard, depth + 1, budget);
    guard.pop();
    if (!ok) return false;
    // 7. In place of the var() token.
    const size_t n = replacement.size();
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i));
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i),
                  std::make_move_iterator(replacement.begin()),
                  std::make_move_iterator(replacement.end()));
    i += n;
  }
  // 3. Every reference was replaced.
  return true;
}

}  // namespace var_subst

bool subst_vars_(Names& names, StringId seed, CssTokens& tokens, VarElement& element) {
  var_subst::CycleGuard guard(seed);
  var_subst::SubstBudget budget;
  var_subst::var_substitute(names, tokens, element, guard, 0, budget);
  return !budget.failed;
}

void Style::subst_vars(Names& names, VarElement& element) {
  // 1. The declarations that hold var(), in declaration order.
  std::vector<Declaration> copies;
  for_each([&](StringId id, const ParsedValue& v) {
    if (v.has_var) copies.emplace_back(id, v);
  });
  if (copies.empty()) return;
  std::stable_sort(copies.begin(), copies.end(), [](const Declaration& a, const Declaration& b) {
    return a.second.order < b.second.order;
  });
  // 2. One budget for the block.
  var_subst::SubstBudget budget;
  OwnFirst own(*this, element);
  CssToken unset = CssToken::with_str(CssTokenType::Ident, "unset");
  unset.repr = "unset";
  // 3. Each declaration.
  for (const auto& [id, copy] : copies) {
    if (!copy.is(ParsedValueKind::TokenList)) continue;
    // 3.1. Its tokens and whether it is custom.
    CssTokens tokens = copy.token_list();
    const auto name = names.s(id);
    const bool custom = name->size() >= 2 && (*name)[0] == '-' && (*name)[1] == '-';
    var_subst::CycleGuard guard(id);
    // 3.2. Substitute, unless the budget is already spent.
    budget.failed = budget.exhausted;
    if (!budget.exhausted) var_subst::var_substitute(names, tokens, own, guard, 0, budget);
    if (budget.failed) {
      // 3.3. A failed custom property becomes "initial"; any other property "unset".
      if (custom) {
        ParsedValue v = ParsedValue::global(GlobalKeyword::Initial);
        v.order = copy.order;
        v.important = copy.important;
        put(id, std::move(v));
        continue;
      }
      tokens = CssTokens{unset};
    } else if (!custom) {
      // 3.4. The host may refuse the substituted declaration.
      DocumentContainer* c = element.container();
      if (c && !c->accept_declaration(*name, tokens)) tokens = CssTokens{unset};
    }
    // 3.5. Later longhands of a shorthand keep their own values.
    const std::span<const StringId> longhands = shorthand_longhands(id);
    std::vector<Declaration> kept;
    for (StringId l : longhands) {
      const ParsedValue* v = find(l);
      if (v && v->order > copy.order && !(copy.important && !v->important))
        kept.emplace_back(l, *v);
    }
    // 3.6. Parse again.
    parse_property(names, id, tokens, "", copy.important, element.container());
    // 3.7. The longhands take the shorthand's place in the order, then the kept ones return.
    for (StringId l : longhands) set_order(l, copy.order);
    for (Declaration& d : kept) put(d.first, std::move(d.second));
  }
}

}  // namespace vellum
