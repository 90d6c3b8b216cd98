// Markup to document to template: links stay consistent, limits hold, and a template gives the
// markup back byte for byte.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/fatal.h"
#include "vellum/container/testing/recording_container.h"
#include "vellum/document/document.h"

// Builds one document from the raw bytes and checks it without styling or layout. The name table
// is static and so carries over between inputs, while host and document are new each time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view markup(reinterpret_cast<const char*>(data), size);
  static vellum::Names names;
  vellum::testing::RecordingContainer host;
  vellum::Env env{names, host};
  vellum::Document d = vellum::Document::create_updatable_from_string(markup, env);
  ZW_ASSERT(d.element_count <= vellum::kMaxTagElements, "tag elements within the limit");
  ZW_ASSERT(d.leaves <= vellum::kMaxLeaves, "leaves within the limit");
  ZW_ASSERT(d.depth == 0, "depth back at zero after building");
  for (vellum::ElementId i = 0; i < d.size(); ++i) {
    const vellum::ElementData& e = d.el(i);
    if (auto p = e.parent_id()) {
      const vellum::ElementData& pe = d.el(*p);
      // Checked before the children are read, since parts may be null on other elements.
      ZW_ASSERT(pe.is_tag(), "a parent is a tag element");
      size_t n = 0;
      // Counts the entries equal to i, so a missing child (0) and a doubled one (2) both fail.
      for (vellum::ElementId c : pe.parts->children) n += c == i;
      ZW_ASSERT(n == 1, "a child is listed once by its parent");
    }
    // The opposite direction: this catches a listed child whose own link is empty or names another
    // element.
    if (e.parts)
      for (vellum::ElementId c : e.parts->children)
        ZW_ASSERT(d.el(c).parent == i, "a listed child names its parent");
  }
  if (d.tmpl.is_template) {
    auto html = d.tmpl.html();
    // The result is tested before it is compared, so a template that yields no markup fails too.
    ZW_ASSERT(html && *html == markup, "a template joins back to its markup");
  }
  return 0;
}
