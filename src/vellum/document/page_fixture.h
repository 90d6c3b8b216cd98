#pragma once
// Test fixture: a page made with create_updatable from markup and a master sheet, over a host
// that records image loads with their redraw flag, clicks, breakers and text transforms.

#include <string>
#include <string_view>
#include <vector>

#include "vellum/document/document.h"
#include "vellum/style/declaration_cache.h"
#include "vellum/style/testing/styled_document.h"

namespace vellum::testing {

class PageHost : public StyleHost {
 public:
  std::vector<std::string> events;      // loads, clicks and breakers in order
  std::vector<ElementId> claim_clicks;  // elements whose click the host claims
  bool defers_widths = false;
  uint64_t next_breaker = 100;

  // Only the requests of image elements, which carry no base URL: the style computation's own
  // list-style-image requests (made on every computation) are left out.
  void load_image(std::string_view src, std::optional<std::string_view> base, bool redraw) override {
    if (!base) events.push_back("load " + std::string(src) + (redraw ? " redraw" : " wait"));
  }
  bool on_element_click(ElementId e) override {
    events.push_back("click " + std::to_string(e));
    return std::find(claim_clicks.begin(), claim_clicks.end(), e) != claim_clicks.end();
  }
  void on_anchor_click(std::string_view url, ElementId e) override {
    events.push_back("anchor " + std::string(url) + " " + std::to_string(e));
  }
  uint64_t create_breaker(std::string_view text, uint64_t) override {
    events.push_back("breaker " + std::string(text));
    return next_breaker++;
  }
  void release_breaker(uint64_t b) override { events.push_back("release " + std::to_string(b)); }
  bool defers_text_width() override { return defers_widths; }
  void transform_text(std::string& text, int32_t transform) override {
    if (transform == 2)
      for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
};

class Page {
 public:
  Names names;
  PageHost host;
  DeclarationCache cache;
  StyleCx cx{names, host, cache, {}};
  Document doc;

  Env env() { return Env{names, host}; }
  void load(std::string_view markup, std::string_view master = "") {
    doc = Document::create_updatable(markup, master, cx);
  }
  ElementId by_id(std::string_view id) const {
    for (ElementId e = 0; e < doc.size(); ++e)
      if (doc.get_attr(e, "id") == id) return e;
    ::zw::fatal("a test names an element id that its page has");
  }
  ElementId first_tag(std::string_view tag) const {
    for (ElementId e = 0; e < doc.size(); ++e)
      if (doc.el(e).parts && doc.get_tag_name(names, e) == tag) return e;
    ::zw::fatal("a test names a tag that its page has");
  }
  const CssProperties& css(ElementId e) const { return doc.el(e).parts->css; }
  const std::vector<ElementId>& kids(ElementId e) const { return doc.el(e).parts->children; }
  // The texts of an element's children, with kinds: "t:word", "s: ", "img:src".
  std::string children_text(ElementId e) const {
    std::string out;
    for (ElementId c : kids(e)) {
      const ElementData& k = doc.el(c);
      if (!out.empty()) out += "|";
      if (k.kind == ElementKind::text) out += "t:" + k.text;
      else if (k.kind == ElementKind::whitespace) out += "s:" + k.text;
      else if (k.kind == ElementKind::image) out += "img:" + std::string(doc.get_attr(c, "src").value_or(""));
      else out += std::string(element_kind_name(k.kind));
    }
    return out;
  }
};

}  // namespace vellum::testing
