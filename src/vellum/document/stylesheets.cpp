// The document's side of its style sheets: sheets queued from the markup, sheet texts parsed
// into the three origins, the media lists the rules depend on, whether any selector reads ids,
// and the declarations queued on elements turned into their blocks.
#include <algorithm>

#include "base/ascii.h"

#include "vellum/css/css_parser.h"
#include "vellum/css/media_query.h"
#include "vellum/document/document.h"
#include "vellum/document/style_link.h"
#include "vellum/style/style.h"

namespace vellum {

namespace {

}  // namespace

std::string_view sheet_origin_name(SheetOrigin o) {
  constexpr std::string_view kNames[] = {
#define VELLUM_SHEET_ORIGIN_NAME(name, text, slot) text,
      VELLUM_SHEET_ORIGINS(VELLUM_SHEET_ORIGIN_NAME)
#undef VELLUM_SHEET_ORIGIN_NAME
  };
  return kNames[static_cast<size_t>(o)];
}

LayoutHooks& layout_hooks() {
  static LayoutHooks hooks;
  return hooks;
}

bool selector_uses_id(const Names& names, const CssSelector& selector) {
  // Selector lists of pseudo-classes nest; an explicit stack keeps the search off the call stack.
  std::vector<const CssSelector*> pending{&selector};
  while (!pending.empty()) {
    const CssSelector* complex = pending.back();
    pending.pop_back();
    for (const CssSelector* s = complex; s; s = s->left.get()) {
      for (const CssAttributeSelector& item : s->right.attrs) {
        if (item.kind == SelectorKind::Id) return true;
        if (item.kind == SelectorKind::Attribute && zw::ascii_iequal(*names.s(item.name), "id"))
          return true;
        if (item.kind == SelectorKind::PseudoClass && item.selector_list)
          for (const auto& inner : *item.selector_list)
            if (inner) pending.push_back(inner.get());
      }
    }
  }
  return false;
}

void Document::add_stylesheet(std::string_view text, std::optional<std::string_view> base_url,
                              std::optional<std::string_view> media) {
  text = cut_at_nul(text);
  if (text.empty()) return;
  pending_sheets.push_back({std::string(text), std::string(cut_at_nul(base_url.value_or(""))),
                            std::string(cut_at_nul(media.value_or("")))});
}

void Document::parse_sheet(Env env, SheetOrigin origin, std::string_view text,
                           std::string_view base_url,
                           const std::shared_ptr<MediaQueryListList>& media) {
  Css& slot = sheets[sheet_slot(origin)];
  // The sheet is taken out while it is parsed: the parse asks the document questions.
  Css sheet = std::move(slot);
  slot = Css(sheet.sheet_value);
  parse_document_sheet(*this, env, sheet, text, base_url, media);
  sheet.sort_selectors();
  sheets[sheet_slot(origin)] = std::move(sheet);
  // New rules may select by id.
  ids_selectable_cache = 2;
}

void Document::add_media_list(const std::shared_ptr<MediaQueryListList>& list) {
  if (!list) return;
  if (std::find(media_lists.begin(), media_lists.end(), list) == media_lists.end())
    media_lists.push_back(list);
}

bool Document::update_media_lists(Env env, const MediaFeatures& features) {
  bump_generation();
  bool changed = false;
  for (const std::shared_ptr<MediaQueryListList>& list : media_lists)
    changed = list->apply_media_features(env.names, features) || changed;
  return changed;
}

}  // namespace vellum
