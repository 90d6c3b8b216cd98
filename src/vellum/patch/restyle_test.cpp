// The restyle after a patch: roots, in-place property patches, background-only restyles, the
// positioned-walk stamp and the render tree kept or rebuilt.
#include "vellum/patch/restyle.h"

#include <gtest/gtest.h>

#include "vellum/patch/testing/patch_page.h"
#include "vellum/style/property_ids.h"

namespace vellum::patch {
namespace {

using testing::PatchPage;

constexpr WebColor kRed{255, 0, 0, 255};

// Changes the attribute text and leaves the computed style and the held base block alone. That is
// the state a restyle starts from, so call this before the function under test.
void set_style(PatchPage& p, std::string_view id, std::string_view text) {
  p.doc.set_attr(p.names, p.by_id(id), "style", text);
}

// The declarations may say less than the attribute set on the element. Tests use the difference to
// tell whether the patch text or the whole attribute was read.
PropertyPatch opacity_patch(std::string_view declarations) {
  PropertyPatch patch;
  patch.properties = {props::opacity};
  patch.declarations = std::string(declarations);
  patch.background_only = false;
  return patch;
}

// Both opacities start below 1, so both elements already form a layer. Going from 0.5 to 0.8 keeps
// it that way, and a patch can finish in place instead of turning into a full restyle.
constexpr std::string_view kNested =
    "<div id=a style='opacity:0.5'><p id=b style='opacity:0.5'>x</p></div>";

TEST(RestyleAfterPatch, RestylesEachSubtreeFromItsTopmostChangedElement) {
  struct Case {
    const char* name;
    bool parent_shallow;
    bool patched_in_place;
  };
  const Case cases[] = {
      // Under a deeply restyled parent the child is no root: its base comes back and the
      // parent's restyle reads its whole attribute.
      {"deep parent", false, false},
      // Under a shallow one it is patched in place: only opacity is read again.
      {"shallow parent", true, true},
  };
  for (const Case& c : cases) {
    PatchPage p(kNested);
    p.layout(300);
    // The attribute adds color:red, which the patch below leaves out, so a red text colour shows
    // that the whole attribute was read.
    set_style(p, "b", "opacity:0.8;color:red");
    std::map<ElementId, PropertyPatch> patches{{p.by_id("b"), opacity_patch("opacity:0.8;")}};
    RestyleInputs in;
    in.restyled = {p.by_id("a"), p.by_id("b")};
    in.keep_tree = true;
    in.property_patches = &patches;
    // A shallow #a does not count in under_deep_change, so #b keeps its patch and becomes a root
    // of its own. Otherwise #a is the one root and #b is reached through its subtree.
    if (c.parent_shallow) in.shallow_elements = {p.by_id("a")};
    restyle_after_patch(p.doc, p.cx, in);
    EXPECT_FLOAT_EQ(p.css("b").opacity, 0.8f) << c.name;
    EXPECT_EQ(p.css("b").color == kRed, !c.patched_in_place) << c.name;
  }
}

// The element is named in both inputs. The restyle looks for an in-place patch first, so the
// background branch is not reached and the new background-color goes unread.
TEST(RestyleAfterPatch, PrefersThePropertyPatchToTheBackgroundRestyle) {
  PatchPage p("<div id=a style='opacity:0.5;color:red'>x</div>");
  set_style(p, "a", "opacity:0.8;background-color:red");
  std::map<ElementId, PropertyPatch> patches{{p.by_id("a"), opacity_patch("opacity:0.8;")}};
  std::set<ElementId> background{p.by_id("a")};
  RestyleInputs in;
  in.restyled = {p.by_id("a")};
  in.keep_tree = true;
  in.property_patches = &patches;
  in.background_elements = &background;
  restyle_after_patch(p.doc, p.cx, in);
  EXPECT_FLOAT_EQ(p.css("a").opacity, 0.8f);
  EXPECT_EQ(p.css("a").background_color, (WebColor{0, 0, 0, 0}));  // not read again
}

TEST(RestyleAfterPatch, RestylesATextElementInFull) {
  PatchPage p("<p id=p>abc</p>");
  const ElementId leaf = p.children(p.by_id("p"))[0];
  // Step 3 accepts a patch for any restyled id, but step 7 applies it to tag elements alone, so
  // this text element goes on to compute_styles.
  std::map<ElementId, PropertyPatch> patches{{leaf, opacity_patch("opacity:1;")}};
  p.doc.set_text(p.cx, leaf, "abcdef");
  RestyleInputs in;
  in.restyled = {leaf};
  in.keep_tree = true;
  in.property_patches = &patches;
  restyle_after_patch(p.doc, p.cx, in);
  p.layout(300);
  // Six letters at 10 each. A width left over from "abc" would be 30.
  EXPECT_EQ(p.lx().get_placement(*p.lx().get_render_item(leaf)).width, 60);
}

// Each refusal must come before the element's block is touched, because the caller then restyles
// in full from what is there. The first two rows stop at holds_var, the next two at
// child_inherits, and the last two once the patch text is parsed and found to hold more than a
// plain opacity.
TEST(PatchInlineProperties, RefusesWhatItCannotPatch) {
  struct Case {
    const char* name;
    const char* markup;
    const char* css;
    const char* declarations;
  };
  const Case cases[] = {
      {"var() in the attribute", "<div id=e style='opacity:0.5;color:var(--c)'>x</div>", "",
       "opacity:0.8;"},
      {"var() in a rule", "<div id=e style='opacity:0.5'>x</div>", "#e { color: var(--c) }",
       "opacity:0.8;"},
      {"a child inherits opacity", "<div id=e style='opacity:0.5'><p style='opacity:inherit'>x</p></div>",
       "", "opacity:0.8;"},
      {"a child's rule inherits opacity", "<div id=e style='opacity:0.5'><p>x</p></div>",
       "p { opacity: inherit }", "opacity:0.8;"},
      {"another property", "<div id=e style='opacity:0.5'>x</div>", "", "opacity:0.8;color:red;"},
      {"var() in the patch", "<div id=e style='opacity:0.5'>x</div>", "", "opacity:VAR(--o);"},
  };
  for (const Case& c : cases) {
    PatchPage p(c.markup, c.css);
    const ElementId e = p.by_id("e");
    // Finishing an update in place gives the element a new style number, so an unchanged number
    // shows that no update was finished.
    const uint64_t number = p.doc.el(e).parts->css.style_number;
    EXPECT_FALSE(patch_inline_properties(p.doc, p.cx, e, {props::opacity}, c.declarations))
        << c.name;
    EXPECT_EQ(p.doc.el(e).parts->css.style_number, number) << c.name;
    EXPECT_FLOAT_EQ(p.doc.el(e).parts->css.opacity, 0.5f) << c.name;
  }
  {
    PatchPage p("<div id=e style='opacity:0.5'>x</div>");
    // Without the flag this patch would return true: 0.5 to 1 changes the layering and leads to a
    // full restyle.
    p.doc.el(p.by_id("e")).parts->anonymous = true;
    EXPECT_FALSE(patch_inline_properties(p.doc, p.cx, p.by_id("e"), {props::opacity}, "opacity:1;"));
  }
  {
    PatchPage p("<div id=e style='opacity:0.5'>x</div>");
    // This clears style_cached, which the patch requires. After a restore, an element needs a full
    // cascade before it can be patched in place again.
    restore_base_style(p.doc, p.by_id("e"));  // no base copy held
    EXPECT_FALSE(patch_inline_properties(p.doc, p.cx, p.by_id("e"), {props::opacity}, "opacity:1;"));
  }
}

TEST(PatchInlineProperties, PatchesInPlaceUnlessTheLayeringChanges) {
  {
    // 0.5 to 0.8: in place, a new stamp, the child untouched, painting told.
    PatchPage p("<div id=e style='opacity:0.5'><p id=c>x</p></div>");
    // An update counts as paint-only when the document has a layout and the element's own layout
    // is not dirty, so the page is laid out before the patch.
    p.layout(300);
    // The child's number is kept as well: a full restyle of #e would take its subtree along and
    // renumber the child.
    const uint64_t number = p.css("e").style_number, child = p.css("c").style_number;
    const uint64_t generation = p.doc.style_generation;
    set_style(p, "e", "opacity:0.8");
    EXPECT_TRUE(patch_inline_properties(p.doc, p.cx, p.by_id("e"), {props::opacity}, "opacity:0.8;"));
    EXPECT_FLOAT_EQ(p.css("e").opacity, 0.8f);
    EXPECT_GT(p.css("e").style_number, number);
    EXPECT_EQ(p.css("c").style_number, child);
    // An unchanged generation marks the paint-only ending; the other ending raises it and marks
    // the element's layout dirty.
    EXPECT_EQ(p.doc.style_generation, generation);
    EXPECT_EQ(p.doc.restyled_for_paint.back(), p.by_id("e"));
  }
  {
    // 1 to 0.5: the element starts forming a layer and is restyled in full, deeply.
    PatchPage p("<div id=e style='opacity:1'><p id=c>x</p></div>");
    const uint64_t child = p.css("c").style_number;
    // The attribute has to be current before the call. Once the layering changes, the patch puts
    // the old record and base block back and runs the cascade, which reads the attribute and not
    // the patch text.
    set_style(p, "e", "opacity:0.5");
    EXPECT_TRUE(patch_inline_properties(p.doc, p.cx, p.by_id("e"), {props::opacity}, "opacity:0.5;"));
    EXPECT_FLOAT_EQ(p.css("e").opacity, 0.5f);
    EXPECT_GT(p.css("c").style_number, child);
  }
  {
    // A transform change is not painting alone: a new style generation, layout marked.
    PatchPage p("<div id=e style='transform:scale(2)'>x</div>");
    // Laying out first leaves layout_dirty clear, so finding it set at the end is the patch's
    // doing.
    p.layout(300);
    const uint64_t generation = p.doc.style_generation;
    set_style(p, "e", "transform:scale(3)");
    PropertyPatch t;
    // Properties and declarations are derived from the old and new attribute texts. Both hold a
    // transform, so the layering stays the same and the patch finishes in place.
    EXPECT_TRUE(style_change_property_patch({}, "transform:scale(2)", "transform:scale(3)", t));
    EXPECT_TRUE(patch_inline_properties(p.doc, p.cx, p.by_id("e"), t.properties, t.declarations));
    // One entry, not two: the new transform replaces the old one in the block.
    ASSERT_EQ(p.css("e").transforms->size(), 1u);
    EXPECT_GT(p.doc.style_generation, generation);
    EXPECT_TRUE(p.doc.el(p.by_id("e")).parts->layout_dirty);
  }
}

TEST(PatchInlineProperties, RefusedValuesFallBackToTheBase) {
  struct Case {
    const char* css;
    float opacity;
  };
  // The transform keeps the element layered, so the patch stays in place.
  const Case cases[] = {{"#e { opacity: 0.3 }", 0.3f}, {"", 1.0f}};
  for (const Case& c : cases) {
    PatchPage p("<div id=e style='transform:scale(2);opacity:0.5'>x</div>", c.css);
    set_style(p, "e", "transform:scale(2);opacity:bogus");
    // The bad value leaves the parsed block without an opacity, which is no reason to refuse. The
    // base block then supplies it: 0.3 from the rule in the first row, the initial 1 in the
    // second, and never the old 0.5.
    EXPECT_TRUE(patch_inline_properties(p.doc, p.cx, p.by_id("e"), {props::opacity},
                                        "opacity:bogus;"));
    EXPECT_FLOAT_EQ(p.css("e").opacity, c.opacity) << c.css;
  }
  {
    PatchPage p("<div id=e style='transform:scale(2);opacity:0.5'>x</div>");
    // Set after the page is built, so the markup's own transform was accepted and keeps the
    // element layered. The valid 0.7 is then dropped by the filter, and opacity falls back to 1.
    p.host.accept_declarations = false;  // the host refuses every declaration
    EXPECT_TRUE(patch_inline_properties(p.doc, p.cx, p.by_id("e"), {props::opacity}, "opacity:0.7;"));
    EXPECT_FLOAT_EQ(p.css("e").opacity, 1.0f);
  }
}

// The base block is put back before the new text is read over it, so the old attribute's
// declarations cannot linger. The text colour is the same before and after in each row, because
// the background colour alone is computed again; currentcolor in the last row resolves to that
// unchanged red.
TEST(ComputeBackgroundStyle, ReadsTheAttributeOverTheBase) {
  struct Case {
    const char* css;
    const char* before;
    const char* after;
    WebColor background;
  };
  const Case cases[] = {
      // A removed background-color does not survive.
      {"", "background-color:red;color:blue", "color:blue", WebColor{0, 0, 0, 0}},
      {"#e { background-color: rgb(0, 0, 255) }", "background-color:red", "",
       WebColor{0, 0, 255, 255}},
      {"", "color:blue", "background-color:red;color:blue", kRed},
      {"", "color:red;background-color:blue", "color:red;background-color:currentcolor", kRed},
  };
  for (const Case& c : cases) {
    PatchPage p(std::string("<div id=e style='") + c.before + "'>x</div>", c.css);
    set_style(p, "e", c.after);
    compute_background_style(p.doc, p.cx, p.by_id("e"));
    EXPECT_EQ(p.css("e").background_color, c.background) << c.before << " -> " << c.after;
  }
}

TEST(RestyleAfterPatch, KeepsOrRebuildsTheRenderTree) {
  for (bool keep : {true, false}) {
    // The table is there to fill tabular_items, whose handles show whether the tree was kept or
    // replaced.
    PatchPage p("<table id=t><tr><td>x</td></tr></table><div id=a style='color:red'>y</div>");
    p.layout(300);
    const uint64_t tree = p.st().tree_generation;
    // A copy, since a rebuild changes the layout state's own list and the old handles are needed
    // afterwards.
    const std::vector<layout::RenderItemId> pending = p.st().tabular_items;
    ASSERT_FALSE(pending.empty());
    set_style(p, "a", "color:blue");
    RestyleInputs in;
    in.restyled = {p.by_id("a")};
    in.keep_tree = keep;
    restyle_after_patch(p.doc, p.cx, in);
    EXPECT_EQ(p.st().tree_generation, keep ? tree : tree + 1);
    if (keep) {
      EXPECT_EQ(p.st().tabular_items, pending);
    } else {
      // After a rebuild the old tree's handles must be dead, or a later layout could follow them
      // into items that are gone.
      for (layout::RenderItemId h : pending) EXPECT_FALSE(p.st().tree.alive(h));
    }
    p.layout(300);
    EXPECT_EQ(p.css("a").color, (WebColor{0, 0, 255, 255}));
  }
}

TEST(RestyleAfterPatch, CarriesThePositionedStampOverWhileNoBoxChangesRole) {
  struct Case {
    const char* name;
    const char* child_after;
    const char* parent_after;
    bool carried;
  };
  // A role is position, having a transform, and layout or paint containment. Widths are not part
  // of it, so the first row compares equal. In the third, scale(1) moves nothing but still makes
  // the transform list non-empty, which is enough to differ.
  const Case cases[] = {
      {"sizes only", "width:50px", "width:120px", true},
      {"static to relative", "position:relative", "width:100px", false},
      {"a transform on the parent", "color:red", "width:100px;transform:scale(1)", false},
      {"paint containment", "color:red", "width:100px;contain:paint", false},
  };
  for (const Case& c : cases) {
    // The absolute span is a box whose containing block depends on the roles of the elements above
    // it.
    PatchPage p("<div id=a style='width:100px'><p id=b>x</p><span style='position:absolute'>y</span></div>");
    p.layout(300);
    set_style(p, "b", c.child_after);
    set_style(p, "a", c.parent_after);
    RestyleInputs in;
    // #b lies under the deeply restyled #a and is no root, yet its change of role is seen because
    // the record for #a walks the whole subtree.
    in.restyled = {p.by_id("a"), p.by_id("b")};
    in.keep_tree = true;
    restyle_after_patch(p.doc, p.cx, in);
    // The restyle moves the style generation on, so the two are equal only where the stamp was
    // carried over.
    EXPECT_EQ(p.st().positioned_generations[1] == p.doc.style_generation, c.carried) << c.name;
    // The auto-height readers are scanned again either way.
    EXPECT_NE(p.st().height_scan_generations[1], p.doc.style_generation) << c.name;
  }
  {
    // A created element: the stamps do not count as current.
    PatchPage p("<div id=a>x</div>");
    p.layout(300);
    set_style(p, "a", "width:50px");
    RestyleInputs in;
    // The element is not new; listing it here is enough to make the stamps count as stale. The
    // same width change under restyled would have been carried over, as in the sizes-only row.
    in.created = {p.by_id("a")};
    in.keep_tree = true;
    restyle_after_patch(p.doc, p.cx, in);
    EXPECT_NE(p.st().positioned_generations[1], p.doc.style_generation);
  }
}

}  // namespace
}  // namespace vellum::patch

