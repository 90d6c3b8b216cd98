#pragma once
// The document's side of style sheet parsing and var() substitution: SheetHost answers what a
// sheet parse asks of the document (names, host, media context, quirks mode) and collects the
// media lists the sheet depends on; ElementVars reads custom properties from an element's
// declaration block and its ancestors' blocks.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "vellum/document/document.h"
#include "vellum/style/stylesheet.h"
#include "vellum/style/var_subst.h"

namespace vellum {

// Alive while one sheet is parsed.
class SheetHost final : public StyleSheetHost {
 public:
  SheetHost(const Document& doc, Env env) : doc_(doc), env_(env) {}
  Names& names() override { return env_.names; }
  DocumentContainer* container() override { return &env_.container; }
  MediaDocument media_document() override;
  DocumentMode quirks_mode() override { return static_cast<DocumentMode>(doc_.quirks); }
  void add_media_list(const std::shared_ptr<MediaQueryListList>& list) override;

  // The lists collected, in the order added (the same list may appear more than once).
  std::vector<std::shared_ptr<MediaQueryListList>> take_media_lists() { return std::move(lists_); }

 private:
  const Document& doc_;
  Env env_;
  std::vector<std::shared_ptr<MediaQueryListList>> lists_;
  bool adding_ = false;
};

// Parses one whole sheet into `css` and merges the media lists it depends on into the
// document's list, each list object once.
void parse_document_sheet(Document& doc, Env env, Css& css, std::string_view text,
                          std::string_view base_url,
                          const std::shared_ptr<MediaQueryListList>& media);

// Custom properties as seen from `start` towards the root. Script, style and leaf nodes end
// the walk; a declared but invalid value ends it too, marking the result invalid.
class ElementVars final : public VarElement {
 public:
  ElementVars(const Document& doc, std::optional<ElementId> start, DocumentContainer* container)
      : doc_(doc), start_(start), container_(container) {}
  bool get_custom_property(StringId id, CssTokens& out, bool& invalid) override;
  DocumentContainer* container() override { return container_; }

 private:
  const Document& doc_;
  std::optional<ElementId> start_;
  DocumentContainer* container_;
};

}  // namespace vellum
