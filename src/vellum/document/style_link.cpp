/*
 * Parses a sheet against a short-lived host that sees the document as const and gathers media
 * lists on the side. Once the parse returns, the lists the document lacks are moved into it.
 * Custom property lookup is separate and only reads, climbing from an element through its
 * ancestors' own declaration blocks.
 */
#include "vellum/document/style_link.h"

#include <algorithm>

#include "base/fatal.h"

namespace vellum {

MediaDocument SheetHost::media_document() {
  MediaDocument d;
  d.names = &env_.names;
  d.container = &env_.container;
  d.features = doc_.media;
  // The root element's computed font size as a number; 0 without a root or for a keyword.
  if (doc_.root && doc_.el(*doc_.root).parts) d.root_font_size = doc_.el(*doc_.root).parts->css.get_font_size();
  return d;
}

void SheetHost::add_media_list(const std::shared_ptr<MediaQueryListList>& list) {
  ZW_ASSERT(!adding_, "a sheet host's media lists are not added to from within an addition");
  adding_ = true;
  lists_.push_back(list);
  adding_ = false;
}

void parse_document_sheet(Document& doc, Env env, Css& css, std::string_view text,
                          std::string_view base_url,
                          const std::shared_ptr<MediaQueryListList>& media) {
  SheetHost host(doc, env);
  css.parse_css_stylesheet(text, base_url, host, media, true);
  // The search compares pointers and sees lists pushed earlier in this loop, so a repeat within
  // one sheet is dropped too; distinct lists with equal queries both stay.
  for (std::shared_ptr<MediaQueryListList>& list : host.take_media_lists())
    if (std::find(doc.media_lists.begin(), doc.media_lists.end(), list) == doc.media_lists.end())
      doc.media_lists.push_back(std::move(list));
}

bool ElementVars::get_custom_property(StringId id, CssTokens& out, bool& invalid) {
  for (std::optional<ElementId> at = start_; at; at = doc_.el(*at).parent_id()) {
    const ElementData& e = doc_.el(*at);
    // Script, style, text, whitespace, comment and CDATA nodes end the walk.
    if (e.kind >= ElementKind::script || !e.parts) return false;
    const ParsedValue& v = e.parts->style.get_property(id);
    if (v.is(ParsedValueKind::TokenList)) {
      out = v.token_list();
      return true;
    }
    if (v.is(ParsedValueKind::GlobalKeyword)) {
      invalid = true;
      return false;
    }
  }
  // No block settled the name. `invalid` is left as the caller set it, so it must start out false.
  return false;
}

}  // namespace vellum
