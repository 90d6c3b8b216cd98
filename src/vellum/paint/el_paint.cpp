// The paint entries of elements: generic tags (box decorations and list markers), text runs and
// images.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "vellum/paint/borders.h"
#include "vellum/paint/paint.h"

namespace vellum::paint {
namespace {

constexpr float kEpsilon = 0.0001f;

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Cuts a text to at most n bytes without splitting a UTF-8 sequence.
std::string_view cut_utf8(std::string_view s, size_t n) {
  if (n >= s.size()) return s;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

// Splits at spaces with '"' quoting; empty pieces dropped.
std::vector<std::string> split_position(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  for (char c : s) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (c == ' ' && !quoted) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
      continue;
    }
    cur.push_back(c);
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

float position_offset(const std::string& piece, float free, bool vertical) {
  const std::string_view start = vertical ? "top" : "left", end = vertical ? "bottom" : "right";
  const std::string_view start2 = vertical ? "left" : "top", end2 = vertical ? "right" : "bottom";
  if (piece == start || piece == start2) return 0;
  if (piece == end || piece == end2) return free;
  if (piece == "center") return free / 2;
  const float v = std::strtof(std::string(cut_at_nul(piece)).c_str(), nullptr);
  return !piece.empty() && piece.back() == '%' ? free * v / 100 : v;
}

}  // namespace

// html_tag_draw: the element's box decorations, then its list marker.
void Paint::html_tag_draw(ElementId e, DrawContext hdc, const Clip& clip, RenderItemId id, float x,
                          float y) {
  const RenderItem& r = it(id);
  // 1. The content box.
  const Position content{r.pos.x + x, r.pos.y + y, r.pos.width, r.pos.height};
  // 2. The background.
  draw_background(e, hdc, clip, id, x, y);
  // 3. The marker of a list item, clipped with the content when the box clips.
  const CssProperties& p = css(e);
  if (p.display != StyleDisplay::ListItem) return;
  if (p.list_style_type == ListStyleType::None && p.list_style_image.empty()) return;
  const bool clips = clips_content(p);
  if (clips) {
    const RenderItem& ri = it(id);
    const float bw = content.width + ri.padding.left + ri.padding.right + ri.borders.left + ri.borders.right;
    const float bh = content.height + ri.padding.top + ri.padding.bottom + ri.borders.top + ri.borders.bottom;
    BorderRadiuses radii = calc_percents(p.borders.radius, bw, bh);
    shrink(radii, EdgeWidths{ri.borders.left, ri.borders.right, ri.borders.top, ri.borders.bottom});
    shrink(radii, EdgeWidths{ri.padding.left, ri.padding.right, ri.padding.top, ri.padding.bottom});
    cx.container.set_clip(is_finite_rect(content) ? content : Position{}, radii);
  }
  draw_list_marker(e, hdc, content, id);
  if (clips) cx.container.del_clip();
}

// draw_list_marker: a shape or image for the container, or a number text painted here.
void Paint::draw_list_marker(ElementId e, DrawContext hdc, const Position& c, RenderItemId id) {
  const CssProperties& p = css(e);
  ListMarker m;
  // 1. The image and its size.
  float iw = 0, ih = 0;
  m.image = std::string(cut_at_nul(p.list_style_image));
  if (!m.image.empty()) {
    m.base_url = p.list_style_image_baseurl;
    std::tie(iw, ih) = cx.container.get_image_size(m.image);
  }
  // 2-3. The marker's type, colour, font and width.
  const float s = p.get_font_size();
  const int32_t type = static_cast<int32_t>(p.list_style_type);
  m.pos.x = c.x;
  m.pos.width = s / 3;
  m.color = p.color;
  m.marker_type = type;
  m.font = p.font;
  // 4. Vertical placement: numbers on the first baseline, shapes centred on the first line.
  if (type >= 6) {
    const RenderItem& r = it(id);
    m.pos.y = lx.get_first_baseline(id) + c.y - (r.margins.top + r.padding.top + r.borders.top) -
              p.font_metrics.ascent;
    m.pos.height = p.font_metrics.height;
    const std::optional<std::string_view> index = doc.get_attr(e, "list_index");
    m.index = std::atoi(std::string(index ? cut_at_nul(*index) : "0").c_str());
  } else {
    m.pos.height = s / 3;
    m.pos.y = c.y + p.line_height_px / 2 - m.pos.height / 2;
    m.index = -1;
  }
  // 5. An image of known size replaces the box.
  if (std::fabs(iw) >= kEpsilon && std::fabs(ih) >= kEpsilon) {
    if (m.pos.y + ih - (c.y + c.height) >= kEpsilon) m.pos.y = c.y + c.height - ih;
    if (iw - m.pos.width >= kEpsilon) m.pos.x = c.x - (iw - m.pos.width);
    m.pos.width = iw;
    m.pos.height = ih;
  }
  // 6. Outside markers sit left of the content.
  if (p.list_style_position == ListStylePosition::Outside) {
    if (type >= 6) {
      if (p.font != 0) {
        const float sw = cx.container.text_width(" ", p.font);
        m.pos.x = c.x - 2 * sw;
        m.pos.width = sw;
      } else {
        m.pos.width = 0;
      }
    } else {
      m.pos.x -= s;
    }
  }
  if (!is_finite_rect(m.pos)) return;
  // 7. Paint.
  if (type <= 5) {
    cx.container.draw_list_marker(hdc, m);
    return;
  }
  std::string text = get_list_marker_text(p.list_style_type, m.index);
  if (text.empty()) {
    cx.container.draw_list_marker(hdc, m);
    return;
  }
  if (p.font == 0) return;
  text += ".";
  const float mw = cx.container.text_width(text, p.font);
  const float r = scale();
  const float left = m.pos.x + m.pos.width - mw;
  const float l = snap(left, r), t = snap(m.pos.y, r);
  const float rr = snap(left + mw, r), b = snap(m.pos.y + m.pos.height, r);
  const Position box{l, t, rr - l, b - t};
  if (is_finite_rect(box)) cx.container.draw_text(hdc, text, p.font, m.color, box);
}

// el_text_draw: one text run in its parent's font and colour.
void Paint::el_text_draw(ElementId e, DrawContext hdc, const Clip& clip, RenderItemId id, float x,
                         float y) {
  const ElementData& d = doc.el(e);
  // 1. Collapsible white space paints only for fonts that draw spaces.
  if (d.kind == ElementKind::whitespace) {
    const WhiteSpace ws = lx.text_css(e).white_space;
    if ((ws == WhiteSpace::Normal || ws == WhiteSpace::Nowrap || ws == WhiteSpace::PreLine) &&
        !d.draw_spaces)
      return;
  }
  // 2. A run broken into pieces paints its pieces.
  const RenderItem& r = it(id);
  if (r.text_data && !r.text_data->pieces.empty()) {
    const std::vector<layout::RenderItemId> pieces = r.text_data->pieces;
    for (RenderItemId piece : pieces)
      if (lx.st.tree.alive(piece)) el_text_draw(e, hdc, clip, piece, x, y);
    return;
  }
  // 3. The box, its top snapped to the pixel grid.
  Position box{r.pos.x + x, r.pos.y + y, r.pos.width, r.pos.height};
  box.y = snap_trunc(box.y, scale());
  // 4. Culling with the ink margin and the parent's text shadows.
  float margin = box.height / 2 - 4 >= kEpsilon ? box.height / 2 : 4;
  if (d.parent != kNoElement) margin += shadow_reach(*css(d.parent).text_shadows);
  if (clip && !intersects(grown(box, margin), *clip)) return;
  // 5. The parent's font paints the text; without one nothing is drawn.
  if (d.parent == kNoElement) return;
  const CssProperties& pp = css(d.parent);
  if (pp.font == 0) return;
  // 6. The run's own text and its byte limit, cut back to a character boundary.
  std::string_view text = r.text_data && r.text_data->is_piece ? std::string_view(r.text_data->piece_text)
                          : d.use_transformed && d.transformed_text ? std::string_view(*d.transformed_text)
                                                                     : std::string_view(d.text);
  if (r.text_data && r.text_data->ellipsis_cut != layout::kNoEllipsisCut) {
    if (r.text_data->ellipsis_cut == 0) return;
    text = cut_utf8(text, r.text_data->ellipsis_cut);
  }
  text = cut_at_nul(text);
  // 7. Draw the text in the parent's font and colour.
  if (is_finite_rect(box)) cx.container.draw_text(hdc, text, pp.font, pp.color, box);
}

// el_image_draw: the element's box, then its image fitted by object-fit and object-position.
void Paint::el_image_draw(ElementId e, DrawContext hdc, const Clip& clip, RenderItemId id, float x,
                          float y) {
  // 1. The element's box as any element's.
  html_tag_draw(e, hdc, clip, id, x, y);
  // 2. The snapped content box.
  const RenderItem& r = it(id);
  const float ratio = scale();
  const float x0 = snap_trunc(r.pos.x + x, ratio), y0 = snap_trunc(r.pos.y + y, ratio);
  const float x1 = snap_trunc(r.pos.x + x + r.pos.width, ratio);
  const float y1 = snap_trunc(r.pos.y + y + r.pos.height, ratio);
  const Position box{x0, y0, x1 - x0, y1 - y0};
  // 3. Nothing in an empty box or outside the clip.
  if (box.width < kEpsilon || box.height < kEpsilon || !is_finite_rect(box)) return;
  if (clip && !intersects(box, *clip)) return;
  const ElementData& d = doc.el(e);
  const ImageData* data = d.parts ? std::get_if<ImageData>(&d.parts->kind_data) : nullptr;
  const std::string src = data ? data->source : std::string();
  const std::string_view src_cut = cut_at_nul(src);
  // 4. object-fit as declared.
  std::string fit = doc.raw_declaration(cx.names, e, "object-fit");
  const size_t b = fit.find_first_not_of(" \n\r\t\f");
  fit = b == std::string::npos ? std::string() : fit.substr(b, fit.find_last_not_of(" \n\r\t\f") - b + 1);
  fit = lower_ascii(fit);
  Position image = box;
  bool filled = false;
  std::string hint;
  // 5. Fill asks the container for a hint.
  if (fit == "fill" || fit.empty()) {
    hint = cx.container.image_fit_hint(src_cut);
    if (hint.empty()) filled = true;
    else fit = hint.find("slice") != std::string::npos ? "cover" : "contain";
  }
  if (!filled) {
    // 6. The image's own size.
    const auto [iw, ih] = cx.container.get_image_size(src_cut);
    if (iw >= kEpsilon && ih >= kEpsilon) {
      // 7. The scale.
      const float sx = box.width / iw, sy = box.height / ih;
      const float k = fit == "cover"        ? std::max(sx, sy)
                      : fit == "contain"    ? std::min(sx, sy)
                      : fit == "scale-down" ? std::min({sx, sy, 1.0f})
                                            : 1.0f;
      const float w = iw * k, h = ih * k;
      const float fx = box.width - w, fy = box.height - h;
      // 8. The position text, or one made from the hint.
      std::string pos_text;
      if (!hint.empty()) {
        const bool small = hint.size() < 4;
        const std::string xw = small ? "center" : hint.find("xmin") != std::string::npos ? "left"
                               : hint.find("xmax") != std::string::npos ? "right" : "center";
        const std::string yw = small ? "center" : hint.find("ymin") != std::string::npos ? "top"
                               : hint.find("ymax") != std::string::npos ? "bottom" : "center";
        pos_text = xw + " " + yw;
      } else {
        pos_text = doc.raw_declaration(cx.names, e, "object-position");
      }
      // 9. The position within the room left over.
      std::vector<std::string> pieces = split_position(lower_ascii(pos_text));
      float ox = fx / 2, oy = fy / 2;
      if (!pieces.empty()) {
        if (pieces.size() == 1) pieces.push_back("center");
        if (pieces[0] == "top" || pieces[0] == "bottom") std::swap(pieces[0], pieces[1]);
        ox = position_offset(pieces[0], fx, false);
        oy = position_offset(pieces[1], fy, true);
      }
      image = {box.x + ox, box.y + oy, w, h};
    }
  }
  // 10. The layer.
  BackgroundLayer l;
  l.border_box = {box.x - r.padding.left - r.borders.left, box.y - r.padding.top - r.borders.top,
                  box.width + r.padding.left + r.padding.right + r.borders.left + r.borders.right,
                  box.height + r.padding.top + r.padding.bottom + r.borders.top + r.borders.bottom};
  l.border_radius = calc_percents(css(e).borders.radius, l.border_box.width, l.border_box.height);
  l.clip_box = box;
  l.origin_box = image;
  l.repeat = 3;
  if (!is_finite_rect(l.origin_box) || !is_finite_rect(l.border_box)) return;
  cx.container.draw_image(hdc, l, src, "");
}

namespace {

// The key of the id index: the render tree and the paint generation it was built for (an id
// may change without a layout).
uint64_t svg_tree_key(const Document& doc, const layout::LayoutState& st) {
  return svg_mix(svg_mix(kSvgHashBasis, st.tree_generation),
                 svg_paint_generation(doc, st.layout_generation));
}

}  // namespace

// el_svg_draw: the box decorations, then the content unless this pass only records.
void Paint::el_svg_draw(ElementId e, DrawContext hdc, const Clip& clip, RenderItemId id, float x,
                        float y) {
  html_tag_draw(e, hdc, clip, id, x, y);
  if (ps.paint_record) return;
  const RenderItem& r = it(id);
  const Position content{r.pos.x + x, r.pos.y + y, r.pos.width, r.pos.height};
  el_svg_draw_content(doc, cx, ps.svg, lx.st.layout_generation, svg_tree_key(doc, lx.st), e, hdc,
                      content, clip);
}

}  // namespace vellum::paint
