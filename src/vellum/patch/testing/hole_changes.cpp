// A test driver of style and text hole changes, and the id-free snapshot of a laid-out document.
#include "vellum/patch/testing/hole_changes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "vellum/page_dump/page_dump.h"
#include "vellum/paint/paint.h"
#include "vellum/patch/patch_bracket.h"
#include "vellum/patch/restyle.h"

namespace vellum::patch::testing {

namespace {

// Applies a list of style and text hole changes in two passes, then turns documents into text that
// can be compared. The first pass classifies each style change and can refuse the list before any
// edit. The second edits holes, texts and style attributes while collecting the inputs of one
// closing restyle. The flags for the shallow width, the kept tree and paint-only start true at
// best and only ever fall, so one costly change decides for the whole list. The dumps drop ids and
// counters that differ between equal pages.
bool is_table_part(StyleDisplay d) {
  return d >= StyleDisplay::TableCaption && d <= StyleDisplay::TableRowGroup;
}
bool block_like(StyleDisplay d) {
  return d == StyleDisplay::Block || d == StyleDisplay::InlineBlock || d == StyleDisplay::Flex ||
         d == StyleDisplay::InlineFlex || d == StyleDisplay::Grid || d == StyleDisplay::InlineGrid;
}

// The driver's steps for changes that all change their hole.
bool apply_kept_changes(Document& doc, StyleCx& cx, const std::vector<HoleChange>& changes,
                        std::string& log) {
  const PatchSwitches& sw = cx.switches.patch;
  struct Plan {
    PropertyPatch patch;
    bool property = false, width_only = false, background_only = false;
  };
  // Same index as the changes; a text hole leaves its plan at the defaults.
  std::vector<Plan> plans(changes.size());
  // Screening.
  for (size_t i = 0; i < changes.size(); ++i) {
    const Hole& h = doc.tmpl.holes[changes[i].hole];
    const std::string& v = changes[i].value;
    // Class, src and SVG attribute holes are not handled here: refused.
    if (h.kind() == HoleKind::text) continue;
    if (h.kind() != HoleKind::style) return false;
    if (doc.style_attributes_selectable(cx.names)) return false;
    Plan& plan = plans[i];
    if (style_change_property_patch(sw, h.value, v, plan.patch)) {
      plan.property = true;
      continue;
    }
    // Empties whatever the rejected classification wrote, so the plan carries no half-made patch.
    plan.patch.properties.clear();
    plan.width_only = style_change_is_width_only(h.value, v);
    if (plan.width_only)
      for (ElementId c : doc.el(*h.element).parts->children)
        if (is_generated_kind(doc.el(c).kind)) return false;
    plan.background_only = style_change_is_background_color(sw, h.value, v);
    // Being width-only is no exemption: such a change must still pass the local test, while a
    // background-only one skips it.
    if (!plan.background_only && !style_change_is_local(h.value, v)) return false;
  }
  // Opened after the last refusal and held until return, so it spans all edits and the restyle.
  PatchBracket bracket(doc);
  RestyleInputs in;
  std::set<ElementId> background;
  std::map<ElementId, PropertyPatch> properties;
  // Tabular items rule the shallow path out for the whole document; a document not laid out yet
  // has none.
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
      // Fits only when the pieces match the elements in number and kind: over "ab cd" (three
      // elements), "xy zw" stays in place, while "one two three" gives five pieces and is
      // replaced.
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
      const bool replaced = doc.replace_children(parent, h.elements, fresh);
      ZW_ASSERT(replaced, "a text hole's elements are a run of their parent's children");
      // replace_children leaves the old elements' parent links set; detaching them is left to its
      // caller.
      for (ElementId old : h.elements) doc.el(old).parent = kNoElement;
      keep_tree = false;
      h.elements = fresh;
      in.created.insert(in.created.end(), fresh.begin(), fresh.end());
      continue;
    }
    const ElementId e = *h.element;
    const ElementData& ed = doc.el(e);
    // Still the display from before the change, since styles are recomputed only in the restyle at
    // the end.
    const StyleDisplay display = ed.parts->css.display;
    if (!plan.property && !plan.width_only && !plan.background_only) shallow_width = false;
    if (shallow_width && plan.width_only &&
        (ed.kind == ElementKind::generic || ed.kind == ElementKind::body ||
         ed.kind == ElementKind::div || ed.kind == ElementKind::paragraph) &&
        block_like(display) && doc.can_restyle_width_shallow(cx.names, e)) {
      in.shallow_elements.insert(e);
      log += " shallow";
    }
    // Once false it stays false, and the classifier is no longer asked.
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
    // Must follow the classifiers above, which compare the hole's old value with the new one.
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
  // Plans were made against the values before any edit, and the property map keeps one patch per
  // element. An element restyled twice therefore loses its narrow patches and is left to the
  // ordinary restyle.
  for (ElementId e : in.restyled) ++times[e];
  for (const auto& [e, n] : times)
    if (n > 1) {
      background.erase(e);
      properties.erase(e);
      in.shallow_elements.erase(e);
    }
  // An ancestor of a changed element loses its background or property patch too: a div with a new
  // background and a restyled span inside stays in the restyled list but not in the background
  // set.
  for (const auto* list : {&in.restyled, &in.created, &in.retexted})
    for (ElementId e : *list)
      for (ElementId a = doc.el(e).parent; a != kNoElement; a = doc.el(a).parent) {
        background.erase(a);
        properties.erase(a);
      }
  // Clears elements entered before a later change in the list lowered one of the flags.
  if (!(shallow_width && keep_tree && in.created.empty())) in.shallow_elements.clear();
  std::vector<std::pair<bool, bool>> layers;
  // Taken before the restyle overwrites the records, in the order of in.restyled, so that index k
  // pairs old and new below.
  for (ElementId e : in.restyled)
    layers.emplace_back(doc.el(e).parts->css.needs_layer(), doc.el(e).parts->css.transforms->empty());
  in.keep_tree = keep_tree;
  // The inputs point at these local containers, which must outlive the restyle call.
  in.background_elements = &background;
  in.property_patches = &properties;
  restyle_after_patch(doc, cx, in);
  bool verdict = paint_only;
  for (size_t k = 0; verdict && k < in.restyled.size(); ++k) {
    const CssProperties& css = doc.el(in.restyled[k]).parts->css;
    // A layer gained or lost, or transforms going between empty and not, makes the patch more than
    // paint: (false, true) before and (true, true) after ends the verdict.
    verdict = layers[k] == std::make_pair(css.needs_layer(), css.transforms->empty());
  }
  verdict = verdict && keep_tree;
  doc.patch_state.last_patch_paint_only = verdict;
  // A kept tree still holds its old positions, so they are dropped when the change needs more than
  // a repaint.
  if (!verdict && keep_tree) doc.forget_positions(cx);
  log += keep_tree ? " kept" : " rebuilt";
  return true;
}

}  // namespace

