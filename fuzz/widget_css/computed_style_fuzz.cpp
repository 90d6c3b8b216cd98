// Markup and CSS → a laid-out document → the computed-style view and answer of every element,
// for the node itself and each pseudo text. Nothing may crash; every answer has the 122 keys or
// is the two-entry fallback.
//
// Input: the author sheet up to the first NUL byte, then the markup.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fatal.h"
#include "computed_style/answer.h"
#include "computed_style/view.h"
#include "vellum/layout/layout.h"
#include "computed_style/testing/layout_geometry.h"
#include "vellum/layout/testing/box_font_host.h"
#include "vellum/style/declaration_cache.h"

namespace {

constexpr size_t kMaxInput = 4096;
constexpr std::string_view kMaster =
    "html, body, div, p, ul, ol, section { display: block }\n"
    "li { display: list-item } table { display: table } tr { display: table-row }\n"
    "td { display: table-cell } head, style, script { display: none }\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data), size);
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
  lx.layout_document(300);

  const std::vector<std::pair<std::string, std::string>> animated = {
      {"transform", std::string(author.substr(0, 64))}, {"fill", "red"}};
  for (vellum::ElementId id = 0; id < d.size(); ++id) {
    const zwidget_computed_style::Element v = zwidget_computed_style::testing::bridge_view(d, cx, lx, id);
    for (std::string_view pseudo : {"", "::before", ":after", "::marker"}) {
      const zwidget_json::Json a = zwidget_computed_style::computed_style(v, pseudo, animated);
      ZW_ASSERT(a.size() == zwidget_computed_style::kAnswerKeys || a.size() == 2,
                "an answer of 122 keys or the fallback");
    }
  }
  return 0;
}
