// The source update: a whole new markup text read as the template with new hole values and
// handed to the patch driver, or parsed, diffed against the kept parse tree and applied in
// place (style attributes, attribute sets, texts, replaced child lists), then styled and
// restyled. A refusal asks the caller for a new document.
#include <algorithm>
#include <set>

#include "vellum/layout/layout.h"
#include "vellum/patch/patch_bracket.h"
#include "vellum/patch/restyle.h"
#include "vellum/patch/scope.h"
#include "vellum/patch/tree_diff.h"

namespace vellum {

namespace {

constexpr int32_t kScopeSiblings = 1;
constexpr int32_t kScopePositions = 2;
constexpr int32_t kScopeContent = 4;
// Past these the new tree is refused before any diff.
constexpr int32_t kSourceMaxElements = 20000;
constexpr int32_t kSourceMaxDepth = 127;
// Dropped records are never reused: past twice the table of the last full build plus this
// margin the caller builds a new document.
constexpr size_t kSourceGrowthMargin = 4096;


// Gives back the charge of unreachable generated content on every exit.
struct SourceUpdateExit {
  Document& doc;
  ~SourceUpdateExit() { doc.release_dead_generated(); }
};

// The template walk: the markup as the template's pieces with new hole values; false when the
// markup leaves the pieces.
bool read_template(const Template& t, std::string_view markup, std::vector<HoleChange>& out) {
  if (t.segments.size() != t.holes.size() + 1) ::zw::fatal("a template has a piece per hole");
  size_t at = 0;
  for (size_t i = 0; i < t.holes.size(); ++i) {
    const std::string& piece = t.segments[i];
    if (markup.substr(at, piece.size()) != piece) return false;
    at += piece.size();
    if (at >= markup.size()) return false;
    const Hole& h = t.holes[i];
    const size_t end = h.text_hole ? markup.find('<', at) : markup.find(static_cast<char>(h.quote), at);
    if (end == std::string_view::npos) return false;
    const std::string_view value = markup.substr(at, end - at);
    if (value != h.value) out.push_back({static_cast<uint32_t>(i), std::string(value)});
    at = end;
  }
  return markup.substr(at) == t.segments.back();
}

// An element and its ancestors, nearest first.
std::vector<ElementId> ancestor_chain(const Document& doc, std::optional<ElementId> e) {
  std::vector<ElementId> chain;
  for (std::optional<ElementId> at = e; at && *at < doc.size(); at = doc.parent(*at)) {
    chain.push_back(*at);
    if (chain.size() > doc.size()) break;
  }
  return chain;
}

bool connected_to_root(const Document& doc, ElementId e) {
  if (!doc.root) return true;
  size_t steps = 0;
  for (std::optional<ElementId> at = e; at; at = doc.parent(*at)) {
    if (*at == *doc.root) return true;
    if (++steps > doc.size()) break;
  }
  return false;
}

void take_anonymous_use(Document& doc, ElementId e) {
  TagParts* parts = doc.el(e).parts;
  if (parts == nullptr || !parts->anonymous) return;
  if (parts->anon_refs == UINT32_MAX) ::zw::fatal("an anonymous use count within u32");
  ++parts->anon_refs;
}

// Points the hover or active field at the first element of the old chain still in the tree.
void carry_pointer(Document& doc, layout::Layout& lx, std::optional<ElementId>& field,
                   const std::vector<ElementId>& chain) {
  std::optional<ElementId> next;
  for (ElementId e : chain)
    if (connected_to_root(doc, e)) {
      next = e;
      break;
    }
  if (next == field) return;
  if (next) take_anonymous_use(doc, *next);
  const std::optional<ElementId> old = field;
  field = next;
  if (old) lx.release_anonymous(*old);
}

}  // namespace

bool Document::update_from_string(StyleCx& cx, std::string_view markup, bool& changed) {
  const PatchSwitches& sw = cx.switches.patch;
  // 1. A new generation; nothing changed yet.
  bump_generation();
  patch_state.last_patch_paint_only = false;
  changed = false;
  // 2. Only a finished document built from markup that has not grown too far.
  if (!parse_tree || !root || !finalized) return false;
  SourceUpdateExit exit{*this};
  if (patch_state.built_size == 0) patch_state.built_size = size();
  if (size() > 2 * patch_state.built_size + kSourceGrowthMargin) return false;
  // 3-4. The template path.
  if (tmpl.is_template && sw.template_holes) {
    bump_generation();
    std::vector<HoleChange> changes;
    if (read_template(tmpl, markup, changes)) {
      patch::PatchBracket bracket(*this);
      const int32_t r = apply_hole_changes(cx, changes, changed);
      if (r == 1) {
        ++patch_state.paths.template_path;
        return true;
      }
      if (r == -2) return false;
    }
  }
  // 5. The structure path.
  patch::PatchBracket bracket(*this);
  if (patch_state.patch_serial == UINT64_MAX) ::zw::fatal("the patch serial does not overflow");
  ++patch_state.patch_serial;
  bump_generation();
  if (patch_state.style_change_counter == UINT64_MAX)
    ::zw::fatal("the style change counter does not overflow");
  ++patch_state.style_change_counter;
  // 6-7. Only a finished document whose selectors and markup ignore content and counters.
  if (!parse_tree || !root || !finalized || limit_hit || !sw.structure) return false;
  const int32_t scope = selector_scope(cx);
  if ((scope & kScopeContent) || patch::mentions_counters(markup)) return false;
  // 8-9. Parse the new markup; a parse past its limits refuses the update.
  std::string text(markup);
  html5::ParseOptions options;
  options.error_limit = 0;
  html5::ParseOutput parse = html5::html5_parse_with_options(options, text);
  if (parse.limit_hit) return false;
  auto mode = [](const html5::ParseOutput& p) -> int64_t {
    if (p.document >= p.nodes.size() || p.nodes[p.document].node_type != html5::node_type::Document)
      return -1;
    return p.nodes[p.document].document().document_mode;
  };
  if (mode(parse) < 0 || mode(parse) != mode(*parse_tree)) return false;
  const patch::TreeMeasure measure = patch::measure_tree(parse, parse.document);
  if (measure.count > kSourceMaxElements || measure.depth > kSourceMaxDepth) return false;
  // 10. The diff, against the kept tree taken out.
  html5::ParseOutput old = std::move(*parse_tree);
  parse_tree.reset();
  patch::TreeDiff diff(*this, cx, old, source, parse, text);
  diff.sibling_sensitive = (scope & kScopeSiblings) != 0;
  diff.position_sensitive = (scope & (kScopeSiblings | kScopePositions)) != 0;
  if (!patch::diff_children(diff, old.document, parse.document, std::nullopt, false)) {
    parse_tree = std::move(old);
    return false;
  }
  ++patch_state.paths.structure_path;
  patch_state.paths.keyed_move += diff.keyed_matches;
  // 11. The pointer chains, held while the tree changes.
  layout::Layout lx(*this, cx);
  const std::vector<ElementId> hover_chain = ancestor_chain(*this, lx.st.hover_element);
  const std::vector<ElementId> active_chain = ancestor_chain(*this, lx.st.active_element);
  for (const auto* chain : {&hover_chain, &active_chain})
    for (ElementId e : *chain) take_anonymous_use(*this, e);
  // 12. The node map of the new tree.
  std::vector<NodeElements> map(parse.nodes.size());
  for (const patch::NodeElement& n : diff.node_element)
    if (n.node < map.size()) map[n.node] = {n.element, 1};
  for (const patch::NodeLeaves& n : diff.node_elements_out) {
    if (n.node >= map.size()) continue;
    bool run = true;
    for (size_t k = 1; k < n.elements.size(); ++k) run = run && n.elements[k] == n.elements[0] + k;
    map[n.node] = run && !n.elements.empty()
                      ? NodeElements{n.elements[0], static_cast<uint32_t>(n.elements.size())}
                      : NodeElements{};
  }
  node_elements = std::move(map);
  // 13-14. Set the changed style attributes and texts.
  patch::RestyleInputs in;
  for (const patch::StyleChange& s : diff.style_changes) {
    set_attr(cx.names, s.element, "style", s.style);
    in.restyled.push_back(s.element);
  }
  for (const patch::TextChange& t : diff.text_changes)
    for (size_t k = 0; k < t.elements.size() && k < t.texts.size(); ++k) {
      if (is_text_kind(el(t.elements[k]).kind)) set_text(cx, t.elements[k], t.texts[k]);
      in.retexted.push_back(t.elements[k]);
    }
  // 15. The render tree stays when no style changed and nothing was replaced.
  bool keep_tree = sw.keep_tree && diff.style_changes.empty() && diff.replacements.empty();
  // 16. The new source becomes the document's; the replaced elements are built from it.
  const std::string old_source = std::move(source);
  source = std::move(text);
  building = true;
  element_count = 0;
  // 17. The replaced child lists.
  std::vector<ElementId> fresh_roots;
  for (const patch::ChildrenReplacement& r : diff.replacements) {
    int32_t levels = 0;
    for (std::optional<ElementId> at = r.parent; at; at = parent(*at)) ++levels;
    depth = levels;
    std::vector<ElementId> list;
    const std::vector<ElementId> before = el(r.parent).parts->children;
    std::optional<ElementId> keep_before, keep_after;
    if (!before.empty() && el(before.front()).kind == ElementKind::generated_before)
      keep_before = before.front();
    if (!before.empty() && el(before.back()).kind == ElementKind::generated_after)
      keep_after = before.back();
    if (keep_before) list.push_back(*keep_before);
    std::set<ElementId> kept;
    const std::vector<uint32_t>& kids = parse.nodes[r.new_parent].element().children;
    for (size_t i = 0; i < kids.size() && i < r.rebuilt.size(); ++i) {
      if (r.rebuilt[i]) {
        std::vector<ElementId> out;
        create_node(cx.env(), parse, kids[i], out, true, true);
        for (ElementId e : out) {
          // What a fresh build leaves unlinked stays out: a table links row groups and captions.
          if (el(r.parent).kind == ElementKind::table && !table_takes(e)) continue;
          list.push_back(e);
          in.created.push_back(e);
          if (is_tag_kind(el(e).kind)) fresh_roots.push_back(e);
        }
      } else {
        list.insert(list.end(), r.kept[i].begin(), r.kept[i].end());
        kept.insert(r.kept[i].begin(), r.kept[i].end());
      }
    }
    if (keep_after) list.push_back(*keep_after);
    for (ElementId c : before) {
      if (kept.count(c) || c == keep_before || c == keep_after) continue;
      ElementData& gone = el(c);
      gone.parent = kNoElement;
      if (gone.line_breaker != 0) cx.container.release_breaker(gone.line_breaker);
      gone.line_breaker = 0;
    }
    for (ElementId c : list) el(c).parent = r.parent;
    el(r.parent).parts->children = std::move(list);
  }
  building = false;
  depth = 0;
  // 18. Retagged elements take their new attributes.
  for (const patch::RetagChange& t : diff.retags) {
    // A class change whose rules only move boxes keeps the render tree, as in a hole update.
    bool keeps_tree = false;
    if (!apply_retag(cx, t.element, t.attributes, keep_tree, &keeps_tree)) {
      if (keeps_tree) ++patch_state.paths.moving_retag;
      else keep_tree = false;
    }
    in.restyled.push_back(t.element);
  }
  // 19. Style the new and changed elements.
  if (!diff.style_changes.empty() || !diff.text_changes.empty() || !diff.replacements.empty() ||
      !diff.retags.empty()) {
    Env env = cx.env();
    for (ElementId e : fresh_roots)
      apply_stylesheet(cx, e, sheets[sheet_slot(SheetOrigin::master)].selectors);
    for (ElementId e : fresh_roots) parse_attributes(env, e);
    apply_pending_sheets(cx, SheetOrigin::master);
    flush_declarations(cx);
    for (ElementId e : fresh_roots) {
      apply_stylesheet(cx, e, sheets[sheet_slot(SheetOrigin::author)].selectors);
      apply_stylesheet(cx, e, sheets[sheet_slot(SheetOrigin::user)].selectors);
    }
    in.keep_tree = keep_tree;
    patch::restyle_after_patch(*this, cx, in);
    if (keep_tree) forget_positions(cx);
    carry_pointer(*this, lx, lx.st.hover_element, hover_chain);
    carry_pointer(*this, lx, lx.st.active_element, active_chain);
    changed = true;
  }
  // 20. The new parse tree and its template.
  parse_tree = std::move(parse);
  build_template();
  // 21. Release the anonymous boxes the pointer chains held.
  for (const auto* chain : {&hover_chain, &active_chain})
    for (ElementId e : *chain) lx.release_anonymous(e);
  return true;
}

}  // namespace vellum
