// Class flips: an element switching back to a class text it had before takes its remembered
// state (classes, matched rules, computed record, blocks) back instead of being matched and
// cascaded again. Only switches a re-match proved paint-only are replayed.
#include <algorithm>
#include <utility>

#include "vellum/document/document.h"
#include "vellum/document/style_pass.h"

namespace vellum {

namespace {

AttributeList attributes_without_class(const AttributeList& list) {
  AttributeList out;
  out.reserve(list.size());
  for (const auto& kv : list)
    if (kv.first != "class") out.push_back(kv);
  return out;
}

// The entry for a class text, newest first.
FlipEntry* find_entry(std::vector<FlipEntry>& flips, std::string_view text) {
  for (auto it = flips.rbegin(); it != flips.rend(); ++it)
    if (it->class_text == text) return &*it;
  return nullptr;
}

FlipEntry& append_entry(std::vector<FlipEntry>& flips, std::string_view text) {
  if (flips.size() >= PatchMemory::kMaxFlips) flips.erase(flips.begin());
  FlipEntry& e = flips.emplace_back();
  e.class_text = std::string(text);
  return e;
}

std::vector<MatchedRuleCopy> copy_rules(const std::vector<MatchedRule>& rules) {
  std::vector<MatchedRuleCopy> out;
  out.reserve(rules.size());
  for (const MatchedRule& r : rules) out.push_back({r.selector, r.applies});
  return out;
}

std::vector<MatchedRule> rules_of(std::vector<MatchedRuleCopy>&& copies) {
  std::vector<MatchedRule> out;
  out.reserve(copies.size());
  for (MatchedRuleCopy& c : copies) out.push_back(MatchedRule{std::move(c.selector), c.applies});
  return out;
}

void set_class_attribute(TagParts& parts, std::string_view text) {
  auto it = std::lower_bound(parts.attributes.begin(), parts.attributes.end(),
                             std::string_view("class"),
                             [](const auto& kv, std::string_view k) { return kv.first < k; });
  if (it != parts.attributes.end() && it->first == "class") it->second = std::string(text);
  else parts.attributes.insert(it, {"class", std::string(text)});
}

}  // namespace

bool Document::same_attributes_except_class(ElementId id, const AttributeList& saved) const {
  const ElementData& e = el(id);
  if (!e.is_tag()) return saved.empty();
  auto it = saved.begin();
  for (const auto& kv : e.parts->attributes) {
    if (kv.first == "class") continue;
    if (it == saved.end() || *it != kv) return false;
    ++it;
  }
  return it == saved.end();
}

bool Document::flip_class(StyleCx& cx, ElementId id, std::string_view old_text,
                          std::string_view new_text, uint64_t serial) {
  // 1-2. Only with the switch on, and only for an element whose children are all text.
  if (!cx.switches.patch.class_flip || !el(id).is_tag()) return false;
  for (ElementId k : el(id).parts->children)
    if (!is_text_kind(el(k).kind)) return false;
  // 3. The parent's style number: new on every computation of the parent, so a state taken
  // under an older parent record is never replayed.
  const std::optional<ElementId> parent_id = parent(id);
  const uint64_t parent_stamp =
      parent_id && el(*parent_id).parts ? el(*parent_id).parts->css.style_number : 0;
  TagParts& parts = *el(id).parts;
  if (!parts.patch_memory) parts.patch_memory = std::make_unique<PatchMemory>();
  std::vector<FlipEntry>& flips = parts.patch_memory->flips;
  // 5. The entry of the class text being left.
  FlipEntry* left = find_entry(flips, old_text);
  if (left == nullptr) left = &append_entry(flips, old_text);
  // 6. Transitions proven under another serial are not replayed.
  if (left->serial != 0 && left->serial != serial) left->transitions.clear();
  left->serial = serial;
  left->parent_stamp = parent_stamp;
  // 7. The attributes other than class, as they stand now.
  if (!same_attributes_except_class(id, left->attributes))
    left->attributes = attributes_without_class(parts.attributes);
  // 8. The remembered state of the class text switched to.
  FlipEntry* next = nullptr;
  for (auto it = flips.rbegin(); it != flips.rend() && next == nullptr; ++it) {
    FlipEntry& n = *it;
    if (n.class_text == new_text && n.snapshot && n.serial == serial &&
        n.parent_stamp == parent_stamp && n.child_count == parts.children.size() &&
        n.transitions.count(std::string(old_text)) != 0 &&
        same_attributes_except_class(id, n.attributes))
      next = &n;
  }
  if (next == nullptr) {
    // 10. Not replayable: the state being left is remembered for the way back.
    left->classes = parts.classes;
    left->class_ids = parts.class_ids;
    left->matched = copy_rules(parts.matched_rules);
    left->properties = parts.css;
    left->child_count = static_cast<uint32_t>(parts.children.size());
    left->inline_style = parts.style;
    left->base_inline_style = parts.base_style;
    left->base_saved = parts.style_cached;
    left->snapshot = true;
    return false;
  }
  if (next == left) ::zw::fatal("a class flip switches between two class texts");
  // 9. The swap: the element takes the remembered state, the entry left behind takes the
  // current one, the remembered entry is left empty.
  left->classes = std::exchange(parts.classes, std::move(next->classes));
  left->class_ids = std::exchange(parts.class_ids, std::move(next->class_ids));
  left->matched = copy_rules(parts.matched_rules);
  parts.matched_rules = rules_of(std::move(next->matched));
  left->properties = std::exchange(parts.css, std::move(next->properties));
  left->inline_style = std::exchange(parts.style, std::move(next->inline_style));
  left->base_inline_style = std::exchange(parts.base_style, std::move(next->base_inline_style));
  left->base_saved = std::exchange(parts.style_cached, next->base_saved);
  left->child_count = static_cast<uint32_t>(parts.children.size());
  left->snapshot = true;
  next->classes.clear();
  next->class_ids.clear();
  next->matched.clear();
  next->properties = CssProperties();
  next->inline_style = Style();
  next->base_inline_style = Style();
  next->snapshot = false;
  set_class_attribute(parts, new_text);
  // A rule that reads pointer state (hover, active) may apply differently now than when the
  // state was taken: the element is then restyled as a pointer change restyles it.
  {
    StylePass pass(*this, refresh_depth);
    if (requires_styles_update(cx, id)) {
      refresh_styles(cx, id);
      compute_styles(cx, id, true);
    }
  }
  // Painting learns which boxes' ink changed.
  note_restyled_for_paint(id);
  return true;
}

void Document::note_flip(ElementId id, std::string_view old_text, std::string_view new_text) {
  if (!el(id).is_tag()) return;
  TagParts& parts = *el(id).parts;
  if (!parts.patch_memory) parts.patch_memory = std::make_unique<PatchMemory>();
  std::vector<FlipEntry>& flips = parts.patch_memory->flips;
  // 1-2. The class text switched to learns the way back.
  bool found = false;
  for (FlipEntry& e : flips) {
    if (e.class_text != new_text) continue;
    e.transitions.emplace(old_text);
    found = true;
  }
  if (!found) append_entry(flips, new_text).transitions.emplace(old_text);
  // 3. The class text left learns the way there.
  for (FlipEntry& e : flips)
    if (e.class_text == old_text) e.transitions.emplace(new_text);
}

void Document::forget_flips(ElementId id) {
  if (!el(id).is_tag() || !el(id).parts->patch_memory) return;
  el(id).parts->patch_memory->flips.clear();
}

}  // namespace vellum
