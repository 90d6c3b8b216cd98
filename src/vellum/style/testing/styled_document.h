#pragma once
// Test helpers for style computation: a host whose fonts measure at their requested size and
// which records image loads with both texts, and a document built from markup with an author
// sheet and a user-agent sheet, styled end to end.

#include <optional>
#include <string>
#include <string_view>

#include "vellum/document/style_link.h"
#include "vellum/document/style_walk.h"
#include "vellum/document/test_host.h"
#include "vellum/style/declaration_cache.h"
#include "vellum/style/font_description.h"

namespace vellum::testing {

class StyleHost : public TestHost {
 public:
  std::vector<std::pair<std::string, std::string>> images;
  FontMetrics create_font(const FontDescription& d) override {
    FontMetrics m = TestHost::create_font(d);
    m.font_size = d.size;
    m.height = d.size * 1.25f;
    m.x_height = d.size * 0.5f;
    m.ch_width = d.size * 0.5f;
    return m;
  }
  void load_image(std::string_view src, std::optional<std::string_view> base, bool redraw) override {
    images.emplace_back(std::string(src), std::string(base.value_or("<none>")));
    TestHost::load_image(src, base, redraw);
  }
};

class StyledDocument {
 public:
  Names names;
  StyleHost host;
  DeclarationCache cache;
  StyleCx cx{names, host, cache, {}};
  Document doc;
  StyleWalkStats stats;

  Env env() { return Env{names, host}; }
  // Builds the document, parses the sheets and styles it from the root.
  void load(std::string_view markup, std::string_view author, std::string_view ua = "") {
    doc = Document::build(markup, env());
    doc.finalize_dom(env(), doc.built_root);
    if (!ua.empty()) parse_document_sheet(doc, env(), doc.sheets[0], ua, "", nullptr);
    if (!author.empty()) parse_document_sheet(doc, env(), doc.sheets[2], author, "", nullptr);
    for (Css& css : doc.sheets) css.sort_selectors();
    restyle();
  }
  void restyle() { stats = style_subtree(doc, cx, *doc.root); }
  // The element whose id attribute is `id`.
  ElementId by_id(std::string_view id) const {
    for (ElementId e = 0; e < doc.size(); ++e)
      if (doc.get_attr(e, "id") == id) return e;
    ::zw::fatal("a test names an element id that its page has");
  }
  const CssProperties& css(std::string_view id) const { return doc.el(by_id(id)).parts->css; }
};

}  // namespace vellum::testing
