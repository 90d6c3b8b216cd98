// Random style-attribute and text edits applied in place, as the patch driver applies them
// (classified, then patched in place, restyled for the background alone, shallowly or deeply;
// text put into the existing elements or into new ones), laid out, against a document built
// afresh from the edited markup: every element's computed record, every box and the paint
// commands must agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "vellum/patch/testing/patch_page.h"
#include "vellum/patch/testing/hole_changes.h"

namespace vellum::patch {
namespace {

using vellum::testing::PatchPage;

// Declarations the edits are made of, by name.
const std::map<std::string, std::vector<std::string>>& declaration_pool() {
  // An ordered map, so a drawn index names the same property on every run. The width var(--w)
  // reads what the --w entries set, so an edit of one element can change the width of a
  // descendant.
  static const std::map<std::string, std::vector<std::string>> pool = {
      {"opacity", {"0.5", "1", "0.8", "inherit"}},
      {"transform", {"scale(2)", "none", "translate(3px,4px)"}},
      {"background-color", {"red", "blue", "transparent", "inherit"}},
      {"color", {"red", "blue", "inherit"}},
      {"width", {"50px", "80%", "120px", "auto", "inherit", "var(--w)"}},
      {"height", {"20px", "auto"}},
      {"margin-left", {"5px", "0"}},
      {"padding", {"2px", "0"}},
      {"position", {"relative", "absolute", "static"}},
      {"top", {"3px", "0"}},
      {"left", {"4px"}},
      {"display", {"none", "inline-block", "block", "inline", "flex"}},
      {"float", {"left", "none"}},
      {"font-size", {"20px", "5px"}},
      {"border", {"1px solid red"}},
      {"--w", {"5px", "30px"}},
      {"visibility", {"hidden", "visible"}},
      {"contain", {"paint", "none"}},
      {"flex-grow", {"1", "0"}},
      {"line-height", {"30px"}},
      {"-vl-anim", {"1"}},
  };
  return pool;
}

// One to three words, one text with a doubled space: an edit can change the number of words as
// well as the letters.
const std::vector<std::string> kTexts = {"alpha",      "beta gamma", "one two",  "x y z",
                                         "long words", "a b",        "q",        "mid  dle",
                                         "tail end",   "z"};

// All choices come from one engine, so a seed fixes the whole sequence of edits and adding or
// reordering a draw changes everything after it. The mapping done by uniform_int_distribution is
// left to the standard library, so a seed from a failure replays with the same library.
class Edits {
 public:
  explicit Edits(uint32_t seed) : rng_(seed) {}
  // n must not be zero, since n - 1 would wrap to the largest size_t.
  size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

  std::string random_declaration() {
    const auto& pool = declaration_pool();
    auto it = pool.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(below(pool.size())));
    return it->first + ":" + it->second[below(it->second.size())];
  }
  // A new style text: the old text with one declaration given another value, dropped or added,
  // or a fresh text of up to three declarations.
  std::string style_text(const std::string& old) {
    std::vector<std::string> parts;
    // Splits at semicolons and drops empty pieces: "color:red;;top:0;" gives two parts. No value
    // in the pool contains a semicolon, so a declaration is not cut in half.
    for (size_t s = 0, e; s < old.size(); s = e + 1) {
      e = std::min(old.find(';', s), old.size());
      if (e > s) parts.push_back(old.substr(s, e - s));
    }
    // Modes 0 and 1 give a declaration another value, 2 drops one, 3 adds one and 4 starts afresh.
    // With no declarations to work on, modes 0 to 2 start afresh too.
    const size_t mode = below(5);
    if (!parts.empty() && mode <= 1) {
      std::string& d = parts[below(parts.size())];
      const std::string name = d.substr(0, d.find(':'));
      auto it = declaration_pool().find(name);
      // The draw may pick the value already there; run_edits skips a text that comes out
      // unchanged.
      if (it != declaration_pool().end()) d = name + ":" + it->second[below(it->second.size())];
    } else if (!parts.empty() && mode == 2) {
      parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(below(parts.size())));
    } else if (mode == 3) {
      // The + 1 allows a place after the last part. The property may already be present, so a text
      // can declare it twice and the order then matters.
      parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(below(parts.size() + 1)),
                   random_declaration());
    } else {
      parts.clear();
      // Zero to three declarations; zero gives an empty style text.
      for (size_t n = below(4); n > 0; --n) parts.push_back(random_declaration());
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? ";" : "") + parts[i];
    // A trailing semicolon in about a third of the texts changes the text without changing what it
    // declares; with no parts the text is just ";".
    if (below(3) == 0) out += ";";
    return out;
  }
  std::string text() { return kTexts[below(kTexts.size())]; }

 private:
  std::mt19937 rng_;
};

