// Tests of the cascade of an element: inline styles, style sharing and its keys, the counters,
// and the end-to-end walk with and without rule buckets.
#include <gtest/gtest.h>

#include "vellum/style/property_ids.h"
#include "vellum/style/testing/styled_document.h"

namespace vellum {
namespace {

using testing::StyledDocument;

TEST(Cascade, SiblingsShareOneComputation) {
  StyledDocument s;
  s.load("<div><p id=a class=x></p><p id=b class=x data-k=1></p><p id=t class=x title=t></p>"
         "<p id=i class=x style='color:red'></p></div>",
         ".x{color:green}");
  const CssProperties& a = s.css("a");
  EXPECT_EQ(s.css("b").style_number, a.style_number);
  EXPECT_NE(s.css("t").style_number, a.style_number);
  EXPECT_NE(s.css("i").style_number, a.style_number);
  EXPECT_EQ(s.css("i").color, (WebColor{255, 0, 0, 255}));
  // Ids are shareable only while no selector reads them.
  StyledDocument ids;
  ids.load("<div><p id=a></p><p id=b></p></div>", "p{color:green}");
  EXPECT_EQ(ids.css("a").style_number, ids.css("b").style_number);
  StyledDocument read;
  read.load("<div><p id=a></p><p id=b></p></div>", "#zz{color:green}");
  EXPECT_NE(read.css("a").style_number, read.css("b").style_number);
}

TEST(Cascade, StatesAndOwnDeclarationsNeverShare) {
  StyledDocument s;
  s.load("<div><p id=a></p><p id=b></p><p id=c></p></div>", "p{color:green}");
  ElementId b = s.by_id("b");
  ElementId c = s.by_id("c");
  s.doc.el(b).parts->pseudo_classes.push_back(name_ids::hover);
  s.doc.el(c).parts->own_declarations = true;
  s.restyle();
  EXPECT_NE(s.css("b").style_number, s.css("a").style_number);
  EXPECT_NE(s.css("c").style_number, s.css("a").style_number);
}

TEST(Cascade, DeferredRulesMakeADifferentKey) {
  StyledDocument s;
  s.load("<div><p id=a></p><p id=b></p></div>", "p:hover{color:red}");
  EXPECT_EQ(s.css("a").style_number, s.css("b").style_number);
  const auto& rules = s.doc.el(s.by_id("a")).parts->matched_rules;
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_FALSE(rules[0].applies);
  // The same rule applying now ("|") is another key than deferred ("!"): a hovered sibling
  // computes on its own even with sharing allowed for it.
  ElementId b = s.by_id("b");
  s.doc.el(b).parts->pseudo_classes.push_back(name_ids::hover);
  s.restyle();
  EXPECT_EQ(s.css("b").color, (WebColor{255, 0, 0, 255}));
  EXPECT_EQ(s.css("a").color, (WebColor{0, 0, 0, 255}));
}

TEST(Cascade, AppliesNowAndDeferredAreDifferentKeys) {
  // Both paragraphs may share; the rule applies now to the first ("|") and only with its
  // pseudo-class ignored to the second ("!"), so the second must not take the first's record.
  StyledDocument s;
  s.load("<div><p id=a></p><p id=b></p><p id=c></p></div>", "p:first-child{color:red}");
  EXPECT_EQ(s.css("a").color, (WebColor{255, 0, 0, 255}));
  EXPECT_EQ(s.css("b").color, (WebColor{0, 0, 0, 255}));
  EXPECT_NE(s.css("b").style_number, s.css("a").style_number);
  EXPECT_EQ(s.css("c").style_number, s.css("b").style_number);
}

TEST(Cascade, CountersDirtyMarksAndInlineBaseBlock) {
  StyledDocument s;
  s.load("<div><p id=a></p><p id=b></p><p id=i style='margin-left:1px'></p></div>", "");
  const uint64_t generation = s.doc.style_generation;
  EXPECT_EQ(generation, s.stats.elements);
  // Cache hits mark layout dirty too.
  for (const char* id : {"a", "b"}) EXPECT_TRUE(s.doc.el(s.by_id(id)).parts->layout_dirty);
  const TagParts& i = *s.doc.el(s.by_id("i")).parts;
  EXPECT_TRUE(i.style_cached);
  EXPECT_TRUE(i.base_style.empty());
  EXPECT_TRUE(i.style.has(props::margin_left));
}

TEST(Cascade, ChangesBeyondPaintAreExact) {
  // Each case restyles the element from `from` to `to`: only a change that something besides
  // painting reads counts.
  struct Case {
    const char* from;
    const char* to;
    bool beyond_paint;
  };
  const Case cases[] = {
      {"background-color:red", "background-color:blue", false},
      {"color:red", "color:blue;border:1px solid", true},
      {"border:1px solid red", "border:1px solid blue", false},
      {"box-shadow:0 0 2px red", "box-shadow:0 0 9px red;outline:2px solid", false},
      {"opacity:0.5", "opacity:1;filter:blur(2px);cursor:pointer", false},
      {"text-shadow:1px 1px red", "text-shadow:2px 2px red", true},
      {"margin-left:1px", "margin-left:1.0000001px", true},
      {"width:calc(10px + 5%)", "width:calc(10px + 6%)", true},
      {"line-height:20px", "line-height:21px", true},
      {"transform:rotate(1deg)", "transform:rotate(2deg)", true},
  };
  for (const Case& c : cases) {
    StyledDocument s;
    s.load(std::string("<div id=a style='") + c.from + "'></div>", "");
    const CssProperties before = s.css("a");
    s.doc.set_attr(s.names, s.by_id("a"), "style", c.to);
    s.restyle();
    EXPECT_EQ(css_properties::changes_beyond_paint(before, s.css("a")), c.beyond_paint)
        << c.from << " -> " << c.to;
  }
}

TEST(Cascade, SharingCacheIsBoundedAndResultsDoNotDependOnIt) {
  std::string markup = "<div>";
  for (int i = 0; i < 50; ++i) markup += "<p class=c" + std::to_string(i % 7) + "><b></b></p>";
  markup += "</div>";
  const char* sheet = ".c1{color:red}.c2 b{font-size:20px}p:first-child{margin-left:2em}"
                      "b:hover{color:blue}.c3+p{opacity:.5}";
  StyledDocument on, off;
  off.cx.switches.style_sharing = false;
  on.load(markup, sheet);
  off.load(markup, sheet);
  EXPECT_EQ(off.doc.share_cache.size(), 0u);
  EXPECT_GT(on.doc.share_cache.size(), 0u);
  for (ElementId e = 0; e < on.doc.size(); ++e) {
    if (!on.doc.el(e).is_tag()) continue;
    CssProperties a = on.doc.el(e).parts->css, b = off.doc.el(e).parts->css;
    a.style_number = b.style_number = 0;
    EXPECT_EQ(css_properties::describe_changes(a), css_properties::describe_changes(b)) << e;
  }
  // Restyles keep making new parent numbers: the cache is emptied rather than growing.
  for (int i = 0; i < 400; ++i) on.restyle();
  EXPECT_LE(on.doc.share_cache.size(), StyleShareCache::kMaxEntries);
}

// Every restyle of a patched page gives new parent numbers, so new keys keep coming: one past
// kMaxEntries empties the cache and starts it again with the newcomer.
TEST(Cascade, SharingCacheEmptiesPastItsBound) {
  StyleShareCache cache;
  CssProperties record;
  for (uint64_t parent = 1; parent <= StyleShareCache::kMaxEntries + 1; ++parent) {
    record.style_number = parent;
    cache.insert({parent, 7}, record);
    EXPECT_LE(cache.size(), StyleShareCache::kMaxEntries);
  }
  EXPECT_EQ(cache.size(), 1u);
  const CssProperties* last = cache.find({StyleShareCache::kMaxEntries + 1, 7});
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->style_number, StyleShareCache::kMaxEntries + 1);
  EXPECT_EQ(cache.find({1, 7}), nullptr);
}

TEST(Cascade, BucketsKeepMatchesAndStepCounts) {
  const char* markup =
      "<div class='a b'><p class=b id=x>t</p><p></p><span class=a><i class=a></i></span></div>";
  const char* sheet = ".a .b{color:red}div p+p{margin-left:1px}*{opacity:.9}i.a{z-index:2}"
                      ".b:nth-child(odd){color:blue}#x.b{color:green}.zz{color:red}";
  StyledDocument on, off;
  off.cx.switches.rule_buckets = false;
  on.load(markup, sheet);
  off.load(markup, sheet);
  EXPECT_EQ(on.doc.select_steps, off.doc.select_steps);
  EXPECT_GT(on.stats.rules_skipped, 0u);
  for (ElementId e = 0; e < on.doc.size(); ++e) {
    if (!on.doc.el(e).is_tag()) continue;
    const auto& ra = on.doc.el(e).parts->matched_rules;
    const auto& rb = off.doc.el(e).parts->matched_rules;
    ASSERT_EQ(ra.size(), rb.size()) << e;
    for (size_t i = 0; i < ra.size(); ++i) {
      EXPECT_EQ(ra[i].selector->order, rb[i].selector->order);
      EXPECT_EQ(ra[i].selector->sheet_value, rb[i].selector->sheet_value);
      EXPECT_EQ(ra[i].applies, rb[i].applies);
    }
  }
}

TEST(Cascade, BudgetStopsRulesForTheRestOfTheWalk) {
  // Without pruning, a descendant chain over a deep tree costs combinations of ancestors: the
  // walk passes the budget in the divs, and the p that comes last matches nothing.
  std::string markup;
  for (int i = 0; i < 60; ++i) markup += "<div>";
  markup += "<p id=last></p>";
  StyledDocument s;
  s.cx.switches.descendant_prune = false;
  s.load(markup, "b div div div div div{color:blue}p{color:red}");
  EXPECT_GT(s.doc.select_steps, kMaxSelectSteps);
  EXPECT_EQ(s.css("last").color, (WebColor{0, 0, 0, 255}));
  // The walk without buckets counts the same steps past the budget.
  StyledDocument plain;
  plain.cx.switches.descendant_prune = false;
  plain.cx.switches.rule_buckets = false;
  plain.load(markup, "b div div div div div{color:blue}p{color:red}");
  EXPECT_EQ(plain.doc.select_steps, s.doc.select_steps);
}

}  // namespace
}  // namespace vellum
