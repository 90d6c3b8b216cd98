// Render tree construction: one box per rendered element, table fixing, then initialisation,
// which turns block boxes into block or inline formatting contexts, splits inline boxes around
// blocks and wraps runs of inline content among blocks in anonymous blocks.
#include <algorithm>
#include <cstdint>

#include "base/fatal.h"
#include "cstd/cstd.h"
#include "vellum/layout/layout.h"

namespace vellum::layout {

namespace {

bool is_block_level(StyleDisplay d) {
  return d == StyleDisplay::Block || d == StyleDisplay::ListItem || d == StyleDisplay::Table ||
         d == StyleDisplay::Flex || d == StyleDisplay::Grid;
}

bool is_table_related(StyleDisplay d) {
  switch (d) {
    case StyleDisplay::InlineTable:
    case StyleDisplay::Table:
    case StyleDisplay::TableCaption:
    case StyleDisplay::TableCell:
    case StyleDisplay::TableColumn:
    case StyleDisplay::TableColumnGroup:
    case StyleDisplay::TableFooterGroup:
    case StyleDisplay::TableHeaderGroup:
    case StyleDisplay::TableRow:
    case StyleDisplay::TableRowGroup: return true;
    default: return false;
  }
}

std::optional<RenderItemKind> kind_for_display(StyleDisplay d) {
  switch (d) {
    case StyleDisplay::Block:
    case StyleDisplay::FlowRoot:
    case StyleDisplay::InlineBlock:
    case StyleDisplay::ListItem:
    case StyleDisplay::TableCaption:
    case StyleDisplay::TableCell: return RenderItemKind::Block;
    case StyleDisplay::Inline: return RenderItemKind::Inline;
    case StyleDisplay::InlineText: return RenderItemKind::InlineText;
    case StyleDisplay::Table:
    case StyleDisplay::InlineTable: return RenderItemKind::Table;
    case StyleDisplay::TableColumn:
    case StyleDisplay::TableColumnGroup:
    case StyleDisplay::TableFooterGroup:
    case StyleDisplay::TableHeaderGroup:
    case StyleDisplay::TableRowGroup: return RenderItemKind::TablePart;
    case StyleDisplay::TableRow: return RenderItemKind::TableRowBox;
    case StyleDisplay::Flex:
    case StyleDisplay::InlineFlex: return RenderItemKind::Flex;
    case StyleDisplay::Grid:
    case StyleDisplay::InlineGrid: return RenderItemKind::Grid;
    case StyleDisplay::None:
    case StyleDisplay::Contents: return std::nullopt;
  }
  return std::nullopt;
}

// Numbered list styles: armenian and every later keyword.
bool is_numbered(ListStyleType t) {
  return static_cast<int32_t>(t) >= static_cast<int32_t>(ListStyleType::Armenian);
}

}  // namespace

std::optional<RenderItemId> Layout::create_render_item(ElementId e,
                                                       std::optional<RenderItemId> parent) {
  // The walk follows the element tree, whose depth the document bounds (128 tags).
  const ElementData& d = doc.el(e);
  // 1. Replaced elements: no child boxes (and no box at all with display none).
  if (is_replaced_element(e)) {
    if (display(e) == StyleDisplay::None) return std::nullopt;
    const RenderItemId id = new_render_item(RenderItemKind::Replaced, e);
    it(id).parent = parent;
    return id;
  }
  // 2. Comments, script and style, and display none: no box.
  if (d.kind == ElementKind::comment || d.kind == ElementKind::cdata ||
      d.kind == ElementKind::script || d.kind == ElementKind::style)
    return std::nullopt;
  const StyleDisplay dis = display(e);
  const auto kind = kind_for_display(dis);
  if (!kind) return std::nullopt;
  // 3. The box; table-related ones are kept for table fixing.
  const RenderItemId id = new_render_item(*kind, e);
  if (is_table_related(dis)) {
    st.tabular_items.push_back(id);
    st.tree.add_ref(id);
  }
  // 4. The box's parent.
  it(id).parent = parent;
  // 5. Children; a closed details shows only its first summary.
  if (!doc.el(e).parts) return id;
  const bool closed_details = has_tag(e, tag_name("details")) && !doc.get_attr(e, "open");
  const std::vector<ElementId> kids = doc.el(e).parts->children;
  bool summary_seen = false;
  for (ElementId c : kids) {
    if (closed_details) {
      if (summary_seen || !has_tag(c, tag_name("summary"))) continue;
      summary_seen = true;
    }
    append_child_boxes(c, id);
  }
  return id;
}

void Layout::append_child_boxes(ElementId c, RenderItemId parent) {
  // An element with display: contents generates no box: its children's boxes take its place
  // (the walk follows the element tree, whose depth the document bounds).
  if (doc.el(c).parts && display(c) == StyleDisplay::Contents) {
    const std::vector<ElementId> kids = doc.el(c).parts->children;
    for (ElementId k : kids) append_child_boxes(k, parent);
    return;
  }
  if (auto child = create_render_item(c, parent)) st.tree.append_child(parent, *child);
}

void Layout::create_render_tree() {
  // 1. Nothing without a root element.
  if (!doc.root) return;
  // 2. The table slots start over.
  st.table_slots_used = 0;
  // 3-4. Make the boxes from the root and store the root box.
  const auto made = create_render_item(*doc.root, std::nullopt);
  if (made) st.tree.add_ref(*made);
  const auto before = st.root_render_item;
  st.root_render_item = made;
  if (before) release_render_item(*before);
  // 5. A new tree generation; the relayout and dirty lists and the snapshot go.
  ZW_ASSERT(st.tree_generation != UINT64_MAX, "a tree generation within u64");
  ++st.tree_generation;
  st.relayout_list.clear();
  st.dirty_items.clear();
  st.layout_snapshot_valid = false;
  // 6. Insert the missing table parts.
  fix_tables_layout();
  // 7. Initialise the root box; the result replaces it.
  if (st.root_render_item) {
    const RenderItemId old = *st.root_render_item;
    const RenderItemId fresh = render_init(old);
    st.tree.add_ref(fresh);
    st.root_render_item = fresh;
    release_render_item(old);
  }
}

void Layout::recreate_render_tree_after_patch() {
  std::vector<RenderItemId> old = std::move(st.tabular_items);
  st.tabular_items.clear();
  for (RenderItemId h : old) release_render_item(h);
  create_render_tree();
}

// After a media change tables are fixed as after a first build: the boxes of the previous build
// are released from the tabular list first, so they neither pile up nor stay unfixed.
void Layout::recreate_render_tree_on_media_change() { recreate_render_tree_after_patch(); }

RenderItemId Layout::render_init(RenderItemId id) {
  const RenderItemKind kind = it(id).kind;
  const ElementId e = it(id).element;
  switch (kind) {
    case RenderItemKind::Block:
    case RenderItemKind::BlockContext:
    case RenderItemKind::InlineContext: {
      // 1. List numbering.
      if (display(e) == StyleDisplay::ListItem && is_numbered(css(e).list_style_type))
        assign_list_index(e);
      // 2. Split inline boxes around blocks.
      for (size_t i = 0; i < it(id).children.size();) {
        const RenderItemId child = it(id).children[i];
        if (display(it(child).element) == StyleDisplay::Inline && !it(child).children.empty()) {
          if (auto s = split_inline(child)) {
            for (RenderItemId h : {s->first, s->block, s->second}) st.tree.add_ref(h);
            auto& kids = it(id).children;
            kids[i] = s->first;
            kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(i) + 1, {s->block, s->second});
            release_render_item(child);
            for (RenderItemId h : {s->first, s->block, s->second}) it(h).parent = id;
            continue;  // the first part is looked at again and does not split
          }
        }
        ++i;
      }
      // 3. Block-level content: a child that does not float with a block-level display.
      const std::vector<RenderItemId> kids = it(id).children;
      // Absolutely positioned children take no room in the flow: among inline content they
      // stay in it, at their static position on its lines.
      auto out_of_flow = [this](ElementId ce) {
        const ElementPosition pos = css(ce).position;
        return pos == ElementPosition::Absolute || pos == ElementPosition::Fixed;
      };
      bool has_block = false;
      for (RenderItemId c : kids) {
        const ElementId ce = it(c).element;
        if (css(ce).float_side == ElementFloat::None && is_block_level(display(ce)) &&
            !out_of_flow(ce)) {
          has_block = true;
          break;
        }
      }
      std::optional<RenderItemId> parent;
      if (RenderItemId p; live_parent(id, p)) parent = p;
      RenderItemId box;
      if (has_block) {
        // 4. A block context; runs of inline content become anonymous blocks.
        box = new_render_item(RenderItemKind::BlockContext, e);
        it(box).parent = parent;
        std::vector<RenderItemId> list, run;
        bool content = false;
        auto flush = [&] {
          if (content && !run.empty()) list.push_back(new_anonymous_block(e, run, box));
          run.clear();
          content = false;
        };
        for (RenderItemId c : kids) {
          const ElementId ce = it(c).element;
          // A float or an absolutely positioned box after inline content joins that content's
          // anonymous block (it is placed on its lines); one after a block or at the start
          // stays a child of the box.
          const bool joins = is_inline_level(display(ce)) ||
                             (content && (css(ce).float_side != ElementFloat::None ||
                                          out_of_flow(ce)));
          if (joins) {
            run.push_back(c);
            if (!collapses(ce)) content = true;
            continue;
          }
          flush();
          list.push_back(c);
          it(c).parent = box;
        }
        flush();
        set_children(box, std::move(list));
      } else {
        // 5. An inline context over the same children.
        box = new_render_item(RenderItemKind::InlineContext, e);
        it(box).parent = parent;
        set_children(box, kids);
        for (RenderItemId c : kids) it(c).parent = box;
      }
      // 6. Register the new box, then initialise each child in its place.
      add_render(e, box);
      for (size_t i = 0; i < it(box).children.size(); ++i)
        replace_child(box, i, render_init(it(box).children[i]));
      return box;
    }
    case RenderItemKind::Flex:
    case RenderItemKind::Grid: {
      // Flex and grid items: inline text runs and non-block children get anonymous blocks.
      add_render(e, id);
      const std::vector<RenderItemId> kids = it(id).children;
      std::vector<RenderItemId> list, run;
      auto flush = [&] {
        while (!run.empty() && is_space(it(run.back()).element)) run.pop_back();
        if (!run.empty()) list.push_back(render_init(new_anonymous_block(e, run, id)));
        run.clear();
      };
      for (RenderItemId c : kids) {
        const ElementId ce = it(c).element;
        const StyleDisplay d = display(ce);
        if (d == StyleDisplay::InlineText) {
          if (!(run.empty() && collapses(ce))) run.push_back(c);
          continue;
        }
        flush();
        if (is_block_level(d)) {
          it(c).parent = id;
          list.push_back(render_init(c));
        } else {
          list.push_back(render_init(new_anonymous_block(e, {c}, id)));
        }
      }
      flush();
      // Anonymous blocks made above are held by nothing yet: the new list takes them.
      set_children(id, std::move(list));
      return id;
    }
    default: {
      // Inline, text, replaced, table and table parts: the children are initialised in place.
      add_render(e, id);
      const size_t n = it(id).children.size();
      for (size_t i = 0; i < n; ++i) replace_child(id, i, render_init(it(id).children[i]));
      if (it(id).kind == RenderItemKind::Table) table_build_grid(id);
      return id;
    }
  }
}

