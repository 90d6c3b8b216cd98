/*
 * Checks the container's paint passes, its declaration policy and its small answers, mostly by
 * loading markup into an EnginePage and looking at the commands that come out. Bridge serves the
 * tests that call the container directly, without a page. The fake platform counts its requests,
 * which lets the last tests bound the round trips of a first layout and of a relayout. The corpus
 * test ties the parts together: it paints every stored page and sends the commands through the
 * wire codec.
 */
#include "document/hosted_container.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "document/testing/engine_page.h"
#include "vellum/css/css_tokenizer.h"
#include "wire/paint_list.h"
#include "wire/paint_roles.h"

namespace zwidget_document {
namespace {

namespace roles = zwidget_wire::paint_roles;
using testing::Bridge;
using testing::EnginePage;
using testing::kinds;

// The master sheet for most pages here. It gives the listed elements block layout, hides the text
// of head, style, script and title, and sets a root font size of 10px.
constexpr std::string_view kMaster =
    "html, body, div, p, ul, ol, li, h1, h2, section, article, header, nav, table { display: block }\n"
    "head, style, script, title { display: none }\n"
    "html { font-size: 10px }\n";

TEST(PaintPass, WithoutADocumentIsEmptyAndKeepsTheGroupCache) {
  EnginePage p;
  p.c.paint.write()->groups[5] = CachedGroup{};
  // Stands for a clip that an earlier pass left open. The pass must drop it even though there is
  // no document to draw, while the cached group set above stays.
  p.c.set_clip({0, 0, 1, 1}, {});
  EXPECT_TRUE(p.c.paint_document(nullptr, p.cx).empty());
  EXPECT_EQ(p.c.paint.read()->groups.size(), 1u);
  EXPECT_TRUE(p.c.paint.read()->clips.empty());
}

TEST(PaintPass, SuppressedPaintingIsEmpty) {
  EnginePage p;
  p.load("<div style='background:red;width:10px;height:10px;border:1px solid blue'>a</div>", 400,
         kMaster);
  // The same page must paint something first; otherwise the empty list below would say nothing
  // about the flag.
  EXPECT_FALSE(p.paint().empty());
  p.c.paint_suppressed = true;
  EXPECT_TRUE(p.paint().empty());
}

TEST(PaintPass, ClearPaintStateAfterAnInterruptedPass) {
  Bridge b;
  b.c.set_clip({0, 0, 1, 1}, {});
  // Suspending puts the first clip aside, so the next set_clip leaves one open clip and one saved
  // list. With the group's transform and the recorded commands, all four lists then hold something
  // to clear.
  b.c.suspend_clips();
  b.c.set_clip({0, 0, 1, 1}, {});
  b.c.begin_group(0, PaintGroup{});
  b.c.clear_paint_state();
  auto ps = b.c.paint.read();
  EXPECT_TRUE(ps->commands.empty());
  EXPECT_TRUE(ps->clips.empty());
  EXPECT_TRUE(ps->saved_clips.empty());
  EXPECT_TRUE(ps->transforms.empty());
}

TEST(PaintPass, RecycledListsKeepTheirCapacity) {
  EnginePage p;
  p.load("<div style='background:red;height:10px'></div><p>a b c</p>", 400, kMaster);
  std::vector<PaintCommand> first = p.paint();
  ASSERT_FALSE(first.empty());
  // A capacity of 1,000 is far more than this small page needs, so the container prefers this list
  // to its own and the second pass fills it without reallocating.
  first.reserve(1000);
  // The address is only compared, never read through. It follows the storage from the spent list
  // to the spare, into the paint state and out with the second pass.
  const PaintCommand* storage = first.data();
  p.c.recycle(std::move(first));
  const std::vector<PaintCommand> second = p.paint();
  EXPECT_EQ(second.data(), storage);
}

TEST(PaintPass, HeavyKeepsTheOpacityOfDisabledButtons) {
  EnginePage p;
  // Set before painting, because prepare_paint collects the disabled buttons only while this flag
  // is on.
  p.c.heavy = true;
  p.load("<div style='opacity:.5'>a</div><button disabled style='opacity:.5'>b</button>"
         "<button style='opacity:.5'>c</button>",
         400, kMaster);
  std::vector<float> opacities;
  for (const PaintCommand& c : p.paint())
    if (c.kind == PaintKind::begin_group) opacities.push_back(roles::opacity(c));
  // In painting order: the div and the enabled button still open their groups, but at opacity 1,
  // and the disabled button alone keeps its 0.5. The set below therefore holds one element.
  EXPECT_EQ(opacities, (std::vector<float>{1, 0.5f, 1}));
  EXPECT_EQ(p.c.kept_opacity.read()->size(), 1u);
}

TEST(PaintPass, FilterColorsComeFromTheDocument) {
  EnginePage p;
  p.load("<div style='color:#010203;filter:drop-shadow(1px 1px currentColor)'>a</div>", 400, kMaster);
  const auto cmds = p.paint();
  ASSERT_EQ(p.c.filter_colors.read()->size(), 1u);
  const auto filter = std::find_if(cmds.begin(), cmds.end(),
                                   [](const PaintCommand& c) { return c.kind == PaintKind::begin_filter; });
  ASSERT_NE(filter, cmds.end());
  // The shadow names no colour of its own: currentColor takes the element's #010203, which is 1,
  // 2, 3 at full alpha.
  EXPECT_EQ(roles::filter_of(filter->segments->at(0)).color, (zwidget_wire::Rgba{1, 2, 3, 255}));
}

// Whitespace tokens are dropped because the filter counts tokens: "list-item inside" must arrive
// as two, not three.
vellum::CssTokens tokens(std::string_view text) {
  vellum::CssTokens out;
  for (auto& t : vellum::css_tokenizer::tokenize(text))
    if (t.type != vellum::CssTokenType::Whitespace) out.push_back(t);
  return out;
}

TEST(Policy, DeclarationFilter) {
  Bridge b;
  struct Case {
    std::string_view property, value;
    bool filtered, unfiltered;
  };
  // The property matters as well as the value: sticky is refused for position but accepted for
  // float.
  const Case cases[] = {
      {"display", "list-item", false, true},
      {"display", "inline-text", false, true},
      {"position", "sticky", false, true},
      {"display", "block", true, true},
      {"display", "list-item inside", true, true},  // two tokens
      {"position", "relative", true, true},
      {"float", "sticky", true, true},
  };
  for (const Case& c : cases) {
    b.c.set_unfiltered_styles(false);
    EXPECT_EQ(b.c.declaration_policy(), 1);
    EXPECT_EQ(b.c.accept_declaration(c.property, tokens(c.value)), c.filtered) << c.value;
    // The switch works on a live container, so each case asks the same question again under the
    // other policy.
    b.c.set_unfiltered_styles(true);
    EXPECT_EQ(b.c.declaration_policy(), 2);
    EXPECT_EQ(b.c.accept_declaration(c.property, tokens(c.value)), c.unfiltered) << c.value;
  }
}

TEST(Policy, WidgetSheetsLoseFilteredLayoutModes) {
  EnginePage p;
  // The same declaration comes once from the page's own style element and once from the master
  // sheet. Filtering is on by default, and only the page's declaration is lost.
  p.load("<style>#w { position: sticky }</style><div id=w></div><p id=m></p>", 400,
         "p { position: sticky }");
  bool sticky_widget = false, sticky_master = false;
  for (vellum::ElementId e = 0; e < p.doc.size(); ++e) {
    const auto id = p.doc.get_attr(e, "id");
    // Elements without an id or without computed parts have no position to compare.
    if (!id || !p.doc.el(e).parts) continue;
    const bool sticky = p.doc.el(e).parts->css.position == vellum::ElementPosition::Sticky;
    if (*id == "w") sticky_widget = sticky;
    if (*id == "m") sticky_master = sticky;
  }
  EXPECT_FALSE(sticky_widget);
  EXPECT_TRUE(sticky_master);
}

TEST(Policy, MediaViewportAndSmallAnswers) {
  Bridge b;
  b.c.viewport_width = 320;
  b.c.viewport_height = 480;
  b.c.device_pixel_ratio = 2;
  const MediaFeatures m = b.c.get_media_features();
  EXPECT_EQ(m.width, 320);
  EXPECT_EQ(m.device_width, 320);
  EXPECT_EQ(m.height, 480);
  EXPECT_EQ(m.device_height, 480);
  EXPECT_EQ(m.resolution, 192);
  EXPECT_EQ(m.color, 8);
  EXPECT_EQ(m.color_index, 256);
  EXPECT_EQ(m.monochrome, 0);
  EXPECT_EQ(b.c.get_viewport(), (Position{0, 0, 320, 480}));
  // The import answers with empty text and must leave the caller's base URL as it was.
  std::string base = "base";
  EXPECT_EQ(b.c.import_css("a.css", base), "");
  EXPECT_EQ(base, "base");
  EXPECT_EQ(b.c.resolve_color("rebeccablue"), "");
  EXPECT_EQ(b.c.image_fit_hint("x"), "");
  // The explicit length of 8 keeps the NUL inside the string: 3 bytes before it and 4 after.
  // Without it the string would already end at "poi", and the cut in set_cursor would go untested.
  b.c.set_cursor(std::string("poi\0nter", 8));
  EXPECT_EQ(*b.c.cursor.read(), "poi");
}

// Every page of the paint and page corpora, laid out and painted through the container: the
// list is finite, balanced and survives the wire codec unchanged.
TEST(PaintPass, CorpusPagesEncodeAndDecode) {
  int pages = 0;
  for (const char* dir : {"/testdata/paint", "/testdata/pages"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZW_SOURCE_DIR) + dir)) {
      if (entry.path().extension() != ".html") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      EnginePage p;
      p.load(text.str(), 400, kMaster);
      const std::vector<PaintCommand> cmds = p.paint();
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(cmds.empty()) << name;
      int clips = 0, groups = 0;
      // Both counters are nesting depths: push, push, pop, pop runs 1, 2, 1, 0. A negative depth
      // means a close without its open, and a depth above 0 after the loop means something was
      // left open. Groups and filters share one counter.
      for (const PaintCommand& c : cmds) {
        clips += c.kind == PaintKind::push_clip ? 1 : c.kind == PaintKind::pop_clip ? -1 : 0;
        groups += c.kind == PaintKind::begin_group || c.kind == PaintKind::begin_filter ? 1
                  : c.kind == PaintKind::end_group || c.kind == PaintKind::end_filter   ? -1
                                                                                         : 0;
        EXPECT_GE(clips, 0) << name;
        EXPECT_GE(groups, 0) << name;
        for (float v : {c.rect.x, c.rect.y, c.rect.width, c.rect.height, c.width, c.alpha})
          EXPECT_TRUE(std::isfinite(v)) << name;
      }
      EXPECT_EQ(clips, 0) << name;
      EXPECT_EQ(groups, 0) << name;
      // Encoding the decoded list again and comparing bytes shows that decoding loses nothing the
      // encoder writes, with no need to compare commands field by field.
      const zwidget_wire::WireCaps caps;
      zwidget_wire::Bytes blob, again;
      ASSERT_TRUE(zwidget_wire::codec::encode_list(cmds, caps, blob)) << name;
      auto decoded = zwidget_wire::codec::decode_list(blob, caps);
      ASSERT_TRUE(decoded.ok()) << name;
      ASSERT_TRUE(zwidget_wire::codec::encode_list(decoded.value(), caps, again)) << name;
      EXPECT_EQ(blob, again) << name;
      // Pages name network images: each is refused once, and nothing else is reported.
      for (const std::string& d : *p.c.diagnostics.read())
        EXPECT_EQ(d.rfind("image refused: ", 0), 0u) << name << ": " << d;
      ++pages;
    }
  }
  // An empty corpus would pass every check in the loop, so a minimum number of pages is required.
  EXPECT_GE(pages, 10);
}

