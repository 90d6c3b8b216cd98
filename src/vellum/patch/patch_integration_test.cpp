// Random style-attribute and text edits applied in place, as the patch driver applies them
// (classified, then patched in place, restyled for the background alone, shallowly or deeply;
// text put into the existing elements or into new ones), laid out, against a document built
// afresh from the edited markup: every element's computed record and every box must agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "vellum/page_dump/page_dump.h"
#include "vellum/patch/patch_bracket.h"
#include "vellum/patch/restyle.h"
#include "vellum/patch/patch_test_page.h"

namespace vellum::patch {
namespace {

using testing::PatchPage;

// Declarations the edits are made of, by name.
const std::map<std::string, std::vector<std::string>>& declaration_pool() {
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

const std::vector<std::string> kTexts = {"alpha",      "beta gamma", "one two",  "x y z",
                                         "long words", "a b",        "q",        "mid  dle",
                                         "tail end",   "z"};

class Edits {
 public:
  explicit Edits(uint32_t seed) : rng_(seed) {}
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
    for (size_t s = 0, e; s < old.size(); s = e + 1) {
      e = std::min(old.find(';', s), old.size());
      if (e > s) parts.push_back(old.substr(s, e - s));
    }
    const size_t mode = below(5);
    if (!parts.empty() && mode <= 1) {
      std::string& d = parts[below(parts.size())];
      const std::string name = d.substr(0, d.find(':'));
      auto it = declaration_pool().find(name);
      if (it != declaration_pool().end()) d = name + ":" + it->second[below(it->second.size())];
    } else if (!parts.empty() && mode == 2) {
      parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(below(parts.size())));
    } else if (mode == 3) {
      parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(below(parts.size() + 1)),
                   random_declaration());
    } else {
      parts.clear();
      for (size_t n = below(4); n > 0; --n) parts.push_back(random_declaration());
    }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? ";" : "") + parts[i];
    if (below(3) == 0) out += ";";
    return out;
  }
  std::string text() { return kTexts[below(kTexts.size())]; }

 private:
  std::mt19937 rng_;
};

bool is_table_part(StyleDisplay d) {
  return d >= StyleDisplay::TableCaption && d <= StyleDisplay::TableRowGroup &&
         d != StyleDisplay::Table;
}
bool block_like(StyleDisplay d) {
  return d == StyleDisplay::Block || d == StyleDisplay::InlineBlock || d == StyleDisplay::Flex ||
         d == StyleDisplay::InlineFlex || d == StyleDisplay::Grid || d == StyleDisplay::InlineGrid;
}

