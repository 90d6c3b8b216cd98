// Attributes of tag elements: storage, the id and class side effects, the class-list edit and
// the generic attribute pass.
#include <algorithm>
#include <unordered_set>

#include "vellum/document/document.h"
#include "vellum/document/presentational.h"
#include "vellum/text/html.h"

namespace vellum {

namespace {
void fold_ascii(std::string& s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

using Attrs = std::vector<std::pair<std::string, std::string>>;
Attrs::const_iterator find_attr(const Attrs& a, std::string_view name) {
  auto it = std::lower_bound(a.begin(), a.end(), name,
                             [](const auto& p, std::string_view n) { return p.first < n; });
  return it != a.end() && it->first == name ? it : a.end();
}
}  // namespace

std::optional<std::string_view> Document::get_attr(ElementId id, std::string_view name) const {
  const ElementData& e = el(id);
  if (!e.is_tag()) return std::nullopt;
  const Attrs& a = e.parts->attributes;
  auto it = find_attr(a, name);
  if (it == a.end()) return std::nullopt;
  return std::string_view(it->second);
}

void Document::set_tag_name(Names& names, ElementId id, std::string_view name) {
  std::string n(cut_at_nul(name));
  fold_ascii(n);
  StringId t = names.id(n);
  el(id).tag = t;
}

void Document::set_attr(Names& names, ElementId id, std::string_view name_in,
                        std::string_view value_in) {
  ElementData& e = el(id);
  // 1. Only tag elements carry attributes.
  if (!e.is_tag()) return;
  // 2. Names are cut at NUL and folded A to Z; values are cut at NUL.
  std::string name(cut_at_nul(name_in));
  fold_ascii(name);
  std::string_view value = cut_at_nul(value_in);
  // 3. Insert or replace, keeping byte order.
  Attrs& a = e.parts->attributes;
  auto it = std::lower_bound(a.begin(), a.end(), name,
                             [](const auto& p, const std::string& n) { return p.first < n; });
  if (it != a.end() && it->first == name) it->second = value;
  else a.emplace(it, name, std::string(value));
  derive_id_class(names, e, name, value);
}

void Document::derive_id_class(Names& names, ElementData& e, std::string_view name,
                               std::string_view value) {
  // 4-5. id and class derive interned forms, folded in quirks mode only.
  if (name != "id" && name != "class") return;
  std::string derived(value);
  if (quirks == 1) fold_ascii(derived);
  if (name == "id") {
    e.id = derived.empty() ? kEmptyName : names.id(derived);
    return;
  }
  TagParts& p = *e.parts;
  p.classes = html::split_string(derived, " \n\r\t\f", "", "");
  p.class_ids.clear();
  for (const std::string& c : p.classes) p.class_ids.push_back(names.id(c));
}

bool Document::set_class(Names& names, ElementId id, std::string_view text, bool add) {
  ElementData& e = el(id);
  if (!e.is_tag()) return false;
  std::vector<std::string> pieces = html::split_string(cut_at_nul(text), " ", "", "\"");
  std::vector<std::string>& classes = e.parts->classes;
  bool changed = false;
  // A set keeps both edits linear in long lists.
  if (add) {
    std::unordered_set<std::string> have(classes.begin(), classes.end());
    for (const std::string& piece : pieces)
      if (have.insert(piece).second) {
        classes.push_back(piece);
        changed = true;
      }
  } else {
    std::unordered_set<std::string> drop(pieces.begin(), pieces.end());
    size_t before = classes.size();
    classes.erase(std::remove_if(classes.begin(), classes.end(),
                                 [&](const std::string& c) { return drop.count(c) != 0; }),
                  classes.end());
    changed = classes.size() != before;
  }
  if (!changed) return false;
  set_attr(names, id, "class", html::join_string(classes, " "));
  return true;
}

void Document::queue_declaration(ElementId id, StringId property,
                                 std::variant<std::string, CssTokens> value, bool host_checked) {
  ElementData& e = el(id);
  if (!e.parts) return;
  RawDeclaration d;
  d.value = std::move(value);
  d.name = property;
  d.host_checked = host_checked;
  e.parts->declarations.push_back(std::move(d));
}

namespace {

// Whether a tag is a table column or column group (`col`, `colgroup`), by its folded name.
bool is_column_name(std::string name) {
  fold_ascii(name);
  return name == "col" || name == "colgroup";
}

}  // namespace

bool Document::is_column_tag(Env env, ElementId id) {
  return el(id).is_tag() && is_column_name(*env.names.s(el(id).tag));
}

void Document::html_tag_parse_attributes(Env env, ElementId id) {
  ElementData& e = el(id);
  if (!e.is_tag()) return;
  // 1. SVG presentation attributes apply to svg itself and to text-like children of an svg.
  std::string own = *env.names.s(e.tag);
  fold_ascii(own);
  bool takes = own == "svg";
  if (!takes && (own == "g" || own == "a" || own == "text" || own == "tspan" ||
                 own == "textpath")) {
    for (ElementId a = e.parent; a != kNoElement; a = el(a).parent) {
      std::string n = get_tag_name(env.names, a);
      fold_ascii(n);
      if (n == "svg") {
        takes = true;
        break;
      }
    }
  }
  if (!takes) return;
  // 2. The four font attributes become declarations checked by the host.
  for (std::string_view name : {"font-family", "font-weight", "font-style", "font-size"}) {
    std::optional<std::string_view> v = get_attr(id, name);
    if (!v || v->empty()) continue;
    std::string value(cut_at_nul(*v));
    if (name == "font-size" &&
        value.find_first_not_of("0123456789.") == std::string::npos)
      value += "px";
    queue_declaration(id, env.names.id(name), std::move(value), true);
  }
}

void Document::parse_attributes(Env env, ElementId start) {
  // Each element's own pass, then its children in order (a copy of the list as it stood).
  // An explicit stack: trees made by code are not bounded by the markup's depth limit.
  std::vector<ElementId> stack{start};
  while (!stack.empty()) {
    ElementId id = stack.back();
    stack.pop_back();
    ElementData& e = el(id);
    // The kind's own attributes; kinds that end without the generic pass stop here.
    const AttributeHooks& hooks = attribute_hooks();
    auto hook = [&](ElementHook h) {
      if (h) h(*this, env, id);
    };
    switch (e.kind) {
      case ElementKind::base: el_base_parse_attributes(env, id); continue;
      case ElementKind::link: el_link_parse_attributes(env, id); continue;
      case ElementKind::title: el_title_parse_attributes(env, id); continue;
      case ElementKind::style: el_style_parse_attributes(env, id); continue;
      case ElementKind::image:
        el_image_parse_attributes(env, id);
        hook(hooks.image);
        continue;
      case ElementKind::script:
      case ElementKind::text:
      case ElementKind::whitespace:
      case ElementKind::comment:
      case ElementKind::cdata: continue;
      case ElementKind::div:
      case ElementKind::paragraph: el_para_parse_attributes(env, id); break;
      case ElementKind::font: el_font_parse_attributes(env, id); break;
      case ElementKind::table: el_table_parse_attributes(env, id); break;
      case ElementKind::table_cell: el_td_parse_attributes(env, id); break;
      case ElementKind::table_row: el_tr_parse_attributes(env, id); break;
      case ElementKind::svg: hook(hooks.svg); break;
      case ElementKind::input: hook(hooks.input); break;
      case ElementKind::select: hook(hooks.select); break;
      case ElementKind::textarea: hook(hooks.textarea); break;
      case ElementKind::generic:
        if (is_column_tag(env, id)) el_col_parse_attributes(env, id);
        break;
      default: break;
    }
    html_tag_parse_attributes(env, id);
    std::vector<ElementId> children = el(id).parts->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
}

}  // namespace vellum