TEST(PaintPass, AColdLayoutAsksOneFontPerFaceAndOneBatch) {
  EnginePage p;
  std::string markup;
  // 300 rounds make 900 elements with differing texts, so the number of round trips must not grow
  // with the number of runs.
  for (int i = 0; i < 300; ++i)
    markup += "<p>paragraph " + std::to_string(i) + " has words that wrap</p><h1>head " +
              std::to_string(i) + "</h1><p style='word-break:break-all'>breakable" +
              std::to_string(i) + "</p>";
  p.load(markup, 200, std::string(kMaster) + "h1 { font-size: 20px }", true);
  EXPECT_EQ(p.platform->fonts_asked.size(), p.c.fonts.read()->keys.size());
  EXPECT_EQ(p.platform->widths_batches.size(), 2u);  // the runs, then the break units
  // No width was asked for singly; the batches answered them all.
  EXPECT_TRUE(p.platform->width_requests.empty());
  size_t asked = 0;
  for (const auto& batch : p.platform->widths_batches) asked += batch.size();
  EXPECT_GT(asked, 300u);
}

TEST(PaintPass, ARelayoutAsksThePlatformNothing) {
  EnginePage p;
  p.load("<p>the quick brown fox jumps over the lazy dog</p><h1>again</h1>", 200, kMaster);
  p.paint();
  const size_t fonts = p.platform->fonts_asked.size();
  // Counted after the first paint, so whatever painting itself asks for is included.
  const size_t trips = p.platform->round_trips();
  EXPECT_GE(fonts, 1u);
  // The narrower page can break its lines elsewhere, yet every width and break unit must come from
  // the caches.
  p.layout(150);
  p.paint();
  EXPECT_EQ(p.platform->round_trips(), trips);
}

}  // namespace
}  // namespace zwidget_document
