// Anonymous table fix-ups: the render tree gets the table, row group, row and cell boxes that the
// elements lack, so table layout always sees tables holding row groups holding rows holding cells.
#include "vellum/layout/layout.h"

namespace vellum::layout {

namespace {

bool is_row_group(StyleDisplay d) {
  return d == StyleDisplay::TableRowGroup || d == StyleDisplay::TableHeaderGroup ||
         d == StyleDisplay::TableFooterGroup;
}

// Header and footer groups are row groups wherever a row group is wanted.
bool is_wanted(StyleDisplay d, StyleDisplay want) {
  return d == want || (want == StyleDisplay::TableRowGroup && is_row_group(d));
}

// Rows, row groups, captions and columns: the children a table takes as they are.
bool is_proper_table_child(StyleDisplay d) {
  return d == StyleDisplay::TableRow || is_row_group(d) || d == StyleDisplay::TableCaption ||
         d == StyleDisplay::TableColumnGroup || d == StyleDisplay::TableColumn;
}

}  // namespace

void Layout::fix_tables_layout() {
  // 1. A new generation.
  doc.bump_generation();
  // 2. The list grows while it is walked: boxes made here are fixed in the same pass.
  for (size_t i = 0; i < st.tabular_items.size(); ++i) {
    const RenderItemId id = st.tabular_items[i];
    if (!st.tree.alive(id)) continue;
    const StyleDisplay d = display(it(id).element);
    if (d == StyleDisplay::Table || d == StyleDisplay::InlineTable) {
      fix_table_children(id, StyleDisplay::TableRowGroup, "table-row-group");
    } else if (d == StyleDisplay::TableCell) {
      fix_table_parent(id, StyleDisplay::TableRow, "table-row");
    } else if (is_row_group(d)) {
      RenderItemId p;
      if (live_parent(id, p) && display(it(p).element) != StyleDisplay::InlineTable)
        fix_table_parent(id, StyleDisplay::Table, "table");
      fix_table_children(id, StyleDisplay::TableRow, "table-row");
    } else if (d == StyleDisplay::TableRow) {
      fix_table_parent(id, StyleDisplay::TableRowGroup, "table-row-group");
      fix_table_children(id, StyleDisplay::TableCell, "table-cell");
    }
  }
}

namespace {
// Whitespace and comment leaves and display none are skipped over by the runs.
bool table_skip(const Layout& lx, ElementId e) {
  const ElementKind k = lx.doc.el(e).kind;
  return k == ElementKind::whitespace || k == ElementKind::comment ||
         lx.display(e) == StyleDisplay::None;
}
}  // namespace

void Layout::fix_table_parent(RenderItemId id, StyleDisplay want, std::string_view keyword) {
  // 1. Nothing when the parent is gone or already has the wanted display.
  RenderItemId p;
  if (!live_parent(id, p) || is_wanted(display(it(p).element), want)) return;
  // 2. Find the item among the parent's children.
  const std::vector<RenderItemId> kids = it(p).children;
  auto at = std::find(kids.begin(), kids.end(), id);
  if (at == kids.end()) return;
  // 3. The contiguous run of the same display (and skipped children) around the item. Inside
  // a table or row group, a cell's row also takes the siblings beside it that are no proper
  // table children (text, inlines, blocks): they become cells of the same row.
  const StyleDisplay d = display(it(id).element);
  const StyleDisplay pd = display(it(p).element);
  const bool in_table_part = want == StyleDisplay::TableRow &&
                             (pd == StyleDisplay::Table || pd == StyleDisplay::InlineTable ||
                              is_row_group(pd));
  // An anonymous table takes every table-internal box of the run (rows and cells still
  // without their own parents among them), as one table.
  const bool table = want == StyleDisplay::Table;
  auto joins = [&](RenderItemId c) {
    const ElementId ce = it(c).element;
    const StyleDisplay cd = display(ce);
    return table_skip(*this, ce) || cd == d || (in_table_part && !is_proper_table_child(cd)) ||
           (table && (is_proper_table_child(cd) || cd == StyleDisplay::TableCell));
  };
  size_t first = static_cast<size_t>(at - kids.begin()), last = first;
  while (first > 0 && joins(kids[first - 1])) --first;
  while (last + 1 < kids.size() && joins(kids[last + 1])) ++last;
  // 4-5. An anonymous box takes the run as its children.
  const RenderItemId a = make_anonymous_box(it(p).element, keyword, true);
  for (size_t k = first; k <= last; ++k) st.tree.append_child(a, kids[k]);
  // 6. A takes the run's place; P's references on the run go.
  std::vector<RenderItemId> taken = st.tree.take_children(p, first, last + 1);
  auto& pk = it(p).children;
  pk.insert(pk.begin() + static_cast<std::ptrdiff_t>(first), a);
  st.tree.add_ref(a);
  for (RenderItemId h : taken) release_render_item(h);
  // 7. The anonymous box joins the tabular list under the parent.
  st.tabular_items.push_back(a);
  st.tree.add_ref(a);
  it(a).parent = p;
}

void Layout::fix_table_children(RenderItemId id, StyleDisplay want, std::string_view keyword) {
  std::vector<RenderItemId> run;
  size_t run_start = 0;
  auto wrap = [&](size_t& i) {
    const RenderItemId a = make_anonymous_box(it(id).element, keyword, false);
    for (RenderItemId c : run) st.tree.append_child(a, c);
    st.tabular_items.push_back(a);
    st.tree.add_ref(a);
    it(a).parent = id;
    auto& kids = it(id).children;
    kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(run_start), a);
    st.tree.add_ref(a);
    // The run's entries follow A and are now parented to A: take them out of I's list.
    size_t end = run_start + 1;
    while (end < it(id).children.size() && !(it(it(id).children[end]).parent == id)) ++end;
    for (RenderItemId h : st.tree.take_children(id, run_start + 1, end)) release_render_item(h);
    i = run_start + 1;
    run.clear();
  };
  for (size_t i = 0; i < it(id).children.size();) {
    const RenderItemId c = it(id).children[i];
    const ElementId ce = it(c).element;
    const StyleDisplay d = display(ce);
    // Captions, column groups and columns stay direct children of a table.
    const bool caption =
        want == StyleDisplay::TableRowGroup &&
        (d == StyleDisplay::TableCaption || d == StyleDisplay::TableColumnGroup ||
         d == StyleDisplay::TableColumn);
    if (is_wanted(d, want)) {
      if (!run.empty()) {
        wrap(i);
        continue;
      }
    } else if (caption) {
      // Captions stay direct children of the table; a run stops before one, so every run is
      // contiguous.
      if (!run.empty()) {
        wrap(i);
        continue;
      }
    } else if (table_skip(*this, ce)) {
      if (!run.empty()) run.push_back(c);
    } else {
      if (run.empty()) run_start = i;
      run.push_back(c);
    }
    ++i;
  }
  if (!run.empty()) {
    size_t i = 0;
    wrap(i);
  }
}

RenderItemId Layout::make_anonymous_box(ElementId under, std::string_view keyword,
                                        bool parent_fixup) {
  StyleCx acx{cx.names, cx.container, st.anonymous_styles, cx.switches};
  const ElementId a =
      doc.new_anonymous_tag(acx, under, std::string("display:") + std::string(keyword));
  const StyleDisplay d = display(a);
  RenderItemKind kind = RenderItemKind::TablePart;
  if (parent_fixup) {
    if (d == StyleDisplay::Table || d == StyleDisplay::InlineTable) kind = RenderItemKind::Table;
    else if (d == StyleDisplay::TableRow) kind = RenderItemKind::TableRowBox;
  } else {
    if (d == StyleDisplay::TableCell) {
      kind = RenderItemKind::Block;
      doc.set_tag_name(cx.names, a, "table_cell");
    } else if (d == StyleDisplay::TableRow) {
      kind = RenderItemKind::TableRowBox;
    }
  }
  return new_render_item(kind, a);
}

}  // namespace vellum::layout
