// Line boxes: their items' geometry, narrowing beside floats, and finishing a line (trailing
// white space, alignment and justification, vertical alignment, fragments, right-to-left runs).
// Fitting and adding items are steps of line placement (render_inline_context.cpp).
#include "vellum/layout/line_box.h"

#include <algorithm>

#include "base/small_vector.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/lengths.h"

namespace vellum::layout {

namespace {

// The baseline shifts of sub and super: a fifth and a third of the parent's font size, plus a
// pixel, as browsers move them.
// The parent's font size in box-edge units, divided there too (a browser's fixed-point units).
float sub_shift(const FontMetrics& parent) {
  return layout_unit(layout_unit(parent.font_size) / 5) + 1;
}
float super_shift(const FontMetrics& parent) {
  return layout_unit(layout_unit(parent.font_size) / 3) + 1;
}

// strong_direction: 1 right to left, -1 left to right, 0 without a deciding character.
int32_t strong_direction(std::string_view s) {
  size_t i = 0;
  // ASCII first (most words and every space): a letter decides, anything else is neutral.
  for (; i < s.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b >= 0x80) break;
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) return -1;
  }
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    uint32_t cp = b;
    size_t len = 1;
    if (b >= 0xF0 && i + 3 < s.size() + 0) {
      cp = ((b & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) |
           (s[i + 3] & 0x3Fu);
      len = 4;
    } else if (b >= 0xE0 && i + 2 < s.size()) {
      cp = ((b & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
      len = 3;
    } else if (b >= 0xC0 && i + 1 < s.size()) {
      cp = ((b & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
      len = 2;
    }
    i += len;
    if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')) return -1;
    if ((cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) ||
        (cp >= 0xFE70 && cp <= 0xFEFF) || (cp >= 0x10800 && cp <= 0x10FFF) ||
        (cp >= 0x1E800 && cp <= 0x1EFFF))
      return 1;
    if (cp < 0xC0 || cp == 0xD7 || cp == 0xF7 || (cp >= 0x300 && cp <= 0x36F) ||
        (cp >= 0x2000 && cp <= 0x2BFF) || (cp >= 0x3000 && cp <= 0x303F) ||
        (cp >= 0xFE00 && cp <= 0xFE6F) || (cp >= 0xFF00 && cp <= 0xFF20) || cp >= 0x1F000)
      continue;
    return -1;
  }
  return 0;
}

}  // namespace

// --- Item accessors ---

float Layout::lbi_left(const LineBoxItem& i) {
  const RenderItem& r = it(i.box);
  switch (i.kind) {
    case LineItemKind::Element: return r.pos.x - r.margins.left - r.padding.left - r.borders.left;
    case LineItemKind::Start: return i.x - (r.margins.left + r.padding.left + r.borders.left);
    default: return i.x;
  }
}
float Layout::lbi_right(const LineBoxItem& i) {
  if (i.kind == LineItemKind::Element) {
    const RenderItem& r = it(i.box);
    return r.pos.x + r.pos.width + r.padding.right + r.borders.right + r.margins.right;
  }
  return i.kind == LineItemKind::End ? i.x + i.width : i.x;
}
float Layout::lbi_top(const LineBoxItem& i) {
  if (i.kind != LineItemKind::Element) return i.y;
  const RenderItem& r = it(i.box);
  return r.pos.y - r.margins.top - r.padding.top - r.borders.top;
}
float Layout::lbi_bottom(const LineBoxItem& i) {
  if (i.kind != LineItemKind::Element) return i.y + i.height;
  const RenderItem& r = it(i.box);
  return r.pos.y + r.pos.height + r.padding.bottom + r.borders.bottom + r.margins.bottom;
}
float Layout::lbi_width(const LineBoxItem& i) {
  switch (i.kind) {
    case LineItemKind::Element: return margin_box_width(i.box);
    case LineItemKind::Continue: return 0;
    default: return i.width;
  }
}
float Layout::lbi_height(const LineBoxItem& i) {
  return i.kind == LineItemKind::Element ? margin_box_height(i.box) : i.height;
}
float Layout::lbi_rendered_min_width(const LineBoxItem& i) {
  switch (i.kind) {
    case LineItemKind::Element: return i.min_width;
    case LineItemKind::Continue: return 0;
    default: return i.width;
  }
}
float Layout::lbi_rendered_natural_width(const LineBoxItem& i) {
  switch (i.kind) {
    case LineItemKind::Element:
      return i.natural_in_width ? i.width : i.min_width_set ? margin_box_width(i.box) : i.min_width;
    case LineItemKind::Continue: return 0;
    default: return i.width;
  }
}
void Layout::lbi_place_to(LineBoxItem& i, float x, float y) {
  RenderItem& r = it(i.box);
  switch (i.kind) {
    case LineItemKind::Element:
      r.pos.x = x + r.margins.left + r.padding.left + r.borders.left;
      r.pos.y = y + r.margins.top + r.padding.top + r.borders.top;
      break;
    case LineItemKind::Start:
      i.x = x + r.margins.left + r.padding.left + r.borders.left;
      i.y = y;
      break;
    default:
      i.x = x;
      i.y = y;
  }
}
float Layout::lbi_x(const LineBoxItem& i) {
  return i.kind == LineItemKind::Element ? it(i.box).pos.x : i.x;
}
void Layout::lbi_move_x(LineBoxItem& i, float dx) {
  if (i.kind == LineItemKind::Element) it(i.box).pos.x += dx;
  else i.x += dx;
}
void Layout::lbi_y_shift(LineBoxItem& i, float d) {
  if (i.kind == LineItemKind::End) return;
  if (i.kind != LineItemKind::Element) i.y += d;
  y_shift(i.box, d);
}
LineBoxItem Layout::lbi_edge(RenderItemId box, LineItemKind kind) {
  const RenderItem& r = it(box);
  LineBoxItem i;
  i.box = box;
  i.kind = kind;
  i.height = content_height(font_metrics(r.element));
  if (kind == LineItemKind::Start) i.width = r.margins.left + r.padding.left + r.borders.left;
  if (kind == LineItemKind::End) i.width = r.margins.right + r.padding.right + r.borders.right;
  return i;
}

bool Layout::lbi_edge_has_size(const LineBoxItem& i) {
  if (i.kind != LineItemKind::Start && i.kind != LineItemKind::End) return false;
  const RenderItem& r = it(i.box);
  if (i.kind == LineItemKind::Start)
    return r.margins.left != 0 || r.borders.left != 0 || r.padding.left != 0;
  return r.margins.right != 0 || r.borders.right != 0 || r.padding.right != 0;
}

void Layout::add_inline_box(RenderItemId id, const Position& p) {
  RenderItem& r = it(id);
  if (keeps_fragments(r.kind)) r.boxes.push_back(p);
}

// --- Operations ---

bool Layout::line_box_holds_no_content(const LineBox& line, bool sized_edges) {
  if (line.items.empty()) return true;
  if (line.items.size() == 1 && line.items[0].kind == LineItemKind::Element) {
    const ElementId e = it(line.items[0].box).element;
    if (is_forced_break(e) && css(e).clear != ElementClear::None) return true;
  }
  for (const LineBoxItem& i : line.items) {
    // An inline box's edge with a margin, border or padding along the line is content.
    if (sized_edges && lbi_edge_has_size(i)) return false;
    if (i.kind != LineItemKind::Element) continue;
    if (!it(i.box).skip || is_forced_break(it(i.box).element)) return false;
  }
  return true;
}

bool Layout::line_box_is_empty(const LineBox& line) {
  return line_box_holds_no_content(line, true);
}

std::vector<LineBoxItem> Layout::line_box_new_width(LineBox& line, float left, float right) {
  std::vector<LineBoxItem> removed;
  const float add = left - line.left;
  if (len_zero(add)) return removed;
  line.left = left;
  line.right = right;
  line.width = 0;
  for (size_t n = 1; n < line.items.size(); ++n) {
    LineBoxItem& i = line.items[n];
    if (it(i.box).skip) continue;
    if (len_gt(left + line.width + lbi_width(i), right)) {
      removed.assign(line.items.begin() + static_cast<std::ptrdiff_t>(n), line.items.end());
      line.items.resize(n);
      break;
    }
    lbi_move_x(i, add);
    line.width += margin_box_width(i.box);
  }
  return removed;
}

void Layout::line_box_y_shift(LineBox& line, float d) {
  line.top += d;
  for (LineBoxItem& i : line.items) lbi_y_shift(i, d);
  if (line.ending_break && st.tree.alive(*line.ending_break)) y_shift(*line.ending_break, d);
}

float Layout::raised_by(ElementId e) { return raised_by_of(css(e)); }

float Layout::raised_by_of(const CssProperties& p) {
  if (p.vertical_align_length.is_predefined()) return 0;
  // A percentage is of the element's computed line-height (a replaced element's used line
  // height is its margin box's, not what the percentage refers to).
  float line_height = p.line_height_px;
  if (p.vertical_align_length.units() == CssUnits::Percentage) {
    if (p.line_height.is_predefined()) line_height = p.font_metrics.height;
    else if (p.line_height.units() == CssUnits::None)
      line_height = layout_unit(clamp_px(p.line_height.val() * p.font_metrics.font_size));
    else line_height = p.line_height.val();
  }
  return resolve_length(p.vertical_align_length, line_height);
}

std::vector<LineBoxItem> Layout::line_box_finish(LineBox& line, bool last,
                                                 const ContainingBlockContext& context) {
  std::vector<LineBoxItem> carried;
  bool ends_with_break = false;
  std::optional<RenderItemId>& ending_break = line.ending_break;
  ending_break.reset();
  // 1. Trailing white space.
  if (last) {
    for (size_t n = line.items.size(); n-- > 0;) {
      LineBoxItem& i = line.items[n];
      if (i.kind != LineItemKind::Element) continue;
      const ElementId e = it(i.box).element;
      if (!collapses(e)) break;
      const float w = margin_box_width(i.box);
      it(i.box).skip = true;
      line.width -= w;
      for (size_t k = n + 1; k < line.items.size(); ++k) lbi_move_x(line.items[k], -w);
      line.items.erase(line.items.begin() + static_cast<std::ptrdiff_t>(n));
    }
  } else {
    if (!line.items.empty() && !line_box_is_empty(line)) {
      // Inline boxes opened after the break move to the next line (below): the break is still
      // the line's end.
      size_t n = line.items.size();
      while (n > 1 && line.items[n - 1].kind == LineItemKind::Start) --n;
      const LineBoxItem& b = line.items[n - 1];
      ends_with_break = b.kind == LineItemKind::Element && is_forced_break(it(b.box).element);
    }
    line.ends_with_break = ends_with_break;
    while (!line.items.empty()) {
      LineBoxItem& b = line.items.back();
      if (b.kind == LineItemKind::Start) {
        line.width -= b.width;
        carried.push_back(b);
        line.items.pop_back();
        continue;
      }
      if (b.kind == LineItemKind::Element) {
        const ElementId e = it(b.box).element;
        if (is_forced_break(e) || collapses(e)) {
          line.width -= margin_box_width(b.box);
          if (!ends_with_break) line.dropped_space += margin_box_width(b.box);
          if (is_forced_break(e)) ending_break = b.box;
          it(b.box).skip = true;
          line.items.pop_back();
          continue;
        }
      }
      break;
    }
  }
  // 2. An empty line.
  bool empty = line_box_is_empty(line);
  // An inline box that opens and closes on the last line with nothing in it still has its place
  // there, as browsers report it: no width and no height where it starts.
  if (empty && last) {
    for (size_t k = 0; k < line.items.size(); ++k) {
      const LineBoxItem& s = line.items[k];
      if (s.kind != LineItemKind::Start) continue;
      for (size_t j = k + 1; j < line.items.size(); ++j) {
        if (line.items[j].kind != LineItemKind::End || line.items[j].box != s.box) continue;
        RenderItem& r = it(s.box);
        r.boxes.clear();
        add_inline_box(s.box, {s.x - r.padding.left - r.borders.left, s.y, 0, 0});
        break;
      }
    }
  }
  if (!empty && last) {
    bool only = true, any_break = false;
    // The first shown item that is no break decides: the line is not empty.
    for (const LineBoxItem& i : line.items) {
      if (i.kind != LineItemKind::Element) continue;
      const RenderItem& r = it(i.box);
      const bool brk = is_forced_break(r.element);
      any_break = any_break || brk;
      if (!r.skip && !brk) {
        only = false;
        break;
      }
    }
    empty = only && any_break;
  }
  if (empty) {
    line.height = line.line_height_px;
    line.baseline = line.height - ascent_with_leading(line.font_metrics, line.height);
    return carried;
  }
  const size_t n = line.items.size();
  // Per item, for the steps below: its box and element, read once (finishing a line makes no
  // box, so the records stay in place); its baseline-relative top and its alignment with the
  // line's edges (step 5); the strong direction of its text (step 6), a property of the text
  // alone, so taken here.
  struct PerItem {
    RenderItem* box;
    const ElementData* data;
    const CssProperties* text_style;  // text_css_of the element
    float rel;
    int8_t aligned;  // 1 top, 2 bottom
    int8_t dir;
  };
  zw::SmallVector<PerItem, 64> per;
  bool any_rtl = false;
  // Whether the line holds the edges of inline boxes (Start or Continue items): only then can
  // relative offsets and fragments apply.
  bool edges = false;
  KeptTextStyle text_style;
  // Text runs, in the same walk: each run of a text's words and spaces on the line is as wide
  // as their widths together rounded up to the 1/64 px grid, as a browser's fixed-point layout
  // units take a shaped text's width; the items after a run move with it.
  float run_shift = 0;
  ElementId run_parent = kNoElement;  // the current run's
  double raw = 0;
  size_t end = n;  // the current run's last item
  auto close_run = [&] {
    if (end == n) return;
    // Below the grid's step by less than float noise counts as on it.
    const double snapped = std::ceil(raw * 64.0 - 5e-4) / 64.0;
    const float delta = static_cast<float>(snapped - raw);
    if (delta > 0 && snapped < kMaxPixels) {
      LineBoxItem& i = line.items[end];
      per[end].box->pos.width += delta;
      if (!i.min_width_set) i.min_width += delta;
      run_shift += delta;
      line.width += delta;
    }
    end = n;
    raw = 0;
  };
  for (size_t k = 0; k < n; ++k) {
    LineBoxItem& i = line.items[k];
    edges = edges || i.kind == LineItemKind::Start || i.kind == LineItemKind::Continue;
    // it(i.box), inline: once per item of every line.
    RenderItem* r = st.tree.get(i.box);
    if (r == nullptr) [[unlikely]]
      RenderTree::stale(i.box);
    const ElementData* d = &doc.el(r->element);
    const CssProperties* style = &kept_text_css_of(text_style, *d);
    int8_t dir = 0;
    if (i.kind == LineItemKind::Element && is_text_kind(d->kind)) {
      dir = static_cast<int8_t>(strong_direction(Document::current_text_of(*d)));
      any_rtl = any_rtl || dir == 1;
    }
    per.push_back({r, d, style, 0, 0, dir});
    // The element that holds the text of a word or space (not a forced break), or none.
    ElementId p = kNoElement;
    if (i.kind == LineItemKind::Element && !r->skip) {
      if (d->kind == ElementKind::text ||
          (d->kind == ElementKind::whitespace && !kept_line_feed(*d)))
        p = d->parent;
    }
    if (p == kNoElement || p != run_parent) close_run();
    if (run_shift != 0) {
      if (i.kind == LineItemKind::Element) r->pos.x += run_shift;
      else i.x += run_shift;
    }
    run_parent = p;
    if (p != kNoElement) {
      raw += r->pos.width;
      end = k;
    }
  }
  close_run();
  // 3. Alignment.
  const float avail = line.right - line.left;
  float offset = 0, extra = 0;
  bool right_aligned = false;
  auto to_right = [&] {
    offset = len_gt(avail, line.width) ? avail - line.width : 0;
    right_aligned = true;
  };
  switch (line.text_align) {
    case TextAlign::Start: break;
    case TextAlign::End: to_right(); break;
    case TextAlign::Left:
      if (line.rtl) to_right();
      break;
    case TextAlign::Right:
      if (!line.rtl) to_right();
      break;
    case TextAlign::Center:
    case TextAlign::WebkitCenter:
      if (len_gt(avail, line.width)) offset = (avail - line.width) * 0.5f;
      break;
    case TextAlign::Justify:
      if (len_gt(avail, line.width) && !last && !ends_with_break) extra = avail - line.width;
      break;
    case TextAlign::InternalThCenter: break;
  }
  // 4. Items: widths, justification and the alignment offset, applied with the vertical
  // placement below (one walk over the items; no step between reads an item's x).
  const float gap = extra / static_cast<float>(std::max<size_t>(n > 0 ? n - 1 : 0, 1));
  const bool justified = std::fabs(extra) > kTolerance;
  const bool offset_moves = std::fabs(offset) > kTolerance;
  float cum = 0;
  // 5. Vertical alignment, height and baseline.
  struct Ctx {
    FontMetrics m;
    float offset;
    RenderItemId box;
    bool detached;
  };
  const FontMetrics& lm = line.font_metrics;
  // Lines hold few items and fewer nested inline boxes: the lists below stay off the heap.
  zw::SmallVector<Ctx, 4> stack{{lm, 0, {}, false}};
  // The layout bounds of an inline box whose baseline is at o: its content area grown (or
  // shrunk) to its line-height, the leading (with the font's line gap) shared between above and
  // below.
  auto bounds = [](const FontMetrics& m, float line_height, float o) {
    const float top = o - ascent_with_leading(m, line_height);
    return std::pair{top, top + line_height};
  };
  // The root inline box's bounds (the strut) start the line; every inline box adds its own, and
  // text lies within its inline box's bounds, so glyphs never grow a line by themselves.
  auto [top, bottom] = bounds(lm, line.line_height_px, 0);
  // Baseline-relative tops of every item (PerItem::rel), applied once the line's top is known.
  struct Open {
    RenderItemId box;
    size_t item;
  };
  // Inline boxes aligned with the line box's top or bottom: their items [begin, end) and
  // their layout bounds, which move with them once the line's height is known.
  struct ToEdge {
    size_t begin, end;
    float top, bottom;
    bool at_top;
  };
  zw::SmallVector<ToEdge, 2> to_edges;
  // Boxes aligned with the line's edges: the leaves, gathered in the walk below in item order,
  // then the inline boxes of to_edges.
  struct EdgeBox {
    float height;
    bool at_top;
  };
  zw::SmallVector<EdgeBox, 4> edge_boxes;
  for (size_t k = 0; k < n; ++k) {
    LineBoxItem& i = line.items[k];
    const ElementData& ed = *per[k].data;
    if (i.kind == LineItemKind::Start || i.kind == LineItemKind::Continue) {
      const Ctx& parent = stack.back();
      const FontMetrics& em = per[k].text_style->font_metrics;
      float o = parent.offset;
      const VerticalAlign eva = css_of(ed).vertical_align;
      switch (eva) {
        case VerticalAlign::Sub: o += sub_shift(parent.m); break;
        case VerticalAlign::Super: o -= super_shift(parent.m); break;
        // text-top and text-bottom put the inline box's layout bounds (its font grown to its
        // line-height) at the parent's text top or bottom.
        case VerticalAlign::TextTop: {
          const auto [bt, bb] = bounds(em, css_of(ed).line_height_px, 0);
          o = o - parent.m.ascent - bt;
          break;
        }
        case VerticalAlign::Middle: {
          const auto [bt, bb] = bounds(em, css_of(ed).line_height_px, 0);
          o = o - parent.m.x_height * 0.5f - (bt + bb) * 0.5f;
          break;
        }
        case VerticalAlign::TextBottom: {
          const auto [bt, bb] = bounds(em, css_of(ed).line_height_px, 0);
          o = o + parent.m.descent - bb;
          break;
        }
        default: break;
      }
      o -= raised_by_of(css_of(ed));
      const bool detached = eva == VerticalAlign::Top || eva == VerticalAlign::Bottom ||
                            stack.back().detached;
      const bool aligns_to_line = detached && !stack.back().detached;
      stack.push_back({em, o, i.box, detached});
      per[k].rel = o - em.ascent;
      const auto [bt, bb] = bounds(em, css_of(ed).line_height_px, o);
      if (aligns_to_line) {
        to_edges.push_back({k, n, bt, bb, eva == VerticalAlign::Top});
      } else if (!detached) {
        top = std::min(top, bt);
        bottom = std::max(bottom, bb);
      } else if (!to_edges.empty() && to_edges.back().end == n) {
        // Inside a box aligned with the line's edge: the whole subtree's bounds are aligned.
        to_edges.back().top = std::min(to_edges.back().top, bt);
        to_edges.back().bottom = std::max(to_edges.back().bottom, bb);
      }
      continue;
    }
    if (i.kind == LineItemKind::End) {
      if (stack.size() > 1) {
        if (!to_edges.empty() && to_edges.back().end == n && stack.back().box == i.box &&
            stack.back().detached && !stack[stack.size() - 2].detached)
          to_edges.back().end = k + 1;
        stack.pop_back();
      }
      const FontMetrics& em = per[k].text_style->font_metrics;
      per[k].rel = stack.back().offset - em.ascent;
      continue;
    }
    const Ctx& c = stack.back();
    if (is_text_kind(ed.kind)) {
      // A word or space on its inline box's baseline, by its font (the default case below).
      const FontMetrics& fm = per[k].text_style->font_metrics;
      per[k].rel = c.offset - fm.ascent;
      continue;
    }
    const float h = margin_box_height_of(*per[k].box);
    float t;
    const VerticalAlign own = css_of(ed).vertical_align;
    // The item's baseline: inline blocks by their last baseline, inline flex and grid
    // containers by their first; without one, the bottom margin edge.
    auto baseline_of = [&]() -> float {
      const RenderItemKind kind = per[k].box->kind;
      // Images, and inline blocks that clip their content, sit on their bottom margin edge.
      if (is_replaced_element(per[k].box->element)) return margin_box_height(i.box);
      if (kind == RenderItemKind::BlockContext || kind == RenderItemKind::InlineContext) {
        const Overflow o = css_of(ed).overflow;
        if (o == Overflow::Hidden || o == Overflow::Scroll || o == Overflow::Auto)
          return margin_box_height(i.box);
        return box_baseline(i.box, BaselineSearch::InlineBlock)
            .value_or(margin_box_height(i.box));
      }
      if (kind == RenderItemKind::Flex || kind == RenderItemKind::Grid)
        return box_baseline(i.box, BaselineSearch::First).value_or(margin_box_height(i.box));
      return get_last_baseline(i.box);
    };
    switch (own) {
      case VerticalAlign::Sub: t = c.offset + sub_shift(c.m) - baseline_of(); break;
      case VerticalAlign::Super: t = c.offset - super_shift(c.m) - baseline_of(); break;
      case VerticalAlign::TextTop: t = c.offset - c.m.ascent; break;
      case VerticalAlign::Middle: t = c.offset - c.m.x_height * 0.5f - h * 0.5f; break;
      case VerticalAlign::TextBottom: t = c.offset + c.m.descent - h; break;
      default:
        // On the baseline; a vertical-align length raises an atomic inline (text moves with
        // its inline box).
        t = c.offset - baseline_of() - raised_by_of(css_of(ed));
        break;
    }
    if (own == VerticalAlign::Top) per[k].aligned = 1;
    if (own == VerticalAlign::Bottom) per[k].aligned = 2;
    if (per[k].aligned != 0) edge_boxes.push_back({h, per[k].aligned == 1});
    per[k].rel = t;
    if (per[k].aligned == 0 && !c.detached) {
      top = std::min(top, t);
      bottom = std::max(bottom, t + h);
    } else if (per[k].aligned == 0 && c.detached && !to_edges.empty() &&
               to_edges.back().end == n) {
      to_edges.back().top = std::min(to_edges.back().top, t);
      to_edges.back().bottom = std::max(to_edges.back().bottom, t + h);
    }
  }
  // Boxes aligned with the line's edges, tallest first, as the browser takes them: one taller
  // than the line so far grows it downwards when aligned with its top and upwards when aligned
  // with its bottom (the baseline-aligned content then sits at the line's bottom).
  for (const ToEdge& t : to_edges) edge_boxes.push_back({t.bottom - t.top, t.at_top});
  std::stable_sort(edge_boxes.begin(), edge_boxes.end(),
                   [](const EdgeBox& a, const EdgeBox& b) { return a.height > b.height; });
  for (const EdgeBox& b : edge_boxes) {
    if (b.at_top) bottom = std::max(bottom, top + b.height);
    else top = std::min(top, bottom - b.height);
  }
  const float height = bottom - top;
  for (const ToEdge& t : to_edges) {
    const float shift = t.at_top ? top - t.top : top + height - t.bottom;
    for (size_t k = t.begin; k < t.end && k < n; ++k) per[k].rel += shift;
  }
  line.height = height;
  line.baseline = bottom;
  // Place every item at its top; top- and bottom-aligned leaves against the line's edges.
  for (size_t k = 0; k < n; ++k) {
    LineBoxItem& i = line.items[k];
    {
      // Step 4 for this item: lbi_rendered_natural_width and lbi_move_x on its record.
      RenderItem& r = *per[k].box;
      line.natural_width += i.kind == LineItemKind::Element
                                ? (i.natural_in_width ? i.width
                                   : i.min_width_set  ? margin_box_width_of(r)
                                                      : i.min_width)
                                : lbi_rendered_natural_width(i);
      auto move_x = [&](float dx) {
        if (i.kind == LineItemKind::Element) r.pos.x += dx;
        else i.x += dx;
      };
      line.min_width = len_max(line.min_width, lbi_rendered_min_width(i));
      if (k > 0 && justified) {
        cum += gap;
        move_x(k == n - 1 ? cum + 0.99f : cum);
      }
      if ((right_aligned || justified) && k == n - 1) {
        switch (i.kind) {
          case LineItemKind::Start:
          case LineItemKind::Continue: i.x = line.right; break;
          case LineItemKind::End: i.x = line.right - i.width; break;
          case LineItemKind::Element: lbi_move_x(i, line.right - lbi_right(i)); break;
        }
      } else if (offset_moves) {
        move_x(offset);
      }
    }
    float y;
    if (per[k].aligned == 1) y = line.top;
    else if (per[k].aligned == 2) y = line.top + height - lbi_height(i);
    else y = line.top + (per[k].rel - top);
    if (i.kind == LineItemKind::Element) {
      RenderItem& r = *per[k].box;
      const float dy = y - (r.pos.y - r.margins.top - r.padding.top - r.borders.top);
      // y_shift, where the box is a leaf without fragments or pieces (most are).
      const bool plain_text = r.kind == RenderItemKind::InlineText && r.boxes.empty() &&
                              (!r.text_data || r.text_data->pieces.empty());
      if (!keeps_fragments(r.kind)) {
        r.pos.y += dy;
      } else if (plain_text) {
        if (display_of(*per[k].data) == StyleDisplay::InlineText) r.pos.y += dy;
      } else {
        y_shift(i.box, dy);
      }
      // A text's words and spaces have no style of their own: never relatively positioned.
      if (!is_text_kind(per[k].data->kind) &&
          css_of(*per[k].data).position == ElementPosition::Relative)
        apply_relative_shift(i.box, context);
    } else {
      i.y = y;
    }
  }
  // 6. Right-to-left runs (the directions were taken with the elements).
  int32_t run_dir = 0;
  auto mirror = [&](LineBoxItem& i, float l, float r) {
    lbi_move_x(i, (l + r) - lbi_right(i) - lbi_left(i));
  };
  if (line.rtl) {
    for (LineBoxItem& i : line.items) mirror(i, line.left, line.right);
    run_dir = -1;
  } else if (any_rtl) {
    run_dir = 1;
  }
  if (run_dir != 0) {
    size_t k = 0;
    while (k < n) {
      if (per[k].dir != run_dir) {
        ++k;
        continue;
      }
      size_t first = k, end = k;
      for (size_t j = k; j < n && per[j].dir != -run_dir; ++j)
        if (per[j].dir == run_dir) end = j;
      while (first > 0 && (line.items[first - 1].kind == LineItemKind::Start ||
                           line.items[first - 1].kind == LineItemKind::Continue))
        --first;
      while (end + 1 < n && line.items[end + 1].kind == LineItemKind::End) ++end;
      float l = lbi_left(line.items[first]), r = lbi_right(line.items[first]);
      for (size_t j = first; j <= end; ++j) {
        l = std::min(l, lbi_left(line.items[j]));
        r = std::max(r, lbi_right(line.items[j]));
      }
      for (size_t j = first; j <= end; ++j) mirror(line.items[j], l, r);
      k = end + 1;
    }
  }
  // Relatively positioned inline boxes move their fragments and everything inside them,
  // after the line's own placement (and the mirroring of right-to-left runs).
  if (edges) {
    struct Shift {
      RenderItemId box;
      float dx, dy;
    };
    zw::SmallVector<Shift, 8> shifts;
    float dx = 0, dy = 0;
    for (size_t k = 0; k < n; ++k) {
      LineBoxItem& i = line.items[k];
      if (i.kind == LineItemKind::Start || i.kind == LineItemKind::Continue) {
        const CssProperties& p = css(it(i.box).element);
        if (p.position == ElementPosition::Relative) {
          const auto [ox, oy] = relative_offset(p, context);
          shifts.push_back({i.box, ox, oy});
          dx += ox;
          dy += oy;
        }
      }
      if (!shifts.empty()) {
        if (i.kind == LineItemKind::Element) {
          it(i.box).pos.x += dx;
          y_shift(i.box, dy);
        } else {
          i.x += dx;
          i.y += dy;
        }
      }
      if (i.kind == LineItemKind::End && !shifts.empty() && shifts.back().box == i.box) {
        dx -= shifts.back().dx;
        dy -= shifts.back().dy;
        shifts.pop_back();
      }
    }
  }
  // Fragments: one rectangle per inline element per line, taken once right-to-left runs are in
  // their visual places, so the rectangles cover what is painted.
  if (edges) {
    std::vector<Open> open;
    // A fragment is the inline's border box on this line: its content area grown by its vertical
    // padding and borders, and by the horizontal ones where the inline starts and ends.
    auto close = [&](const Open& o, float right, bool ends) {
      const LineBoxItem& s = line.items[o.item];
      const RenderItem& r = it(o.box);
      float left = s.x;
      if (s.kind == LineItemKind::Start) left -= r.padding.left + r.borders.left;
      if (ends) right += r.padding.right + r.borders.right;
      const float top = s.y - r.padding.top - r.borders.top;
      const float height =
          s.height + r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom;
      add_inline_box(o.box, {left, top, right - left, height});
    };
    for (size_t k = 0; k < n; ++k) {
      LineBoxItem& i = line.items[k];
      if (i.kind == LineItemKind::Start || i.kind == LineItemKind::Continue) {
        if (i.kind == LineItemKind::Start) it(i.box).boxes.clear();
        open.push_back({i.box, k});
      } else if (i.kind == LineItemKind::End) {
        for (size_t o = open.size(); o-- > 0;) {
          if (open[o].box == i.box) {
            close(open[o], i.x, true);
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(o));
            break;
          }
        }
      }
    }
    for (const Open& o : open) {
      float right = line.items[o.item].x;
      for (size_t k = o.item; k < n; ++k) right = std::max(right, lbi_right(line.items[k]));
      close(o, right, false);
    }
  }
  // The break that ends the line stands after its last item, on the line's baseline.
  if (ending_break && !line.rtl && !line.items.empty()) {
    RenderItem& b = it(*ending_break);
    b.pos.x = lbi_right(line.items.back());
    b.pos.y = line.top + line.height - line.baseline - font_metrics(b.element).ascent;
  }
  // 7. The items carried to the next line.
  return carried;
}

}  // namespace vellum::layout