bool apply_hole_changes(Document& doc, StyleCx& cx, const std::vector<HoleChange>& changes,
                        std::string& log) {
  // Holes past the list and unchanged values are skipped.
  std::vector<HoleChange> kept;
  for (const HoleChange& c : changes)
    if (c.hole < doc.tmpl.holes.size() && doc.tmpl.holes[c.hole].value != c.value)
      kept.push_back(c);
  // A list with nothing left still runs the bracket and the restyle, and returns true.
  return apply_kept_changes(doc, cx, kept, log);
}


std::string snapshot(Document& doc, StyleCx& cx) {
  std::string out = page_dump::elements(doc, cx.names, true, false);
  std::vector<ElementId> stack;
  if (doc.root) stack.push_back(*doc.root);
  while (!stack.empty()) {
    const ElementId e = stack.back();
    stack.pop_back();
    const TagParts* parts = doc.el(e).parts;
    if (!parts) continue;
    // A copy, so zeroing the counters and font ids leaves the document's own record alone.
    CssProperties css = parts->css;
    css.style_number = 0;
    css.font = 0;
    css.font_metrics.font_id = 0;
    out += "<" + doc.get_tag_name(cx.names, e) + ">\n" + css_properties::describe_changes(css);
    // Pushed last to first, so the first child is popped first and the walk keeps document order.
    for (size_t k = parts->children.size(); k-- > 0;) stack.push_back(parts->children[k]);
  }
  // A box that layout skips (white space collapsed at a line's end) is neither painted nor
  // placed, so it keeps whatever place an earlier layout gave it: its place is left out.
  layout::Layout lx(doc, cx);
  const std::string boxes = page_dump::boxes(doc, lx, cx.names, false);
  for (size_t b = 0, e; b < boxes.size(); b = e + 1) {
    // A last line without a newline ends at the string's size, and the next start then lies past
    // the end.
    e = std::min(boxes.find('\n', b), boxes.size());
    std::string line = boxes.substr(b, e - b);
    const size_t skip = line.find(" skip ");
    // Keeps five of the six matched characters, dropping the trailing space: "div skip 10 20" is
    // found at 3 and cut to 8, "div skip".
    if (skip != std::string::npos) line.resize(skip + 5);
    out += line + "\n";
  }
  return out;
}

std::string paint_log(Document& doc, StyleCx& cx, vellum::testing::PaintLogHost& host) {
  // Lines logged by an earlier paint would otherwise join this one's.
  host.clear();
  paint::PaintState state;
  paint::Paint(doc, cx, state).draw(0, std::nullopt, false, 0, 0);
  host.finish();
  // Font ids count the fonts made so far; their sizes say what was drawn.
  constexpr std::string_view kFont = "\" font ";
  std::string out;
  for (const std::string& line : host.log) {
    const size_t at = line.find(kFont);
    if (at == std::string::npos) {
      out += line;
    } else {
      const size_t from = at + kFont.size();
      // The id runs to the next space or the line's end: with font 12 of size 16, a line ending in
      // "ab" font 12 red becomes "ab" font size 16 red.
      const size_t to = std::min(line.find(' ', from), line.size());
      const uint64_t font = std::strtoull(line.substr(from, to - from).c_str(), nullptr, 10);
      char size[32];
      std::snprintf(size, sizeof size, "size %g", static_cast<double>(host.size_of(font)));
      out += line.substr(0, from) + size + line.substr(to);
    }
    out += '\n';
  }
  for (const std::string& fault : host.faults) out += "fault: " + fault + "\n";
  host.clear();
  return out;
}

// The text order is fixed but C++ leaves the order of the two calls open, so neither may rely on
// the other having run.
std::string dump_page(Document& doc, StyleCx& cx, vellum::testing::PaintLogHost& host) {
  return snapshot(doc, cx) + "paint\n" + paint_log(doc, cx, host);
}

}  // namespace vellum::patch::testing