// The driver's handling of one list of changes to style and text holes (no class, src or SVG
// holes, no render tree relink: text that does not fit its elements rebuilds the render tree).
// False when the driver would refuse the list; nothing is changed then.
bool apply_changes(PatchPage& p, const std::vector<HoleChange>& changes, std::string& log) {
  Document& doc = p.doc;
  StyleCx& cx = p.cx;
  const PatchSwitches& sw = cx.switches.patch;
  struct Plan {
    PropertyPatch patch;
    bool property = false, width_only = false, background_only = false;
  };
  std::vector<Plan> plans(changes.size());
  // Screening.
  for (size_t i = 0; i < changes.size(); ++i) {
    const Hole& h = doc.tmpl.holes[changes[i].hole];
    const std::string& v = changes[i].value;
    if (h.text_hole) continue;
    if (doc.style_attributes_selectable(cx.names)) return false;
    Plan& plan = plans[i];
    if (style_change_property_patch(sw, h.value, v, plan.patch)) {
      plan.property = true;
      continue;
    }
    plan.patch.properties.clear();
    plan.width_only = style_change_is_width_only(h.value, v);
    if (plan.width_only)
      for (ElementId c : doc.el(*h.element).parts->children)
        if (is_generated_kind(doc.el(c).kind)) return false;
    plan.background_only = style_change_is_background_color(sw, h.value, v);
    if (!plan.background_only && !style_change_is_local(h.value, v)) return false;
  }
  PatchBracket bracket(doc);
  RestyleInputs in;
  std::set<ElementId> background;
  std::map<ElementId, PropertyPatch> properties;
  bool shallow_width = sw.shallow_width_patch && !doc.has_svg &&
                       (!doc.layout || doc.layout->tabular_items.empty());
  bool keep_tree = sw.keep_tree;
  bool paint_only = sw.paint_only;
  struct Size {
    ElementId id;
    float width, height;
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    Hole& h = doc.tmpl.holes[changes[i].hole];
    const std::string& v = changes[i].value;
    const Plan& plan = plans[i];
    if (h.text_hole) {
      std::vector<std::string> pieces;
      const bool in_place = doc.retext_in_place(cx, h.elements, v, pieces);
      log += in_place ? " text-in-place" : " text-replaced";
      if (!in_place) shallow_width = false;
      // The driver compares the text's measured sizes; here every text change needs layout.
      paint_only = false;
      h.value = v;
      if (in_place) {
        for (size_t k = 0; k < pieces.size(); ++k) {
          doc.set_text(cx, h.elements[k], pieces[k]);
          in.retexted.push_back(h.elements[k]);
        }
        continue;
      }
      std::vector<ElementId> fresh;
      cx.container.split_text(v, [&](std::string_view piece, bool space) {
        fresh.push_back(doc.new_text(piece, space));
      });
      const ElementId parent = doc.el(h.elements.front()).parent;
      EXPECT_TRUE(doc.replace_children(parent, h.elements, fresh));
      for (ElementId old : h.elements) doc.el(old).parent = kNoElement;
      keep_tree = false;
      h.elements = fresh;
      in.created.insert(in.created.end(), fresh.begin(), fresh.end());
      continue;
    }
    const ElementId e = *h.element;
    const ElementData& ed = doc.el(e);
    const StyleDisplay display = ed.parts->css.display;
    if (!plan.property && !plan.width_only && !plan.background_only) shallow_width = false;
    if (shallow_width && plan.width_only &&
        (ed.kind == ElementKind::generic || ed.kind == ElementKind::body ||
         ed.kind == ElementKind::div || ed.kind == ElementKind::paragraph) &&
        block_like(display) && doc.can_restyle_width_shallow(cx.names, e)) {
      in.shallow_elements.insert(e);
      log += " shallow";
    }
    if (paint_only)
      paint_only = plan.property || plan.background_only || style_change_is_paint_only(h.value, v);
    if (!plan.property && !plan.background_only && keep_tree)
      keep_tree = tree_neutral_change(h.value, v, display == StyleDisplay::Inline,
                                      is_table_part(display));
    if (plan.background_only &&
        (ed.kind == ElementKind::generic || ed.kind == ElementKind::div ||
         ed.kind == ElementKind::table_cell) &&
        doc.background_color_is_local(e)) {
      background.insert(e);
      log += " background";
    }
    h.value = v;
    doc.set_attr(cx.names, e, "style", v);
    in.restyled.push_back(e);
    if (plan.property) {
      properties[e] = plan.patch;
      log += " property";
    }
  }
  // Trims.
  std::map<ElementId, int> times;
  for (ElementId e : in.restyled) ++times[e];
  for (const auto& [e, n] : times)
    if (n > 1) {
      background.erase(e);
      properties.erase(e);
      in.shallow_elements.erase(e);
    }
  for (const auto* list : {&in.restyled, &in.created, &in.retexted})
    for (ElementId e : *list)
      for (ElementId a = doc.el(e).parent; a != kNoElement; a = doc.el(a).parent) {
        background.erase(a);
        properties.erase(a);
      }
  if (!(shallow_width && keep_tree && in.created.empty())) in.shallow_elements.clear();
  std::vector<std::pair<bool, bool>> layers;
  for (ElementId e : in.restyled)
    layers.emplace_back(doc.el(e).parts->css.needs_layer(), doc.el(e).parts->css.transforms->empty());
  in.keep_tree = keep_tree;
  in.background_elements = &background;
  in.property_patches = &properties;
  restyle_after_patch(doc, cx, in);
  bool verdict = paint_only;
  for (size_t k = 0; verdict && k < in.restyled.size(); ++k) {
    const CssProperties& css = doc.el(in.restyled[k]).parts->css;
    verdict = layers[k] == std::make_pair(css.needs_layer(), css.transforms->empty());
  }
  verdict = verdict && keep_tree;
  doc.patch_state.last_patch_paint_only = verdict;
  if (!verdict && keep_tree) doc.forget_positions(cx);
  log += keep_tree ? " kept" : " rebuilt";
  return true;
}

