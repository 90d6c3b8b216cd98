// An updatable document from a small grammar, then a sequence of updates with hostile values
// (quotes, "<", "&", NUL, bad UTF-8, long texts, deep nesting) through the renderer's road:
// update_holes, update_styles or update_from_string, a new document when one answers false.
// After every accepted update the document equals the same markup built afresh (element
// records, boxes and paint commands, no layout after a paint-only verdict), a refused hole update leaves the
// template as it was, and once the element table passed twice its size after the build plus
// 4,096 every update is refused.
//
// Input: a byte that picks the page, then edits: an operation byte and its value up to the
// next 0xFF byte.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal.h"
#include "vellum/patch/testing/hole_changes.h"
#include "vellum/patch/testing/patch_page.h"

namespace {

namespace vp = vellum::patch;

constexpr size_t kMaxInput = 1 << 16;
constexpr size_t kMaxEdits = 24;

const char* const kParts[] = {
    "<p class=\"A\" style=\"color:red\">alpha beta</p>",
    "<div data-vl-id=\"k1\" class=\"B\" style=\"width:100px\"><span>gamma</span> tail</div>",
    "<ul><li class=\"A\">eta</li><li>two</li></ul>",
    "<img src=\"data:image/png;base64,AA\" style=\"opacity:0.5\">",
    "<svg width=\"20\" height=\"20\"><path fill=\"red\" d=\"M0 0L9 9\"/></svg>",
    "<table><tr><td style=\"background-color:red\">c</td></tr></table>",
    "<div style=\"display:flex\"><div data-vl-id=\"k2\">f</div></div>",
    "<section style=\"position:relative\"><span style=\"position:absolute\">abs</span></section>",
};
constexpr std::string_view kCss =
    ".A{color:blue}.B{background-color:blue}.C::before{content:'c'}#root .B{margin-left:2px}";

std::string page_markup(uint8_t pick) {
  std::string m = "<!DOCTYPE html><html><head></head><body><div id=\"root\">";
  for (size_t i = 0; i < 8; ++i)
    if (pick & (1u << i)) m += kParts[i];
  return m + "</div></body></html>";
}

struct Road {
  vellum::testing::PatchPage page;
  std::string markup;

  void build(std::string_view m) {
    markup = std::string(m);
    page.load(markup, kCss);
    page.layout(400);
  }
  bool past_bound() const {
    const vellum::PatchState& s = page.doc.patch_state;
    return s.built_size != 0 && page.doc.size() > 2 * s.built_size + 4096;
  }
  void check(bool paint_only) {
    if (!paint_only) page.layout(400);
    vellum::testing::PatchPage fresh(markup, kCss);
    fresh.layout(400);
    const std::string want = vp::testing::dump_page(fresh.doc, fresh.cx, fresh.host);
    const std::string got = vp::testing::dump_page(page.doc, page.cx, page.host);
    if (want == got) return;
    // ZW_PATCH_DUMP=1 writes both dumps and the markup for a replay.
    if (std::getenv("ZW_PATCH_DUMP")) {
      for (const auto& [path, text] : {std::pair<const char*, const std::string*>{"/tmp/fuzz_want.txt", &want},
                                       {"/tmp/fuzz_got.txt", &got}, {"/tmp/fuzz_markup.html", &markup}}) {
        FILE* f = std::fopen(path, "w");
        std::fwrite(text->data(), 1, text->size(), f);
        std::fclose(f);
      }
    }
    ::zw::fatal("an updated document differs from the same markup built afresh");
  }
};

void run(uint8_t pick, std::string_view edits) {
  Road road;
  road.build(page_markup(pick));
  size_t done = 0;
  while (!edits.empty() && done++ < kMaxEdits) {
    const uint8_t op = static_cast<uint8_t>(edits[0]);
    edits.remove_prefix(1);
    const size_t end = edits.find('\xff');
    const std::string value(edits.substr(0, end));
    edits.remove_prefix(end == std::string_view::npos ? edits.size() : end + 1);
    vellum::Document& doc = road.page.doc;
    vellum::StyleCx& cx = road.page.cx;
    const bool past = road.past_bound();
    bool changed = false;
    const std::vector<vellum::Hole>& holes = doc.tmpl.holes;
    switch (op % 4) {
      case 0:
      case 1: {
        // A hole value, or a style text, for the hole the operation names.
        if (!doc.tmpl.is_template || holes.empty()) break;
        const vellum::Hole& h = holes[(op / 4u) % holes.size()];
        const std::string before = *doc.tmpl.html();
        bool ok;
        if (op % 4 == 1 && h.kind() == vellum::HoleKind::style) {
          ok = doc.update_styles(cx, {{h.element, value}}, changed);
        } else {
          std::optional<vellum::ElementId> at = h.element;
          if (h.text_hole && !h.elements.empty()) at = doc.parent(h.elements[0]);
          ok = doc.update_holes(cx, {{h.name, value, at, h.text_hole}}, changed);
        }
        if (ok && past) ::zw::fatal("an update past the table bound is refused");
        if (!ok) {
          if (*doc.tmpl.html() != before) ::zw::fatal("a refused hole update changes nothing");
          break;
        }
        road.markup = *doc.tmpl.html();
        road.check(doc.patch_state.last_patch_paint_only);
        break;
      }
      case 2: {
        // The markup with the value put in at a place the operation names.
        std::string m = road.markup;
        const size_t where = m.empty() ? 0 : (static_cast<size_t>(op) * 131u) % m.size();
        m.insert(where, value);
        const bool ok = doc.update_from_string(cx, m, changed);
        if (ok && past) ::zw::fatal("an update past the table bound is refused");
        if (!ok) {
          road.build(m);
          break;
        }
        road.markup = m;
        road.check(doc.patch_state.last_patch_paint_only);
        break;
      }
      default: {
        // Deep nesting or many elements around the value.
        std::string m = road.markup;
        const size_t where = m.find("<div id=\"root\">") + 15;
        const size_t n = 1 + (op / 4u) * 3u;
        std::string open, close;
        for (size_t i = 0; i < n; ++i) {
          open += (op & 64) ? "<b>" : "<i></i>";
          if (op & 64) close += "</b>";
        }
        m.insert(where, open + value + close);
        const bool ok = doc.update_from_string(cx, m, changed);
        if (ok && past) ::zw::fatal("an update past the table bound is refused");
        if (!ok) {
          road.build(m);
          break;
        }
        road.markup = m;
        road.check(doc.patch_state.last_patch_paint_only);
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMaxInput) return 0;
  run(data[0], std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  return 0;
}
