// Class flips: the memory filled by a switch that a re-match proved paint-only, replayed on the
// way back while nothing it depends on changed.
#include <gtest/gtest.h>

#include "vellum/patch/restyle.h"
#include "vellum/patch/testing/patch_page.h"

namespace vellum::patch {
namespace {

using testing::PatchPage;

// A to D differ only in color, so switches among them can be proved paint-only, while W sets a
// width and cannot.
constexpr std::string_view kCss = ".A{color:red}.B{color:blue}.C{color:green}.D{color:gray}"
                                  ".W{width:10px}";
constexpr WebColor kRed{255, 0, 0, 255};
constexpr WebColor kBlue{0, 0, 255, 255};

// Works on a copy and rewrites an existing class entry only. An element without a class attribute
// would get its list back unchanged, so each page here starts with class=A.
AttributeList with_class(const Document& doc, ElementId id, std::string_view cls) {
  AttributeList a = doc.el(id).parts->attributes;
  for (auto& kv : a)
    if (kv.first == "class") kv.second = std::string(cls);
  return a;
}

// A class hole change as the driver takes it: the flip, else a classified re-match and its
// restyle. The path taken.
std::string switch_class(PatchPage& p, ElementId e, std::string_view from, std::string_view to) {
  Document& d = p.doc;
  // Must run before the re-match: even when it answers false it may snapshot the state being left,
  // which apply_retag would already have replaced. On true the element is fully switched,
  // attribute included.
  if (d.flip_class(p.cx, e, from, to, d.patch_state.patch_serial)) return "replay";
  const bool paint_only = d.apply_retag(p.cx, e, with_class(d, e, to), true);
  // Without the noted transition a later flip_class would find the snapshot but refuse it.
  if (paint_only) d.note_flip(e, from, to);
  else d.forget_flips(e);
  RestyleInputs in;
  in.restyled = {e};
  in.keep_tree = true;
  restyle_after_patch(d, p.cx, in);
  return paint_only ? "paint-only" : "rematch";
}

// The memory is created on first use, so a null pointer counts as zero entries.
size_t entries(const PatchPage& p, ElementId e) {
  const auto& m = p.doc.el(e).parts->patch_memory;
  return m ? m->flips.size() : 0;
}

TEST(FlipClass, ReplaysAProvenSwitchBackAndForth) {
  PatchPage p("<!DOCTYPE html><div><p id=e class=A>text</p></div>", kCss);
  p.layout(300);
  const ElementId e = p.by_id("e");
  EXPECT_EQ(switch_class(p, e, "A", "B"), "paint-only");
  const auto& flips = p.doc.el(e).parts->patch_memory->flips;
  // flip_class appended A with its snapshot, then note_flip appended B and recorded the transition
  // in both directions.
  ASSERT_EQ(flips.size(), 2u);
  EXPECT_EQ(flips[0].transitions, std::set<std::string>{"B"});
  EXPECT_EQ(flips[1].transitions, std::set<std::string>{"A"});
  EXPECT_EQ(p.css("e").color, kBlue);
  const size_t memos = p.doc.el(e).parts->patch_memory->memos.size();
  // Each replay moves the state out of one entry and fills the other, so repeated rounds show that
  // an emptied entry becomes replayable again.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(switch_class(p, e, "B", "A"), "replay");
    EXPECT_EQ(p.doc.get_attr(e, "class"), "A");
    EXPECT_EQ(p.doc.el(e).parts->classes, std::vector<std::string>{"A"});
    EXPECT_EQ(p.css("e").color, kRed);
    EXPECT_EQ(switch_class(p, e, "A", "B"), "replay");
    EXPECT_EQ(p.css("e").color, kBlue);
  }
  // No matching ran for the replays: it would have recorded memo entries.
  EXPECT_EQ(p.doc.el(e).parts->patch_memory->memos.size(), memos);
  EXPECT_EQ(p.doc.el(e).parts->matched_rules.size(), p.doc.matched_snapshot(e).size());
}

TEST(FlipClass, DoesNotReplayWhatItDependsOnChanged) {
  struct Case {
    const char* name;
    void (*change)(PatchPage&, ElementId);
  };
  // Each change breaks one condition of flip_class after A was remembered. The added child, for
  // example, raises the child count from 1 to 2 against the remembered 1.
  const Case cases[] = {
      {"switch off", [](PatchPage& p, ElementId) { p.cx.switches.patch.class_flip = false; }},
      {"serial advanced", [](PatchPage& p, ElementId) { ++p.doc.patch_state.patch_serial; }},
      {"parent restyled",
       [](PatchPage& p, ElementId e) {
         p.doc.compute_styles(p.cx, *p.doc.parent(e), false);
       }},
      {"child added",
       [](PatchPage& p, ElementId e) { p.doc.append_child(e, p.doc.new_text("y", false)); }},
      {"attribute changed", [](PatchPage& p, ElementId e) { p.doc.set_attr(p.names, e, "title", "t"); }},
      // Only the exact key "class" is skipped.
      {"Class",
       [](PatchPage& p, ElementId e) {
         // Uppercase sorts before lowercase, so inserting at the front keeps the order that the
         // binary search in set_class_attribute relies on.
         auto& a = p.doc.el(e).parts->attributes;
         a.insert(a.begin(), {"Class", "x"});
       }},
  };
  for (const Case& c : cases) {
    PatchPage p("<!DOCTYPE html><div><p id=e class=A>text</p></div>", kCss);
    p.layout(300);
    const ElementId e = p.by_id("e");
    ASSERT_EQ(switch_class(p, e, "A", "B"), "paint-only") << c.name;
    c.change(p, e);
    // Either ordinary path is acceptable here; the color check below shows that the fallback still
    // reaches the right style.
    EXPECT_NE(switch_class(p, e, "B", "A"), "replay") << c.name;
    EXPECT_EQ(p.css("e").color, kRed) << c.name;
  }
}

TEST(FlipClass, NeverFlipsAnElementWithElementChildren) {
  PatchPage p("<!DOCTYPE html><p id=e class=A>a<span>b</span></p>", kCss);
  p.layout(300);
  const ElementId e = p.by_id("e");
  EXPECT_EQ(switch_class(p, e, "A", "B"), "paint-only");
  // With text children only, this way back would be a replay.
  EXPECT_EQ(switch_class(p, e, "B", "A"), "paint-only");
  // flip_class left no entry of its own: only note_flip's.
  for (const FlipEntry& f : p.doc.el(e).parts->patch_memory->flips) EXPECT_FALSE(f.snapshot);
}

TEST(FlipClass, KeepsThreeEntriesAndForgetsOnALayoutChange) {
  PatchPage p("<!DOCTYPE html><div><p id=e class=A>text</p></div>", kCss);
  p.layout(300);
  const ElementId e = p.by_id("e");
  switch_class(p, e, "A", "B");
  switch_class(p, e, "B", "C");
  switch_class(p, e, "C", "D");
  // The entries grow to A, B, C; noting D then evicts the oldest, A, leaving B, C, D.
  EXPECT_EQ(entries(p, e), 3u);
  EXPECT_EQ(p.doc.el(e).parts->patch_memory->flips[0].class_text, "B");
  // A width rule is not paint-only: the memory is emptied.
  EXPECT_EQ(switch_class(p, e, "D", "W"), "rematch");
  // The snapshot of D taken at the start of this switch is dropped too.
  EXPECT_EQ(entries(p, e), 0u);
}

}  // namespace
}  // namespace vellum::patch
