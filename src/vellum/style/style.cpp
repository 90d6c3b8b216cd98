#include "vellum/style/style.h"

#include <algorithm>

#include "base/fatal.h"
#include "vellum/container/document_container.h"
#include "vellum/css/css_parser.h"

namespace vellum {
namespace {

template <typename V>
auto lower_bound_id(V& v, StringId id) {
  return std::lower_bound(v.begin(), v.end(), id,
                          [](const Declaration& d, StringId key) { return d.first < key; });
}

bool is_custom_name(const std::string& name) { return name.size() > 2 && name[0] == '-' && name[1] == '-'; }

}  // namespace

const ParsedValue* Style::find(StringId id) const {
  const std::vector<Declaration>& v = bucket(id);
  auto it = lower_bound_id(v, id);
  return it != v.end() && it->first == id ? &it->second : nullptr;
}

ParsedValue* Style::find_mut(StringId id) { return const_cast<ParsedValue*>(find(id)); }

const ParsedValue& Style::get_property(StringId id) const {
  const ParsedValue* v = find(id);
  return v ? *v : invalid_parsed_value();
}

bool Style::has_var_property() const {
  bool any = false;
  for_each([&](StringId, const ParsedValue& v) { any = any || v.has_var; });
  return any;
}

bool Style::declares_only(std::span<const StringId> ids) const {
  bool only = true;
  for_each([&](StringId id, const ParsedValue&) {
    only = only && std::find(ids.begin(), ids.end(), id) != ids.end();
  });
  return only;
}

bool Style::declares_custom_property(const Names& names) const {
  // Custom names are never built in, so only the second vector can hold one.
  for (const Declaration& d : others_)
    if (is_custom_name(*names.s(d.first))) return true;
  return false;
}

std::string Style::describe(const Names& names) const {
  std::string out;
  for_each([&](StringId id, const ParsedValue& v) {
    out += *names.s(id);
    out += ": ";
    out += v.describe();
    if (v.important) out += " !important";
    if (v.has_var) out += " [var]";
    out += " #" + std::to_string(v.order) + "\n";
  });
  return out;
}

int64_t Style::bump_order() {
  ZW_ASSERT(next_order_ < INT64_MAX, "a declaration block's order counter below its maximum");
  return ++next_order_;
}

void Style::put(StringId id, ParsedValue value) {
  std::vector<Declaration>& v = bucket(id);
  auto it = lower_bound_id(v, id);
  if (it != v.end() && it->first == id) {
    it->second = std::move(value);
  } else {
    v.emplace(it, id, std::move(value));
  }
}

std::optional<ParsedValue> Style::take(StringId id) {
  std::vector<Declaration>& v = bucket(id);
  auto it = lower_bound_id(v, id);
  if (it == v.end() || it->first != id) return std::nullopt;
  ParsedValue out = std::move(it->second);
  v.erase(it);
  return out;
}

void Style::add_parsed_property(StringId id, ParsedValue value) {
  // 1. A recording block logs the store whether or not it happens.
  if (edits_) edits_->push_back(StyleEdit{value, id, StyleEditKind::Set, false});
  // 2. A normal value never replaces an important one.
  std::vector<Declaration>& v = bucket(id);
  auto it = lower_bound_id(v, id);
  const bool declared = it != v.end() && it->first == id;
  if (declared && it->second.important && !value.important) return;
  // 3. The value moves to the end of the declaration order.
  value.order = bump_order();
  if (declared) {
    it->second = std::move(value);
  } else {
    v.emplace(it, id, std::move(value));
  }
}

void Style::remove_property(StringId id, bool force) {
  // 1. Logged whether or not the property is declared.
  if (edits_) edits_->push_back(StyleEdit{ParsedValue(), id, StyleEditKind::Remove, force});
  // 2. An important declaration stays unless forced.
  const ParsedValue* v = find(id);
  if (!v || (!force && v->important)) return;
  take(id);
}

void Style::set_order(StringId id, int64_t order) {
  if (ParsedValue* v = find_mut(id)) v->order = order;
}

void Style::clear() {
  builtin_.clear();
  others_.clear();
}

void Style::replace_properties(std::span<const StringId> ids, const Style& base, Style& overlay) {
  // 1. The style-sheet value of each listed property comes back, or the property goes.
  for (StringId id : ids) {
    if (const ParsedValue* v = base.find(id)) {
      put(id, *v);
    } else {
      take(id);
    }
  }
  // 2. The overlay's declarations on top: copied at an earlier occurrence of an id, taken out of
  // the overlay at its last one.
  for (size_t i = 0; i < ids.size(); ++i) {
    const StringId id = ids[i];
    const bool later = std::find(ids.begin() + static_cast<std::ptrdiff_t>(i) + 1, ids.end(), id) !=
                       ids.end();
    if (later) {
      if (const ParsedValue* v = overlay.find(id)) add_parsed_property(id, *v);
    } else if (std::optional<ParsedValue> v = overlay.take(id)) {
      add_parsed_property(id, std::move(*v));
    }
  }
}

void Style::add_property_text(Names& names, StringId id, std::string_view text,
                              std::string_view base_url, bool important,
                              DocumentContainer* container) {
  parse_property_owned(names, id,
                       css_parser::normalize(text, css_parser::kComponentize |
                                                       css_parser::kRemoveWhitespace),
                       base_url, important, container);
}

void Style::add_declarations(Names& names, CssTokens tokens, std::string_view base_url,
                             DocumentContainer* container) {
  // 1. Declarations and nested rules of a block body; the nested rules are dropped.
  std::vector<CssDeclaration> declarations;
  std::vector<CssRule> nested;
  CssTokenStream stream(std::move(tokens));
  CssParser::consume_style_block_contents(stream, declarations, nested);
  nested.clear();
  if (declarations.empty()) return;
  // 2. Each declaration in source order.
  const bool raw_copies_were_off = raw_copies_off_;
  for (CssDeclaration& d : declarations) {
    std::string name(d.name.view());
    // 2.1. "-vl-anim" (exactly, before lower-casing) turns raw copies off for the rest of the call.
    if (name == "-vl-anim") raw_copies_off_ = true;
    // 2.2. Whitespace goes.
    css_parser::remove_whitespace(d.value);
    // 2.3. Names are lower-cased in ASCII, except custom property names.
    if (!(name.size() >= 2 && name[0] == '-' && name[1] == '-'))
      for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // 2.4. The host may refuse it.
    if (container && !container->accept_declaration(name, d.value)) continue;
    // 2.5. Parse and store.
    parse_property_owned(names, names.id(name), std::move(d.value), base_url, d.important,
                         container);
  }
  // 3. The switch is back as it was.
  raw_copies_off_ = raw_copies_were_off;
}

bool is_raw_declaration(Names& names, StringId id) {
  // Raw names are never built in.
  return id >= kBuiltinNameCount && names.raw_declaration_ids().raw.count(id) != 0;
}

StringId raw_declaration_id(Names& names, StringId id) {
  const auto& by_property = names.raw_declaration_ids().by_property;
  auto it = by_property.find(id);
  return it == by_property.end() ? kEmptyName : it->second;
}

}  // namespace vellum
