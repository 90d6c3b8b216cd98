// Random documents from a small grammar and random edit sequences through the renderer's road:
// every edit goes through update_from_string (its template path runs the patch driver), a new
// document when it answers false; the element tree, every computed record, every box and the
// paint commands must equal a fresh build of the edited markup, with no layout after a
// paint-only verdict.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "vellum/patch/testing/hole_changes.h"
#include "vellum/patch/testing/patch_page.h"

namespace vellum::patch {
namespace {

using vellum::testing::PatchPage;

// One child of #root as the model holds it. An empty key leaves out data-vl-id. An img shows no
// text, and an svg uses neither class, style nor text, so editing those fields can leave the
// markup as it was.
struct Item {
  int kind = 0;  // 0 p, 1 div with a span, 2 list, 3 img, 4 svg path, 5 table, 6 flex, 7 abs
  std::string key, cls, style, text;
};

// The lengths of these three arrays are repeated as literals in the draws: below(8) for words,
// below(6) for classes, below(13) for styles. A changed entry count needs the same change there,
// or a draw misses an entry or reads past the end.
const char* const kWords[] = {"alpha", "beta", "gamma", "delta", "x", "yy", "zeta", "q"};
const char* const kClasses[] = {"A", "B", "C", "D", "A D", ""};
const char* const kStyles[] = {"color:red",       "color:blue",        "opacity:0.5",
                               "background-color:red", "background-color:blue",
                               "width:100px",     "width:50%",         "transform:scale(2)",
                               "margin-left:4px", "display:none",      "--w:3px",
                               "position:relative", ""};

// All random choices of a run come from one engine, so adding, dropping or reordering a draw
// changes everything after it for that seed, and with it the paths the fixed seeds reach.
class Grammar {
 public:
  explicit Grammar(uint32_t seed) : rng_(seed) {}
  // Draws from 0 to n - 1; n must be at least 1, since n - 1 wraps around at zero. A seed repeats
  // its sequence only with the same standard library, whose distributions differ.
  size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  std::string words() {
    std::string out;
    for (size_t n = 1 + below(3); n > 0; --n) out += std::string(out.empty() ? "" : " ") + kWords[below(8)];
    return out;
  }
  // A new style text: half the time the same property with another value.
  std::string style_edit(const std::string& old) {
    static const std::vector<std::vector<std::string>> families = {
        {"opacity:0.5", "opacity:0.8", "opacity:1"},
        {"background-color:red", "background-color:blue", "background-color:green"},
        {"width:100px", "width:50%", "width:80px"},
        {"transform:scale(2)", "transform:none", "transform:translate(2px,3px)"},
        {"color:red", "color:blue"}};
    // Starting one past the old value and adding at most size - 2 steps never lands on it again:
    // for width:50% at index 1 of 3, below(2) leads to index 2 (80px) or to (1 + 1 + 1) % 3 = 0
    // (100px). A style outside the families, such as display:none, falls through to the plain
    // draw.
    if (below(2) == 0)
      for (const auto& f : families)
        for (const std::string& v : f)
          if (v == old) return f[(std::find(f.begin(), f.end(), v) - f.begin() + 1 + below(f.size() - 1)) % f.size()];
    return kStyles[below(13)];
  }
  Item item() {
    Item it;
    it.kind = static_cast<int>(below(8));
    // The counter only grows, so a removed item's key never comes back within a run.
    if (below(2) == 0) it.key = "k" + std::to_string(next_key_++);
    it.cls = kClasses[below(6)];
    it.style = kStyles[below(13)];
    it.text = words();
    return it;
  }

