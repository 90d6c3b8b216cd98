// The document's side of selector matching: the element view, the user-agent value of one
// property, applying one rule to an element, and the style-sharing cache.
#include "vellum/document/select_elements.h"

#include <algorithm>

#include "vellum/css/css_tokenizer.h"
#include "vellum/style/style.h"

namespace vellum {

std::optional<std::string_view> DocumentElements::attr(ElementId e, StringId name) const {
  const ElementData& d = doc_.el(e);
  if (!d.is_tag()) return std::nullopt;
  auto it = doc_.attr_name_texts.find(name);
  if (it == doc_.attr_name_texts.end())
    it = doc_.attr_name_texts.emplace(name, names_.s(name)).first;
  return doc_.get_attr(e, *it->second);
}

bool DocumentElements::has_pseudo_class(ElementId e, StringId name) const {
  const ElementData& d = doc_.el(e);
  if (!d.is_tag()) return false;
  const std::vector<StringId>& set = d.parts->pseudo_classes;
  return std::find(set.begin(), set.end(), name) != set.end();
}

const MatchNames& Document::match_names(Names& names) {
  if (!match_names_) match_names_ = std::make_unique<MatchNames>(MatchNames::of(names));
  return *match_names_;
}

bool Document::ids_selectable(const StyleCx& cx) {
  if (!cx.switches.id_share) return true;
  if (ids_selectable_cache == 2) {
    bool found = false;
    for (SheetOrigin o : {SheetOrigin::master, SheetOrigin::author, SheetOrigin::user}) {
      for (const auto& s : sheets[sheet_slot(o)].selectors) {
        found = selector_uses_id(cx.names, *s);
        if (found) break;
      }
      if (found) break;
    }
    ids_selectable_cache = found ? 1 : 0;
  }
  return ids_selectable_cache == 1;
}

ParsedValue Document::ua_property(StyleCx& cx, ElementId id, StringId property) {
  DocumentElements view(*this, cx.names);
  Matcher<DocumentElements> m(view, match_names(cx.names), nullptr, cx.switches.descendant_prune,
                              false);
  const ParsedValue* best = nullptr;
  // Only the master sheet: the user's and the author's rules are not the user agent's values.
  for (const auto& s : sheets[sheet_slot(SheetOrigin::master)].selectors) {
    if (!s->style || !s->is_media_valid()) continue;
    const ParsedValue* v = s->style->find(property);
    if (v == nullptr) continue;
    // The last matching rule wins, but a normal declaration never replaces an important one.
    if (best != nullptr && best->important && !v->important) continue;
    const SelectResult r = m.select(id, *s, true);
    if ((r & select_result::kMatched) == 0 ||
        (r & (select_result::kForBefore | select_result::kForAfter)) != 0)
      continue;
    best = v;
  }
  return best ? *best : ParsedValue();
}

std::string Document::raw_declaration(Names& names, ElementId id, std::string_view property) const {
  const StringId raw = raw_declaration_id(names, names.id(property));
  const ElementData& e = el(id);
  if (raw == kEmptyName || !e.is_tag()) return std::string();
  // Only the element's own block: a raw copy is never inherited.
  const ParsedValue* v = e.parts->style.find(raw);
  if (v == nullptr) return std::string();
  // A longhand's copy of the value its shorthand set is that value's text.
  if (!v->is(ParsedValueKind::TokenList)) return style::value_text(*v);
  return css_tokenizer::get_repr(v->token_list(), 0, -1, true);
}

void Document::mark_element_layout_dirty(StyleCx&, ElementId id) {
  ElementData& e = el(id);
  if (e.parts == nullptr || e.parts->layout_dirty) return;
  e.parts->layout_dirty = true;
  layout_dirty.push_back(id);
}

size_t StyleShareCache::KeyHash::operator()(const Key& k) const {
  uint64_t h = 0x9e3779b97f4a7c15ull ^ k.size();
  for (uint64_t v : k) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdull;
  }
  return static_cast<size_t>(h ^ (h >> 33));
}

const CssProperties* StyleShareCache::find(const Key& key) const {
  auto it = map_.find(key);
  return it == map_.end() ? nullptr : &it->second;
}

void StyleShareCache::insert(Key key, const CssProperties& record) {
  if (map_.size() >= kMaxEntries) map_.clear();
  map_.insert_or_assign(std::move(key), record);
}

}  // namespace vellum
