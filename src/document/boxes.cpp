#include "document/boxes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "vellum/paint/el_svg.h"
#include "vellum/paint/paint.h"
#include "vellum/paint/paint_group.h"
#include "vellum/paint/svg_text.h"
#include "vellum/style/property_ids.h"
#include "vellum/text/cxx.h"
#include "vellum/text/html.h"

namespace zwidget_document::boxes {
namespace {

using vellum::CssProperties;
using vellum::Document;
using vellum::ElementKind;
using vellum::ElementPosition;
using vellum::Matrix2D;
using vellum::StyleDisplay;
using vellum::layout::RenderItem;

// The bounds of the four corners of a rectangle mapped through a matrix.
Position map_rect(const Matrix2D& m, const Position& r) {
  const float xs[4] = {r.x, r.x + r.width, r.x, r.x + r.width};
  const float ys[4] = {r.y, r.y, r.y + r.height, r.y + r.height};
  float x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
  for (int i = 0; i < 4; ++i) {
    const float x = m.a * xs[i] + m.c * ys[i] + m.e, y = m.b * xs[i] + m.d * ys[i] + m.f;
    x1 = std::min(x1, x);
    y1 = std::min(y1, y);
    x2 = std::max(x2, x);
    y2 = std::max(y2, y);
  }
  return {x1, y1, x2 - x1, y2 - y1};
}

Position intersect(const Position& a, const Position& b) {
  const float l = std::max(a.x, b.x), t = std::max(a.y, b.y);
  const float r = std::min(a.x + a.width, b.x + b.width);
  const float bt = std::min(a.y + a.height, b.y + b.height);
  return {l, t, std::max(0.f, r - l), std::max(0.f, bt - t)};
}

// The nearest svg element at or above `e`.
std::optional<ElementId> svg_ancestor(const Document& doc, std::optional<ElementId> e) {
  for (; e; e = doc.parent(*e))
    if (doc.el(*e).kind == ElementKind::svg) return e;
  return std::nullopt;
}

float first_number(std::optional<std::string_view> text) {
  if (!text) return 0;
  size_t i = 0;
  return vellum::svg::next_number(vellum::cut_at_nul(*text), i).value_or(0);
}

// The document position of a box's content origin: its position and sticky offset summed up
// the render tree, ending after the first fixed box.
std::pair<double, double> document_origin(Layout& lx, RenderItemId item) {
  double x = 0, y = 0;
  for (std::optional<RenderItemId> i = item; i && lx.st.tree.alive(*i); i = lx.st.tree.parent(*i)) {
    const RenderItem& r = lx.it(*i);
    const auto [sx, sy] = lx.sticky_offset(*i);
    x += static_cast<double>(r.pos.x) + sx;
    y += static_cast<double>(r.pos.y) + sy;
    if (lx.css(r.element).position == ElementPosition::Fixed) break;
  }
  return {x, y};
}

double round_half_away(double v) { return std::round(v); }

// The border-box origin of a box in document coordinates: its content origin less its left and
// top padding and border, or, for an inline box split into line fragments, the origin of its
// first fragment (CSSOM's first layout box; the box's own position is not where it is drawn).
std::pair<double, double> border_origin(Layout& lx, RenderItemId item) {
  const RenderItem& r = lx.it(item);
  if (vellum::layout::keeps_fragments(r.kind) && !r.boxes.empty()) {
    const std::vector<Position> fragments = inline_boxes_of(lx, r.element);
    if (!fragments.empty()) return {fragments.front().x, fragments.front().y};
  }
  auto [x, y] = document_origin(lx, item);
  return {x - (static_cast<double>(r.padding.left) + r.borders.left),
          y - (static_cast<double>(r.padding.top) + r.borders.top)};
}

}  // namespace

int64_t zwid(std::string_view bytes) { return vellum::cxx::strtoll(vellum::cut_at_nul(bytes)); }

Position border_box_of(Layout& lx, ElementId e) {
  const std::optional<RenderItemId> item = lx.get_render_item(e);
  // 1. An SVG descendant without a box of its own.
  if (!item && svg_ancestor(lx.doc, lx.doc.parent(e)))
    if (std::optional<Position> b = svg_box_of(lx, e)) return *b;
  // 2. Line fragments.
  const std::vector<Position> fragments = inline_boxes_of(lx, e);
  if (!fragments.empty()) {
    float x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
    for (const Position& f : fragments) {
      x1 = std::min(x1, f.x);
      y1 = std::min(y1, f.y);
      x2 = std::max(x2, f.x + f.width);
      y2 = std::max(y2, f.y + f.height);
    }
    return {x1, y1, x2 - x1, y2 - y1};
  }
  // 3. The placement, grown by padding and border.
  Position p = lx.element_placement(e);
  if (item) {
    const RenderItem& r = lx.it(*item);
    p.x -= r.padding.left + r.borders.left;
    p.y -= r.padding.top + r.borders.top;
    p.width += r.padding.left + r.padding.right + r.borders.left + r.borders.right;
    p.height += r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom;
  }
  return p;
}

Position padding_box_of(Layout& lx, RenderItemId item) {
  const RenderItem& r = lx.it(item);
  const vellum::layout::Edges b = r.borders;
  const Position bb = border_box_of(lx, r.element);
  return {bb.x + b.left, bb.y + b.top, bb.width - b.left - b.right, bb.height - b.top - b.bottom};
}

Position transformed_box(Layout& lx, ElementId e, const Position& rect) {
  const std::optional<RenderItemId> item = lx.get_render_item(e);
  if (!item) return rect;
  // A point of the element is mapped by its own transform first, then by its parent's.
  Matrix2D m;
  for (std::optional<RenderItemId> i = item; i && lx.st.tree.alive(*i); i = lx.st.tree.parent(*i))
    m = vellum::paint::visual_transform(lx, *i) * m;
  return m.is_identity() ? rect : map_rect(m, rect);
}

Position visual_box_of(Layout& lx, ElementId e) {
  return transformed_box(lx, e, border_box_of(lx, e));
}

Position clipped_border_box(Layout& lx, RenderItemId item) {
  // 1. The element's border box and position.
  Position box = border_box_of(lx, lx.it(item).element);
  ElementPosition position = lx.css(lx.it(item).element).position;
  // 2-3. Up the tree to the first fixed box, while the box is not empty.
  for (std::optional<RenderItemId> a = lx.st.tree.parent(item); a && lx.st.tree.alive(*a);
       a = lx.st.tree.parent(*a)) {
    if (position == ElementPosition::Fixed || !(box.width > 0) || !(box.height > 0)) break;
    const CssProperties& p = lx.css(lx.it(*a).element);
    if (!vellum::clips_content(p)) continue;
    Position clip = padding_box_of(lx, *a);
    clip.width = std::max(0.f, clip.width);
    clip.height = std::max(0.f, clip.height);
    box = intersect(box, clip);
    position = p.position;
  }
  return box;
}

Offsets offsets_of(Layout& lx, RenderItemId item) {
  Offsets out;
  const RenderItem& r = lx.it(item);
  const ElementId e = r.element;
  const Document& doc = lx.doc;
  // 1. The border-box origin B.
  const auto [bx, by] = border_origin(lx, item);
  const CssProperties& own = lx.css(e);
  auto done = [&](double x, double y) {
    out.left = round_half_away(x);
    out.top = round_half_away(y);
    return out;
  };
  // 2. Fixed boxes, body and html have no offset parent.
  if (own.position == ElementPosition::Fixed || doc.el(e).kind == ElementKind::body ||
      lx.has_tag(e, vellum::layout::tag_name("html")))
    return done(bx, by);
  // 3. The nearest positioned, transformed or containing ancestor; for a static element also a
  // table or cell; body ends the walk.
  const bool is_static = own.position == ElementPosition::Static;
  for (std::optional<RenderItemId> a = lx.st.tree.parent(item); a && lx.st.tree.alive(*a);
       a = lx.st.tree.parent(*a)) {
    const ElementId ae = lx.it(*a).element;
    const CssProperties& p = lx.css(ae);
    const ElementKind kind = doc.el(ae).kind;
    const bool body = kind == ElementKind::body;
    const bool parent =
        p.position != ElementPosition::Static || !p.transforms->empty() ||
        (p.contain & (vellum::kContainLayout | vellum::kContainPaint)) != 0 ||
        (is_static && (kind == ElementKind::table || kind == ElementKind::table_cell));
    if (!parent && !body) continue;
    // 4. Offsets from the parent's padding box; at body, B itself.
    if (const auto zw = doc.get_attr(ae, "data-zwid")) out.parent = zwid(*zw);
    if (parent) {
      const RenderItem& ar = lx.it(*a);
      const auto [px, py] = border_origin(lx, *a);
      return done(bx - (px + ar.borders.left), by - (py + ar.borders.top));
    }
    return done(bx, by);
  }
  return done(bx, by);
}

void content_extent(Layout& lx, RenderItemId item, float& max_x, float& max_y,
                    bool include_margins) {
  struct Entry {
    RenderItemId id;
    bool margins;
  };
  std::vector<Entry> stack;
  auto push_children = [&](RenderItemId parent, bool margins) {
    const std::vector<RenderItemId>& kids = lx.it(parent).children;
    for (auto k = kids.rbegin(); k != kids.rend(); ++k)
      if (lx.st.tree.alive(*k)) stack.push_back({*k, margins});
  };
  push_children(item, include_margins);
  while (!stack.empty()) {
    const Entry c = stack.back();
    stack.pop_back();
    const ElementId e = lx.it(c.id).element;
    if (lx.display(e) == StyleDisplay::None) continue;
    const Position b = border_box_of(lx, e);
    float x = b.x + b.width, y = b.y + b.height;
    const CssProperties& p = lx.css(e);
    if (c.margins &&
        (p.position == ElementPosition::Static || p.position == ElementPosition::Relative)) {
      x += lx.it(c.id).margins.right;
      y += lx.it(c.id).margins.bottom;
    }
    max_x = std::max(max_x, x);
    max_y = std::max(max_y, y);
    if (!vellum::clips_content(p)) push_children(c.id, false);
  }
}

std::vector<Position> inline_boxes_of(Layout& lx, ElementId e) {
  std::vector<Position> out;
  const std::optional<RenderItemId> item = lx.get_render_item(e);
  if (!item) return out;
  const RenderItem& r = lx.it(*item);
  if (!vellum::layout::keeps_fragments(r.kind) || r.boxes.empty()) return out;
  const Position placement = lx.get_placement(*item);
  const float dx = placement.x - r.pos.x, dy = placement.y - r.pos.y;
  // Layout keeps each fragment as the inline's box on one line: its font's height grown by the
  // vertical padding and border, and by the horizontal ones where the inline starts and ends.
  // Script sees border boxes as browsers report them: vertically the content area (ascent plus
  // descent, centred in the font's height) grown by the vertical padding and border.
  const vellum::FontMetrics& fm = lx.font_metrics(e);
  const float area = fm.ascent + fm.descent;
  const std::vector<Position>& fragments = r.boxes;
  auto empty = [](const Position& f) { return f.width <= 0 && f.height <= 0; };
  size_t first = 0, last = fragments.size();
  while (first < fragments.size() && empty(fragments[first])) ++first;
  while (last > first && empty(fragments[last - 1])) --last;
  for (size_t k = first; k < last; ++k) {
    const Position& f = fragments[k];
    if (empty(f)) continue;
    Position b{f.x + dx, f.y + dy, f.width, f.height};
    if (area > 0 && std::isfinite(area)) {
      const float edges = r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom;
      b.y += (f.height - edges - area) / 2;
      b.height = area + edges;
    }
    out.push_back(b);
  }
  return out;
}

std::optional<CornerBounds> path_bounds(const PathBuilder& path) {
  const float total = vellum::svg::svg_path_length(path, -1).length;
  std::array<float, kPathSamples> at;
  for (int i = 0; i < kPathSamples; ++i) at[i] = static_cast<float>(i) * total / (kPathSamples - 1);
  std::array<vellum::PathLength, kPathSamples> points;
  vellum::svg::svg_path_measure(path, at, points);
  CornerBounds b{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const vellum::PathLength& p : points) {
    const float x = p.has_point ? p.x : 0, y = p.has_point ? p.y : 0;
    b.min_x = std::min(b.min_x, x);
    b.min_y = std::min(b.min_y, y);
    b.max_x = std::max(b.max_x, x);
    b.max_y = std::max(b.max_y, y);
  }
  if (!std::isfinite(b.min_x)) return std::nullopt;
  return b;
}

float svg_length(const Document& doc, ElementId e, std::string_view name, float base,
                 float fallback) {
  return vellum::paint::svg_length_attr(doc, e, name, base, fallback);
}

std::optional<PathBuilder> shape_path(Layout& lx, ElementId e) {
  const Document& doc = lx.doc;
  if (!doc.el(e).is_tag()) return std::nullopt;
  // 1. The reference size.
  float w = 0, h = 0;
  if (const std::optional<ElementId> svg = svg_ancestor(doc, doc.parent(e))) {
    if (const std::optional<Position> vb = vellum::paint::svg_view_box(doc, *svg)) {
      w = vb->width;
      h = vb->height;
    } else if (doc.get_attr(*svg, "width") || doc.get_attr(*svg, "height")) {
      w = first_number(doc.get_attr(*svg, "width"));
      h = first_number(doc.get_attr(*svg, "height"));
    } else {
      // Neither: the size the svg is painted at, as the painter measures its shapes.
      const Position p = lx.element_placement(*svg);
      w = p.width;
      h = p.height;
    }
  }
  // 2-9. The outline by tag.
  PathBuilder path;
  const std::string tag = vellum::paint::svg_tag(doc, lx.cx.names, e);
  const float diagonal = std::sqrt((w * w + h * h) / 2);
  if (!vellum::paint::svg_shape_path(doc, e, tag, path, w, h, diagonal) || path.empty())
    return std::nullopt;
  return path;
}

std::optional<Position> svg_box_of(Layout& lx, ElementId e) {
  Document& doc = lx.doc;
  // 1. Only SVG descendants without a box; the chain from the element up to its svg.
  if (lx.get_render_item(e)) return std::nullopt;
  std::vector<ElementId> chain;
  std::optional<ElementId> svg;
  for (std::optional<ElementId> a = e; a; a = doc.parent(*a)) {
    if (doc.el(*a).kind == ElementKind::svg) {
      svg = a;
      break;
    }
    chain.push_back(*a);
  }
  if (!svg || chain.empty()) return std::nullopt;
  // 4. The local bounds: a shape's sampled outline, or a text's box.
  std::optional<Position> local;
  if (std::optional<PathBuilder> path = shape_path(lx, e)) {
    if (std::optional<CornerBounds> b = path_bounds(*path))
      local = Position{b->min_x, b->min_y, b->max_x - b->min_x, b->max_y - b->min_y};
  } else if (vellum::paint::svg_tag(doc, lx.cx.names, e) == "text") {
    local = vellum::paint::svg_text_box(doc, lx.cx, e);
  }
  if (!local || !vellum::paint::is_finite_rect(*local)) return std::nullopt;
  // 2. The viewport mapping.
  const Position viewport = lx.element_placement(*svg);
  Matrix2D m = vellum::paint::svg_view_box(doc, *svg)
                   ? vellum::paint::svg_view(doc, *svg, viewport).group.transform
                   : Matrix2D::translate(viewport.x, viewport.y);
  // 3. The transforms from the one nearest the svg down to the element.
  for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
    const vellum::ElementData& d = doc.el(*c);
    if (!d.parts) continue;
    if (d.parts->style.has(vellum::props::transform) && !d.parts->css.transforms->empty()) {
      Position reference{};
      if (std::optional<PathBuilder> p = shape_path(lx, *c))
        if (std::optional<CornerBounds> b = path_bounds(*p))
          reference = {b->min_x, b->min_y, b->max_x - b->min_x, b->max_y - b->min_y};
      if (*c == e) reference = *local;
      m = m * vellum::paint::group_transform(d.parts->css, reference);
    } else {
      const auto attr = doc.get_attr(*c, "transform");
      m = m * vellum::svg::parse_svg_transform(
                  attr ? std::optional<std::string_view>(vellum::cut_at_nul(*attr))
                       : std::nullopt);
    }
  }
  // 5. Map the local box to the page; a box that is not finite is none.
  const Position out = map_rect(m, *local);
  if (!vellum::paint::is_finite_rect(out)) return std::nullopt;
  return out;
}

std::string pointer_events(const Document& doc, vellum::Names& names, ElementId e) {
  for (std::optional<ElementId> a = e; a; a = doc.parent(*a)) {
    if (!doc.el(*a).is_tag()) continue;
    const std::string v = vellum::html::trim(doc.raw_declaration(names, *a, "pointer-events"),
                                             vellum::html::kWhitespace);
    if (v.empty() || v == "unset" || v == "inherit") continue;
    if (v == "initial") return "auto";
    return std::string(v);
  }
  return "auto";
}

}  // namespace zwidget_document::boxes
