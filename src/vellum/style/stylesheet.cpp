#include "vellum/style/stylesheet.h"

#include "vellum/container/document_container.h"
#include "vellum/css/builtin_ids.h"
#include "vellum/css/css_parser.h"
#include "vellum/style/style.h"

namespace vellum {
namespace {

constexpr StringId kImport = css_names::builtin_id("import");
constexpr StringId kMedia = css_names::builtin_id("media");
constexpr StringId kSupports = css_names::builtin_id("supports");
constexpr StringId kLayer = css_names::builtin_id("layer");

std::string lowercase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// The media list for the content of an @media block or an imported sheet: the enclosing one
// with the new list appended, or the enclosing one itself when the new list is empty.
std::shared_ptr<MediaQueryListList> nested_media(const std::shared_ptr<MediaQueryListList>& media,
                                                 MediaQueryList list) {
  if (list.queries.empty()) return media;
  auto out = media ? std::make_shared<MediaQueryListList>(*media)
                   : std::make_shared<MediaQueryListList>();
  out->add(std::move(list));
  return out;
}

bool only_whitespace_from(const CssTokens& values, size_t pos) {
  for (size_t i = pos; i < values.size(); ++i)
    if (!values[i].is(CssTokenType::Whitespace)) return false;
  return true;
}

size_t skip_whitespace(const CssTokens& values, size_t pos) {
  while (pos < values.size() && values[pos].is(CssTokenType::Whitespace)) ++pos;
  return pos;
}

}  // namespace

namespace stylesheet {

void supports_candidates(const CssTokens& values, std::vector<CssTokens>& out) {
  for (const CssToken& t : values) {
    if (t.is(CssTokenType::CvRoundBlock)) out.push_back(t.value);
    if (is_component_value(t.type)) supports_candidates(t.value, out);
  }
}

static std::optional<bool> supports_in_parens(Names& names, DocumentContainer* container,
                                              const CssTokens& values, size_t& pos) {
  // 1. Something to test.
  pos = skip_whitespace(values, pos);
  if (pos >= values.size()) return std::nullopt;
  const CssToken& t = values[pos];
  // 2. A nested condition, else a declaration test.
  if (t.is(CssTokenType::CvRoundBlock)) {
    ++pos;
    size_t inner = 0;
    if (auto v = supports_condition(names, container, t.value, inner);
        v && only_whitespace_from(t.value, inner))
      return v;
    for (const CssToken& c : t.value)
      if (c.is_delim(';')) return false;
    Style scratch;
    scratch.add(names, t.value, "", container);
    return !scratch.empty();
  }
  // 3. A function such as selector(): false.
  if (t.is(CssTokenType::CvFunction)) {
    ++pos;
    return false;
  }
  // 4. Anything else is not a supports condition.
  return std::nullopt;
}

std::optional<bool> supports_condition(Names& names, DocumentContainer* container,
                                       const CssTokens& values, size_t& pos) {
  auto next_keyword = [&]() {
    pos = skip_whitespace(values, pos);
    return pos < values.size() ? values[pos].ident() : std::string();
  };
  // 1, 2. not (test).
  if (next_keyword() == "not") {
    ++pos;
    auto v = supports_in_parens(names, container, values, pos);
    if (!v) return std::nullopt;
    return !*v;
  }
  // 3. A test, then a run of tests joined by the same word.
  auto v = supports_in_parens(names, container, values, pos);
  if (!v) return std::nullopt;
  const size_t before = pos;
  const std::string word = next_keyword();
  if (word != "and" && word != "or") {
    pos = before;
    return v;
  }
  bool value = *v;
  for (;;) {
    const size_t at = pos;
    if (next_keyword() != word) {
      pos = at;
      break;
    }
    ++pos;
    auto more = supports_in_parens(names, container, values, pos);
    if (!more) return std::nullopt;
    value = word == "and" ? (value && *more) : (value || *more);
  }
  return value;
}

}  // namespace stylesheet

void Css::parse_css_stylesheet(std::string_view text, std::string_view base_url,
                               StyleSheetHost& host,
                               const std::shared_ptr<MediaQueryListList>& media, bool top_level) {
  ImportBudget budget;
  if (media) host.add_media_list(media);
  parse_rules(css_parser::parse_stylesheet(text, top_level), base_url, host, media, top_level,
              budget);
}

void Css::parse_css_stylesheet(const CssTokens& values, std::string_view base_url,
                               StyleSheetHost& host,
                               const std::shared_ptr<MediaQueryListList>& media, bool top_level) {
  ImportBudget budget;
  if (media) host.add_media_list(media);
  parse_rules(css_parser::parse_stylesheet_tokens(values, top_level), base_url, host, media,
              top_level, budget);
}

void Css::parse_rules(std::vector<CssRule> rules, std::string_view base_url, StyleSheetHost& host,
                      const std::shared_ptr<MediaQueryListList>& media, bool top_level,
                      ImportBudget& budget) {
  Names& names = host.names();
  DocumentContainer* container = host.container();
  // The content of a block, through the same steps.
  auto parse_block = [&](const CssRule& rule, const std::shared_ptr<MediaQueryListList>& m) {
    if (m) host.add_media_list(m);
    parse_rules(css_parser::parse_stylesheet_tokens(rule.block.value, false), base_url, host, m,
                false, budget);
  };
  // 3. Import rules are allowed only at the top level, before any other rule.
  bool imports_allowed = top_level;
  for (CssRule& rule : rules) {
    if (rule.kind == CssRule::Kind::At) {
      // 5.1. The host may refuse the at-rule.
      const std::string name = lowercase(rule.name.view());
      if (container && !container->accept_at_rule(name)) continue;
      // 5.2. Only import, media, supports and layer are honoured. (Looked up without interning:
      // the name of an at-rule that is dropped needs no id.)
      const std::optional<StringId> id = names.find_id(name);
      if (!id) continue;
      if (*id == kImport) {
        // 5.3. @import, before any other rule, within the import bounds.
        if (!imports_allowed) continue;
        const size_t at = skip_whitespace(rule.prelude, 0);
        if (at >= rule.prelude.size()) continue;
        std::optional<std::string> url = style::parse_url(rule.prelude[at]);
        if (!url && rule.prelude[at].is(CssTokenType::String)) url = rule.prelude[at].str.str();
        if (!url) continue;
        if (budget.depth >= kMaxImportDepth || !container) continue;
        std::string import_base(base_url);
        const std::string text = container->import_css(*url, import_base);
        if (text.empty() || budget.bytes + text.size() > kMaxImportedBytes) continue;
        budget.bytes += text.size();
        const CssTokens rest(rule.prelude.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                             rule.prelude.end());
        const auto m =
            nested_media(media, media_query::parse_media_query_list(rest, host.media_document()));
        if (m) host.add_media_list(m);
        ++budget.depth;
        parse_rules(css_parser::parse_stylesheet(text, true), import_base, host, m, true, budget);
        --budget.depth;
      } else if (*id == kMedia) {
        // 5.4. @media.
        if (!rule.has_block()) continue;
        parse_block(rule, nested_media(media, media_query::parse_media_query_list(
                                                  rule.prelude, host.media_document())));
        imports_allowed = false;
      } else if (*id == kSupports) {
        // 5.5. @supports: the content only under a condition that parses and holds.
        if (!rule.has_block()) continue;
        size_t pos = 0;
        const auto holds = stylesheet::supports_condition(names, container, rule.prelude, pos);
        if (holds && *holds && only_whitespace_from(rule.prelude, pos)) parse_block(rule, media);
        imports_allowed = false;
      } else if (*id == kLayer) {
        // 5.6. @layer blocks mark their rules; a layer statement does nothing.
        if (!rule.has_block()) continue;
        ++layer_depth;
        parse_block(rule, media);
        --layer_depth;
        imports_allowed = false;
      }
      continue;
    }
    // 6.1. A style rule needs a valid selector list.
    CssSelectorList list =
        css_selector::parse_selector_list(names, rule.prelude, 0, host.quirks_mode());
    if (list.empty()) continue;
    // 6.2. One block shared by the rule's selectors; nested rules are dropped there.
    auto style = std::make_shared<Style>();
    style->add_declarations(names, std::move(rule.block.value), base_url, container);
    // 6.3. One record per selector.
    for (std::shared_ptr<CssSelector>& s : list) {
      s->style = style;
      s->media = media;
      s->calc_specificity();
      s->order = static_cast<int32_t>(selectors.size());
      s->sheet_value = sheet_value;
      s->sheet_flag = layer_depth > 0;
      selectors.push_back(std::move(s));
    }
    // 6.4. No import rule may follow a style rule.
    imports_allowed = false;
  }
}

void Css::sort_selectors() { css_selector::sort_selectors(selectors); }

}  // namespace vellum
