// SVG text: a `text` element and its `tspan` descendants become positioned runs, measured
// through the host, shifted once for text-anchor, and drawn with draw_text.
#include "vellum/paint/svg_text.h"

#include <algorithm>
#include <cmath>

#include "vellum/paint/el_svg.h"
#include "vellum/paint/svg_paint.h"
#include "vellum/style/property_ids.h"

namespace vellum::paint {
namespace {

// A UTF-8 no-break space matches neither test, so it stays in the text and does not collapse.
bool is_space(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// The four positions stay raw text because absent and empty differ later: no x leaves the pen
// where it is, while an x without a number sets it to 0.
struct Chunk {
  std::string text;
  std::optional<std::string_view> x, y, dx, dy;
  ElementId element = 0;
};

// The text chunks of a text element in document order, white space normalised over the whole
// element. The walk keeps an explicit stack of (element, next child).
std::vector<Chunk> collect_chunks(const Document& doc, const Names& names, ElementId t) {
  std::vector<Chunk> chunks;
  // An unpositioned chunk has no attributes, so text resuming after a tspan goes on from the pen
  // and its parent's dx is not applied twice.
  auto open = [&](ElementId e, bool positioned) {
    Chunk c;
    c.element = e;
    if (positioned) {
      c.x = doc.get_attr(e, "x");
      c.y = doc.get_attr(e, "y");
      c.dx = doc.get_attr(e, "dx");
      c.dy = doc.get_attr(e, "dy");
    }
    chunks.push_back(std::move(c));
  };
  open(t, true);
  // Both flags outlive a single text node, so white space collapses across tspan borders. Leading
  // space is dropped while seen_text is false, and trailing space stays pending and is never
  // written.
  bool seen_text = false, pending_space = false;
  std::string piece;
  std::vector<std::pair<ElementId, size_t>> stack{{t, 0}};
  while (!stack.empty()) {
    // e and next refer into the stack, which the push below may reallocate. The index is advanced
    // and the ids are copied first, and neither reference is used after the push.
    auto& [e, next] = stack.back();
    const std::vector<ElementId>& kids = doc.el(e).parts->children;
    if (next >= kids.size()) {
      stack.pop_back();
      continue;
    }
    const ElementId k = kids[next++];
    const ElementId parent = e;
    const ElementData& d = doc.el(k);
    if (d.kind == ElementKind::text || d.kind == ElementKind::whitespace) {
      piece.clear();
      doc.get_text(k, piece);
      for (char c : piece) {
        if (is_space(c)) {
          if (seen_text) pending_space = true;
          continue;
        }
        // Opening the chunk before writing the held space puts that space in the new run, measured
        // in its font. Text "a", a tspan with "b", then "c" gives three chunks.
        if (chunks.back().element != parent) open(parent, false);
        if (pending_space) chunks.back().text.push_back(' ');
        pending_space = false;
        seen_text = true;
        chunks.back().text.push_back(c);
      }
      continue;
    }
    if (!d.parts || !d.is_tag() || d.kind == ElementKind::script || d.kind == ElementKind::style)
      continue;
    // Skipping here drops the whole subtree, so a hidden tspan moves the pen neither by its text
    // nor by its dx.
    if (svg_tag(doc, names, k) != "tspan" || d.parts->css.display == StyleDisplay::None) continue;
    open(k, true);
    stack.push_back({k, 0});
  }
  return chunks;
}

float first_of(std::optional<std::string_view> text) {
  if (!text) return 0;
  std::vector<float> n;
  (void)svg::numbers_into(cut_at_nul(*text), n);
  return n.empty() ? 0 : n[0];
}

// Only an "em" directly after the number scales it: with em 16, "2em" gives 32, while "5px" gives
// 5. A result that is not finite becomes 0.
float shift_of(std::optional<std::string_view> text, float em) {
  if (!text) return 0;
  const std::string_view s = cut_at_nul(*text);
  size_t i = 0;
  const std::optional<float> v = svg::next_number(s, i);
  if (!v) return 0;
  const bool in_em = s.substr(i, 2) == "em";
  const float r = in_em ? *v * em : *v;
  return std::isfinite(r) ? r : 0;
}

}  // namespace

std::optional<SvgTextRuns> svg_text_runs(Document& doc, StyleCx& cx, ElementId t,
                                         SvgUseStack uses) {
  SvgTextRuns out;
  float pen_x = 0, pen_y = 0, start = 0;
  bool first = true;
  for (Chunk& c : collect_chunks(doc, cx.names, t)) {
    const CssProperties& p = doc.el(c.element).parts->css;
    float em = p.get_font_size();
    if (!std::isfinite(em)) em = 0;
    if (c.x) pen_x = first_of(c.x);
    if (c.y) pen_y = first_of(c.y);
    pen_x += shift_of(c.dx, em);
    pen_y += shift_of(c.dy, em);
    // Taken after x and dx of the first chunk, so that its own offset does not count as advance.
    if (first) start = pen_x;
    first = false;
    // The pen has already moved, so an empty tspan with a dy still shifts the text after it.
    if (p.font == 0 || c.text.empty()) continue;
    float width = cx.container.text_width(c.text, p.font);
    if (!std::isfinite(width)) width = 0;
    SvgTextRun run;
    // The pen is on the baseline and the box starts at its top: y 100 with ascent 12 gives 88.
    run.box = {pen_x, pen_y - p.font_metrics.ascent, width, p.font_metrics.height};
    run.element = c.element;
    run.text = std::move(c.text);
    out.runs.push_back(std::move(run));
    pen_x += width;
  }
  if (out.runs.empty()) return std::nullopt;
  // The anchor shifts the whole text once.
  const std::string anchor = svg_ident_in(doc, cx, uses, t, cx.names.id("text-anchor"));
  const float advance = pen_x - start;
  // With start 10 and widths 30 and 20 the advance is 50: "end" moves the first run to -40,
  // "middle" to -15.
  const float shift = anchor == "end" ? advance : anchor == "middle" ? advance / 2 : 0;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  for (size_t i = 0; i < out.runs.size(); ++i) {
    Position& b = out.runs[i].box;
    b.x -= shift;
    if (i == 0 || b.x < x1) x1 = b.x;
    if (i == 0 || b.y < y1) y1 = b.y;
    if (i == 0 || b.x + b.width > x2) x2 = b.x + b.width;
    if (i == 0 || b.y + b.height > y2) y2 = b.y + b.height;
  }
  out.bounds = {x1, y1, x2 - x1, y2 - y1};
  return out;
}

std::optional<Position> svg_text_box(Document& doc, StyleCx& cx, ElementId t) {
  auto runs = svg_text_runs(doc, cx, t, {});
  if (!runs) return std::nullopt;
  return runs->bounds;
}

void SvgPainter::draw_text(ElementId t) {
  const SvgUseStack uses(use_stack_);
  std::optional<SvgTextRuns> runs = svg_text_runs(doc, cx, t, uses);
  if (!runs) return;
  for (const SvgTextRun& run : runs->runs) {
    // Integer division makes texts under 256 bytes cost 0 and 600 bytes cost 2. A refused charge
    // drops the remaining runs too.
    if (!charge(static_cast<int32_t>(run.text.size() / 256))) return;
    const Position& b = run.box;
    if (collect_) {
      // The run's box mapped through the current transform holds the point.
      float xs[4], ys[4];
      const float cs[4][2] = {{b.x, b.y}, {b.x + b.width, b.y}, {b.x, b.y + b.height},
                              {b.x + b.width, b.y + b.height}};
      for (int i = 0; i < 4; ++i) {
        xs[i] = transform_.a * cs[i][0] + transform_.c * cs[i][1] + transform_.e;
        ys[i] = transform_.b * cs[i][0] + transform_.d * cs[i][1] + transform_.f;
      }
      const auto [x1, x2] = std::minmax({xs[0], xs[1], xs[2], xs[3]});
      const auto [y1, y2] = std::minmax({ys[0], ys[1], ys[2], ys[3]});
      // Edges count as inside. The hit names the text element even when a tspan's run holds the
      // point, and a later hit replaces an earlier one.
      if (hit_x_ >= x1 && hit_x_ <= x2 && hit_y_ >= y1 && hit_y_ <= y2) hit_ = t;
      continue;
    }
    WebColor color{0, 0, 0, 255};
    if (!svg_paint_in(doc, cx, uses, run.element, props::fill, WebColor{0, 0, 0, 255}, true,
                      color, nullptr, &memo_))
      continue;
    color.alpha = svg_scale_alpha(color.alpha, svg_number_in(doc, cx, uses, run.element,
                                                             n_.fill_opacity, true, 1, &memo_));
    // Sums of large finite coordinates can overflow, and the container must get finite numbers
    // only.
    if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.width) ||
        !std::isfinite(b.height))
      continue;
    cx.container.draw_text(hdc_, run.text, doc.el(run.element).parts->css.font, color, b);
  }
}

}  // namespace vellum::paint