// The lines around the first line where two dumps differ.
std::string first_difference(const std::string& want, const std::string& got) {
  // A last line without a newline is kept, because a failed find is cut to the end of the text.
  auto lines = [](const std::string& s) {
    std::vector<std::string> out;
    for (size_t b = 0, e; b < s.size(); b = e + 1) {
      e = std::min(s.find('\n', b), s.size());
      out.push_back(s.substr(b, e - b));
    }
    return out;
  };
  const std::vector<std::string> a = lines(want), b = lines(got);
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  std::string out;
  const size_t from = i >= 12 ? i - 12 : 0;
  for (size_t k = from; k < i; ++k) out += "  " + a[k] + "\n";
  for (size_t k = i; k < std::min(a.size(), i + 4); ++k) out += "fresh:   " + a[k] + "\n";
  for (size_t k = i; k < std::min(b.size(), i + 4); ++k) out += "patched: " + b[k] + "\n";
  return out;
}

// Runs the edits and answers the log of every round.
enum class Caches { on, off, checked };

// Each round edits up to three holes of one long-lived page, lays it out and compares its dump
// with that of a page built from its current markup. State left wrong by one patch can therefore
// still surface in a later round. The run stops at the first mismatch.
std::string run_edits(std::string_view page, std::string_view css, uint32_t seed, int rounds,
                      Caches caches = Caches::on) {
  PatchPage patched;
  // Set before load, so that the page is built and laid out under these switches from the start.
  patched.cx.switches.layout_cache = caches != Caches::off;
  patched.cx.switches.layout_cache_check = caches == Caches::checked;
  patched.load(page, css);
  EXPECT_TRUE(patched.doc.tmpl.is_template);
  // Without holes, below() would be called with zero.
  if (patched.doc.tmpl.holes.empty()) {
    ADD_FAILURE() << "a page without holes";
    return "";
  }
  // The first patch must meet boxes that are already placed.
  patched.layout(400);
  Edits edits(seed);
  std::string history;
  size_t applied = 0;
  for (int round = 0; round < rounds; ++round) {
    std::vector<HoleChange> changes;
    std::set<uint32_t> used;
    for (size_t n = 1 + edits.below(3); n > 0; --n) {
      const uint32_t hole = static_cast<uint32_t>(edits.below(patched.doc.tmpl.holes.size()));
      // A hole drawn twice in a round is skipped, so a list names each hole at most once and can
      // be shorter than the count drawn.
      if (!used.insert(hole).second) continue;
      const Hole& h = patched.doc.tmpl.holes[hole];
      const std::string value = h.text_hole ? edits.text() : edits.style_text(h.value);
      if (value == h.value) continue;
      changes.push_back({hole, value});
    }
    std::string log;
    for (const HoleChange& c : changes) log += " [" + std::to_string(c.hole) + "=" + c.value + "]";
    if (!testing::apply_hole_changes(patched.doc, patched.cx, changes, log)) {
      // Refused: the renderer builds the edited markup afresh.
      Template t = patched.doc.tmpl;
      // The edits go into a copy of the template, whose hole indexes are the ones the changes were
      // drawn with; the page is then loaded from the copy's markup.
      for (const HoleChange& c : changes) t.holes[c.hole].value = c.value;
      patched.load(*t.html(), css);
      log += " refused";
    } else {
      ++applied;
    }
    history += "round " + std::to_string(round) + ":" + log + "\n";
    patched.layout(400);
    // Checked before the dumps are compared, so a wrong cache hit is reported as such.
    if (caches == Caches::checked && patched.st().cache_mismatches != 0) {
      ADD_FAILURE() << "seed " << seed << ": a cache hit differs from a render after\n" << history;
      return history;
    }
    // Built from the patched document's own markup and with default switches, whichever cache mode
    // the patched page runs in.
    PatchPage fresh(*patched.doc.tmpl.html(), css);
    fresh.layout(400);
    const std::string want = testing::dump_page(fresh.doc, fresh.cx, fresh.host);
    const std::string got = testing::dump_page(patched.doc, patched.cx, patched.host);
    if (want != got) {
      // The failure message shows just the lines around the first difference; setting the variable
      // also writes both whole dumps to files.
      if (std::getenv("ZW_PATCH_DUMP")) {
        FILE* f = std::fopen("/tmp/patch_want.txt", "w");
        std::fputs(want.c_str(), f);
        std::fclose(f);
        f = std::fopen("/tmp/patch_got.txt", "w");
        std::fputs(got.c_str(), f);
        std::fclose(f);
      }
      ADD_FAILURE() << "seed " << seed << ", after:\n" << history << "markup: "
                    << *patched.doc.tmpl.html() << "\n" << first_difference(want, got);
      return history;
    }
  }
  // A refused round is a rebuild and says nothing about patching, so more than a quarter must be
  // applied: at least 21 of 80 rounds, or 16 of 60.
  EXPECT_GT(applied, static_cast<size_t>(rounds) / 4) << "most edits must take the patch path";
  return history;
}

