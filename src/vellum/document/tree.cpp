// The primitive operations on the element array: making records, linking and unlinking
// children, reading text and tag names, and the budget of generated content.
#include <algorithm>

#include "base/fatal.h"
#include "vellum/document/document.h"

namespace vellum {

// Sets what differs by kind on a fresh record. Kinds that write through e.parts need it attached
// beforehand, which new_element and reset_record both do before calling.
void Document::init_record(ElementData& e, ElementKind kind) {
  switch (kind) {
    case ElementKind::image:
      e.parts->css.display = StyleDisplay::InlineBlock;
      e.parts->kind_data = ImageData{};
      break;
    case ElementKind::svg:
      e.parts->css.display = StyleDisplay::InlineBlock;
      e.parts->kind_data = SvgData{};
      // This flag belongs to the whole document; resetting the record to another kind does not
      // lower it.
      has_svg = true;
      break;
    case ElementKind::input: e.parts->kind_data = InputData{}; break;
    case ElementKind::generated_before:
      e.tag = name_ids::generated_before;
      e.parts->kind_data = GeneratedData{};
      break;
    case ElementKind::generated_after:
      e.tag = name_ids::generated_after;
      e.parts->kind_data = GeneratedData{};
      break;
    default: break;
  }
}

// An element's id is its index in elements_. The record keeps a plain pointer into parts_, so that
// container must never move its items.
ElementId Document::new_element(ElementKind kind) {
  // The new id equals the size before the append, so the strict comparison also keeps kNoElement
  // from being given out.
  ZW_ASSERT(elements_.size() < kNoElement, "element ids fit in 32 bits");
  ElementData& e = elements_.emplace_back(kind);
  if (has_tag_parts(kind)) e.parts = &parts_.emplace_back();
  init_record(e, kind);
  return static_cast<ElementId>(elements_.size() - 1);
}

// Turns an existing record into a fresh one under the same id. Links held by others are not
// touched: a parent that still lists the id would now list the new element.
void Document::reset_record(ElementId id, ElementKind kind) {
  ElementData& e = el(id);
  ZW_ASSERT(has_tag_parts(e.kind) == has_tag_parts(kind), "a reused record keeps its storage");
  // The assignment below overwrites the whole record, so the pointer is saved first and put back
  // after its target has been cleared.
  TagParts* parts = e.parts;
  // Overwriting the record would lose the breaker's handle, and there is no Env here to release it
  // with. reset_detached is the variant that releases it first.
  if (e.line_breaker != 0) ::zw::fatal("a reused record holds no line breaker");
  e = ElementData(kind);
  if (parts != nullptr) {
    *parts = TagParts();
    e.parts = parts;
  }
  init_record(e, kind);
}

void Document::reset_detached(Env env, ElementId id, ElementKind kind) {
  ElementData& e = el(id);
  if (e.line_breaker != 0) env.container.release_breaker(e.line_breaker);
  // Must be zero before reset_record, which ends the program on a record that still holds a
  // breaker.
  e.line_breaker = 0;
  reset_record(id, kind);
}

ElementId Document::new_generated_record(ElementKind kind) {
  // Leaves and tag records are kept apart, so a free record of the right storage is found at
  // once.
  std::vector<ElementId>& pool = has_tag_parts(kind) ? free_generated_tags : free_generated;
  // With nothing to reuse the array grows; otherwise the id freed last is taken first and its old
  // content is wiped only now.
  if (pool.empty()) return new_element(kind);
  const ElementId id = pool.back();
  pool.pop_back();
  reset_record(id, kind);
  return id;
}

// The id must be freed once and be out of use: a second push would hand the same record to two
// owners. The record keeps its content until it is reused, and a line breaker still held then is
// fatal.
void Document::free_generated_record(ElementId id) {
  (el(id).parts ? free_generated_tags : free_generated).push_back(id);
}

// While an id waits in retired_generated, new_generated_record cannot hand it out; from here on it
// can.
void Document::render_tree_rebuilt() {
  for (ElementId id : retired_generated) free_generated_record(id);
  retired_generated.clear();
}

ElementId Document::new_text(std::string_view text, bool is_space) {
  return new_leaf(cut_at_nul(text), is_space);
}

// Stores the text as given; the cut at the first NUL happens only in new_text.
ElementId Document::new_leaf(std::string_view text, bool is_space) {
  ElementId id = new_element(is_space ? ElementKind::whitespace : ElementKind::text);
  elements_[id].text = text;
  return id;
}

// Appends, so several calls build up one text. Kinds other than comment and cdata are left
// unchanged without a report.
void Document::set_data(ElementId id, std::string_view text) {
  ElementData& e = el(id);
  if (e.kind == ElementKind::comment || e.kind == ElementKind::cdata) e.text += cut_at_nul(text);
}

bool Document::table_takes(ElementId child) const {
  const ElementData& c = el(child);
  // Row groups, captions, column groups and columns; rows reach a table through a row group.
  return c.is_tag() && (c.tag == name_ids::tbody || c.tag == name_ids::tfoot || c.tag == name_ids::thead ||
                        c.tag == name_ids::caption || c.tag == name_ids::colgroup || c.tag == name_ids::col);
}

// False means the child was refused and nothing changed. True does not always mean linked: a
// script copies the child's text and a style element records the child in sheet_texts, and in both
// cases the child's parent stays as it was. A child that is linked elsewhere must be removed there
// first, since the old parent's list is not updated.
bool Document::append_child(ElementId parent_id, ElementId child) {
  ElementData& p = el(parent_id);
  ElementData& c = el(child);
  switch (p.kind) {
    case ElementKind::table:
      if (!table_takes(child)) return false;
      break;
    case ElementKind::script: {
      std::string text;
      get_text(child, text);
      el(parent_id).text += text;
      return true;
    }
    case ElementKind::style:
      if (!is_text_kind(c.kind)) return false;
      p.parts->sheet_texts.push_back(child);
      return true;
    default:
      if (is_leaf_kind(p.kind)) return false;
      break;
  }
  c.parent = parent_id;
  p.parts->children.push_back(child);
  return true;
}

// Only unlinks: the record stays in the array and its id remains valid. A child that append_child
// took without linking fails the parent check and gives false.
bool Document::remove_child(ElementId parent_id, ElementId child) {
  ElementData& p = el(parent_id);
  ElementData& c = el(child);
  if (!p.is_tag() || c.parent != parent_id) return false;
  c.parent = kNoElement;
  auto& ch = p.parts->children;
  ch.erase(std::remove(ch.begin(), ch.end(), child), ch.end());
  return true;
}

ElementId Document::add_before_after(ElementId id, bool after) {
  el(id);  // checks the id before anything is made
  ElementId g = new_element(after ? ElementKind::generated_after : ElementKind::generated_before);
  // Looked up only after new_element has appended to the array, so the reference cannot be stale.
  ElementData& e = el(id);
  if (!e.parts) return g;  // leaves hold no children: the piece stays unlinked
  auto& ch = e.parts->children;
  // An "after" piece goes behind all present children and a "before" piece ahead of them, so
  // children appended later end up behind the "after" piece.
  if (after) ch.push_back(g);
  else ch.insert(ch.begin(), g);
  el(g).parent = id;
  return g;
}

void Document::get_text(ElementId id, std::string& out) const {
  // An explicit stack: trees built by code need not respect the markup's depth limit.
  std::vector<ElementId> stack{id};
  while (!stack.empty()) {
    const ElementData& e = el(stack.back());
    stack.pop_back();
    if (is_leaf_kind(e.kind)) {
      out += e.text;
    } else if (e.is_tag()) {
      const auto& ch = e.parts->children;
      // Pushed in reverse so that they pop in document order: children a, b, c go on as c, b, a,
      // and a is read first.
      for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
  }
}

std::string Document::get_tag_name(const Names& names, ElementId id) const {
  const ElementData& e = el(id);
  if (e.kind == ElementKind::script) return "script";
  if (e.kind == ElementKind::style) return "style";
  if (is_leaf_kind(e.kind)) return {};
  return *names.s(e.tag);
}

// A white-space leaf counts only when its text is exactly one line feed; " \n" does not.
bool Document::is_break(ElementId id) const {
  const ElementData& e = el(id);
  if (e.kind == ElementKind::line_break) return true;
  if (e.kind != ElementKind::whitespace || e.text != "\n") return false;
  // A leaf's white-space is its parent's computed value.
  if (e.parent == kNoElement) return false;
  return keeps_line_feeds(el(e.parent).parts->css.white_space);
}

// The bytes are compared with the room left, not added to the total first, so a huge size cannot
// wrap around. For example, 32 pieces of 32,768 bytes fill the 1 MiB exactly, and a further piece
// of 1 byte is refused although the piece count is far from its limit.
bool Document::take_generated(Env env, uint64_t bytes) {
  // 1. Once refused, every later piece is refused without a new report.
  if (content_limit_hit) return false;
  // 2-4. At most 20,000 pieces of at most 32,768 bytes, 1 MiB in all.
  if (generated_pieces < kMaxGeneratedPieces && bytes <= kMaxGeneratedPiece &&
      bytes <= kMaxGeneratedBytes - std::min(generated_bytes, kMaxGeneratedBytes)) {
    generated_pieces += 1;
    generated_bytes += bytes;
    return true;
  }
  // Stays set even when release_generated makes room again, so the host hears of the limit once.
  content_limit_hit = true;
  env.container.limit_exceeded("content");
  return false;
}

// Both amounts are limited to what is in use, so neither counter drops below zero: releasing 5
// pieces with 3 in use leaves 0, and a negative count releases none.
void Document::release_generated(int32_t pieces, uint64_t bytes) {
  generated_pieces -= std::clamp(pieces, 0, generated_pieces);
  generated_bytes -= std::min(bytes, generated_bytes);
}

namespace {
constexpr std::string_view kTrimmed = " \n\r\t\f";
}

// The result has one entry for each input, in the same order; a text of nothing but white space
// becomes an empty string instead of being dropped, so indexes still match.
std::vector<std::string> trim_all(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) {
    size_t b = t.find_first_not_of(kTrimmed);
    if (b == std::string::npos) {
      out.emplace_back();
      continue;
    }
    size_t e = t.find_last_not_of(kTrimmed);
    // For " ab " b is 1 and e is 2, so 2 characters are kept.
    out.push_back(t.substr(b, e - b + 1));
  }
  return out;
}

// The comparison is exact and case-sensitive. build_template asks this for elements inside an svg,
// so a name absent from the list, such as "class", makes no hole there.
bool svg_geometry_attribute(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "points", "d", "x", "y", "x1", "y1", "x2", "y2", "cx", "cy", "r",
      "rx", "ry", "dx", "dy", "transform", "fill", "stroke", "stroke-width",
      "stroke-dasharray", "stroke-dashoffset", "opacity", "fill-opacity", "stroke-opacity",
      "offset", "stop-color", "stop-opacity", "text-anchor", "width", "height", "display",
      "visibility"};
  name = cut_at_nul(name);
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

}  // namespace vellum