namespace vellum::patch {
namespace {

// #s starts with no positioned or transformed ancestor. The transform turns #o into its containing
// block, so the stamp must not be carried over and the next layout has to place #s afresh.
TEST(RestyleAfterPatch, ATransformMakesAContainingBlockForAbsoluteDescendants) {
  for (bool property_patch : {true, false}) {
    PatchPage p("<div id=x>a</div><div id=o style='margin-left:7px'><div id=u><span id=s "
                "style='position:absolute;top:0'>b</span></div></div>");
    p.layout(300);
    const std::string after = "margin-left:7px;transform:translate(3px,4px)";
    PropertyPatch patch;
    std::map<ElementId, PropertyPatch> patches;
    // Both routes must end alike. With a patch, the first transform changes the layering, so the
    // in-place attempt records the subtree's roles and restyles in full. Without one the map stays
    // empty and #o goes straight to compute_styles.
    if (property_patch) {
      ASSERT_TRUE(style_change_property_patch({}, "margin-left:7px", after, patch));
      patches[p.by_id("o")] = patch;
    }
    set_style(p, "o", after);
    RestyleInputs in;
    in.restyled = {p.by_id("o")};
    in.keep_tree = true;
    in.property_patches = &patches;
    restyle_after_patch(p.doc, p.cx, in);
    p.layout(300);
    // #x takes one line, 10 high, above #o, so top:0 inside #o gives 10. Placed against the page,
    // the span would ignore #x.
    EXPECT_EQ(p.lx().get_placement(*p.lx().get_render_item(p.by_id("s"))).y, 10) << property_patch;
  }
}

}  // namespace
}  // namespace vellum::patch
