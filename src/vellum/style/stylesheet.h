#pragma once
// Style sheets: a sheet's text (or the component values of a block) becomes the selector records
// of one origin's `Css`: every selector of every style rule, pointing at the rule's shared
// declaration block and at the media lists around it. @import, @media, @supports and @layer are
// followed; every other at-rule, and every rule that does not parse, is dropped without a trace.
// The parser reaches the document only through StyleSheetHost.
//
// Bounds: @import chains stop at 16 nested imports and 4 MiB of imported text per sheet that
// the document adds, whatever the host's import_css returns (a sheet may import itself).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include "vellum/css/css_parser.h"
#include "vellum/css/css_selector.h"
#include "vellum/css/css_token.h"
#include "vellum/css/media_query.h"
#include "vellum/names/string_id.h"

namespace vellum {

class DocumentContainer;

// What sheet parsing asks of the document (its implementation is the document's SheetHost).
class StyleSheetHost {
 public:
  virtual ~StyleSheetHost() = default;
  virtual Names& names() = 0;
  virtual DocumentContainer* container() = 0;
  virtual MediaDocument media_document() = 0;
  virtual DocumentMode quirks_mode() = 0;
  // A media list that the sheet's rules depend on.
  virtual void add_media_list(const std::shared_ptr<MediaQueryListList>& list) = 0;
};

// One origin's style sheets: the selectors in the order they were added.
class Css {
 public:
  static constexpr int32_t kMaxImportDepth = 16;
  static constexpr uint64_t kMaxImportedBytes = 4u << 20;

  explicit Css(uint32_t sheet_value = 0) : sheet_value(sheet_value) {}

  // Adds the rules of a sheet text, or of a block's component values.
  void parse_css_stylesheet(std::string_view text, std::string_view base_url,
                            StyleSheetHost& host,
                            const std::shared_ptr<MediaQueryListList>& media, bool top_level);
  void parse_css_stylesheet(const CssTokens& values, std::string_view base_url,
                            StyleSheetHost& host,
                            const std::shared_ptr<MediaQueryListList>& media, bool top_level);
  // By specificity, then order.
  void sort_selectors();

  CssSelectorList selectors;
  int32_t layer_depth = 0;  // @layer blocks around the rule being parsed
  uint32_t sheet_value = 0;

 private:
  struct ImportBudget {
    int32_t depth = 0;
    uint64_t bytes = 0;
  };
  void parse_rules(std::vector<CssRule> rules, std::string_view base_url, StyleSheetHost& host,
                   const std::shared_ptr<MediaQueryListList>& media, bool top_level,
                   ImportBudget& budget);
};

namespace stylesheet {

// Appends the contents of every round block in the values, depth first in source order.
void supports_candidates(const CssTokens& values, std::vector<CssTokens>& out);
// An @supports condition from `pos`; none when it does not parse. Moves `pos` past it.
std::optional<bool> supports_condition(Names& names, DocumentContainer* container,
                                       const CssTokens& values, size_t& pos);

}  // namespace stylesheet
}  // namespace vellum
