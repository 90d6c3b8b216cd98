// Markup and CSS → create_updatable with the layout hooks → layout at widths picked by the input
// → a second pass at the last width. Nothing may crash; every box of the tree has finite
// geometry; the second pass is served from the caches (the root's, and those of positioned boxes
// laid out again at their placed sizes) and renders nothing.
//
// Input: two bytes that pick the widths, then the author sheet up to the first NUL byte, then the
// markup (which may carry its own <style> sheets).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/testing/box_font_host.h"
#include "vellum/style/declaration_cache.h"

namespace {

constexpr size_t kMaxInput = 8192;
constexpr std::string_view kMaster =
    "html, body, div, p, ul, ol, section { display: block }\n"
    "li { display: list-item } table { display: table } tr { display: table-row }\n"
    "td { display: table-cell } head, style, script { display: none }\n";

void check_finite(vellum::layout::Layout& lx) {
  for (const vellum::layout::RenderItem& r : lx.st.tree.items) {
    if (!r.alive) continue;
    for (float v : {r.pos.x, r.pos.y, r.pos.width, r.pos.height, r.margins.left, r.margins.right,
                    r.margins.top, r.margins.bottom})
      ZW_ASSERT(std::isfinite(v), "finite box geometry");
  }
  ZW_ASSERT(std::isfinite(lx.st.document_width) && std::isfinite(lx.st.document_height),
            "a finite document size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > kMaxInput) return 0;
  const float widths[] = {static_cast<float>(data[0]) * 4, static_cast<float>(data[1]) * 0.5f};
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t nul = rest.find('\0');
  const std::string_view author = nul == std::string_view::npos ? "" : rest.substr(0, nul);
  const std::string_view markup = nul == std::string_view::npos ? rest : rest.substr(nul + 1);

  vellum::layout::install_layout_hooks();
  static vellum::Names names;
  vellum::testing::BoxFontHost host;
  vellum::DeclarationCache cache;
  vellum::StyleCx cx{names, host, cache, {}};
  std::string master(kMaster);
  master += author;
  vellum::Document d = vellum::Document::create_updatable(markup, master, cx);
  vellum::layout::Layout lx(d, cx);
  for (float w : widths) {
    lx.layout_document(w);
    check_finite(lx);
  }
  if (!lx.st.root_render_item || lx.st.layout_aborted) return 0;
  if (lx.it(*lx.st.root_render_item).not_cacheable) return 0;
  const uint64_t hits = lx.st.cache_hits;
  lx.layout_document(widths[1]);
  ZW_ASSERT(lx.st.render_count == 0 && lx.st.cache_hits > hits,
            "a second pass is served from the caches");
  check_finite(lx);
  return 0;
}
