// Random hole edits through the renderer's road (update_holes or update_styles, a new document
// on false) against a document built afresh from the edited markup: the element tree, every
// computed record, every box and the paint commands agree, and after a paint-only verdict no
// layout runs before the comparison. Also with each patch switch off and with the layout cache checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "vellum/patch/testing/hole_changes.h"
#include "vellum/patch/testing/patch_page.h"

namespace vellum::patch {
namespace {

using vellum::testing::PatchPage;

// Inline styles, classes, texts, an image source and an SVG fill stand here side by side, some
// nested in others, so that one round can edit an element together with its ancestor.
constexpr std::string_view kRoadPage =
    "<!DOCTYPE html><html><body><div id=\"root\" class=\"wrap\" style=\"width:300px\">"
    "<p id=\"p1\" class=\"A\" style=\"opacity:0.5\">alpha beta</p>"
    "<div id=\"box\" class=\"B\" style=\"background-color:red;width:100px\"><span class=\"A\" "
    "style=\"color:blue\">gamma</span><p style=\"transform:scale(1)\">delta epsilon</p></div>"
    "<ul><li class=\"A\" style=\"color:green\">eta theta</li><li>iota</li></ul>"
    "<section style=\"position:relative\"><p class=\"C\">zeta</p>"
    "<span style=\"position:absolute\">abs</span></section>"
    "<div style=\"display:flex\"><div class=\"A\" style=\"flex-grow:1\">iota</div>"
    "<img src=\"data:image/png;base64,AA\"></div>"
    "<svg width=\"40\" height=\"40\"><path fill=\"red\" d=\"M0 0L10 10\"/></svg>"
    "</div></body></html>";
// The rule .wrap .E ties the style of an E element to the class of the root: once an edit gives
// the root another class, the 1px padding below it goes, and since kClassValues has no "wrap" it
// does not come back in that run.
constexpr std::string_view kRoadCss =
    ".A{color:red}.B{background-color:blue}.C{opacity:0.7}.D{width:40px}.E{margin-left:3px}"
    ".wrap .E{padding:1px}.C::before{content:'c'}";

const std::vector<std::string> kClassValues = {"A", "B", "C", "D", "E", "A E", ""};
const std::vector<std::string> kStyleValues = {
    "opacity:0.5",          "opacity:1",          "background-color:red",
    "background-color:blue", "color:blue",        "width:100px",
    "width:50%",            "transform:scale(2)", "margin-left:5px",
    "display:none",         "position:absolute",  "--w:3px",
    "",                     "color:red;width:20px"};
// No text is blank or holds an ampersand, which screening would refuse. The word count runs from
// one to three, so a swap may fit the present elements or need new ones.
const std::vector<std::string> kTexts = {"alpha beta", "gamma", "one two", "x y z", "q",
                                         "delta epsilon", "it's", "mid  dle"};
const std::vector<std::string> kFills = {"red", "blue", "green"};
const std::vector<std::string> kSources = {"data:image/png;base64,AA", "data:image/png;base64,AB"};

// The caller passes one record to several seeds, so the counts add up over a whole test. A
// paint-only round is counted under applied as well.
struct RoadStats {
  size_t applied = 0, paint_only = 0, refused = 0;
};

// Runs the rounds; false after the first difference (reported).
bool run_road(uint32_t seed, int rounds, void (*tune)(StyleCx&), RoadStats& stats,
              const char* label) {
  PatchPage page;
  // The switches are set before the load, so they hold for the first build and layout too.
  tune(page.cx);
  page.load(kRoadPage, kRoadCss);
  page.layout(400);
  std::mt19937 rng(seed);
  // The distribution's bounds are inclusive, hence n - 1; n must not be 0, where the subtraction
  // would wrap. Its algorithm is left to the standard library, so a reported seed repeats its
  // history only with the same library.
  auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  std::string history;
  for (int round = 0; round < rounds; ++round) {
    Document& doc = page.doc;
    // This also guards the draw of a hole below, which needs at least one to choose from.
    if (!doc.tmpl.is_template || doc.tmpl.holes.empty()) {
      ADD_FAILURE() << label << ": the page keeps its template";
      return false;
    }
    std::vector<HoleValue> values;
    std::vector<StyleHoleValue> styles;
    const bool style_road = below(3) == 0;
    std::set<uint32_t> used;
    // One to three draws, but a hole drawn twice and, on the style road, a hole of another kind
    // are dropped, so the list may be empty. Without the set two edits could name one hole, and
    // the expected markup would depend on their order.
    for (size_t n = 1 + below(3); n > 0; --n) {
      const uint32_t i = static_cast<uint32_t>(below(doc.tmpl.holes.size()));
      if (!used.insert(i).second) continue;
      const Hole& h = doc.tmpl.holes[i];
      // update_styles takes style texts alone.
      if (style_road && h.kind() != HoleKind::style) continue;
      switch (h.kind()) {
        case HoleKind::style:
          if (style_road) styles.push_back({h.element, kStyleValues[below(kStyleValues.size())]});
          else values.push_back({"style", kStyleValues[below(kStyleValues.size())], h.element, false});
          break;
        case HoleKind::class_list:
          values.push_back({"class", kClassValues[below(kClassValues.size())], h.element, false});
          break;
        case HoleKind::text:
          // A text is addressed by the parent of its first element, the other kinds by the element
          // that carries the attribute.
          values.push_back({"", kTexts[below(kTexts.size())], doc.parent(h.elements[0]), true});
          break;
        case HoleKind::svg_attribute:
          values.push_back({h.name, kFills[below(kFills.size())], h.element, false});
          break;
        case HoleKind::src:
          values.push_back({"src", kSources[below(kSources.size())], h.element, false});
          break;
      }
    }
    // The markup the edits stand for.
    Template edited = doc.tmpl;
    // The copy is edited before the update runs, while the element ids and parents in doc still
    // belong to the holes copied.
    for (const HoleValue& v : values)
      for (Hole& h : edited.holes)
        if (v.text ? h.text_hole && doc.parent(h.elements[0]) == v.element
                   : !h.text_hole && h.element == v.element && h.name == v.name)
          h.value = v.value;
    for (const StyleHoleValue& v : styles)
      for (Hole& h : edited.holes)
        if (h.kind() == HoleKind::style && h.element == v.element) h.value = v.style;
    // One string serves both the reload after a refusal and the fresh build.
    const std::string markup = *edited.html();
    std::string log;
    for (const HoleValue& v : values) log += " [" + v.name + "=" + v.value + "]";
    for (const StyleHoleValue& v : styles) log += " [style=" + v.style + "]";
    bool changed = false;
    const bool ok = style_road ? doc.update_styles(page.cx, styles, changed)
                               : doc.update_holes(page.cx, values, changed);
    // Stays false after a refusal, so a reloaded page is laid out below.
    bool paint_only = false;
    if (!ok) {
      page.load(markup, kRoadCss);
      ++stats.refused;
      log += " refused";
    } else {
      ++stats.applied;
      paint_only = doc.patch_state.last_patch_paint_only;
      // An update with nothing to change also leaves a paint-only verdict, so only a round that
      // changed something counts.
      if (paint_only && changed) ++stats.paint_only, log += " paint-only";
    }
    // The whole history is kept because a difference may come from state that an earlier round
    // left behind.
    history += "round " + std::to_string(round) + ":" + log + "\n";
    // After a paint-only verdict the renderer lays nothing out.
    if (!(ok && paint_only)) page.layout(400);
    if (page.cx.switches.layout_cache_check && page.st().cache_mismatches != 0) {
      ADD_FAILURE() << label << " seed " << seed << ": a cache hit differs\n" << history;
      return false;
    }
    // The reference page does not get the tuned switches: a tuned run is measured against the
    // default build.
    PatchPage fresh;
    fresh.load(markup, kRoadCss);
    fresh.layout(400);
    const std::string want = testing::dump_page(fresh.doc, fresh.cx, fresh.host);
    const std::string got = testing::dump_page(page.doc, page.cx, page.host);
    if (want != got) {
      if (std::getenv("ZW_PATCH_DUMP")) {
        FILE* f = std::fopen("/tmp/road_want.txt", "w");
        std::fputs(want.c_str(), f);
        std::fclose(f);
        f = std::fopen("/tmp/road_got.txt", "w");
        std::fputs(got.c_str(), f);
        std::fclose(f);
      }
      size_t at = 0;
      while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
      // The excerpt starts at the last line break up to the difference. With want "a\nbc" and got
      // "a\nbd" the difference is at 3 and the excerpt starts at 1. Both dumps agree up to there,
      // so the offset is within got too.
      const size_t from = want.rfind('\n', at) == std::string::npos ? 0 : want.rfind('\n', at);
      ADD_FAILURE() << label << " seed " << seed << "\n"
                    << history << "markup: " << markup << "\nfresh:   "
                    << want.substr(from, 160) << "\npatched: " << got.substr(from, 160);
      return false;
    }
  }
  return true;
}

void defaults(StyleCx&) {}

TEST(PatchRoad, RandomHoleEditsMatchAFreshBuild) {
  RoadStats stats;
  for (uint32_t seed = 1; seed <= 12; ++seed)
    if (!run_road(seed, 60, defaults, stats, "defaults")) return;
  // Without these two checks the test would also pass if the driver refused nearly all edits,
  // since a reloaded page matches trivially.
  EXPECT_GT(stats.applied, stats.refused);
  EXPECT_GT(stats.paint_only, 0u);
}

TEST(PatchRoad, RandomHoleEditsWithTheLayoutCacheCheckedMatchAFreshBuild) {
  RoadStats stats;
  // The switch makes run_road look at the mismatch counter after the layout of each round, before
  // it compares the dumps.
  for (uint32_t seed = 21; seed <= 24; ++seed)
    if (!run_road(seed, 50, [](StyleCx& cx) { cx.switches.layout_cache_check = true; }, stats,
                  "checked"))
      return;
}

TEST(PatchRoad, RandomHoleEditsWithEachSwitchOffMatchAFreshBuild) {
// A macro, because the field must be named inside a lambda without captures: only such a lambda
// converts to the plain function pointer that run_road takes. The return leaves the whole test at
// the first switch that fails.
#define VELLUM_ROAD_SWITCH_OFF(field, text)                                                   \
  {                                                                                           \
    RoadStats stats;                                                                          \
    for (uint32_t seed = 31; seed <= 33; ++seed)                                              \
      if (!run_road(seed, 40, [](StyleCx& cx) { cx.switches.patch.field = false; }, stats,    \
                    #field " off"))                                                           \
        return;                                                                               \
  }
  // The list of switches expands the block once per entry, so a switch added there is covered here
  // without an edit.
  VELLUM_PATCH_SWITCHES(VELLUM_ROAD_SWITCH_OFF)
#undef VELLUM_ROAD_SWITCH_OFF
}

}  // namespace
}  // namespace vellum::patch