 private:
  std::mt19937 rng_;
  int next_key_ = 0;
};

// The same items give the same bytes. Values go in unescaped, which holds as long as the word,
// class and style lists have no quotes, ampersands or angle brackets.
std::string markup_of(const std::vector<Item>& items) {
  std::string m = "<!DOCTYPE html><html><head></head><body><div id=\"root\" style=\"width:300px\">";
  for (const Item& it : items) {
    const std::string key = it.key.empty() ? "" : " data-vl-id=\"" + it.key + "\"";
    // Class and style are written even when empty, so switching to an empty one changes a value
    // and leaves the set of attributes alone.
    const std::string attrs = key + " class=\"" + it.cls + "\" style=\"" + it.style + "\"";
    switch (it.kind) {
      case 0: m += "<p" + attrs + ">" + it.text + "</p>"; break;
      case 1: m += "<div" + attrs + "><span class=\"B\">" + it.text + "</span> tail</div>"; break;
      case 2: m += "<ul" + attrs + "><li>" + it.text + "</li><li>two</li></ul>"; break;
      case 3: m += "<img" + attrs + " src=\"data:image/png;base64,AA\">"; break;
      case 4:
        m += "<svg" + key + " width=\"20\" height=\"20\"><path fill=\"red\" d=\"M0 0L9 9\"/></svg>";
        break;
      case 5: m += "<table" + attrs + "><tr><td>" + it.text + "</td><td>c</td></tr></table>"; break;
      case 6:
        m += "<div" + attrs + "><div style=\"display:flex\"><div>" + it.text + "</div></div></div>";
        break;
      default:
        m += "<section" + attrs + "><span style=\"position:absolute\">" + it.text + "</span></section>";
        break;
    }
  }
  return m + "</div></body></html>";
}

struct Sheet {
  const char* name;
  const char* css;
};
// The tests pick sheets by index and by seed % 3, so order and count matter. The second sheet
// makes matching depend on positions and siblings; the third tests the style attribute itself.
const Sheet kSheets[] = {
    {"plain",
     ".A{color:red}.B{background-color:blue}.C{opacity:0.7}.D{width:40px}#root .D{margin-left:2px}"
     ".C::before{content:'c'}p{transform:translate(1px,1px)}.A{--w:2px}"},
    {"positions", "li:first-child{color:red}p + p{color:blue}.A{color:green}"},
    {"style attribute", "[style*=blue]{margin-top:3px}.A{color:red}"},
};

struct Paths {
  size_t applied = 0, refused = 0, paint_only = 0;
  PatchState::PathCounts taken;
};

// A counter added to PathCounts needs its line here, or the totals leave it out.
void add_paths(PatchState::PathCounts& to, const PatchState::PathCounts& from) {
  to.replay += from.replay;
  to.retag += from.retag;
  to.property_patch += from.property_patch;
  to.background_only += from.background_only;
  to.shallow_width += from.shallow_width;
  to.text_in_place += from.text_in_place;
  to.relink += from.relink;
  to.template_path += from.template_path;
  to.structure_path += from.structure_path;
  to.keyed_move += from.keyed_move;
  to.moving_retag += from.moving_retag;
}

void no_tuning(StyleCx&) {}

// Runs one seeded sequence of edits and compares after each round. Returns false at the first
// difference, already reported with the history of edits, and the callers then stop. tune sets
// switches before the page is first loaded.
bool run_source_edits(const Sheet& sheet, uint32_t seed, int rounds, Paths& paths,
                      void (*tune)(StyleCx&) = no_tuning, const char* label = "") {
  Grammar g(seed);
  std::vector<Item> items;
  for (size_t n = 2 + g.below(4); n > 0; --n) items.push_back(g.item());
  PatchPage page;
  tune(page.cx);
  page.load(markup_of(items), sheet.css);
  page.layout(400);
  std::string history;
  for (int round = 0; round < rounds; ++round) {
    // One edit of the model.
    const size_t at = items.empty() ? 0 : g.below(items.size());
    std::string what;
    // An empty list has nothing to edit, so the only choice is an insert, and below is not called
    // with 0.
    switch (items.empty() ? 4 : g.below(8)) {
      case 0: items[at].text = g.words(); what = "text"; break;
      case 1:
        // Half the switches go back and forth between two classes (flip memory).
        items[at].cls = g.below(2) ? (items[at].cls == "A" ? "B" : "A") : kClasses[g.below(6)];
        what = "class";
        break;
      case 2: items[at].style = g.style_edit(items[at].style); what = "style"; break;
      case 3:
        // The last item is not removed: the case becomes an insert, so a list that starts with two
        // to five items stays non-empty.
        if (items.size() > 1) {
          items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
          what = "remove";
          break;
        }
        [[fallthrough]];
      case 4: {
        // The item is drawn before its place, in two statements: the order in which a call's
        // arguments are evaluated is the compiler's, and with it the whole random sequence.
        Item added = g.item();
        const size_t where = g.below(items.size() + 1);
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(where), std::move(added));
        what = "insert";
        break;
      }
      case 5: {
        const size_t to = g.below(items.size());
        std::swap(items[at], items[to]);
        what = "move";
        break;
      }
      case 6:
        items[at].text = g.words();
        items[at].cls = kClasses[g.below(6)];
        what = "text+class";
        break;
      default: items[at].kind = static_cast<int>(g.below(8)); what = "kind"; break;
    }
    const std::string markup = markup_of(items);
    bool changed = false;
    const bool ok = page.doc.update_from_string(page.cx, markup, changed);
    const bool paint_only = ok && page.doc.patch_state.last_patch_paint_only;
    if (!ok) {
      // The old document's counters are collected before the load gives the page a new one; the
      // call after the loop adds those of the last document.
      add_paths(paths.taken, page.doc.patch_state.paths);
      page.load(markup, sheet.css);
      ++paths.refused;
    } else {
      ++paths.applied;
      // Without the test of changed, rounds with identical markup could pass for paint-only
      // patches.
      if (paint_only && changed) ++paths.paint_only;
    }
    history += "round " + std::to_string(round) + ": " + what + (ok ? "" : " refused") +
               (paint_only ? " paint-only" : "") + "\n";
    // Skipping the layout is part of the test: if a patch called paint-only did move a box, the
    // dump shows the stale box and differs from the fresh page.
    if (!paint_only) page.layout(400);
    if (page.cx.switches.layout_cache_check && page.st().cache_mismatches != 0) {
      ADD_FAILURE() << sheet.name << " " << label << " seed " << seed << ": a cache hit differs\n"
                    << history;
      return false;
    }
    // The fresh page does not get tune, so a run with a switch turned off is measured against a
    // build with the default switches. The layout width must equal the one used for the patched
    // page.
    PatchPage fresh(markup, sheet.css);
    fresh.layout(400);
    const std::string want = testing::dump_page(fresh.doc, fresh.cx, fresh.host);
    const std::string got = testing::dump_page(page.doc, page.cx, page.host);
    if (want != got) {
      if (std::getenv("ZW_PATCH_DUMP")) {
        FILE* f = std::fopen("/tmp/source_want.txt", "w");
        std::fputs(want.c_str(), f);
        std::fclose(f);
        f = std::fopen("/tmp/source_got.txt", "w");
        std::fputs(got.c_str(), f);
        std::fclose(f);
      }
      size_t i = 0;
      while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
      // Backs up to the line break before the first difference, so the message starts with the
      // line concerned. Both texts agree up to i, so the offset is valid in both, even when one is
      // a prefix of the other.
      const size_t from = want.rfind('\n', i) == std::string::npos ? 0 : want.rfind('\n', i);
      ADD_FAILURE() << sheet.name << " " << label << " seed " << seed << "\n" << history << "markup: " << markup
                    << "\nfresh:   " << want.substr(from, 200) << "\npatched: "
                    << got.substr(from, 200);
      return false;
    }
  }
  add_paths(paths.taken, page.doc.patch_state.paths);
  return true;
}

TEST(SourceRoad, RandomStructuralEditsMatchAFreshBuild) {
  Paths all;
  for (const Sheet& sheet : kSheets) {
    Paths paths;
    for (uint32_t seed = 1; seed <= 10; ++seed)
      if (!run_source_edits(sheet, seed, 40, paths)) return;
    // Compared per sheet, so that a sheet whose updates are mostly refused is not hidden by the
    // others.
    EXPECT_GT(paths.applied, paths.refused) << sheet.name;
    all.paint_only += paths.paint_only;
    add_paths(all.taken, paths.taken);
  }
  // The background-only classification stands behind the property patch.
  for (uint32_t seed = 1; seed <= 20; ++seed)
    if (!run_source_edits(kSheets[0], seed, 40, all,
                          [](StyleCx& cx) { cx.switches.patch.property_patch = false; },
                          "property_patch off"))
      return;
  // The seeds reach every fast path.
  const PatchState::PathCounts& t = all.taken;
  if (std::getenv("ZW_PATCH_PATHS"))
    std::printf("paint-only %zu replay %lu retag %lu property %lu background %lu shallow %lu "
                "text %lu relink %lu template %lu structure %lu keyed %lu moving retag %lu\n",
                all.paint_only, (unsigned long)t.replay, (unsigned long)t.retag,
                (unsigned long)t.property_patch, (unsigned long)t.background_only,
                (unsigned long)t.shallow_width, (unsigned long)t.text_in_place,
                (unsigned long)t.relink, (unsigned long)t.template_path,
                (unsigned long)t.structure_path, (unsigned long)t.keyed_move,
                (unsigned long)t.moving_retag);
  // Equal dumps do not show which path produced them, since an update that fell back to a slower
  // path would match too. These checks prove that each path ran at least once.
  EXPECT_GT(all.paint_only, 0u);
  EXPECT_GT(t.replay, 0u) << "replay";
  EXPECT_GT(t.retag, 0u) << "retag";
  EXPECT_GT(t.property_patch, 0u) << "property patch";
  EXPECT_GT(t.background_only, 0u) << "background only";
  EXPECT_GT(t.shallow_width, 0u) << "shallow width";
  EXPECT_GT(t.text_in_place, 0u) << "in-place text";
  EXPECT_GT(t.relink, 0u) << "relink";
  EXPECT_GT(t.template_path, 0u) << "template path";
  EXPECT_GT(t.structure_path, 0u) << "structure path";
  EXPECT_GT(t.keyed_move, 0u) << "keyed move";
  EXPECT_GT(t.moving_retag, 0u) << "re-match that moved boxes in the kept tree";
}

TEST(SourceRoad, RandomStructuralEditsWithEachSwitchOffMatchAFreshBuild) {
// One block per switch, run with that switch off. Seeds 41, 42 and 43 give seed % 3 = 2, 0 and 1,
// so each sheet is used once. The return leaves the whole test at the first failure. Path counts
// are not checked: with structure off, what the template path does not take is refused.
#define VELLUM_SOURCE_SWITCH_OFF(field, text)                                                 \
  {                                                                                           \
    Paths paths;                                                                              \
    for (uint32_t seed = 41; seed <= 43; ++seed)                                              \
      if (!run_source_edits(kSheets[seed % 3], seed, 30, paths,                               \
                            [](StyleCx& cx) { cx.switches.patch.field = false; }, #field " off")) \
        return;                                                                               \
  }
  VELLUM_PATCH_SWITCHES(VELLUM_SOURCE_SWITCH_OFF)
#undef VELLUM_SOURCE_SWITCH_OFF
}

// With the check on, a round also fails when the layout counted a cache mismatch, even if the
// dumps would agree. Seeds 51 to 56 use each sheet twice.
TEST(SourceRoad, RandomStructuralEditsUnderTheLayoutCacheCheck) {
  Paths paths;
  for (uint32_t seed = 51; seed <= 56; ++seed)
    if (!run_source_edits(kSheets[seed % 3], seed, 30, paths,
                          [](StyleCx& cx) { cx.switches.layout_cache_check = true; }, "checked"))
      return;
}

}  // namespace
}  // namespace vellum::patch
