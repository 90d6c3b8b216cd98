// Text and attribute patches: texts in place, child runs replaced, image sources read again.
#include <gtest/gtest.h>

#include <algorithm>

#include "vellum/patch/testing/patch_page.h"

namespace vellum {
namespace {

using testing::PatchPage;

TEST(RetextInPlace, FitsOnlyTheSameShapeOfWordsAndSpaces) {
  PatchPage p("<p id=p>ab cd</p>");
  const std::vector<ElementId> run = p.children(p.by_id("p"));
  ASSERT_EQ(run.size(), 3u);
  struct Case {
    std::string text;
    bool fits;
    std::vector<std::string> out;
  };
  const Case cases[] = {
      {"xy zw", true, {"xy", " ", "zw"}},
      {"xy  zw", false, {}},                       // two spaces: four pieces
      {"xy\tzw", false, {}},                       // another white space than the element's
      {"one two three", false, {}},                // five pieces for three elements
      {std::string("xy zw\0 and more", 15), true, {"xy", " ", "zw"}},  // cut at the NUL
      {" xy", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> out;
    EXPECT_EQ(p.doc.retext_in_place(p.cx, run, c.text, out), c.fits) << c.text;
    if (c.fits) {
      EXPECT_EQ(out, c.out) << c.text;
    }
  }
  std::vector<std::string> out;
  EXPECT_FALSE(p.doc.retext_in_place(p.cx, run, std::nullopt, out));
  EXPECT_FALSE(p.doc.retext_in_place(p.cx, {}, "xy", out));
  p.cx.switches.patch.inplace_text = false;
  EXPECT_FALSE(p.doc.retext_in_place(p.cx, run, "xy zw", out));
}

TEST(RetextInPlace, NeedsOneParent) {
  PatchPage p("<p id=p>ab</p><p id=q>cd</p>");
  const std::vector<ElementId> run = {p.children(p.by_id("p"))[0], p.doc.new_text(" ", true),
                                      p.children(p.by_id("q"))[0]};
  std::vector<std::string> out;
  EXPECT_FALSE(p.doc.retext_in_place(p.cx, run, "xy zw", out));
  EXPECT_FALSE(p.doc.retext_in_place(p.cx, {p.doc.new_text("x", false)}, "y", out));
}

TEST(SetText, ReleasesTheBreakerOnceAndResetsTheLeaf) {
  PatchPage p("<p id=p>ab</p>");
  p.layout(200);
  const ElementId leaf = p.children(p.by_id("p"))[0];
  ElementData& e = p.doc.el(leaf);
  e.line_breaker = 7;
  e.measured_width = 20;
  p.doc.set_text(p.cx, leaf, std::string("new\0tail", 8));
  EXPECT_EQ(e.text, "new");
  EXPECT_EQ(e.line_breaker, 0u);
  EXPECT_EQ(e.measured_width, 0);
  EXPECT_EQ(e.measured_variant, -1);
  EXPECT_FALSE(e.use_transformed);
  EXPECT_TRUE(e.draw_spaces);
  p.doc.set_text(p.cx, leaf, "again");
  EXPECT_EQ(p.host.released_breakers, std::vector<uint64_t>{7});
  // The text's parent is marked for layout, and a new layout shows the new text.
  EXPECT_NE(std::find(p.doc.layout_dirty.begin(), p.doc.layout_dirty.end(), p.by_id("p")),
            p.doc.layout_dirty.end());
  p.doc.compute_styles(p.cx, leaf, false);
  p.layout(200);
  auto box = p.lx().get_render_item(leaf);
  ASSERT_TRUE(box);
  EXPECT_EQ(p.lx().get_placement(*box).width, 50);
}

TEST(ReplaceChildren, ReplacesOneConsecutiveRun) {
  PatchPage p("<div id=d><p></p><p></p><p></p><p></p></div>");
  const ElementId d = p.by_id("d");
  const std::vector<ElementId> kids = p.children(d);
  ASSERT_EQ(kids.size(), 4u);
  const std::vector<ElementId> fresh = {p.doc.new_text("a", false), p.doc.new_text("b", false),
                                        p.doc.new_text("c", false)};
  // Not one consecutive run, an empty run, a run past the end: nothing changes.
  EXPECT_FALSE(p.doc.replace_children(d, {kids[1], kids[3]}, fresh));
  EXPECT_FALSE(p.doc.replace_children(d, {}, fresh));
  EXPECT_FALSE(p.doc.replace_children(d, {kids[3], kids[0]}, fresh));
  EXPECT_FALSE(p.doc.replace_children(d, {fresh[0]}, {}));
  EXPECT_EQ(p.children(d), kids);
  EXPECT_TRUE(p.doc.replace_children(d, {kids[1], kids[2]}, fresh));
  EXPECT_EQ(p.children(d), (std::vector<ElementId>{kids[0], fresh[0], fresh[1], fresh[2], kids[3]}));
  for (ElementId f : fresh) EXPECT_EQ(p.doc.el(f).parent, d);
  EXPECT_EQ(p.doc.el(kids[1]).parent, d);  // the caller detaches the old run
  // An empty replacement removes the run.
  EXPECT_TRUE(p.doc.replace_children(d, {fresh[0], fresh[1], fresh[2]}, {}));
  EXPECT_EQ(p.children(d), (std::vector<ElementId>{kids[0], kids[3]}));
}

TEST(UpdateSrc, ReadsTheAttributeAgain) {
  PatchPage p("<img id=i src='data:image/png,a'>");
  const ElementId img = p.by_id("i");
  // Only the image's own requests count (the host is asked for other resources with "").
  auto requests = [&] {
    size_t n = 0;
    for (const std::string& s : p.host.loaded_images) n += s.empty() ? 0 : 1;
    return n;
  };
  EXPECT_EQ(requests(), 1u);
  p.doc.set_attr(p.names, img, "src", "data:image/png,b");
  p.doc.update_src(img);
  p.doc.compute_styles(p.cx, img, false);
  EXPECT_EQ(p.host.loaded_images.back(), "data:image/png,b");
  // A removed src gives an empty source, which is never asked for.
  auto& attrs = p.doc.el(img).parts->attributes;
  attrs.erase(std::remove_if(attrs.begin(), attrs.end(), [](auto& a) { return a.first == "src"; }),
              attrs.end());
  p.doc.update_src(img);
  const auto* image = std::get_if<ImageData>(&p.doc.el(img).parts->kind_data);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->source, "");
  EXPECT_EQ(image->flags, 0);
  p.doc.compute_styles(p.cx, img, false);
  EXPECT_EQ(requests(), 2u);
}

}  // namespace
}  // namespace vellum
