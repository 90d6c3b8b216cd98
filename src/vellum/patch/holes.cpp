// Hole and style updates: new values for a template's holes, or new style attribute texts,
// screened and handed to the patch driver; and the release of the generated-content charge of
// elements nothing reaches any more.
#include <algorithm>

#include "vellum/layout/layout.h"
#include "vellum/patch/patch_bracket.h"

namespace vellum {

namespace {

// Dropped tag and text records are never reused: once the table passes twice its size after
// the last full build plus this margin, the caller rebuilds instead of patching again.
constexpr size_t kRecordGrowthMargin = 4096;

bool common_entry(Document& doc, StyleCx& cx, bool& changed) {
  // 1. A new generation; nothing changed yet.
  doc.bump_generation();
  doc.patch_state.last_patch_paint_only = false;
  changed = false;
  if (doc.patch_state.built_size == 0) doc.patch_state.built_size = doc.size();
  // 2. Only a finished template document that has not grown too far takes hole updates.
  return doc.root && doc.finalized && doc.tmpl.is_template && cx.switches.patch.template_holes &&
         doc.size() <= 2 * doc.patch_state.built_size + kRecordGrowthMargin;
}

void build_element_holes(Document& doc) {
  for (uint32_t i = 0; i < doc.tmpl.holes.size(); ++i) {
    const Hole& h = doc.tmpl.holes[i];
    if (h.text_hole) {
      if (h.elements.empty() || h.elements.front() >= doc.size()) continue;
      if (auto p = doc.parent(h.elements.front())) doc.element_holes[*p].push_back(i);
    } else if (h.element) {
      doc.element_holes[*h.element].push_back(i);
    }
  }
}

void build_style_holes(Document& doc) {
  for (uint32_t i = 0; i < doc.tmpl.holes.size(); ++i) {
    const Hole& h = doc.tmpl.holes[i];
    if (h.kind() == HoleKind::style && h.element) doc.style_holes.emplace(*h.element, i);
  }
}

// Sorts the changes by hole and runs the driver inside a patch bracket.
bool run_driver(Document& doc, StyleCx& cx, std::vector<HoleChange>& changes, bool& changed) {
  std::sort(changes.begin(), changes.end(),
            [](const HoleChange& a, const HoleChange& b) { return a.hole < b.hole; });
  patch::PatchBracket bracket(doc);
  return doc.apply_hole_changes(cx, changes, changed) == 1;
}

// Runs the release of dead generated content when the scope ends, whatever the answer.
struct ReleaseAtEnd {
  Document& doc;
  ~ReleaseAtEnd() { doc.release_dead_generated(); }
};

}  // namespace

bool Document::update_holes(StyleCx& cx, const std::vector<HoleValue>& values, bool& changed) {
  ReleaseAtEnd release{*this};
  if (!common_entry(*this, cx, changed)) return false;
  // 3. Index the holes by element, once.
  if (element_holes.empty() && !tmpl.holes.empty()) build_element_holes(*this);
  // 4-5. Every value needs a known element with a hole; collect the changed ones.
  std::vector<bool> seen(tmpl.holes.size(), false);
  std::vector<HoleChange> changes;
  for (const HoleValue& v : values) {
    if (!v.element) return false;
    auto it = element_holes.find(*v.element);
    if (it == element_holes.end()) return false;
    std::optional<uint32_t> hole;
    for (uint32_t i : it->second) {
      const Hole& h = tmpl.holes[i];
      if (v.text ? !h.text_hole : (h.text_hole || h.name != v.name)) continue;
      if (hole) return false;
      hole = i;
    }
    if (!hole) return false;
    const Hole& h = tmpl.holes[*hole];
    if (v.value.find('<') != std::string::npos) return false;
    if (h.text_hole) {
      if (h.elements.empty() || parent(h.elements.front()) != v.element) return false;
    } else if (v.value.find(static_cast<char>(h.quote)) != std::string::npos) {
      return false;
    }
    if (seen[*hole]) return false;
    seen[*hole] = true;
    if (v.value != h.value) changes.push_back(HoleChange{*hole, v.value});
  }
  // 6-7. Apply the changes.
  return run_driver(*this, cx, changes, changed);
}

bool Document::update_styles(StyleCx& cx, const std::vector<StyleHoleValue>& values,
                             bool& changed) {
  ReleaseAtEnd release{*this};
  if (!common_entry(*this, cx, changed)) return false;
  // 3. Index the style holes by element, once.
  if (style_holes.empty() && !tmpl.holes.empty()) build_style_holes(*this);
  // 4. Every value needs a known element with a style hole.
  std::vector<HoleChange> changes;
  for (const StyleHoleValue& v : values) {
    if (!v.element) return false;
    auto it = style_holes.find(*v.element);
    if (it == style_holes.end()) return false;
    const Hole& h = tmpl.holes[it->second];
    if (v.style.find(static_cast<char>(h.quote)) != std::string::npos ||
        v.style.find('<') != std::string::npos)
      return false;
    if (v.style == h.value) continue;
    for (const HoleChange& c : changes)
      if (c.hole == it->second) return false;
    changes.push_back(HoleChange{it->second, v.style});
  }
  // 5. Apply the changes.
  return run_driver(*this, cx, changes, changed);
}

void Document::release_dead_generated() {
  // Nothing is charged: nothing to give back (the walk below visits every element).
  if (generated_pieces == 0 && generated_bytes == 0) return;
  // 1. The roots.
  std::vector<bool> marked(size(), false);
  std::vector<ElementId> work;
  if (root) work.push_back(*root);
  if (layout) {
    for (ElementId e = 0; e < layout->element_items.size() && e < size(); ++e)
      for (layout::RenderItemId item : layout->element_items[e])
        if (layout->tree.alive(item)) {
          work.push_back(e);
          break;
        }
    if (layout->hover_element) work.push_back(*layout->hover_element);
    if (layout->active_element) work.push_back(*layout->active_element);
  }
  for (const NodeElements& n : node_elements)
    for (size_t k = 0; k < n.size(); ++k) work.push_back(n[k]);
  for (const Hole& h : tmpl.holes) {
    if (h.element) work.push_back(*h.element);
    work.insert(work.end(), h.elements.begin(), h.elements.end());
  }
  // 2. Everything they reach.
  while (!work.empty()) {
    const ElementId e = work.back();
    work.pop_back();
    if (e >= size() || marked[e]) continue;
    marked[e] = true;
    if (el(e).parts) work.insert(work.end(), el(e).parts->children.begin(),
                                 el(e).parts->children.end());
  }
  // 3. The charge of what is left is given back.
  for (ElementId e = 0; e < size(); ++e) {
    if (marked[e] || !el(e).parts) continue;
    auto* gen = std::get_if<GeneratedData>(&el(e).parts->kind_data);
    if (gen == nullptr || (gen->pieces == 0 && gen->bytes == 0)) continue;
    release_generated(gen->pieces, gen->bytes);
    gen->pieces = 0;
    gen->bytes = 0;
  }
}

}  // namespace vellum
