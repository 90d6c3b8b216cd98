// Two style texts through every style-change classifier, then as style hole values of a fixed
// page patched in place and laid out. The classifiers' true answers keep their promises (a
// property patch records only opacity, transform and background-color, a width-only change has
// a width on both sides), a text compared with itself is unchanged, and the patched page equals
// the same markup built afresh, element records and boxes.
//
// Input: a first byte that picks the holes, then the old text up to the first NUL byte, then
// the new text up to the next NUL byte (or the end).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal.h"
#include "base/utf8.h"
#include "vellum/patch/style_change.h"
#include "vellum/patch/testing/hole_changes.h"
#include "vellum/patch/testing/patch_page.h"
#include "vellum/style/property_ids.h"

namespace {

namespace vp = vellum::patch;

constexpr size_t kMaxInput = 1 << 16;

constexpr std::string_view kPage =
    "<html><body><div id=\"root\" style=\"width:300px\"><p style=\"opacity:0.5\">alpha beta</p>"
    "<div style=\"background-color:red;width:100px\"><span style=\"color:blue\">gamma</span><p "
    "style=\"transform:scale(1)\">delta</p></div><section style=\"position:relative\"><p "
    "style=\"margin-left:5px\">zeta</p><span style=\"position:absolute\">abs</span></section>"
    "<div style=\"display:flex\"><div style=\"flex-grow:1\">iota</div><div "
    "style=\"width:50px\">kappa</div></div></div></body></html>";

bool declares_width(std::string_view text) {
  for (const vp::Declaration& d : vp::split_style_declarations(text))
    if (d.name == "width") return true;
  return false;
}

void classify(std::string_view a, std::string_view b) {
  const vellum::PatchSwitches on;
  vp::PropertyPatch patch;
  if (vp::style_change_property_patch(on, a, b, patch)) {
    ZW_ASSERT(!patch.properties.empty(), "a property patch records a property");
    bool background_only = true;
    for (vellum::StringId id : patch.properties) {
      ZW_ASSERT(id == vellum::props::opacity || id == vellum::props::transform ||
                    id == vellum::props::background_color,
                "a property patch records opacity, transform or background-color");
      background_only = background_only && id == vellum::props::background_color;
    }
    ZW_ASSERT(patch.background_only == background_only, "background_only tells the ids");
  }
  if (vp::style_change_is_width_only(a, b))
    ZW_ASSERT(declares_width(a) && declares_width(b), "a width-only change has two widths");
  (void)vp::style_change_is_background_color(on, a, b);
  (void)vp::style_change_is_local(a, b);
  (void)vp::style_change_is_paint_only(a, b);
  for (bool is_inline : {false, true})
    for (bool table_part : {false, true}) {
      (void)vp::tree_neutral_change(a, b, is_inline, table_part);
      vp::DeclarationMap m;
      if (vp::strict_declaration_map(a, m))
        ZW_ASSERT(vp::tree_neutral_change(a, a, is_inline, table_part),
                  "a text compared with itself is tree-neutral");
    }
  // A text that ends in no unfinished declaration (local against itself unless it says
  // "counter") is paint-only against itself.
  if (vp::style_change_is_local(a, a))
    ZW_ASSERT(vp::style_change_is_paint_only(a, a), "a text compared with itself is paint-only");
  vp::PropertyPatch same;
  ZW_ASSERT(!vp::style_change_property_patch(on, a, a, same), "no patch without a change");
}

// A value the driver and the template can take and a parse of the markup reads back as it is:
// no quote of the attribute, no character reference, no control character but tab and line
// feed (the parser reads the others as U+FFFD), valid UTF-8.
bool hole_value(std::string_view v) {
  for (unsigned char c : v)
    if (c == '"' || c == '&' || c == 0x7f || (c < 0x20 && c != '\t' && c != '\n')) return false;
  return zw::is_utf8(v);
}

struct Page : vellum::testing::PatchPage {
  explicit Page(std::string_view markup) : PatchPage(markup) { layout(400); }
};

void patch_page(uint8_t seed, std::string_view a, std::string_view b) {
  if (!hole_value(a) || !hole_value(b)) return;
  Page patched(kPage);
  const std::vector<vellum::Hole>& holes = patched.doc.tmpl.holes;
  std::vector<uint32_t> styles;
  for (uint32_t i = 0; i < holes.size(); ++i)
    if (holes[i].kind() == vellum::HoleKind::style) styles.push_back(i);
  ZW_ASSERT(!styles.empty(), "the fixed page has style holes");
  // One hole takes the old text first, then the new one; a second hole may take the new text in
  // the same change list.
  const uint32_t first = styles[seed % styles.size()];
  const uint32_t second = styles[(seed / 16u) % styles.size()];
  std::string log;
  std::vector<vellum::HoleChange> changes{{first, std::string(a)}};
  if (!vp::testing::apply_hole_changes(patched.doc, patched.cx, changes, log)) return;
  vellum::layout::Layout(patched.doc, patched.cx).layout_document(400);
  changes = {{first, std::string(b)}};
  if (second != first && (seed & 8)) changes.push_back({second, std::string(b)});
  std::sort(changes.begin(), changes.end(),
            [](const vellum::HoleChange& x, const vellum::HoleChange& y) { return x.hole < y.hole; });
  if (!vp::testing::apply_hole_changes(patched.doc, patched.cx, changes, log)) return;
  vellum::layout::Layout(patched.doc, patched.cx).layout_document(400);
  const std::optional<std::string> markup = patched.doc.tmpl.html();
  ZW_ASSERT(markup.has_value(), "a patched template still joins");
  Page fresh(*markup);
  if (vp::testing::snapshot(fresh.doc, fresh.cx) != vp::testing::snapshot(patched.doc, patched.cx))
    ::zw::fatal("a patched page differs from the same markup built afresh");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMaxInput) return 0;
  const uint8_t seed = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t nul = rest.find('\0');
  const std::string_view a = rest.substr(0, nul);
  const std::string_view b = nul == std::string_view::npos ? "" : rest.substr(nul + 1);
  const std::string_view b_cut = b.substr(0, b.find('\0'));
  classify(a, b);
  classify(b, a);
  // The page is small; long texts only slow the run down.
  if (a.size() <= 512 && b_cut.size() <= 512) patch_page(seed, a, b_cut);
  return 0;
}
