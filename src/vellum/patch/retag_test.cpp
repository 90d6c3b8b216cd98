// Retagging: the new attributes and matches of one element, the paint-only classification of
// the re-match, and the match memo.
#include <gtest/gtest.h>

#include "vellum/patch/restyle.h"
#include "vellum/patch/testing/patch_page.h"

namespace vellum::patch {
namespace {

using testing::PatchPage;

// Copies the attributes the element holds now and swaps the class value in place, so the other
// attributes stay equal when apply_retag compares the lists without their class. A list with no
// class entry comes back unchanged, because none is added.
AttributeList with_class(PatchPage& p, ElementId id, std::string_view cls) {
  AttributeList a = p.doc.el(id).parts->attributes;
  for (auto& kv : a)
    if (kv.first == "class") kv.second = std::string(cls);
  return a;
}

// A text leaf is no tag, so apply_retag returns false before it reads parts or resets an
// attribute, even with classification asked for.
TEST(ApplyRetag, LeavesTextAndScriptAlone) {
  PatchPage p("<p id=a>hello</p>");
  const ElementId leaf = p.children(p.by_id("a"))[0];
  EXPECT_FALSE(p.doc.apply_retag(p.cx, leaf, {{"class", "x"}}, true));
  EXPECT_EQ(p.doc.el(leaf).text, "hello");
}

TEST(ApplyRetag, ClassifiesWhatTheRematchChanged) {
  constexpr std::string_view kCss =
      ".color{color:red}.bg{background-color:blue}.op{opacity:.5}.wide{width:10px}"
      ".both{color:red;margin:2px}.a1,.a2{color:green}"
      // The paint-only shorthands and the longhands they store.
      ".sh{background:#eef}.shall{background:url(b.png) 1px 2px/3px 4px repeat-x fixed "
      "content-box padding-box #eef}.grad{background-image:linear-gradient(red,blue)}"
      ".pos{background-position:10px 0}.size{background-size:10px}"
      ".clip{background-clip:content-box;background-origin:border-box}"
      ".fixed{background-attachment:fixed}.ring{outline:1px solid red}"
      ".bgw{background:#eef;width:4px}";
  struct Case {
    const char* from;
    const char* to;
    // Turns title from t into u, which makes the lists without class differ and forces false even
    // where the rules differ in colour alone.
    bool title_changes;
    bool paint_only;
  };
  // From x to both, the one differing rule declares color, which leaves paint_only set, and
  // margin, which clears it, so the result is false. From a1 to a2, one selector stops and another
  // starts matching, and both are folded in.
  const Case cases[] = {
      {"x", "color", false, true},
      {"x", "bg", false, true},
      {"x", "op", false, true},
      {"op", "x", false, true},   // a paint-only rule that stops matching
      {"x", "wide", false, false},
      {"x", "both", false, false},
      {"x", "color", true, false},  // another attribute changed too
      {"a1", "a2", false, true},    // two selectors of one rule, colour only
      {"x", "y", false, true},      // exactly the same rules match
      {"x", "sh", false, true},
      {"sh", "x", false, true},
      {"x", "shall", false, true},
      {"x", "grad", false, true},
      {"x", "pos", false, true},
      {"x", "size", false, true},
      {"x", "clip", false, true},
      {"x", "fixed", false, true},
      {"x", "ring", false, true},
      {"x", "bgw", false, false},  // the shorthand beside a width
  };
  // A fresh page for each case keeps attributes and memo entries of one case out of the next.
  for (const Case& c : cases) {
    PatchPage p(std::string("<div id=e class=") + c.from + " title=t>text</div>", kCss);
    p.layout(300);
    const ElementId e = p.by_id("e");
    AttributeList next = with_class(p, e, c.to);
    if (c.title_changes)
      for (auto& kv : next)
        if (kv.first == "title") kv.second = "u";
    EXPECT_EQ(p.doc.apply_retag(p.cx, e, next, true), c.paint_only) << c.from << " " << c.to;
    EXPECT_EQ(p.doc.get_attr(e, "class"), c.to);
    // The class list is cleared before the new attributes are set, so the old class must not
    // remain beside the new one.
    EXPECT_EQ(p.doc.el(e).parts->classes, std::vector<std::string>{c.to});
  }
}

// Without classification no snapshot is taken, so the result is false although only a colour rule
// differs. The retag only matches again; the computed colour is read after the restyle.
TEST(ApplyRetag, RedoesMatchingWithTheFlagOffAndRestylesAfterwards) {
  PatchPage p("<div id=e class=x>text</div>", ".on{color:red}");
  p.layout(300);
  const ElementId e = p.by_id("e");
  // The list replaces the whole attribute set, so id has to be repeated or the element would lose
  // it.
  EXPECT_FALSE(p.doc.apply_retag(p.cx, e, {{"class", "on"}, {"id", "e"}}, false));
  EXPECT_EQ(p.doc.el(e).id, p.names.id("e"));
  RestyleInputs in;
  in.restyled = {e};
  in.keep_tree = true;
  restyle_after_patch(p.doc, p.cx, in);
  EXPECT_EQ(p.css("e").color, (WebColor{255, 0, 0, 255}));
}

// The old ::before is retired, matching runs with the span set aside, and the merge puts the new
// ::before ahead of the span. A generated child present beforehand already rules out
// classification.
TEST(ApplyRetag, PutsANewBeforeFirstAndDoesNotClassify) {
  PatchPage p("<div id=e class=a><span>s</span></div>",
              ".a::before{content:'1'}.b::before{content:'2'}");
  p.layout(300);
  const ElementId e = p.by_id("e");
  const ElementId old_before = p.children(e)[0];
  ASSERT_EQ(p.doc.el(old_before).kind, ElementKind::generated_before);
  const int32_t pieces = p.doc.generated_pieces;
  EXPECT_FALSE(p.doc.apply_retag(p.cx, e, {{"class", "b"}, {"id", "e"}}, true));
  const std::vector<ElementId> kids = p.children(e);
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(p.doc.el(kids[0]).kind, ElementKind::generated_before);
  EXPECT_NE(kids[0], old_before);
  EXPECT_EQ(p.doc.el(old_before).parent, kNoElement);
  EXPECT_EQ(p.doc.el(kids[1]).tag, p.names.id("span"));
  // The old content's charge was given back before the new one was taken.
  EXPECT_EQ(p.doc.generated_pieces, pieces);
}

TEST(ApplyMatching, ReplaysTheMemoUnderOneSerialOnly) {
  PatchPage p("<div id=e class=x></div>", ".x{color:red}.y{color:blue}");
  p.layout(300);
  const ElementId e = p.by_id("e");
  // The memory is created by the first recording, so this may be called only after a retag has
  // recorded an entry.
  auto memos = [&] { return p.doc.el(e).parts->patch_memory->memos.size(); };
  p.doc.apply_retag(p.cx, e, {{"class", "y"}, {"id", "e"}}, false);
  ASSERT_EQ(memos(), 1u);
  const std::vector<MatchedRule> first = p.doc.matched_snapshot(e);
  // An unchanged step total after the second retag shows that the rules came from the memo and not
  // from selecting again.
  const uint64_t steps = p.doc.select_steps_total;
  p.doc.apply_retag(p.cx, e, {{"class", "y"}, {"id", "e"}}, false);
  // Replayed: nothing recorded, nothing selected, the same rules.
  EXPECT_EQ(memos(), 1u);
  EXPECT_EQ(p.doc.select_steps_total, steps);
  ASSERT_EQ(p.doc.matched_snapshot(e).size(), first.size());
  for (size_t i = 0; i < first.size(); ++i)
    EXPECT_EQ(p.doc.matched_snapshot(e)[i].selector, first[i].selector);
  // A new serial matches in full again; the third entry evicts the oldest.
  for (uint64_t round = 0; round < 2; ++round) {
    // Entries must match in serial as well as attributes. Starting at serial s, the rounds record
    // s+1 and then s+2, which pushes out s and leaves s+1 in front.
    ++p.doc.patch_state.patch_serial;
    p.doc.apply_retag(p.cx, e, {{"class", "y"}, {"id", "e"}}, false);
  }
  EXPECT_EQ(memos(), 2u);
  EXPECT_EQ(p.doc.el(e).parts->patch_memory->memos[0].serial,
            p.doc.patch_state.patch_serial - 1);
  // Off, nothing is replayed or recorded.
  p.cx.switches.patch.match_memo = false;
  ++p.doc.patch_state.patch_serial;
  p.doc.apply_retag(p.cx, e, {{"class", "x"}, {"id", "e"}}, false);
  EXPECT_EQ(memos(), 2u);
}

// Calling apply_matching directly skips forget_matched_styles, so the rule list is not empty at
// the start and the function returns before it creates the memory.
TEST(ApplyMatching, RecordsNoMemoOverAMatchedList) {
  PatchPage p("<div id=e class=x></div>", ".x{color:red}");
  p.layout(300);
  const ElementId e = p.by_id("e");
  ASSERT_FALSE(p.doc.el(e).parts->matched_rules.empty());
  p.doc.apply_matching(p.cx, e, p.doc.patch_state.patch_serial);
  EXPECT_EQ(p.doc.el(e).parts->patch_memory, nullptr);
}

}  // namespace
}  // namespace vellum::patch