// Every path of the driver was taken at least once.
void expect_paths(const std::string& history, std::initializer_list<std::string_view> paths) {
  // The leading space keeps edited values from counting as a path: in "[3=background-color:red]"
  // the word follows an equals sign, and in a longer text a semicolon.
  for (std::string_view path : paths)
    EXPECT_NE(history.find(std::string(" ") + std::string(path)), std::string::npos) << path;
}

// Blocks, inline spans, a positioned section and a flex container, with style attributes on nearly
// all of them for the edits to change.
constexpr std::string_view kBlocks =
    "<html><body><div id=\"root\" style=\"width:300px\"><p id=\"p1\" style=\"opacity:0.5\">alpha "
    "beta</p><div id=\"box\" style=\"background-color:red;width:100px\"><span id=\"s1\" "
    "style=\"color:blue\">gamma</span><p id=\"p2\" style=\"transform:scale(1)\">delta "
    "epsilon</p></div><section id=\"sec\" style=\"position:relative\"><p id=\"p3\" "
    "style=\"margin-left:5px\">zeta</p><span style=\"position:absolute\">abs</span></section>"
    "<div id=\"flex\" style=\"display:flex\"><div id=\"f1\" style=\"flex-grow:1\">iota</div><div "
    "id=\"f2\" style=\"width:50px\">kappa</div></div></div></body></html>";
// Both rules compete with edits: a display or padding in the style attribute overrides the sheet,
// and dropping it must bring the sheet's value back.
constexpr std::string_view kBlocksCss = "#box > p { padding-top: 2px } span { display: inline }\n";

// The variable is declared on the outer div and read by a list item two levels down, so an edit of
// the div's style must reach that item.
constexpr std::string_view kTable =
    "<html><body><div id=\"a\" style=\"--w:20px;color:red\"><ul><li style=\"color:green\">eta "
    "theta</li><li style=\"width:var(--w)\">iota</li></ul><table style=\"width:200px\"><tr><td "
    "style=\"background-color:blue\">one</td><td style=\"width:30px\">two three</td></tr></table>"
    "<p style=\"opacity:0.5\"><span style=\"color:blue\">in</span>line</p></div></body></html>";

// Absolutely positioned boxes whose containing block a transform or containment on an ancestor
// changes without any position changing.
constexpr std::string_view kPositioned =
    "<html><body><div id=\"t\" style=\"margin-left:20px;width:100px\"><p "
    "style=\"color:red\">x</p><span style=\"position:absolute;left:10px\">abs</span></div><div "
    "style=\"margin-left:7px;padding:3px\"><div id=\"u\" style=\"width:50px\"><span "
    "style=\"position:absolute;top:5px\">b</span></div></div></body></html>";

TEST(PatchIntegration, RandomEditsOfPositionedBoxesMatchAFreshBuild) {
  std::string history;
  // The seed ranges of the tests in this file do not overlap, so the seed in a failure message
  // also tells which test it came from.
  for (uint32_t seed = 31; seed <= 38; ++seed) history += run_edits(kPositioned, "", seed, 80);
  expect_paths(history, {"property", "kept"});
}

TEST(PatchIntegration, RandomEditsMatchAFreshBuild) {
  std::string history;
  for (uint32_t seed = 1; seed <= 8; ++seed) history += run_edits(kBlocks, kBlocksCss, seed, 80);
  // This test alone demands the shallow, text-replaced and refused paths. They are looked for in
  // the joined history of all seeds, so a single seed may miss some.
  expect_paths(history, {"property", "background", "shallow", "text-in-place", "text-replaced",
                         "kept", "rebuilt", "refused"});
}

TEST(PatchIntegration, RandomEditsOfTablesListsAndVariablesMatchAFreshBuild) {
  std::string history;
  for (uint32_t seed = 11; seed <= 18; ++seed) history += run_edits(kTable, "", seed, 80);
  expect_paths(history, {"property", "background", "text-in-place", "kept", "rebuilt"});
}

TEST(PatchIntegration, RandomEditsWithoutTheLayoutCacheMatchAFreshBuild) {
  // forget_positions clears every box then.
  std::string history;
  for (uint32_t seed = 21; seed <= 24; ++seed)
    history += run_edits(kBlocks, kBlocksCss, seed, 60, Caches::off);
  expect_paths(history, {"property", "kept"});
}

TEST(PatchIntegration, CacheHitsAfterPatchesEqualFreshRenders) {
  // Check mode renders every cache hit again and counts the differences.
  std::string history;
  // Both page kinds run in check mode, the blocks with four seeds and the positioned boxes with
  // two.
  for (uint32_t seed = 41; seed <= 44; ++seed)
    history += run_edits(kBlocks, kBlocksCss, seed, 60, Caches::checked);
  for (uint32_t seed = 45; seed <= 46; ++seed)
    history += run_edits(kPositioned, "", seed, 60, Caches::checked);
  expect_paths(history, {"property", "kept"});
}

}  // namespace
}  // namespace vellum::patch