// Every element's computed record (without the fields that count computations or fonts) and
// every box, with no element ids.
std::string snapshot(PatchPage& p) {
  std::string out = page_dump::elements(p.doc, p.names, true, false);
  std::vector<ElementId> stack;
  if (p.doc.root) stack.push_back(*p.doc.root);
  while (!stack.empty()) {
    const ElementId e = stack.back();
    stack.pop_back();
    const TagParts* parts = p.doc.el(e).parts;
    if (!parts) continue;
    CssProperties css = parts->css;
    css.style_number = 0;
    css.font = 0;
    css.font_metrics.font_id = 0;
    out += "<" + p.doc.get_tag_name(p.names, e) + ">\n" + css_properties::describe_changes(css);
    for (size_t k = parts->children.size(); k-- > 0;) stack.push_back(parts->children[k]);
  }
  // A box that layout skips (white space collapsed at a line's end) is neither painted nor
  // placed, so it keeps whatever place an earlier layout gave it: its place is left out.
  layout::Layout lx = p.lx();
  const std::string boxes = page_dump::boxes(p.doc, lx, p.names, false);
  for (size_t b = 0, e; b < boxes.size(); b = e + 1) {
    e = std::min(boxes.find('\n', b), boxes.size());
    std::string line = boxes.substr(b, e - b);
    const size_t skip = line.find(" skip ");
    if (skip != std::string::npos) line.resize(skip + 5);
    out += line + "\n";
  }
  return out;
}

// The lines around the first line where two dumps differ.
std::string first_difference(const std::string& want, const std::string& got) {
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
std::string run_edits(std::string_view page, std::string_view css, uint32_t seed, int rounds,
                      bool layout_cache = true) {
  PatchPage patched;
  patched.cx.switches.layout_cache = layout_cache;
  patched.load(page, css);
  EXPECT_TRUE(patched.doc.tmpl.is_template);
  if (patched.doc.tmpl.holes.empty()) {
    ADD_FAILURE() << "a page without holes";
    return "";
  }
  patched.layout(400);
  Edits edits(seed);
  std::string history;
  size_t applied = 0;
  for (int round = 0; round < rounds; ++round) {
    std::vector<HoleChange> changes;
    std::set<uint32_t> used;
    for (size_t n = 1 + edits.below(3); n > 0; --n) {
      const uint32_t hole = static_cast<uint32_t>(edits.below(patched.doc.tmpl.holes.size()));
      if (!used.insert(hole).second) continue;
      const Hole& h = patched.doc.tmpl.holes[hole];
      const std::string value = h.text_hole ? edits.text() : edits.style_text(h.value);
      if (value == h.value) continue;
      changes.push_back({hole, value});
    }
    std::string log;
    for (const HoleChange& c : changes) log += " [" + std::to_string(c.hole) + "=" + c.value + "]";
    if (!apply_changes(patched, changes, log)) {
      // Refused: the renderer builds the edited markup afresh.
      Template t = patched.doc.tmpl;
      for (const HoleChange& c : changes) t.holes[c.hole].value = c.value;
      patched.load(*t.html(), css);
      log += " refused";
    } else {
      ++applied;
    }
    history += "round " + std::to_string(round) + ":" + log + "\n";
    patched.layout(400);
    PatchPage fresh(*patched.doc.tmpl.html(), css);
    fresh.layout(400);
    const std::string want = snapshot(fresh), got = snapshot(patched);
    if (want != got) {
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
  EXPECT_GT(applied, static_cast<size_t>(rounds) / 4) << "most edits must take the patch path";
  return history;
}

// Every path of the driver was taken at least once.
void expect_paths(const std::string& history, std::initializer_list<std::string_view> paths) {
  for (std::string_view path : paths)
    EXPECT_NE(history.find(std::string(" ") + std::string(path)), std::string::npos) << path;
}

constexpr std::string_view kBlocks =
    "<html><body><div id=\"root\" style=\"width:300px\"><p id=\"p1\" style=\"opacity:0.5\">alpha "
    "beta</p><div id=\"box\" style=\"background-color:red;width:100px\"><span id=\"s1\" "
    "style=\"color:blue\">gamma</span><p id=\"p2\" style=\"transform:scale(1)\">delta "
    "epsilon</p></div><section id=\"sec\" style=\"position:relative\"><p id=\"p3\" "
    "style=\"margin-left:5px\">zeta</p><span style=\"position:absolute\">abs</span></section>"
    "<div id=\"flex\" style=\"display:flex\"><div id=\"f1\" style=\"flex-grow:1\">iota</div><div "
    "id=\"f2\" style=\"width:50px\">kappa</div></div></div></body></html>";
constexpr std::string_view kBlocksCss = "#box > p { padding-top: 2px } span { display: inline }\n";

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
  for (uint32_t seed = 31; seed <= 38; ++seed) history += run_edits(kPositioned, "", seed, 80);
  expect_paths(history, {"property", "kept"});
}

TEST(PatchIntegration, RandomEditsMatchAFreshBuild) {
  std::string history;
  for (uint32_t seed = 1; seed <= 8; ++seed) history += run_edits(kBlocks, kBlocksCss, seed, 80);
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
    history += run_edits(kBlocks, kBlocksCss, seed, 60, false);
  expect_paths(history, {"property", "kept"});
}

}  // namespace
}  // namespace vellum::patch
