/*
 * Answers the host's questions about the document and feeds pointer input into hit testing. Each
 * call takes a fresh BridgeView, finds its element through the node-id index and, where it needs
 * geometry or display, builds a Layout over the document. A successful lookup implies a document,
 * which is why the methods use v.document without a second test after one. Pointer calls leave
 * their last position in pointer_mark_, from which restore_pointer applies it again, and they move
 * the patch counter when styles changed. That counter is also part of text_stamp, so a hover
 * restyle changes the stamp.
 */
#include "document/events_host.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "computed_style/view.h"
#include "document/seeded_hash.h"
#include "vellum/layout/hit.h"

namespace zwidget_document {

using vellum::Document;
using vellum::ElementId;
using vellum::StyleDisplay;
using vellum::layout::Layout;
using vellum::layout::RenderItem;
using vellum::layout::RenderItemId;

namespace {

// Pointer handlers report repaints through a sink; the core repaints from the changed flag.
class NoRedraw final : public vellum::RedrawSink {
 public:
  void add_redraw() override {}
  void add_box(float, float, float, float) override {}
};

// A double narrowed to a float for the pointer handlers (out-of-range values become infinite,
// which hit testing treats as outside every box).
float to_f32(double v) { return static_cast<float>(std::isnan(v) ? 0 : v); }

// A :hover or :active restyle changed declared values in place, as a style patch does: the
// declaration scans of the old styles are stale, so the animator sees the change as the start
// of its transitions.
void note_pointer_restyle(BridgeView& v) { ++v.state.patch_counter; }

}  // namespace

// The nearest tag with a value other than auto decides: under a parent with text, an auto element
// is selectable, but one with none is not, nor are its auto children. When the whole chain is auto
// the answer is false.
bool user_select_text(const Document& doc, ElementId e) {
  for (std::optional<ElementId> a = e; a; a = doc.parent(*a)) {
    const vellum::ElementData& d = doc.el(*a);
    if (!d.is_tag() || !d.parts) continue;
    switch (d.parts->css.user_select) {
      // This continue belongs to the loop, not the switch, and moves on to the parent.
      case vellum::UserSelect::Auto: continue;
      case vellum::UserSelect::Text: return true;
      default: return false;
    }
  }
  return false;
}

// Drops the fraction, so 400.7 gives 400 and -1.5 gives -1. Converting an out-of-range float to an
// integer is undefined in C++, so such input gives INT32_MIN instead.
int32_t truncate_to_i32(float v) {
  // The negated test also catches NaN, for which both comparisons are false. As a float the lower
  // bound rounds to -2147483648, so that exact value takes this return too, with the same result
  // as a conversion.
  if (!(v > -2147483649.0f && v < 2147483648.0f)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

Position DocumentEventsHost::node_box(int64_t node) {
  BridgeView v = bridge();
  const std::optional<ElementId> e = engine::lookup(v, node);
  if (!e) return {};
  Layout lx(*v.document, v.cx);
  return boxes::border_box_of(lx, *e);
}

bool DocumentEventsHost::find_node(int64_t node) { return engine::lookup(bridge(), node).has_value(); }

// None means that the node is unknown; an element that is not a tag answers auto.
std::optional<std::string> DocumentEventsHost::touch_action(int64_t node) {
  BridgeView v = bridge();
  const std::optional<ElementId> e = engine::lookup(v, node);
  if (!e) return std::nullopt;
  if (!v.document->el(*e).is_tag()) return std::string("auto");
  // The name is looked up in the table first. If it has no id there, no declaration is read and
  // the text stays empty.
  const std::string own = v.cx.names.find_id("touch-action")
                              ? v.document->raw_declaration(v.cx.names, *e, "touch-action")
                              : std::string();
  return zwidget_computed_style::raw(own, "auto");
}

bool DocumentEventsHost::selectable(int64_t node) {
  BridgeView v = bridge();
  const std::optional<ElementId> e = engine::lookup(v, node);
  return e && user_select_text(*v.document, *e);
}

// Passes one pointer event to hit testing and records it in the mark. The result tells whether a
// handler reported a change. Without a document it returns early and the mark keeps its old value.
bool DocumentEventsHost::pointer_to_document(uint32_t kind, bool keep_hover, double x,
                                             double y) {
  BridgeView v = bridge();
  if (!v.document) return false;
  Layout lx(*v.document, v.cx);
  vellum::layout::Hit hit(lx);
  NoRedraw sink;
  const float fx = to_f32(x), fy = to_f32(y);
  bool changed = false;
  PointerMark& mark = pointer_mark_;
  switch (kind) {
    case static_cast<uint32_t>(PointerKind::press):
      // The hover is brought to the pressed point before the button goes down, so the press acts
      // on the element under the pointer even when no move came first.
      changed = hit.on_mouse_over(sink, fx, fy, fx, fy);
      // The handler stands left of the ||, because on the right it would be skipped whenever the
      // hover had already changed something.
      changed = hit.on_lbutton_down(sink, fx, fy, fx, fy) || changed;
      mark = {true, true, x, y};
      break;
    case static_cast<uint32_t>(PointerKind::move):
      changed = hit.on_mouse_over(sink, fx, fy, fx, fy);
      // A move keeps the pressed state, so a drag is still a press when it is restored.
      mark = {true, mark.pressed, x, y};
      break;
    case static_cast<uint32_t>(PointerKind::release):
      changed = hit.on_lbutton_up(sink);
      // With keep_hover the pointer stays over the page after the release. Otherwise the hover is
      // taken off, and the mark records that nothing is left to restore.
      if (!keep_hover) changed = hit.on_mouse_leave(sink) || changed;
      mark = {keep_hover, false, x, y};
      break;
    // Every kind other than press, move and release is handled as a cancel: the button and the
    // hover are dropped and the mark is cleared.
    default:
      changed = hit.on_button_cancel(sink);
      changed = hit.on_mouse_leave(sink) || changed;
      mark = {};
      break;
  }
  if (changed) note_pointer_restyle(v);
  return changed;
}

bool DocumentEventsHost::pointer_leave() {
  BridgeView v = bridge();
  // The cursor is cleared before the document test, so it does not outlive a document that has
  // gone.
  v.container.cursor.write()->clear();
  if (!v.document) return false;
  Layout lx(*v.document, v.cx);
  NoRedraw sink;
  const bool changed = vellum::layout::Hit(lx).on_mouse_leave(sink);
  // Only the hover ends here. The pressed flag stays, and a later move carries it on.
  pointer_mark_.hovering = false;
  if (changed) note_pointer_restyle(v);
  return changed;
}

// Replays the marked pointer on the current document, which may not yet have the hover or press
// styles that belong to it. The mark itself is only read, so the call can be repeated after
// another document change.
bool DocumentEventsHost::restore_pointer() {
  const PointerMark mark = pointer_mark_;
  if (!mark.hovering) return false;
  BridgeView v = bridge();
  if (!v.document) return false;
  Layout lx(*v.document, v.cx);
  vellum::layout::Hit hit(lx);
  NoRedraw sink;
  const float fx = to_f32(mark.x), fy = to_f32(mark.y);
  // One handler runs, chosen by the mark: button down for a held press, mouse over for a plain
  // hover.
  const bool changed = mark.pressed ? hit.on_lbutton_down(sink, fx, fy, fx, fy)
                                    : hit.on_mouse_over(sink, fx, fy, fx, fy);
  if (changed) note_pointer_restyle(v);
  return changed;
}

std::string DocumentEventsHost::cursor() { return *bridge().container.cursor.read(); }

std::optional<EditorGeometry> DocumentEventsHost::editor_geometry(int64_t node,
                                                                  const Position& clip) {
  BridgeView v = bridge();
  // 1. A displayed element with a box.
  const std::optional<ElementId> e = engine::lookup(v, node);
  if (!e) return std::nullopt;
  Layout lx(*v.document, v.cx);
  const std::optional<RenderItemId> item = lx.get_render_item(*e);
  // An element without a render item, or with an invisible one, has no place for an editor, so the
  // caller gets none instead of an empty frame.
  if (!item || !lx.is_visible(*item)) return std::nullopt;
  // 2-3. The frame and the text style.
  EditorGeometry g;
  const vellum::CssProperties& p = lx.css(*e);
  g.frame = lx.element_placement(*e);
  g.font_family = p.font_family;
  g.font_size = p.font_size.val();
  g.font_weight = truncate_to_i32(p.font_weight.val());
  g.color = p.color;
  // Center is 1 and right is 2; every other alignment counts as 0.
  g.align = p.text_align == vellum::TextAlign::Center  ? 1
            : p.text_align == vellum::TextAlign::Right ? 2
                                                       : 0;
  g.italic = p.font_style == vellum::FontStyle::Italic;
  // 4. The platform font.
  if (const FontRecord* r = v.container.fonts.read()->record(p.font))
    g.font = static_cast<uint32_t>(r->platform_font);
  // 5. The clip by ancestors; the caller's rectangle when nothing clips.
  AncestorClip c;
  // The caller's rectangle goes in first so that it is what remains if ancestor_clip finds no clip
  // to write.
  c.clip = clip;
  const bool expressible = engine::ancestor_clip(lx, *e, c);
  g.clip = c.clip;
  // The flag needs both a clipping ancestor and a clip that one rounded rectangle can express;
  // g.clip is filled in either case.
  g.clipped = c.clipped && expressible;
  return g;
}

std::optional<ImageSize> DocumentEventsHost::image_size(std::string_view src) {
  return bridge().container.image_size(src);
}

// True means that a stored size really changed. An unknown image and a repeated size both give
// false, and the first entry with the image's number settles the answer.
bool DocumentEventsHost::set_image_size(uint32_t image, float width, float height) {
  auto images = bridge().container.images.write();
  for (auto& [source, entry] : images->entries) {
    if (entry.platform_image != image) continue;
    if (entry.width == width && entry.height == height) return false;
    entry.width = width;
    entry.height = height;
    return true;
  }
  return false;
}

// Returns the width and height of the element's placement, not its position; an unknown node gives
// 0 by 0.
std::pair<float, float> DocumentEventsHost::placement(int64_t node) {
  BridgeView v = bridge();
  const std::optional<ElementId> e = engine::lookup(v, node);
  if (!e) return {0, 0};
  const Position p = Layout(*v.document, v.cx).element_placement(*e);
  return {p.width, p.height};
}

// Two equal stamps mean that source, patches, document generation and layout generation all stood
// still. Without a document or a layout the fields that depend on them keep their defaults, while
// the core's serials are still filled in.
TextStamp DocumentEventsHost::text_stamp() {
  BridgeView v = bridge();
  TextStamp s;
  s.source_serial = v.state.source_serial;
  s.patches = v.state.patch_counter;
  if (v.document) {
    s.revision = v.document->generation;
    if (v.document->layout) s.layout_generation = v.document->layout->layout_generation;
  }
  return s;
}

std::vector<TextRun> DocumentEventsHost::text_runs_of() {
  std::vector<TextRun> runs;
  BridgeView v = bridge();
  // 1. Without a laid-out root there are no runs.
  if (!v.document || !v.document->root) return runs;
  Document& doc = *v.document;
  Layout lx(doc, v.cx);
  // 2. Next start offsets by node id, the block counter and the work stack.
  std::unordered_map<int64_t, uint64_t, SeededIdHash> starts;
  uint32_t blocks = 0;
  // An element waiting to be visited, with the node id and block number that it inherits from its
  // ancestors.
  struct Work {
    int64_t node;
    ElementId e;
    uint32_t block;
  };
  std::vector<Work> stack{{0, *doc.root, 0}};
  auto emit = [&](TextRun run) {
    // 5. Empty runs are dropped; the start counts bytes per node id.
    if (run.text.empty()) return;
    // The offset runs on per node id across elements and blocks: for one node, "ab" starts at 0
    // and a following "cd" at 2.
    uint64_t& next = starts[run.node];
    run.start = next;
    next += run.text.size();
    runs.push_back(std::move(run));
  };
  // 3-6. Walk the elements depth first, a run per text within its block.
  while (!stack.empty()) {
    const Work w = stack.back();
    stack.pop_back();
    const vellum::ElementData& d = doc.el(w.e);
    if (d.is_tag()) {
      if (lx.display(w.e) == StyleDisplay::None) continue;
      int64_t node = w.node;
      if (const auto zw = doc.get_attr(w.e, "data-zwid")) node = boxes::zwid(*zw);
      uint32_t block = w.block;
      // Each box that is not inline level opens a new block, counted from 1. Since the number
      // travels with the stack entry, text after a nested block falls back to the number of its
      // own container.
      if (!vellum::is_inline_level(lx.display(w.e))) {
        ZW_ASSERT(blocks < INT32_MAX, "the block counter of the text runs within i31");
        block = ++blocks;
      }
      // A line break becomes a one-byte run without a box, so it moves the offsets of the texts
      // that follow it in the same node.
      if (d.kind == vellum::ElementKind::line_break) {
        TextRun run;
        run.text = "\n";
        run.node = node;
        run.block = block;
        run.no_box = true;
        run.selectable = user_select_text(doc, w.e);
        emit(std::move(run));
        continue;
      }
      // Children are pushed last to first so that they are popped in document order, on which the
      // start offsets depend.
      for (auto c = d.parts->children.rbegin(); c != d.parts->children.rend(); ++c)
        stack.push_back({node, *c, block});
      continue;
    }
    if (!vellum::is_text_kind(d.kind) || d.parent == vellum::kNoElement) continue;
    // 4. A text's boxes: its pieces, its visible part, or the whole text.
    const bool selectable = user_select_text(doc, d.parent);
    const uint64_t font = lx.css(d.parent).font;
    const std::string_view text = doc.current_text(w.e);
    // The item table can be shorter than the element list; an element past its end has no boxes,
    // and indexing would read out of bounds.
    if (w.e >= lx.st.element_items.size()) continue;
    for (RenderItemId id : lx.live_items(lx.st.element_items[w.e])) {
      const Position placement = lx.get_placement(id);
      const RenderItem& r = lx.it(id);
      // Pieces are placed in the same coordinates as r.pos, so this shift brings them to the
      // placement: with r.pos.x 5 and placement.x 105, a piece at 8 lands at 108.
      const float dx = placement.x - r.pos.x, dy = placement.y - r.pos.y;
      auto run_of = [&](std::string_view t, const Position& rect) {
        TextRun run;
        run.text = std::string(t);
        run.node = w.node;
        run.rect = rect;
        run.font = font;
        run.block = w.block;
        run.selectable = selectable;
        return run;
      };
      // Set only when a piece still resolves to a text item. If none does, the text is reported as
      // a whole instead of being lost.
      bool pieces = false;
      if (r.text_data && !r.text_data->pieces.empty()) {
        for (RenderItemId piece : r.text_data->pieces) {
          const RenderItem* pr = lx.st.tree.get(piece);
          if (!pr || !pr->text_data) continue;
          pieces = true;
          const Position& q = pr->pos;
          emit(run_of(pr->text_data->piece_text, {q.x + dx, q.y + dy, q.width, q.height}));
        }
      }
      if (pieces) continue;
      if (r.text_data && r.text_data->ellipsis_cut != vellum::layout::kNoEllipsisCut) {
        // The cut is a byte offset, held to the text's length because substr counts from it.
        emit(run_of(text.substr(0, std::min<size_t>(r.text_data->ellipsis_cut, text.size())),
                    placement));
        continue;
      }
      emit(run_of(text, placement));
    }
  }
  return runs;
}

// Text is measured only up to its first NUL character.
double DocumentEventsHost::text_width(std::string_view text, uint64_t font) {
  return bridge().container.text_width(vellum::cut_at_nul(text), font);
}

std::optional<FontInfo> DocumentEventsHost::font_info(uint64_t font) {
  const FontRecord* r = bridge().container.fonts.read()->record(font);
  if (!r) return std::nullopt;
  return FontInfo{r->platform_font, r->size, r->letter_spacing, r->word_spacing};
}

// The document serial tells apart two documents whose layout generations happen to be equal. A
// document not yet laid out reports generation 0.
LayoutStamp DocumentEventsHost::layout_stamp() {
  BridgeView v = bridge();
  if (!v.document) return {};
  return {v.state.document_serial, v.document->layout ? v.document->layout->layout_generation : 0};
}

// Looks for one displayed tag whose own value is text. Inherited selectability needs no check,
// because the ancestor that grants it is met earlier in the walk. A hidden element is dropped with
// its whole subtree, and an element with the value counts even when it holds no text.
bool DocumentEventsHost::has_selectable_text() {
  BridgeView v = bridge();
  if (!v.document || !v.document->root) return false;
  const Document& doc = *v.document;
  Layout lx(*v.document, v.cx);
  std::vector<ElementId> stack{*doc.root};
  while (!stack.empty()) {
    const ElementId e = stack.back();
    stack.pop_back();
    const vellum::ElementData& d = doc.el(e);
    if (!d.is_tag() || lx.display(e) == StyleDisplay::None) continue;
    if (d.parts->css.user_select == vellum::UserSelect::Text) return true;
    for (auto c = d.parts->children.rbegin(); c != d.parts->children.rend(); ++c)
      stack.push_back(*c);
  }
  return false;
}

std::vector<std::string> DocumentEventsHost::take_pending() {
  std::vector<std::string> out;
  // Swapping with an empty list hands over the messages and empties the queue in one step, so each
  // message is delivered once.
  std::swap(out, *bridge().container.diagnostics.write());
  return out;
}

}  // namespace zwidget_document