std::optional<Layout::Split> Layout::split_inline(RenderItemId id) {
  const std::vector<RenderItemId> kids = it(id).children;
  const RenderItemKind kind = it(id).kind;
  const ElementId e = it(id).element;
  for (size_t i = 0; i < kids.size(); ++i) {
    const RenderItemId c = kids[i];
    const ElementId ce = it(c).element;
    // 1. A block child is the split point.
    if (is_block_level(display(ce)) && css(ce).float_side == ElementFloat::None) {
      const RenderItemId first = new_render_item(kind, e);
      const RenderItemId second = new_render_item(kind, e);
      it(c).parent = first;
      it(second).parent = first;
      for (size_t k = 0; k < i; ++k) st.tree.append_child(first, kids[k]);
      for (size_t k = i + 1; k < kids.size(); ++k) st.tree.append_child(second, kids[k]);
      return Split{first, c, second};
    }
    // 2. A child holding a block splits recursively.
    if (!it(c).children.empty()) {
      if (auto inner = split_inline(c)) {
        const RenderItemId first = new_render_item(kind, e);
        const RenderItemId second = new_render_item(kind, e);
        it(second).parent = first;
        for (size_t k = 0; k < i; ++k) st.tree.append_child(first, kids[k]);
        st.tree.append_child(first, inner->first);
        st.tree.append_child(second, inner->second);
        for (size_t k = i + 1; k < kids.size(); ++k) st.tree.append_child(second, kids[k]);
        return Split{first, inner->block, second};
      }
    }
  }
  return std::nullopt;
}

