// Random SVG content (use references, gradients, text) inside an svg element → create_updatable
// → layout → paint and hit tests, into the paint tests' checking host. Nothing may crash, every
// group and clip is balanced, no number that is not finite reaches the container, and every
// reference the id index answers agrees with a walk over the document (ASCII case-insensitively
// in a quirks document).
//
// Input: a first byte that picks the svg's size, viewBox and preserveAspectRatio, then the
// content markup.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "vellum/document/document.h"
#include "vellum/layout/hit.h"
#include "vellum/layout/layout.h"
#include "vellum/paint/el_svg.h"
#include "vellum/paint/paint.h"
#include "vellum/paint/testing/paint_log_host.h"
#include "vellum/style/declaration_cache.h"

namespace {

constexpr size_t kMaxInput = 8192;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMaxInput) return 0;
  const uint8_t seed = data[0];
  const std::string_view content(reinterpret_cast<const char*>(data + 1), size - 1);
  static const char* const kViewBoxes[] = {"", " viewBox='0 0 50 50'", " viewBox='-10 5 300 20'",
                                           " viewBox='0 0 1e-30 1'"};
  static const char* const kAspects[] = {"", " preserveAspectRatio='none'",
                                         " preserveAspectRatio='xMaxYMin slice'",
                                         " preserveAspectRatio='xMinYMax meet'"};
  std::string markup = "<svg id=root width=" + std::to_string(20 + (seed & 7) * 30) +
                       " height=100" + kViewBoxes[(seed >> 3) & 3] + kAspects[(seed >> 5) & 3] +
                       ">";
  markup += content;
  markup += "</svg>";

  static vellum::Names names;
  vellum::layout::install_layout_hooks();
  vellum::paint::install_svg_hooks();
  vellum::testing::PaintLogHost host;
  vellum::DeclarationCache cache;
  vellum::StyleCx cx{names, host, cache, {}};
  vellum::Document d = vellum::Document::create_updatable(markup, "", cx);
  vellum::layout::Layout(d, cx).layout_document(400);
  vellum::paint::PaintState state;
  vellum::paint::Paint(d, cx, state).draw(0, std::nullopt, false, 0, 0);
  host.finish_or_die();
  vellum::paint::Paint(d, cx, state).draw(0, std::nullopt, false, 0, 0);  // the memo's replay
  host.finish_or_die();

  // Hit tests over the svg's content box, its content painted without clip or cache, and the
  // id index against a document walk.
  for (vellum::ElementId e = 0; e < d.size(); ++e) {
    if (d.el(e).kind != vellum::ElementKind::svg) continue;
    const vellum::Position box{0, 0, float(20 + (seed & 7) * 30), 100};
    for (float x : {1.f, 10.f, 33.3f, 90.f})
      (void)vellum::paint::el_svg_element_at(d, cx, state.svg.ids, 7, e, box, x, x / 2);
    (void)vellum::paint::el_svg_paint_shapes(d, cx, state.svg.ids, 7, e, 0, box);
    host.finish_or_die();
  }
  // The element under a point of the document: one with a box, or an element of an svg's
  // content (which has none).
  for (float x : {1.f, 10.f, 33.3f, 90.f}) {
    vellum::layout::Layout lx(d, cx);
    const std::optional<vellum::ElementId> hit =
        vellum::layout::Hit(lx).element_at_point(x, x / 2, x, x / 2);
    if (!hit || lx.get_render_item(*hit)) continue;
    std::optional<vellum::ElementId> a = d.el(*hit).parent_id();
    while (a && d.el(*a).kind != vellum::ElementKind::svg) a = d.el(*a).parent_id();
    ZW_ASSERT(a.has_value(), "an element without a box is hit only inside an svg");
  }
  for (vellum::ElementId e = 0; e < d.size(); ++e) {
    auto id = d.get_attr(e, "id");
    if (!id) continue;
    auto found = state.svg.ids.find(*id);
    if (!found) continue;
    // A quirks document matches ids ASCII case-insensitively, so "S" may answer the first "s".
    auto other = d.get_attr(*found, "id");
    const bool folded = d.quirks == 1;
    ZW_ASSERT(other && (folded ? vellum::paint::svg_lower(*other) == vellum::paint::svg_lower(*id)
                               : *other == *id),
              "the id index answers an element with that id");
  }
  return 0;
}
