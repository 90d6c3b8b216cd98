// The inline formatting context: inline-level content flattened into items and placed into line
// boxes, with white-space collapsing, words broken by the host's line breaker, floats met in the
// flow, text-overflow ellipsis, and the queries other layouts ask of an inline context.
#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>

#include "base/fatal.h"
#include "base/small_vector.h"
#include "vellum/layout/layout.h"
#include "vellum/layout/lengths.h"
#include "vellum/paint/marker_text.h"
#include "vellum/text/html.h"

namespace vellum::layout {

namespace {

bool is_atomic_inline(StyleDisplay d) {
  return d == StyleDisplay::InlineBlock || d == StyleDisplay::InlineTable ||
         d == StyleDisplay::InlineFlex || d == StyleDisplay::InlineGrid;
}

// The punctuation that attaches to the word before it, as a table: the test runs for the first
// character of every text in a flow.
constexpr std::array<bool, 256> kPunctuation = [] {
  std::array<bool, 256> t{};
  for (const char c : std::string_view("!%),.:;?]}")) t[static_cast<unsigned char>(c)] = true;
  return t;
}();
bool is_punctuation(char c) { return kPunctuation[static_cast<unsigned char>(c)]; }

ContainingBlockContext with_width(const ContainingBlockContext& c, float w) {
  ContainingBlockContext out = c;
  out.width = {w, c.width.kind};
  out.content_width = {w - (c.width.value - c.content_width.value), c.content_width.kind};
  out.size_mode = 0;
  return out;
}

// Margins, padding or width limits that are percentages of the containing block.
bool has_percentage_outlines(const CssProperties& p) {
  for (const CssLength* l : {&p.margins.left, &p.margins.right, &p.margins.top,
                             &p.margins.bottom, &p.paddings.left, &p.paddings.right,
                             &p.paddings.top, &p.paddings.bottom, &p.min_width, &p.max_width})
    if (percentage_like(*l)) return true;
  return false;
}

}  // namespace

void Layout::shrink_atomic_inline(RenderItemId id, const ContainingBlockContext& context,
                                  FormattingContext* fmt, const Widths& w) {
  // 1. Shrink-to-fit: the preferred width when the box is wider, the minimum when narrower;
  // a width that a set height gives through the aspect ratio stays.
  if (aspect_ratio_width(id)) return;
  const float current = margin_box_width(id);
  float target = current;
  if (len_gt(current, w.preferred)) target = w.preferred;
  else if (len_lt(current, w.minimum)) target = w.minimum;
  else return;
  const CssProperties& p = css(it(id).element);
  if (!has_percentage_outlines(p)) {
    render(id, with_width(context, target), fmt, 0, 0, false);
    return;
  }
  // 2. Percentages stay those of the containing block: its margins, padding and borders as
  // the first render resolved them, and its width limits against the containing block (the
  // min-width, percentage or not, applied last).
  const RenderItem& r = it(id);
  const float outlines = r.margins.left + r.margins.right + r.padding.left + r.padding.right +
                         r.borders.left + r.borders.right;
  const float sizing = box_sizing_width(id), base = context.width.value;
  if (percentage_like(p.max_width))
    target = len_min(target, resolve_length(p.max_width, base) - sizing + outlines);
  // A min-width of any kind wins over the max-width.
  if (!p.min_width.is_predefined())
    target = len_max(target, resolve_length(p.min_width, base) - sizing + outlines);
  ContainingBlockContext c = context;
  c.width = c.content_width = {target - render_offset_width(id), LengthKind::Absolute};
  c.size_mode = kExactWidth | kNoWidthLimits | kOutlinesResolved;
  render(id, c, fmt, 0, 0, false);
}

namespace {

// Releases the pieces a text was split into, out of line: most texts have none.
[[gnu::noinline]] void release_text_pieces(Layout& lx, RenderItemId box) {
  std::vector<RenderItemId> old = std::move(lx.it(box).text_data->pieces);
  lx.it(box).text_data->pieces.clear();
  for (RenderItemId p : old) lx.release_render_item(p);
}

// Sizes a text or space item: sets its box (`text_box`, read again when old pieces are
// released) to the whole text's size and returns the text style when the text may break
// inside (the splitting step then takes it), none otherwise. Inline in line placement: it runs
// for every word and space.
[[gnu::always_inline]] inline const CssProperties* size_text(
    Layout& lx, InlineContextState& state, LineBoxItem& item, RenderItem*& text_box,
    const ElementData& ed, const ContainingBlockContext& context) {
  const RenderItemId box = item.box;
  const ElementId e = text_box->element;
  // 1. Release the old pieces (releasing may move the records: the box is read again).
  if (!text_box->text_data->pieces.empty()) {
    release_text_pieces(lx, box);
    text_box = &lx.it(box);
  }
  // 2. The whole text's size (get_content_size; a text's or a space's is measured once, and
  // the record stays in place).
  float w, h;
  if (ed.kind == ElementKind::text || ed.kind == ElementKind::whitespace) {
    if (ed.width_dirty) lx.doc.measure_width(lx.cx.env(), e);
    w = ed.measured_width;
    h = ed.measured_height;
  } else {
    std::tie(w, h) = lx.get_content_size(e, context.content_width.value);
  }
  text_box->pos.width = w;
  text_box->pos.height = h;
  item.min_width = w;
  // 3. Only a text that may break is split.
  if (ed.kind != ElementKind::text) return nullptr;
  const CssProperties& tp = lx.kept_text_css_of(state.text_style, ed);
  const bool may_break = tp.word_break == WordBreak::BreakAll ||
                         tp.word_break == WordBreak::BreakWord ||
                         tp.overflow_wrap != OverflowWrap::Normal;
  if (tp.white_space == WhiteSpace::Nowrap || tp.white_space == WhiteSpace::Pre || !may_break)
    return nullptr;
  return &tp;
}

// Whether `line` can hold the item (an Element item by its margin box); `data` and
// `box`, when given, are the item's element and box records (read by the caller already). A
// step of line placement, inline there: it runs for every item.
[[gnu::always_inline]] inline bool can_hold(Layout& lx, const LineBox& line,
                                            const LineBoxItem& item, WhiteSpace ws,
                                            float attached, const ElementData* data = nullptr,
                                            const RenderItem* box = nullptr) {
  const RenderItem& r = box ? *box : lx.it(item.box);
  const ElementData& d = data ? *data : lx.doc.el(r.element);
  // 1-2. Only inline-level boxes join lines; edges always do, but for the start of an inline
  // box with a margin, border or padding along the line after a forced break (step 4): that is
  // content of the next line.
  if (!is_inline_level(Layout::display_of(d))) return false;
  const bool sized_start = item.kind == LineItemKind::Start && lx.lbi_edge_has_size(item);
  if (item.kind != LineItemKind::Element && !sized_start) return true;
  // 3. A forced break that clears cannot join a line.
  const bool breaks = lx.forced_break_of(d);
  if (breaks && lx.css_of(d).clear != ElementClear::None) return false;
  // 4. Nothing joins a line after a forced break that does not clear.
  const LineBoxItem* last = nullptr;
  for (auto i = line.items.rbegin(); i != line.items.rend() && !last; ++i)
    if (i->kind == LineItemKind::Element) last = &*i;
  if (last == nullptr) return true;
  // A line closed after its forced break (its items placed again beside a float) stays closed.
  if (last->ends_line || line.ends_with_break) return false;
  if (sized_start) return true;
  // 5-6. A break, a line that does not wrap or preserved white space always fits.
  if (breaks) return true;
  if (ws == WhiteSpace::Nowrap || ws == WhiteSpace::Pre) return true;
  if (ws == WhiteSpace::PreWrap && d.kind == ElementKind::whitespace) return true;
  // 7. Otherwise the item must fit (an Element item's width is its margin box's).
  return len_fits(line.left + line.width + Layout::margin_box_width_of(r) + attached,
                  line.right);
}

// Whether the line's content already reaches past its end at a point where it may wrap (after
// an atomic inline or a text, in white space that wraps, before any forced break): what comes
// next, even of no width, would start the next line.
bool line_overflows_at_break(const LineBox& line, WhiteSpace ws) {
  if (ws == WhiteSpace::Nowrap || ws == WhiteSpace::Pre) return false;
  const LineBoxItem* last = nullptr;
  for (auto i = line.items.rbegin(); i != line.items.rend() && !last; ++i)
    if (i->kind == LineItemKind::Element) last = &*i;
  if (last == nullptr || last->ends_line || line.ends_with_break) return false;
  return !len_fits(line.left + line.width, line.right);
}

// Adds the item at the end of the line (collapsing white space where a line starts or after a
// break is skipped instead); `data` and `box` as for can_hold.
[[gnu::always_inline]] inline void add_item(Layout& lx, LineBox& line, LineBoxItem item,
                                            const ElementData* data = nullptr,
                                            RenderItem* box = nullptr) {
  // 1. The item's box is shown.
  RenderItem& r = box ? *box : lx.it(item.box);
  r.skip = false;
  // 2. Collapsing white space at the start of a line or after a break is skipped.
  // A space after a shown word (most are) is neither: the tests below are for the others.
  const auto after_word = [&] {
    if (line.items.empty()) return false;
    const LineBoxItem& b = line.items.back();
    if (b.kind != LineItemKind::Element) return false;
    const RenderItem& br = lx.it(b.box);
    return !br.skip && lx.doc.el(br.element).kind == ElementKind::text;
  };
  const ElementData& d = data ? *data : lx.doc.el(r.element);
  if (item.kind == LineItemKind::Element && d.kind == ElementKind::whitespace && !after_word() &&
      lx.collapsing_space(d)) {
    // (An inline box's edge is no content here: the space still starts the line.)
    if (lx.line_box_holds_no_content(line, false)) {
      r.skip = true;
      return;
    }
    for (auto i = line.items.rbegin(); i != line.items.rend(); ++i) {
      if (i->kind != LineItemKind::Element) continue;
      const ElementData& ld = lx.doc.el(lx.it(i->box).element);
      if (ld.kind == ElementKind::line_break ||
          (ld.kind == ElementKind::whitespace &&
           (lx.collapsing_space(ld) || lx.kept_line_feed(ld)))) {
        r.skip = true;
        return;
      }
      break;
    }
  }
  // 3-6. Place the item at the end of the line and grow the line: lbi_place_to and lbi_width
  // from the record read above (nothing here makes a box).
  const float x = line.left + line.width, y = line.top;
  float width;
  switch (item.kind) {
    case LineItemKind::Element:
      r.pos.x = x + r.margins.left + r.padding.left + r.borders.left;
      r.pos.y = y + r.margins.top + r.padding.top + r.borders.top;
      width = Layout::margin_box_width_of(r);
      break;
    case LineItemKind::Start:
      item.x = x + r.margins.left + r.padding.left + r.borders.left;
      item.y = y;
      width = item.width;
      break;
    case LineItemKind::Continue:
      item.x = x;
      item.y = y;
      width = 0;
      break;
    default:
      item.x = x;
      item.y = y;
      width = item.width;
  }
  line.width += width;
  line.height = len_max(line.height, Layout::margin_box_height_of(r));
  item.ends_line = item.kind == LineItemKind::Element && lx.forced_break_of(d) &&
                   lx.css_of(d).clear == ElementClear::None;
  line.items.push_back(item);
}

}  // namespace

float Layout::list_offset(ElementId e) {
  const CssProperties& p = css(e);
  // Only a list item has a marker.
  if (p.display != StyleDisplay::ListItem || p.list_style_type == ListStyleType::None ||
      p.list_style_position != ListStylePosition::Inside)
    return 0;
  const float size = length_value(p.font_size);
  const ListStyleType t = p.list_style_type;
  if (t == ListStyleType::Disc || t == ListStyleType::Circle || t == ListStyleType::Square) {
    // A shape marker: a square a little under a third of the font's whole-pixel ascent wide,
    // one pixel in, then a gap of one font size, as the browser sizes an inside bullet.
    const float a = std::round(p.font_metrics.ascent);
    if (!(a >= 0 && a < kMaxPixels)) return size;
    const int32_t ascent = static_cast<int32_t>(a);
    return size + 1 + static_cast<float>((ascent * 2 / 3 + 1) / 2);
  }
  // A number marker: its text with the full stop and a space, in the item's font.
  const std::optional<std::string_view> index = doc.get_attr(e, "list_index");
  const std::string number = paint::get_list_marker_text(
      t, std::atoi(std::string(index ? cut_at_nul(*index) : "0").c_str()));
  if (number.empty() || css(e).font == 0) return size;
  const float w = cx.container.text_width(number + ". ", css(e).font);
  return std::isfinite(w) && w >= 0 && w < kMaxPixels ? w : size;
}

float Layout::first_line_offset(RenderItemId id, const ContainingBlockContext& context) {
  const ElementId e = it(id).element;
  const CssLength& ti = css(e).text_indent;
  float indent = 0;
  if (!(std::fabs(length_value(ti)) < kTolerance)) {
    if (ti.units() == CssUnits::Percentage || ti.units() == CssUnits::Calc)
      indent = resolve_length(ti, context.width.value);
    else
      indent = ti.val();
  }
  return marker_offset(id) + indent;
}

float Layout::marker_offset(RenderItemId id) {
  const ElementId e = it(id).element;
  const ElementData& d = doc.el(e);
  if (!(d.parts && d.parts->anonymous)) return list_offset(e);
  // An anonymous box holding a list item's first in-flow content (blocks follow it) takes
  // the item's inside marker on its first line.
  const std::optional<RenderItemId> parent = it(id).parent;
  if (!parent || !st.tree.alive(*parent)) return 0;
  const float offset = list_offset(it(*parent).element);
  if (!(offset > 0)) return 0;
  for (RenderItemId c : it(*parent).children) {
    if (!st.tree.alive(c)) continue;
    const ElementId ce = it(c).element;
    const CssProperties& cp = css(ce);
    if (cp.float_side != ElementFloat::None || display(ce) == StyleDisplay::None ||
        cp.position == ElementPosition::Absolute || cp.position == ElementPosition::Fixed)
      continue;
    return c == id ? offset : 0;
  }
  return 0;
}

Widths Layout::render_inline_context(RenderItemId id, const ContainingBlockContext& context,
                                     FormattingContext* fmt, bool second_pass) {
  // Padding and borders wider than the box's container leave its lines no room, never less.
  if (len_lt(context.content_width.value, 0)) [[unlikely]] {
    ContainingBlockContext c = context;
    c.content_width.value = 0;
    return render_inline_context(id, c, fmt, second_pass);
  }
  // 1. The state, emptied of its lines.
  std::unique_ptr<InlineContextState> owned = std::move(it(id).inline_context);
  if (!owned) owned = std::make_unique<InlineContextState>();
  InlineContextState& state = *owned;
  // The item lists of the last render's lines serve the lines laid out next.
  for (LineBox& l : state.lines) {
    l.items.clear();
    spare_line_items_.give(std::move(l.items));
  }
  state.lines.clear();
  state.split_texts.clear();
  state.deferred_floats.clear();
  state.max_width = state.min_width = state.vertical_shift = state.run_width = 0;
  state.text_style = {};
  const ElementId e = it(id).element;
  // 2. The element's white-space.
  const WhiteSpace ws = css(e).white_space;
  state.white_space = ws;
  const bool collapsing =
      ws == WhiteSpace::Normal || ws == WhiteSpace::Nowrap || ws == WhiteSpace::PreLine;
  // 3. Flatten the content.
  std::vector<FlowItem> flow;
  spare_flows_.take(flow);
  inline_context_flatten(id, flow);
  // Inline boxes whose white-space wraps where the context's does not, or the other way
  // round: breaks then take the white-space of the text before them, and runs that do not
  // wrap inside wrapping text go to the next line whole.
  auto wraps = [](WhiteSpace w) { return w != WhiteSpace::Nowrap && w != WhiteSpace::Pre; };
  state.mixed_white_space = false;
  for (const FlowItem& f : flow)
    if (f.kind == FlowKind::Open && wraps(css(it(f.id).element).white_space) != wraps(ws)) {
      state.mixed_white_space = true;
      break;
    }
  const bool nowrap_inside = state.mixed_white_space && wraps(ws);
  // 4. Walk the flattened list, collapsing white space, and place each item.
  bool prev_space = false;
  // Whether a space's white-space collapses it (collapsing_space), kept for the parent last
  // asked about: the spaces of a text follow one another.
  ElementId space_parent = kNoElement;
  bool parent_collapses = false;
  auto space_collapses = [&](const ElementData& d) {
    if (d.parts || d.parent == kNoElement) return collapsing_space(d);
    if (d.parent != space_parent) {
      space_parent = d.parent;
      parent_collapses = collapsing_space(d);
    }
    return parent_collapses;
  };
  for (size_t n = 0; n < flow.size(); ++n) {
    const FlowItem& f = flow[n];
    state.attached_width = 0;
    if (f.kind == FlowKind::Close) {
      inline_context_place_item(id, state, lbi_edge(f.id, LineItemKind::End), context, fmt);
      continue;
    }
    if (f.kind == FlowKind::Open) {
      RenderItem& r = it(f.id);
      if (keeps_fragments(r.kind)) r.boxes.clear();
      r.pos = {};
      inline_context_place_item(id, state, lbi_edge(f.id, LineItemKind::Start), context, fmt);
      continue;
    }
    // Only boxes closing right after the entry, or a text after it that starts with
    // punctuation, attach anything to it (inline_context_attached_width's first tests).
    if (n + 1 < flow.size()) {
      const FlowItem& after = flow[n + 1];
      bool attaches = after.kind == FlowKind::Close;
      if (after.kind == FlowKind::Box && is_text_kind(after.data->kind)) {
        const std::string_view text = Document::current_text_of(*after.data);
        attaches = !text.empty() && is_punctuation(text[0]);
      }
      if (attaches) inline_context_attached_width(flow, n, state);
    }
    if (nowrap_inside) state.attached_width += inline_context_unbroken_run(flow, n);
    if (collapsing) {
      const ElementData& cd = *f.data;
      if (cd.kind == ElementKind::line_break) {
        prev_space = true;
      } else if (cd.kind == ElementKind::whitespace && space_collapses(cd)) {
        if (prev_space) {
          it(f.id).skip = true;
          continue;
        }
        prev_space = true;
      } else if (cd.kind == ElementKind::whitespace) {
        prev_space = cd.text == "\n";
      } else {
        prev_space = false;
      }
    }
    LineBoxItem item;
    item.box = f.id;
    inline_context_place_item(id, state, item, context, fmt, f.data);
  }
  // 5. Close the last line as the final one.
  state.attached_width = 0;
  inline_context_close_line(id, state, true, context);
  inline_context_place_deferred_floats(id, state, context, fmt);
  // 6. Split texts: their union, and the whole text's width.
  for (RenderItemId t : state.split_texts) {
    inline_text_union_pieces(t);
    const ElementId te = it(t).element;
    const float w = get_content_size(te, context.content_width.value).first;
    const CssProperties& tp = text_css(te);
    const bool breaks_anywhere = tp.word_break == WordBreak::BreakAll ||
                                 tp.word_break == WordBreak::BreakWord ||
                                 tp.overflow_wrap == OverflowWrap::Anywhere;
    if (!(len_le(context.content_width.value, 0) && breaks_anywhere))
      state.max_width = len_max(state.max_width, w);
  }
  // 7. Text overflow.
  inline_context_text_overflow(id, state, context);
  // 8. Margins and height.
  if (!state.lines.empty()) it(id).pos.height = state.lines.back().bottom();
  // 9. Store the state and return the widths: negative margins may bring the content's
  // unbroken width below its widest unbreakable run, which it is then at least.
  const Widths out{len_max(state.max_width, state.min_width), state.min_width};
  it(id).inline_context = std::move(owned);
  flow.clear();
  spare_flows_.give(std::move(flow));
  return out;
}

void Layout::inline_context_flatten(RenderItemId id, std::vector<FlowItem>& out) {
  // Explicit stack of (box, its children, next child index): inline nesting follows the
  // element depth. Flattening changes no box, so the children lists stay in place.
  struct Open {
    RenderItemId box;
    const std::vector<RenderItemId>* kids;
    size_t next;
  };
  zw::SmallVector<Open, 8> stack{{id, &it(id).children, 0}};
  out.reserve(it(id).children.size() + 8);
  // Each step makes at most one entry, appended in one place below (one append site keeps the
  // append inline).
  while (!stack.empty()) {
    auto& [box, kids_of, next] = stack.back();
    const std::vector<RenderItemId>& kids = *kids_of;
    FlowItem f;
    if (next >= kids.size()) {
      const RenderItemId done = box;
      stack.pop_back();
      if (stack.empty()) continue;
      f = {done, FlowKind::Close, &doc.el(it(done).element)};
    } else {
      const RenderItemId c = kids[next++];
      const RenderItem& cr = it(c);
      const ElementData& cd = doc.el(cr.element);
      const StyleDisplay d = display_of(cd);
      f = {c, FlowKind::Box, &cd};
      // A br is a leaf of the flow: the forced break that the line code looks for.
      if (d != StyleDisplay::InlineText && !is_atomic_inline(d) &&
          !(d == StyleDisplay::Inline && cd.kind == ElementKind::line_break)) {
        const bool floats = css_of(cd).float_side != ElementFloat::None;
        if (d == StyleDisplay::Inline) {
          if (!floats) {
            f.kind = FlowKind::Open;
            stack.push_back({c, &cr.children, 0});
          }
        } else if (!floats && css_of(cd).position != ElementPosition::Absolute &&
                   css_of(cd).position != ElementPosition::Fixed) {
          continue;
        }
      }
    }
    out.push_back(f);
  }
}

float Layout::inline_context_unbroken_run(const std::vector<FlowItem>& flow, size_t n) {
  auto wraps = [this](const ElementData& d) {
    const WhiteSpace w = text_css_of(d).white_space;
    return w != WhiteSpace::Nowrap && w != WhiteSpace::Pre;
  };
  const ElementData& d = doc.el(it(flow[n].id).element);
  if (d.kind != ElementKind::text || wraps(d)) return 0;
  // Only the run's first word looks ahead: the one after a space that wraps.
  for (size_t k = n; k-- > 0;) {
    if (flow[k].kind != FlowKind::Box) continue;
    const ElementData& p = doc.el(it(flow[k].id).element);
    if (p.kind != ElementKind::whitespace || !wraps(p)) return 0;
    break;
  }
  float width = 0;
  for (size_t k = n + 1; k < flow.size(); ++k) {
    const RenderItem& r = it(flow[k].id);
    if (flow[k].kind == FlowKind::Close) {
      width += r.margins.right + r.padding.right + r.borders.right;
      continue;
    }
    if (flow[k].kind == FlowKind::Open) {
      width += r.margins.left + r.padding.left + r.borders.left;
      continue;
    }
    const ElementData& e = doc.el(r.element);
    if (!is_text_kind(e.kind) || wraps(e) || forced_break_of(e)) break;
    width += get_content_size(r.element, 0).first;
  }
  return width;
}

void Layout::inline_context_attached_width(const std::vector<FlowItem>& flow, size_t n,
                                           InlineContextState& state) {
  auto closing = [&](size_t& k) {
    while (k < flow.size() && flow[k].kind == FlowKind::Close) {
      const RenderItem& r = it(flow[k].id);
      state.attached_width += r.margins.right + r.padding.right + r.borders.right;
      ++k;
    }
  };
  // 1. The right edges of the inline boxes closing right after the entry.
  size_t k = n + 1;
  closing(k);
  // 2. Only a text followed, past the closing boxes, by a text that starts with punctuation
  // (the following text first: it decides most entries).
  if (k >= flow.size() || flow[k].kind != FlowKind::Box) return;
  const ElementData& nd = *flow[k].data;
  if (!is_text_kind(nd.kind)) return;
  const std::string_view text = Document::current_text_of(nd);
  if (text.empty() || !is_punctuation(text[0])) return;
  const ElementData& d = *flow[n].data;
  const bool joins = d.kind == ElementKind::text ||
                     (d.kind == ElementKind::whitespace && !collapsing_space(d) &&
                      !kept_line_feed(d));
  if (!joins) return;
  // 3. Add that text's width and the edges of the boxes closing after it.
  state.attached_width += get_content_size(it(flow[k].id).element, 0).first;
  ++k;
  closing(k);
}

void Layout::inline_context_place_item(RenderItemId id, InlineContextState& state,
                                       LineBoxItem item, const ContainingBlockContext& context,
                                       FormattingContext* fmt, const ElementData* data) {
  // The box's record, read once for sizing, fitting and adding the item unless a render makes
  // boxes (and may move the records) on the way.
  RenderItem* record = &it(item.box);
  const RenderItem& box = *record;
  const ElementData& ed = data ? *data : doc.el(box.element);
  const StyleDisplay d = display_of(ed);
  // 1. Nothing for display none.
  if (d == StyleDisplay::None) return;
  // 2. Floats.
  const CssProperties& p = css_of(ed);
  if (p.float_side != ElementFloat::None) {
    // A float that does not fit beside the content already on the line goes below the line,
    // and so does every float after it on that line: a float's top is never above an earlier
    // float's.
    // A float after a forced break belongs to the next line, placed at the top of it.
    bool after_break = false;
    if (!state.lines.empty()) {
      const LineBox& line = state.lines.back();
      after_break = line.ends_with_break;
      for (auto i = line.items.rbegin(); i != line.items.rend() && !after_break; ++i)
        if (i->kind == LineItemKind::Element) {
          after_break = i->ends_line;
          break;
        }
    }
    if (fmt && (!state.deferred_floats.empty() || after_break)) {
      state.deferred_floats.push_back(item.box);
      return;
    }
    if (fmt && !state.lines.empty() && len_gt(state.lines.back().width, 0)) {
      const LineBox& line = state.lines.back();
      const ContainingBlockContext c = with_width(context, context.content_width.value);
      const Widths fw = render(item.box, c, fmt, 0, line.top, false);
      if (len_gt(margin_box_width(item.box), fw.preferred) && p.width.is_predefined())
        render(item.box, with_width(context, fw.preferred), fmt, 0, line.top, false);
      if (len_gt(margin_box_width(item.box), line.right - line.left - line.width)) {
        state.deferred_floats.push_back(item.box);
        return;
      }
    }
    const float y = state.lines.empty() ? 0 : state.lines.back().top;
    const Widths w = place_floating_box(id, &state, item.box, y, context, fmt);
    inline_context_count_float(state, w, context);
    return;
  }
  // An absolutely positioned box takes no room: it is laid out at its static position, where
  // the next item of the line would go.
  // After content that already overflows a line that may wrap, where even nothing more would
  // not fit, the next item would start a new line: an inline-level box goes below the line as
  // a block-level one does.
  if (p.position == ElementPosition::Absolute || p.position == ElementPosition::Fixed) {
    const bool first = state.lines.empty();
    const float x = first ? first_line_offset(id, context)
                          : state.lines.back().left + state.lines.back().width;
    render_out_of_flow(item.box, context, fmt, first ? 0 : state.lines.back().top, x);
    if (!first && !state.lines.back().items.empty()) {
      LineBox& line = state.lines.back();
      const bool below = !p.inline_out_of_flow || line_overflows_at_break(line, state.white_space);
      line.out_of_flow.push_back({item.box, line.items.size(), lbi_x(line.items.back()), below, x});
    }
    return;
  }
  // 3. Atomic inlines are rendered; texts may be split (both may make boxes: `box` is not
  // read after them).
  if (item.kind == LineItemKind::Element) {
    if (is_atomic_inline(d)) {
      // Shrink-to-fit: the available width, at most the preferred width and at least the
      // minimum (a control's own width, the longest word), which then overflows the line.
      // Its percentages are of the content box (a border-box container's padding and borders
      // are not in it).
      ContainingBlockContext inner = context;
      inner.width.value = context.content_width.value;
      Widths w = render(item.box, inner, fmt, 0, 0, false);
      if (p.width.is_predefined()) shrink_atomic_inline(item.box, inner, fmt, w);
      // Percentages of the width count as 0 in the widths the content asks for (they resolve
      // against the width that those widths give). Laid out at no width at all, the box asks
      // for the width an auto width shrank to (a flex or grid container's minimum is below its
      // preferred width), unless its limits are percentages of that no width. Its line's
      // minimum takes its own min-content width.
      const bool shrank = p.width.is_predefined() && !len_gt(context.content_width.value, 0) &&
                          !percentage_like(p.min_width) && !percentage_like(p.max_width);
      const float asked = shrank ? len_min(w.preferred, margin_box_width(item.box)) : w.preferred;
      const float percentages = percentage_outlines_width(item.box);
      item.min_width = asked - percentages;
      item.atomic_minimum = std::max(len_min(w.minimum, asked) - percentages, 0.0f);
      record = &it(item.box);
    } else if (d == StyleDisplay::InlineText && box.kind == RenderItemKind::InlineText &&
               box.text_data && !box.text_data->is_piece) {
      // Most texts may not break inside: sized, they go on as they are.
      // A text left whole by the splitting step may have opened a line there.
      if (const CssProperties* tp = size_text(*this, state, item, record, ed, context)) {
        if (inline_context_split_text(id, state, item, *tp, context, fmt)) return;
        record = &it(item.box);
      }
    }
  }
  // 4. A new line when the last one cannot hold the item, or there is none. A break after a
  // text takes that text's white-space (the spaces of a nowrap span inside wrapping text are
  // no break opportunities, the space after the span is one).
  WhiteSpace ws = state.white_space;
  if (state.mixed_white_space && item.kind == LineItemKind::Element && !state.lines.empty()) {
    const std::vector<LineBoxItem>& items = state.lines.back().items;
    for (auto i = items.rbegin(); i != items.rend(); ++i) {
      if (i->kind != LineItemKind::Element) continue;
      const ElementId le = it(i->box).element;
      if (is_text_kind(doc.el(le).kind)) ws = text_css(le).white_space;
      break;
    }
  }
  const float attached = item.kind == LineItemKind::Element ? state.attached_width : 0;
  // collapses_data(ed), the white-space read through the context's kept text style.
  bool collapsible = false;
  if (ed.kind == ElementKind::whitespace) {
    const WhiteSpace w = kept_text_css_of(state.text_style, ed).white_space;
    collapsible = w == WhiteSpace::Normal || w == WhiteSpace::Nowrap || w == WhiteSpace::PreLine;
  }
  // inline_context_lower_empty_line moves a line only beside floats.
  if (!state.lines.empty() && item.kind == LineItemKind::Element && !collapsible && fmt &&
      !fmt->empty())
    inline_context_lower_empty_line(id, state, item, attached, context, fmt);
  // Opening a line may place floats, making boxes: the record is read again after it.
  if (state.lines.empty() ||
      !can_hold(*this, state.lines.back(), item, ws, attached, &ed, record)) {
    const bool wraps = !state.lines.empty();
    inline_context_open_line(id, state, item, context, fmt);
    record = nullptr;
    // A collapsible space that did not fit is dropped at the start of the new line; it still
    // separates the words on either side when the content is measured unbroken.
    if (wraps && item.kind == LineItemKind::Element && collapsible &&
        len_gt(context.content_width.value, 0) && state.lines.size() >= 2 &&
        !state.lines[state.lines.size() - 2].ends_with_break)
      state.run_width += it(item.box).pos.width;
  }
  // 5. Add the item to the last line.
  add_item(*this, state.lines.back(), item, &ed, record);
}

void Layout::inline_context_open_line(RenderItemId id, InlineContextState& state,
                                      const LineBoxItem& item,
                                      const ContainingBlockContext& context,
                                      FormattingContext* fmt) {
  // 1. Close the last line and keep the items it carries over.
  std::vector<LineBoxItem> kept = inline_context_close_line(id, state, false, context);
  // Inline elements still open at the end of the last line go on in this one.
  zw::SmallVector<RenderItemId, 8> open;
  if (!state.lines.empty()) {
    for (const LineBoxItem& i : state.lines.back().items) {
      if (i.kind == LineItemKind::Start || i.kind == LineItemKind::Continue) open.push_back(i.box);
      else if (i.kind == LineItemKind::End && !open.empty()) open.pop_back();
    }
  }
  // 2. The new line starts below the last one, past any float it must clear; the floats
  // deferred from the last line are placed first, at its bottom.
  float top = state.lines.empty() ? 0 : state.lines.back().bottom();
  inline_context_place_deferred_floats(id, state, context, fmt);
  const ElementId ie = it(item.box).element;
  if (fmt) top = fmt->get_cleared_top(css(ie).clear, css(ie).float_side, top);
  // 3. The first line takes the first-line offset.
  const float offset = state.lines.empty() ? first_line_offset(id, context) : 0;
  // 4. Room beside the floats.
  float w, h;
  if (item.kind == LineItemKind::Element) {
    w = it(item.box).pos.width;
    h = it(item.box).pos.height;
  } else {
    w = item.width;
    h = item.height;
  }
  FloatPlacement room{top, 0, context.content_width.value, false, false};
  if (fmt) {
    FloatRequest q;
    q.y = top;
    q.width = w + offset;
    q.height = h;
    q.available = context.content_width.value;
    room = fmt->place_to_left(q);
  }
  // 5. Make the line box.
  const ElementId e = it(id).element;
  const CssProperties& p = css(e);
  LineBox line;
  line.top = room.top;
  line.left = room.left + offset;
  line.right = room.left + room.width;
  line.line_height_px = p.line_height_px;
  line.font_metrics = p.font_metrics;
  line.text_align = p.text_align;
  line.rtl = p.direction == Direction::Rtl;
  // Room for as many items as the line before held: the lines of a paragraph hold about as
  // many, and growing the list item by item costs an allocation per doubling.
  spare_line_items_.take(line.items);
  line.items.reserve(state.lines.empty() ? 8 : state.lines.back().items.size() + 4);
  // 6. Append it, with the carried-over items.
  state.lines.push_back(std::move(line));
  for (RenderItemId b : open)
    add_item(*this, state.lines.back(), lbi_edge(b, LineItemKind::Continue));
  for (const LineBoxItem& k : kept) add_item(*this, state.lines.back(), k);
}

std::vector<LineBoxItem> Layout::inline_context_close_line(RenderItemId id,
                                                           InlineContextState& state, bool last,
                                                           const ContainingBlockContext& context) {
  // 1. Without lines, nothing.
  if (state.lines.empty()) return {};
  // 2. Finish the line.
  LineBox& line = state.lines.back();
  std::vector<LineBoxItem> carried = line_box_finish(line, last, context);
  // Absolutely positioned boxes follow the items they came after (alignment, rounded runs);
  // block-level ones after content start where a block after the line would.
  // (Where that start is is found only for a line that holds such a box after content.)
  const bool content = !line.out_of_flow.empty() && !line_box_is_empty(line);
  const float start =
      !content ? 0.0f
               : line.left - (state.lines.size() == 1 ? first_line_offset(id, context) : 0.0f);
  for (const LineBox::OutOfFlow& o : line.out_of_flow) {
    if (o.after == 0 || o.after > line.items.size() || !st.tree.alive(o.box)) continue;
    if (o.below && content) {
      it(o.box).pos.x += start - o.at;
      it(o.box).pos.y += line.height;
    } else {
      // A relatively positioned atomic inline before the box moves only itself: its offset
      // is no part of where the box would go.
      const LineBoxItem& before = line.items[o.after - 1];
      float moved = lbi_x(before) - o.x;
      if (before.kind == LineItemKind::Element) {
        const ElementId be = it(before.box).element;
        const CssProperties& bp = css(be);
        if (!is_text_kind(doc.el(be).kind) && bp.position == ElementPosition::Relative)
          moved -= relative_offset(bp, context).first;
      }
      it(o.box).pos.x += moved;
    }
  }
  // 3. An empty final line is removed.
  if (last && line_box_is_empty(line)) {
    state.lines.pop_back();
    return carried;
  }
  // 4. Raise the widths by the line's natural and minimum widths.
  float natural = line.natural_width;
  if (state.lines.size() == 1) natural += first_line_offset(id, context);
  // Lines laid out at no width at all measure the narrowest the content gets (its widest
  // line); at any other width the runs between forced breaks measure its unbroken width.
  const bool runs = len_gt(context.content_width.value, 0);
  state.max_width = len_max(state.max_width, (runs ? state.run_width : 0) + natural);
  state.run_width =
      !runs || last || line.ends_with_break ? 0 : state.run_width + natural + line.dropped_space;
  state.min_width = len_max(state.min_width, line.min_width);
  return carried;
}

bool Layout::inline_context_split_text(RenderItemId id, InlineContextState& state,
                                       LineBoxItem& item, const CssProperties& tp,
                                       const ContainingBlockContext& context,
                                       FormattingContext* fmt) {
  const RenderItemId box = item.box;
  const ElementId e = it(box).element;
  const float w = it(box).pos.width, h = it(box).pos.height;
  const bool anywhere = tp.word_break == WordBreak::BreakAll ||
                        tp.word_break == WordBreak::BreakWord ||
                        tp.overflow_wrap == OverflowWrap::Anywhere;
  // 4. The room of the line.
  const float cw = context.content_width.value;
  float avail;
  if (!state.lines.empty()) {
    const LineBox& line = state.lines.back();
    const auto [fl, fr] = fmt ? fmt->get_line_left_right(line.top, cw) : std::pair{0.0f, cw};
    avail = fr - len_max(line.left, fl);
  } else {
    const auto [fl, fr] = fmt ? fmt->get_line_left_right(0, cw) : std::pair{0.0f, cw};
    avail = fr - (fl + first_line_offset(id, context));
  }
  // 5. The breaker.
  const uint64_t breaker = doc.breaker(cx.env(), e);
  if (breaker == 0) return false;
  if (anywhere) item.min_width = cx.container.breaker_width(breaker);
  const float min_width = item.min_width;
  item = LineBoxItem{};
  item.box = box;
  item.min_width = min_width;
  item.min_width_set = true;
  // 6. The whole text fits.
  if (!len_gt(w + state.attached_width, avail)) return false;
  // 7. Set the box to its narrowest piece and open a new line if needed.
  const std::string text(doc.current_text(e));
  const WhiteSpace ws = tp.white_space;
  const bool need_line = state.lines.empty() ||
                         !can_hold(*this, state.lines.back(), item, ws, state.attached_width);
  it(box).pos.width = cx.container.breaker_width(breaker);
  if (need_line) inline_context_open_line(id, state, item, context, fmt);
  // 8. The pieces.
  const float saved_attached = state.attached_width;
  const uint64_t font = text_css(e).font;
  size_t start = 0;
  while (true) {
    const LineBox& line = state.lines.back();
    // The pieces fit as every other item fits a line (len_fits): within half a 1/64 px unit.
    const float room = line.right - (line.left + line.width) + 0.5f / 64.0f;
    size_t end = cx.container.breaker_fit(breaker, start, room);
    // A line holding nothing takes at least the next piece, however narrow the line: at no
    // width the lines hold a piece each and the text measures its widest piece.
    if (end <= start && anywhere && line_box_is_empty(line))
      end = cx.container.breaker_fit(breaker, start, len_max(room, min_width));
    if (end <= start || end > text.size()) {
      if (start == 0) break;
      // A line too narrow for the next piece: the rest goes whole rather than being lost.
      end = text.size();
    }
    if (end == text.size() && saved_attached > 0) {
      const size_t shorter = cx.container.breaker_fit(breaker, start, room - saved_attached);
      if (shorter > start && shorter <= text.size()) end = shorter;
    }
    const std::string piece = text.substr(start, end - start);
    const RenderItemId pb = new_render_item(RenderItemKind::InlineText, e);
    RenderItem& pr = it(pb);
    pr.parent = it(box).parent;
    pr.text_data->is_piece = true;
    pr.text_data->piece_text = piece;
    pr.pos.width = cx.container.text_width(cut_at_nul(piece), font);
    pr.pos.height = h;
    if (pr.ref_count != UINT32_MAX) ++pr.ref_count;
    it(box).text_data->pieces.push_back(pb);
    state.attached_width = end == text.size() ? saved_attached : 0;
    LineBoxItem pi;
    pi.box = pb;
    pi.min_width = min_width;
    pi.min_width_set = true;
    inline_context_place_item(id, state, pi, context, fmt);
    start = end;
    if (start >= text.size()) break;
    LineBoxItem next;
    next.box = pb;
    inline_context_open_line(id, state, next, context, fmt);
  }
  // 9. Restore the attached width; a text with pieces is split.
  state.attached_width = saved_attached;
  if (!it(box).text_data->pieces.empty()) {
    state.split_texts.push_back(box);
    return true;
  }
  it(box).pos.width = w;
  it(box).pos.height = h;
  return false;
}

void Layout::inline_context_lower_empty_line(RenderItemId id, InlineContextState& state,
                                             const LineBoxItem& item, float attached,
                                             const ContainingBlockContext& context,
                                             FormattingContext* fmt) {
  // A line holding nothing but the starts of inline boxes and skipped white space, narrowed by
  // floats so that its first item does not fit, moves down beside the floats to where it does (or below them).
  LineBox& line = state.lines.back();
  if (!fmt || fmt->empty()) return;
  const float need = line.width + margin_box_width(item.box) + attached;
  if (len_fits(line.left + need, line.right)) return;
  for (const LineBoxItem& i : line.items)
    if (i.kind == LineItemKind::Element && !it(i.box).skip) return;
  const float offset = state.lines.size() == 1 ? first_line_offset(id, context) : 0;
  FloatRequest q;
  q.y = line.top;
  q.width = need + offset;
  q.height = it(item.box).pos.height;
  q.available = context.content_width.value;
  const FloatPlacement room = fmt->place_to_left(q);
  if (!len_gt(room.top, line.top)) return;
  const float dx = room.left + offset - line.left;
  line.top = room.top;
  line.left += dx;
  line.right = room.left + room.width;
  for (LineBoxItem& i : line.items) lbi_move_x(i, dx);
}

void Layout::inline_context_place_deferred_floats(RenderItemId id, InlineContextState& state,
                                                  const ContainingBlockContext& context,
                                                  FormattingContext* fmt) {
  if (state.deferred_floats.empty()) return;
  const float top = state.lines.empty() ? 0 : state.lines.back().bottom();
  const std::vector<RenderItemId> floats = std::move(state.deferred_floats);
  state.deferred_floats.clear();
  for (RenderItemId f : floats) {
    const Widths w = place_floating_box(id, nullptr, f, top, context, fmt);
    inline_context_count_float(state, w, context);
  }
}

void Layout::inline_context_count_float(InlineContextState& state, const Widths& w,
                                        const ContainingBlockContext& context) {
  state.max_width = len_max(state.max_width, w.preferred);
  state.min_width = len_max(state.min_width, w.minimum);
  // Unbroken, the content of the line goes beside the float: its own width (the second of
  // the widths placing answers) joins the run of lines it stands in.
  if (len_gt(context.content_width.value, 0)) state.run_width += w.minimum;
}

Widths Layout::place_floating_box(RenderItemId parent, InlineContextState* state,
                                  RenderItemId box, float y,
                                  const ContainingBlockContext& context, FormattingContext* fmt) {
  const ElementId e = it(box).element;
  const CssProperties& p = css(e);
  const float cw = context.content_width.value;
  // 1. The top, past any float it must clear.
  const float top = fmt ? fmt->get_cleared_top(p.clear, p.float_side, y) : y;
  // 2. Render the float, again at its preferred width when it came out wider, or at its
  // minimum width when it came out narrower (shrink-to-fit).
  const Widths w = render(box, with_width(context, cw), fmt, 0, top, false);
  if (len_gt(margin_box_width(box), w.preferred) && p.width.is_predefined())
    render(box, with_width(context, w.preferred), fmt, 0, top, false);
  else if (len_lt(margin_box_width(box), w.minimum) && p.width.is_predefined())
    render(box, with_width(context, w.minimum), fmt, 0, top, false);
  // 3. Placement.
  FloatPlacement found{top, 0, cw, false, false};
  if (fmt) {
    // Floats keep their margin boxes clear of each other: the request is the margin box.
    FloatRequest q = float_request(box, margin_box_width(box), cw);
    q.margin_left = q.margin_right = q.margin_top = q.margin_bottom = 0;
    q.y = top;
    if (p.float_side == ElementFloat::Left) {
      q.x = 0;
      found = fmt->place_to_left(q);
    } else {
      q.x = cw - q.width;
      it(box).pos.x = q.x + q.margin_left + it(box).padding.left + it(box).borders.left;
      found = fmt->place_to_right(q);
    }
    RenderItem& m = it(box);
    m.pos.x = found.left + m.margins.left + m.padding.left + m.borders.left;
    m.pos.y = found.top + m.margins.top + m.padding.top + m.borders.top;
    // 4. Add it to the float context.
    FloatBox f;
    f.pos = {found.left, found.top, margin_box_width(box), margin_box_height(box)};
    f.item = box;
    f.element = e;
    f.float_side = p.float_side;
    f.clear = p.clear;
    f.context = context.depth;
    fmt->add_float(f);
  }
  // 5. The current line makes room for the float.
  if (state && !state->lines.empty() && fmt) {
    LineBox& line = state->lines.back();
    const LineBoxItem* first = nullptr;
    for (const LineBoxItem& i : line.items)
      if (i.kind == LineItemKind::Element) {
        first = &i;
        break;
      }
    bool keeps = false;
    if (first) {
      const ElementClear c = css(it(first->box).element).clear;
      keeps = c == ElementClear::Both || (c == ElementClear::Left && p.float_side == ElementFloat::Left) ||
              (c == ElementClear::Right && p.float_side == ElementFloat::Right);
    }
    if (keeps) {
      auto [fl, fr] = fmt->get_line_left_right(line.top, cw);
      if (state->lines.size() == 1) fl += first_line_offset(parent, context);
      for (const LineBoxItem& i : line_box_new_width(line, fl, fr))
        inline_context_place_item(parent, *state, i, context, fmt);
    } else {
      std::vector<LineBoxItem> items = std::move(line.items);
      state->lines.pop_back();
      for (const LineBoxItem& i : items)
        if (i.kind != LineItemKind::Continue) inline_context_place_item(parent, *state, i, context, fmt);
    }
  }
  // 6. The widths.
  return {w.preferred + cw - found.width, w.preferred};
}

void Layout::inline_text_union_pieces(RenderItemId id) {
  const std::vector<RenderItemId> pieces = it(id).text_data->pieces;
  if (pieces.empty()) return;
  Position u = it(pieces[0]).pos;
  for (RenderItemId p : pieces) {
    const Position& q = it(p).pos;
    const float l = std::min(u.x, q.x), t = std::min(u.y, q.y);
    const float r = std::max(u.x + u.width, q.x + q.width);
    const float b = std::max(u.y + u.height, q.y + q.height);
    u = {l, t, r - l, b - t};
  }
  it(id).pos = u;
}

void Layout::inline_context_text_overflow(RenderItemId id, InlineContextState& state,
                                          const ContainingBlockContext& context) {
  const ElementId e = it(id).element;
  const CssProperties& p = css(e);
  // 1. Whether the ellipsis applies.
  bool applies = false;
  // The declaration is looked up by name, so only for boxes that clip (few of them).
  const bool clips = p.overflow != Overflow::Visible || (p.contain & 0x10u) != 0;
  if (clips && p.direction != Direction::Rtl && doc.el(e).parts &&
      doc.el(e).kind != ElementKind::script && doc.el(e).kind != ElementKind::style) {
    std::string to = html::lowcase(html::trim(doc.raw_declaration(cx.names, e, "text-overflow"),
                                              " \n\r\t\f"));
    applies = to == "ellipsis";
  }
  // 2. Only when it applies or did in the previous layout.
  if (!applies && !state.ellipsis) return;
  state.ellipsis = applies;
  state.ellipsis_marks.clear();
  const float ew = applies ? cx.container.text_width("\xE2\x80\xA6", p.font) : 0;
  const float cw = context.content_width.value;
  // 3. Cut each line that overflows and mark where the ellipsis goes.
  for (LineBox& line : state.lines) {
    float right = line.left;
    for (const LineBoxItem& i : line.items) {
      if (i.kind == LineItemKind::Element && it(i.box).text_data)
        it(i.box).text_data->ellipsis_cut = kNoEllipsisCut;
      right = std::max(right, lbi_right(i));
    }
    if (!applies || !len_gt(right, cw)) continue;
    const float limit = cw - ew;
    float end_x = line.left;
    bool cut = false;
    Position mark{0, line.top, ew, line.height};
    for (const LineBoxItem& i : line.items) {
      RenderItem& r = it(i.box);
      if (cut) {
        if (r.kind == RenderItemKind::InlineText && r.text_data) r.text_data->ellipsis_cut = 0;
        continue;
      }
      const float edge = lbi_right(i);
      if (!len_gt(edge, limit)) {
        end_x = len_max(end_x, edge);
        continue;
      }
      cut = true;
      const ElementId te = r.element;
      if (r.kind != RenderItemKind::InlineText || !r.text_data || doc.el(te).parent == kNoElement)
        continue;
      std::string text;
      if (r.text_data->is_piece) text = r.text_data->piece_text;
      else if (is_text_kind(doc.el(te).kind)) text = std::string(doc.current_text(te));
      const uint64_t font = css(doc.el(te).parent).font;
      std::vector<size_t> ends{0};
      for (size_t b = 0; b < text.size(); ++b)
        if (b + 1 == text.size() || (static_cast<unsigned char>(text[b + 1]) & 0xC0) != 0x80)
          ends.push_back(b + 1);
      const float x0 = lbi_left(i);
      size_t lo = 0, hi = ends.size() - 1;
      float width = 0;
      while (lo < hi) {
        const size_t k = lo + (hi - lo + 1) / 2;
        const float tw = cx.container.text_width(cut_at_nul(std::string_view(text).substr(0, ends[k])), font);
        if (!len_gt(x0 + tw, limit)) lo = k;
        else hi = k - 1;
      }
      if (lo > 0) width = cx.container.text_width(cut_at_nul(std::string_view(text).substr(0, ends[lo])), font);
      it(i.box).text_data->ellipsis_cut = static_cast<uint32_t>(ends[lo]);
      end_x = x0 + width;
      mark.y = it(i.box).pos.y;
      mark.height = it(i.box).pos.height;
    }
    mark.x = end_x;
    state.ellipsis_marks.push_back(mark);
  }
}

float Layout::inline_context_first_baseline(RenderItemId id) {
  const RenderItem& r = it(id);
  if (r.inline_context && !r.inline_context->lines.empty()) {
    const LineBox& l = r.inline_context->lines.front();
    return r.margins.top + r.padding.top + r.borders.top + (l.top + l.height - l.baseline);
  }
  return inline_context_last_baseline(id);
}

float Layout::inline_context_last_baseline(RenderItemId id) {
  const RenderItem& r = it(id);
  if (r.inline_context && !r.inline_context->lines.empty()) {
    const LineBox& l = r.inline_context->lines.back();
    return r.margins.top + r.padding.top + r.borders.top + (l.top + l.height - l.baseline);
  }
  // Text boxes, drop-downs and button inputs stand on their text line; any other box without
  // lines (a check box, a radio button) on its bottom margin edge, as CSS 2 puts an inline
  // block's baseline and browsers a check box's.
  if (const std::optional<float> text = control_text_baseline(id)) return *text;
  return margin_box_height(id);
}

void Layout::inline_context_apply_vertical_align(RenderItemId id, float baseline_shift) {
  RenderItem& r = it(id);
  if (!r.inline_context) return;
  if (r.inline_context->lines.empty()) {
    inline_context_align_empty_boxes(id, baseline_shift);
    return;
  }
  InlineContextState& s = *r.inline_context;
  const float content_bottom = s.lines.back().bottom();
  const float d = s.vertical_shift;
  const float free = r.pos.height > content_bottom - d ? r.pos.height - (content_bottom - d) : 0;
  float shift = 0;
  if (std::fabs(free) >= kTolerance) {
    const VerticalAlign va = css(r.element).vertical_align;
    if (va == VerticalAlign::Middle) shift = free / 2;
    else if (va == VerticalAlign::Bottom) shift = free;
  }
  if (css(r.element).vertical_align == VerticalAlign::Baseline) shift = baseline_shift;
  float delta = shift - d;
  if (std::fabs(delta) < kTolerance) return;
  delta = shift;
  if (!(std::fabs(d) < kTolerance) && r.layout_cache.valid) {
    const Position keep = r.pos;
    r.relayout_pending = true;
    const ContainingBlockContext c = r.layout_cache.context;
    render(id, c, nullptr, r.render_origin_x, r.render_origin_y, r.layout_cache.second_pass);
    it(id).pos = keep;
  }
  InlineContextState& s2 = *it(id).inline_context;
  if (std::fabs(delta) >= kTolerance)
    for (LineBox& l : s2.lines) line_box_y_shift(l, delta);
  s2.vertical_shift = shift;
  for (RenderItemId t : s2.split_texts)
    if (st.tree.alive(t)) inline_text_union_pieces(t);
}

void Layout::inline_context_align_empty_boxes(RenderItemId id, float baseline_shift) {
  // Content without lines has no height: the boxes of empty inline boxes at its top, and the
  // static positions of out-of-flow boxes there, move with the alignment into the free height,
  // as the lines would.
  RenderItem& r = it(id);
  InlineContextState& s = *r.inline_context;
  const VerticalAlign va = css(r.element).vertical_align;
  float shift = 0;
  if (va == VerticalAlign::Middle) shift = r.pos.height / 2;
  else if (va == VerticalAlign::Bottom) shift = r.pos.height;
  else if (va == VerticalAlign::Baseline) shift = baseline_shift;
  const float delta = shift - s.vertical_shift;
  s.vertical_shift = shift;
  if (std::fabs(delta) < kTolerance) return;
  // An explicit stack: inline boxes nest to any depth.
  std::vector<RenderItemId> stack(r.children.begin(), r.children.end());
  while (!stack.empty()) {
    const RenderItemId c = stack.back();
    stack.pop_back();
    RenderItem& k = it(c);
    // An out-of-flow box's static position moves too (kept in its records once placed).
    const ElementPosition position = css(k.element).position;
    if (position == ElementPosition::Absolute || position == ElementPosition::Fixed) {
      if (k.placed_out_of_flow) records(c).flow_pos.y += delta;
      else k.pos.y += delta;
      continue;
    }
    if (k.kind != RenderItemKind::Inline || k.boxes.empty()) continue;
    for (Position& b : k.boxes) b.y += delta;
    stack.insert(stack.end(), k.children.begin(), k.children.end());
  }
}

Widths Layout::inline_context_measure(RenderItemId id, const ContainingBlockContext& context,
                                      FormattingContext* fmt, float x, float y, bool second_pass,
                                      float* height) {
  const ElementId e = it(id).element;
  const CssProperties& p = css(e);
  auto general = [&] { return measure_cached(id, context, fmt, x, y, second_pass, height); };
  // 1. The general measure unless the box is an auto-sized run of text with nothing else.
  const bool auto_size = (p.width.is_predefined() && p.width.predef() == 0) &&
                         p.min_width.is_predefined() && p.max_width.is_predefined();
  if (height || !(context.size_mode & kContentSize) || !auto_size || (p.contain & 0x03u) ||
      list_offset(e) != 0 || length_value(p.text_indent) != 0 || it(id).children.empty())
    return general();
  // 2. Only when the content width is not positive.
  calc_outlines(id, context.outline_width());
  const ContainingBlockContext s = calculate_containing_block_context(id, context);
  if (len_gt(s.content_width.value, 0)) return general();
  // 3. Every child a text that may break anywhere; the widest narrowest piece.
  float result = 0;
  for (RenderItemId c : it(id).children) {
    const ElementId ce = it(c).element;
    if (!is_text_kind(doc.el(ce).kind)) return general();
    const CssProperties& tp = text_css(ce);
    const bool anywhere = tp.word_break == WordBreak::BreakAll ||
                          tp.word_break == WordBreak::BreakWord ||
                          tp.overflow_wrap == OverflowWrap::Anywhere;
    if (!anywhere || tp.white_space == WhiteSpace::Nowrap || tp.white_space == WhiteSpace::Pre)
      return general();
    if (!doc.breaks_at_narrowest(ce)) continue;
    const uint64_t b = doc.breaker(cx.env(), ce);
    if (b == 0) return general();
    result = len_max(result, cx.container.breaker_width(b));
  }
  // 4. Add the left and right outlines.
  const RenderItem& r = it(id);
  const float outlines = r.margins.left + r.margins.right + r.padding.left + r.padding.right +
                         r.borders.left + r.borders.right;
  result += outlines;
  if (p.overflow == Overflow::Visible || p.overflow == Overflow::Clip) return {result, result};
  return {result, outlines};
}

std::pair<float, float> Layout::text_content_size(RenderItemId id) {
  const RenderItem& r = it(id);
  float width = 0, height = 0;
  if (r.inline_context) {
    width = r.inline_context->max_width;
    if (!r.inline_context->lines.empty()) height = r.inline_context->lines.back().bottom();
  }
  const ElementId e = r.element;
  if (has_tag(e, tag_name("textarea"))) {
    const CssProperties& p = css(e);
    const float lh = p.line_height_px;
    const size_t lines = r.inline_context ? r.inline_context->lines.size() : 0;
    height = static_cast<float>(lines) * lh;
    if (!r.children.empty() && is_forced_break(it(r.children.back()).element)) height += lh;
    height = len_max(height, lh);
    if (p.white_space == WhiteSpace::PreWrap) {
      width = 0;
      for (RenderItemId c : r.children) {
        if (is_space(it(c).element)) continue;
        const RenderItem& k = it(c);
        width = std::max(width, k.pos.x + k.pos.width + k.padding.right + k.borders.right +
                                    k.margins.right);
      }
    }
  }
  return {width, height};
}

}  // namespace vellum::layout