void Layout::assign_list_index(ElementId e) {
  const ElementId parent = doc.el(e).parent;
  if (parent == kNoElement || !doc.el(parent).parts) return;
  const std::string start(cut_at_nul(doc.get_attr(parent, "start").value_or("1")));
  int64_t n = std::clamp<int64_t>(zwidget_cstd::atoi(start), INT32_MIN, INT32_MAX);
  for (ElementId c : doc.el(parent).parts->children) {
    // An item's value attribute sets its number; the items after it count on from there.
    if (c == e || display(c) == StyleDisplay::ListItem)
      if (const std::optional<std::string_view> v = doc.get_attr(c, "value")) {
        std::string_view text = cut_at_nul(*v);
        while (!text.empty() && (text[0] == ' ' || (text[0] >= '\t' && text[0] <= '\r')))
          text.remove_prefix(1);
        const size_t digit = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
        if (text.size() > digit && text[digit] >= '0' && text[digit] <= '9')
          n = std::clamp<int64_t>(zwidget_cstd::atoi(text), INT32_MIN, INT32_MAX);
      }
    if (c == e) {
      doc.set_attr(cx.names, e, "list_index", std::to_string(n));
      return;
    }
    if (display(c) == StyleDisplay::ListItem && n < 2147483647) ++n;
  }
}

RenderItemId Layout::new_anonymous_block(ElementId parent_element,
                                         const std::vector<RenderItemId>& kids,
                                         std::optional<RenderItemId> parent_item) {
  StyleCx acx{cx.names, cx.container, st.anonymous_styles, cx.switches};
  const ElementId a = doc.new_anonymous_tag(acx, parent_element, "display: block");
  const RenderItemId box = new_render_item(RenderItemKind::Block, a);
  for (RenderItemId c : kids) st.tree.append_child(box, c);
  it(box).parent = parent_item;
  return box;
}

}  // namespace vellum::layout
