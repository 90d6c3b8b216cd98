/*
 * Turns an svg element's subtree into drawing calls on the host container, or into a point hit
 * test. The entry points at the end fit the viewBox into the box with svg_view, refresh the id
 * index, and hand the resulting view to an SvgPainter. The painter walks the children recursively:
 * enter() settles visibility, transform and group, a draw function handles the element by its
 * class, and leave() undoes what enter() opened. In collect mode the same walk multiplies matrices
 * itself instead of opening host groups, and remembers the last shape hit. References by id go
 * through SvgIdIndex, and use expansions spend a limited allowance so that nested references end.
 */
#include "vellum/paint/el_svg.h"

#include <algorithm>
#include <cmath>

#include "cstd/cstd.h"
#include "vellum/document/presentational.h"
#include "vellum/paint/paint_group.h"
#include "vellum/paint/svg_paint.h"
#include "vellum/style/property_ids.h"
#include "vellum/text/html_microsyntaxes.h"

namespace vellum::paint {
namespace {

// Spans -100000 to 100000 on both axes. Groups opened for a transform or opacity get these bounds,
// because the extent of their content is not measured first.
constexpr Position kGroupBounds{-100000, -100000, 200000, 200000};

std::string_view trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || (c >= 9 && c <= 13); };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Tags skipped with their subtree: their content is reached only by reference.
bool is_skipped_tag(std::string_view t) {
  static constexpr std::string_view kSkipped[] = {
      "mask",   "defs",   "desc",    "title",   "style",    "filter",         "marker",
      "script", "symbol", "pattern", "metadata", "clippath", "radialgradient", "lineargradient"};
  return std::find(std::begin(kSkipped), std::end(kSkipped), t) != std::end(kSkipped);
}

// Whether "#" + id parses as an id selector: the id must start an identifier.
bool starts_identifier(std::string_view id) {
  // A digit cannot start an identifier, so "1a" is refused while "a1", "_a" and "--a" pass. A lone
  // "-" is refused because nothing follows it.
  auto name_start = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
  };
  if (id.empty()) return false;
  const unsigned char c0 = static_cast<unsigned char>(id[0]);
  if (name_start(c0)) return true;
  if (c0 != '-' || id.size() < 2) return false;
  const unsigned char c1 = static_cast<unsigned char>(id[1]);
  return name_start(c1) || c1 == '-';
}

// Text after the number is ignored, so "12px" gives 12. Text that does not begin with a number
// gives the fallback, just as an absent attribute does.
float first_number(std::optional<std::string_view> text, float fallback) {
  if (!text) return fallback;
  size_t i = 0;
  return svg::next_number(cut_at_nul(*text), i).value_or(fallback);
}

bool finite_matrix(const Matrix2D& m) {
  for (float v : {m.a, m.b, m.c, m.d, m.e, m.f})
    if (!std::isfinite(v)) return false;
  return true;
}

void map_point(const Matrix2D& m, float x, float y, float& ox, float& oy) {
  ox = m.a * x + m.c * y + m.e;
  oy = m.b * x + m.d * y + m.f;
}

// Pulls infinities back to a finite range, so the bounds and tolerance sums in hit_shape stay
// finite. NaN passes through std::clamp unchanged.
float clamp_big(float v) { return std::clamp(v, -1e30f, 1e30f); }

// A box SVG content can be drawn in: finite, and at least 0.0001 wide and high.
bool usable_box(const Position& b) {
  return b.width >= 0.0001f && b.height >= 0.0001f && std::isfinite(b.x) && std::isfinite(b.y) &&
         std::isfinite(b.width) && std::isfinite(b.height);
}

// Maps the width and height attributes to style declarations: "50%" becomes a percentage of 50 and
// "20" becomes 20px. An absent, empty or unparsable value queues nothing, so it does not disturb
// the property.
void el_svg_parse_attributes(Document& doc, Env env, ElementId e) {
  for (std::string_view name : {"width", "height"}) {
    std::optional<std::string_view> v = doc.get_attr(e, name);
    if (!v || cut_at_nul(*v).empty()) continue;
    auto dim = html_microsyntaxes::html_parse_dimension_value(cut_at_nul(*v));
    if (!dim) continue;
    const StringId p = env.names.id(name);
    if (dim->percentage)
      doc.queue_token_declaration(e, p, CssTokenType::Percentage, dim->value, 1, "");
    else
      doc.queue_token_declaration(e, p, CssTokenType::Dimension, dim->value, 1, "px");
  }
}

}  // namespace

// Folds ASCII letters only, independent of locale. Bytes from 0x80 up are kept, so UTF-8 text
// stays intact.
std::string svg_lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  return out;
}

// Must run before attributes are parsed through the hook table, or svg width and height are not
// turned into declarations there.
void install_svg_hooks() { attribute_hooks().svg = &el_svg_parse_attributes; }

std::string svg_tag(const Document& doc, const Names& names, ElementId e) {
  return svg_lower(cut_at_nul(doc.get_tag_name(names, e)));
}

void SvgIdIndex::refresh(const Document& doc, uint64_t key) {
  // Same document and same key means the map still fits the tree. Otherwise it is only marked
  // stale here, and the walk waits until the first find(), so a paint without references does not
  // pay for it.
  if (doc_ == &doc && key == key_) return;
  doc_ = &doc;
  key_ = key;
  built_ = false;
}

void SvgIdIndex::build() {
  ids_.clear();
  built_ = true;
  const Document& doc = *doc_;
  // In quirks mode ids match without regard to ASCII case. build() and find() must fold the same
  // way, so the choice is stored beside the map.
  folded_ = doc.quirks == 1;
  if (!doc.root) return;
  // Depth first in document order; the first element carrying an id keeps it.
  std::vector<ElementId> stack{*doc.root};
  // An explicit stack replaces recursion, so a deep tree cannot exhaust the call stack here.
  while (!stack.empty()) {
    const ElementId e = stack.back();
    stack.pop_back();
    const ElementData& d = doc.el(e);
    if (!d.parts) continue;
    if (auto id = doc.get_attr(e, "id"); id && !id->empty())
      ids_.emplace(folded_ ? svg_lower(*id) : std::string(*id), e);
    // Pushed in reverse so the first child is popped first. That gives document order, and since
    // emplace() does not overwrite, a duplicate id stays with the earlier element.
    for (auto it = d.parts->children.rbegin(); it != d.parts->children.rend(); ++it)
      stack.push_back(*it);
  }
}

std::optional<ElementId> SvgIdIndex::find(std::string_view id) {
  // Returns none until refresh() has supplied a document. The identifier test is stricter than
  // svg_reference_id: "1a" passes there but is not found here.
  if (!doc_ || !starts_identifier(id)) return std::nullopt;
  if (!built_) build();
  auto it = ids_.find(folded_ ? svg_lower(id) : std::string(id));
  if (it == ids_.end()) return std::nullopt;
  return it->second;
}

namespace {

// The leading number of an attribute and whether a '%' follows it; none when the attribute is
// absent or does not begin with a number.
struct NumberAttr {
  float value;
  bool percent;
};
std::optional<NumberAttr> number_attr(const Document& doc, ElementId e, std::string_view name) {
  const auto text = doc.get_attr(e, name);
  if (!text) return std::nullopt;
  const std::string_view s = cut_at_nul(*text);
  size_t i = 0;
  // next_number moves i past the number it reads, which is why the '%' test can look at s[i].
  const std::optional<float> v = svg::next_number(s, i);
  if (!v) return std::nullopt;
  return NumberAttr{*v, i < s.size() && s[i] == '%'};
}

}  // namespace

// A percentage is taken of reference: "25%" of 200 gives 50. Without '%' the number is used as it
// stands, whatever unit follows it.
float svg_length_attr(const Document& doc, ElementId e, std::string_view name, float reference,
                      float fallback) {
  const std::optional<NumberAttr> n = number_attr(doc, e, name);
  if (!n) return fallback;
  if (n->percent) {
    const float r = reference * n->value / 100;
    // A huge percentage can overflow the float. The fallback keeps infinity out of the path
    // coordinates.
    return std::isfinite(r) ? r : fallback;
  }
  return n->value;
}

// "50%" and "0.5" both give 0.5. The result is not clamped, so callers can get values below 0 or
// above 1.
float svg_fraction_attr(const Document& doc, ElementId e, std::string_view name, float fallback) {
  const std::optional<NumberAttr> n = number_attr(doc, e, name);
  if (!n) return fallback;
  return n->percent ? n->value / 100 : n->value;
}

std::optional<Position> svg_view_box(const Document& doc, ElementId e) {
  const auto text = doc.get_attr(e, "viewbox");
  if (!text) return std::nullopt;
  std::vector<float> n;
  if (!svg::numbers_into(cut_at_nul(*text), n) || n.size() != 4) return std::nullopt;
  // Written as a negated comparison so NaN is refused along with zero and negative sizes. svg_view
  // and draw_use divide by these two values.
  if (!(n[2] > 0) || !(n[3] > 0)) return std::nullopt;
  return Position{n[0], n[1], n[2], n[3]};
}

bool svg_reference_id(std::string_view id) {
  // The limit counts bytes, not characters, so an id in a multi-byte script reaches it sooner.
  if (id.empty() || id.size() > 128) return false;
  for (char ch : id) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c >= 0x80;
    if (!ok) return false;
  }
  return true;
}

// Maps user space onto the box. With viewBox "0 0 50 50" in a 200 by 100 box at the origin, sx is
// 4 and sy is 2; the default takes the smaller scale, 2, and centres the 100 wide result with an x
// offset of 50. "slice" takes 4 instead and moves the content up by 50.
SvgView svg_view(const Document& doc, ElementId e, const Position& box) {
  // 1. The viewBox, else the box's size.
  const std::optional<Position> vb = svg_view_box(doc, e);
  SvgView out;
  out.view = vb ? *vb : Position{0, 0, box.width, box.height};
  const Position& v = out.view;
  const float sx = box.width / v.width, sy = box.height / v.height;
  float ax = 0.5f, ay = 0.5f, s = std::min(sx, sy);
  Matrix2D m;
  // 2. Without a viewBox the view is the box itself, offset.
  bool stretch = !vb;
  // 3. The aspect-ratio keywords.
  if (vb) {
    const auto par = doc.get_attr(e, "preserveaspectratio");
    const std::string p = par ? svg_lower(cut_at_nul(*par)) : std::string();
    // No keyword is shorter than "none", so a shorter or absent value keeps the defaults set
    // above: smaller scale, centred on both axes.
    if (p.size() >= 4) {
      if (svg::contains(p, "none")) {
        stretch = true;
      } else {
        s = svg::contains(p, "slice") ? std::max(sx, sy) : std::min(sx, sy);
        // The value was lowercased before, so the keywords are matched in lower case and
        // "xMinYMax" gives ax 0 and ay 1. Anything that names neither end is centred.
        ax = svg::contains(p, "xmin") ? 0.f : svg::contains(p, "xmax") ? 1.f : 0.5f;
        ay = svg::contains(p, "ymin") ? 0.f : svg::contains(p, "ymax") ? 1.f : 0.5f;
      }
    }
  }
  // 4. The matrix: stretched, or scaled uniformly and aligned.
  if (stretch) {
    m = {sx, 0, 0, sy, box.x - v.x * sx, box.y - v.y * sy};
  } else {
    // The free space, box size minus scaled view size, is shared out by ax and ay. Under "slice"
    // it is negative, which shifts the overflow out on one side or both. The last term brings the
    // view's own origin to the aligned corner.
    m = {s, 0, 0, s, box.x + (box.width - v.width * s) * ax - v.x * s,
         box.y + (box.height - v.height * s) * ay - v.y * s};
  }
  // Collapses the content to a single point at the box corner instead of passing NaN or infinity
  // to the host.
  if (!finite_matrix(m)) m = Matrix2D{0, 0, 0, 0, box.x, box.y};
  // 5. The group: opaque, with the matrix, bounded by the view.
  out.group.opacity = 1;
  out.group.transform = m;
  out.group.bounds = v;
  return out;
}

// Appends the outline for tag to path, which the caller clears first. w, h and d are the
// references for horizontal, vertical and other percentages. True means the tag is a known shape,
// even when a zero size leaves the path empty, so callers must test for that separately.
bool svg_shape_path(const Document& doc, ElementId e, std::string_view tag, PathBuilder& path,
                    float w, float h, float d) {
  auto len = [&](std::string_view name, float ref, float fallback) {
    return svg_length_attr(doc, e, name, ref, fallback);
  };
  if (tag == "line") {
    path.move_to(len("x1", w, 0), len("y1", h, 0));
    path.line(len("x2", w, 0), len("y2", h, 0));
  } else if (tag == "path") {
    const auto data = doc.get_attr(e, "d");
    (void)path.parse(data ? *data : std::string_view());  // a bad tail is dropped, as SVG says
  } else if (tag == "rect") {
    const float width = len("width", w, 0), height = len("height", h, 0);
    if (width > 0 && height > 0) {
      // -1 stands for "not given", and a negative radius counts the same. One given radius is
      // copied to the other: rx 5 without ry gives 5 and 5. With neither, both become 0 and the
      // corners are square.
      float rx = len("rx", w, -1), ry = len("ry", h, -1);
      if (rx < 0) rx = ry < 0 ? 0 : ry;
      if (ry < 0) ry = rx;
      path.rect(len("x", w, 0), len("y", h, 0), width, height, rx, ry);
    }
  } else if (tag == "circle") {
    const float r = len("r", d, 0);
    if (r > 0) path.ellipse(len("cx", w, 0), len("cy", h, 0), r, r);
  } else if (tag == "ellipse") {
    const float rx = len("rx", w, 0), ry = len("ry", h, 0);
    if (rx > 0 && ry > 0) path.ellipse(len("cx", w, 0), len("cy", h, 0), rx, ry);
  } else if (tag == "polyline" || tag == "polygon") {
    const auto text = doc.get_attr(e, "points");
    std::vector<float> n;
    if (text) (void)svg::numbers_into(cut_at_nul(*text), n);
    if (n.size() >= 2) {
      path.move_to(n[0], n[1]);
      // Takes coordinates in pairs and drops an odd last number: "0,0 10,0 10" draws one line to
      // (10, 0).
      for (size_t i = 2; i + 1 < n.size(); i += 2) path.line(n[i], n[i + 1]);
      // A polygon of one point has nothing to close, so two full points are needed.
      if (tag == "polygon" && n.size() >= 4) path.close();
    }
  } else {
    return false;
  }
  return true;
}

// --- The painter ---

SvgPainter::SvgPainter(Document& d, StyleCx& c, SvgIdIndex& ids, DrawContext hdc,
                       const Position& view, int32_t use_left)
    : doc(d),
      cx(c),
      n_{c.names.id("fill-opacity"),      c.names.id("stroke-opacity"),
         c.names.id("fill-rule"),         c.names.id("stroke-width"),
         c.names.id("stroke-linecap"),    c.names.id("stroke-linejoin"),
         c.names.id("stroke-miterlimit"), c.names.id("stroke-dashoffset"),
         c.names.id("stroke-dasharray")},
      ids_(ids),
      hdc_(hdc),
      view_(view),
      use_left_(use_left) {
  // The reference for percentages that belong to neither axis, such as a circle's r. A 300 by 400
  // view gives about 353.6, so r="10%" is about 35.4.
  diagonal_ = std::sqrt((view.width * view.width + view.height * view.height) / 2);
  // Squaring a very large view overflows. With 0 a percentage radius becomes 0, and the circle is
  // left out.
  if (!std::isfinite(diagonal_)) diagonal_ = 0;
}

// Call before draw_content(). The point and the starting matrix must share one coordinate space,
// since hit_shape compares mapped corners with the point directly.
void SvgPainter::start_collect(const Matrix2D& transform, float x, float y) {
  collect_ = true;
  transform_ = transform;
  hit_x_ = x;
  hit_y_ = y;
}

// Takes cost units for work inside a use expansion; content outside one is free. A refusal empties
// the allowance, so cheaper work later is refused too instead of filling in at random. A cost of 0
// still passes with nothing left.
bool SvgPainter::charge(int32_t cost) {
  if (use_depth_ == 0) return true;
  if (use_left_ < 0 || use_left_ < cost) {
    use_left_ = 0;
    return false;
  }
  use_left_ -= cost;
  return true;
}

std::optional<ElementId> SvgPainter::resolve_reference(std::string_view id) {
  // 1. A remembered answer.
  const std::string key(id);
  // Misses are remembered as well as hits, so a dangling reference is looked up and charged once
  // per painter.
  if (auto it = references_.find(key); it != references_.end()) return it->second;
  // 2. Inside a use expansion a lookup costs 16 units.
  if (use_depth_ > 0) {
    if (use_left_ < 16) {
      // This refusal is not stored in references_, because it says nothing about whether the id
      // exists.
      use_left_ = 0;
      return std::nullopt;
    }
    use_left_ -= 16;
  }
  // 3. The document's first element with that id.
  std::optional<ElementId> found = doc.root ? ids_.find(id) : std::nullopt;
  references_.emplace(key, found);
  return found;
}

void SvgPainter::begin_group(float opacity, const Matrix2D& m) {
  PaintGroup g;
  g.opacity = opacity;
  g.transform = m;
  g.bounds = kGroupBounds;
  cx.container.begin_group(hdc_, g);
}

// A non-empty transform from the style wins, and the transform attribute is read only without one.
// Requires d.parts, which enter() has checked.
Matrix2D SvgPainter::element_transform(ElementId e, std::string_view tag) {
  const ElementData& d = doc.el(e);
  const CssProperties& p = d.parts->css;
  if (d.parts->style.has(props::transform) && !p.transforms->empty()) {
    // The reference box: the outline's box for fill-box and stroke-box, else the view.
    Position box = view_;
    bool outline_box = false;
    if (p.transform_box != 0) {
      // The outline is measured against the nearest svg ancestor's viewBox or size.
      float w = 0, h = 0;
      for (auto a = d.parent_id(); a; a = doc.el(*a).parent_id()) {
        if (svg_tag(doc, cx.names, *a) != "svg") continue;
        if (auto vb = svg_view_box(doc, *a)) {
          w = vb->width;
          h = vb->height;
        } else {
          w = first_number(doc.get_attr(*a, "width"), 0);
          h = first_number(doc.get_attr(*a, "height"), 0);
        }
        break;
      }
      // Measured in scratch_, not in path_, so finding the reference box does not touch the
      // outline that is being painted.
      scratch_.clear();
      svg_shape_path(doc, e, tag, scratch_, w, h, std::sqrt((w * w + h * h) / 2));
      if (std::optional<Position> b = scratch_.point_bounds()) {
        box = *b;
        outline_box = true;
      }
    }
    if (d.parts->style.has(props::transform_origin)) return group_transform(p, box);
    const float ox = outline_box ? box.x : 0, oy = outline_box ? box.y : 0;
    Matrix2D m = Matrix2D::translate(-ox, -oy);
    // Walking backwards puts the last listed function nearest the point: "translate(10px)
    // scale(2)" takes x = 3 to 6 and then to 16. The two translations around the loop make the
    // outline box's corner the origin, or (0, 0) without such a box.
    for (auto f = p.transforms->rbegin(); f != p.transforms->rend(); ++f)
      m = transform_function_matrix(*f, box) * m;
    m = Matrix2D::translate(ox, oy) * m;
    return finite_matrix(m) ? m : Matrix2D{};
  }
  const auto attr = doc.get_attr(e, "transform");
  return svg::parse_svg_transform(attr ? std::optional<std::string_view>(cut_at_nul(*attr))
                                       : std::nullopt);
}

// Decides whether and how an element is drawn. Each early return happens before a group is opened
// or a matrix pushed, which is why draw_element may return on skip without calling leave().
SvgPainter::Entered SvgPainter::enter(ElementId e, int8_t visibility) {
  Entered r;
  const ElementData& d = doc.el(e);
  // 1. Skipped elements.
  if (!d.is_tag() || !d.parts || d.kind == ElementKind::script || d.kind == ElementKind::style)
    return r;
  const CssProperties& p = d.parts->css;
  if (p.display == StyleDisplay::None) return r;
  if (auto disp = doc.get_attr(e, "display"); disp && svg_lower(trim(cut_at_nul(*disp))) == "none")
    return r;
  r.tag = svg_tag(doc, cx.names, e);
  if (is_skipped_tag(r.tag)) return r;
  r.skip = false;
  // 2. Visibility: the attribute, else the nearest ancestor's, else the computed value.
  int8_t own = kNoVisibility;
  if (auto v = doc.get_attr(e, "visibility")) {
    const std::string t = svg_lower(trim(cut_at_nul(*v)));
    if (t == "visible") own = kVisible;
    else if (t == "hidden" || t == "collapse") own = kHidden;
  }
  // A visible child inside a hidden group still paints: its own attribute beats the inherited
  // value, and draw_element walks the children of hidden containers.
  r.visibility = own != kNoVisibility ? own : visibility;
  r.hidden = r.visibility == kNoVisibility ? p.visibility != Visibility::Visible
                                           : r.visibility == kHidden;
  // 5. Class.
  using Class = Entered::Class;
  if (r.tag == "svg" || r.tag == "a" || r.tag == "switch") r.cls = Class::container;
  else if (r.tag == "g") r.cls = Class::group;
  else if (r.tag == "text") r.cls = Class::text;
  else if (r.tag == "use") r.cls = Class::use;
  else r.cls = Class::shape;
  // 4. Transform.
  Matrix2D m = element_transform(e, r.tag);
  if (collect_) {
    // Pushed for every element entered, even with an identity matrix, because leave() pops without
    // asking whether anything changed.
    transform_stack_.push_back(transform_);
    transform_ = transform_ * m;
    return r;
  }
  // 3. Opacity.
  float opacity = p.opacity;
  if (auto a = doc.get_attr(e, "opacity")) {
    float v = zwidget_cstd::strtof(cut_at_nul(*a)).value;
    // std::clamp would hand NaN back unchanged, so it is turned into 0 first.
    if (v != v) v = 0;
    opacity *= std::clamp(v, 0.f, 1.f);
  }
  // An opaque element without a transform needs no host group. group_opened tells leave() whether
  // there is one to end.
  if (opacity < 1 || !m.is_identity()) {
    begin_group(opacity, m);
    r.group_opened = true;
  }
  return r;
}

void SvgPainter::leave(bool group_opened) {
  if (collect_) {
    transform_ = transform_stack_.back();
    transform_stack_.pop_back();
    return;
  }
  if (group_opened) cx.container.end_group(hdc_);
}

void SvgPainter::draw_element(ElementId e, int8_t visibility, int32_t depth) {
  // 1. Inside a use, every element costs one unit.
  const ElementData& d = doc.el(e);
  // Text and whitespace nodes are free, so formatting between elements does not eat into the
  // allowance.
  if (use_depth_ > 0 && d.kind != ElementKind::text && d.kind != ElementKind::whitespace) {
    if (use_left_ <= 0) {
      use_left_ = 0;
      return;
    }
    --use_left_;
  }
  // 2. Enter the element.
  Entered r = enter(e, visibility);
  if (r.skip) return;
  using Class = Entered::Class;
  // 3. Shapes, texts and use elements paint unless hidden.
  switch (r.cls) {
    case Class::shape:
      if (!r.hidden) draw_shape(e, r.tag);
      break;
    case Class::text:
      if (!r.hidden) draw_text(e);
      break;
    case Class::use:
      if (!r.hidden) draw_use(e, r.visibility, depth);
      break;
    // 4. Containers and groups paint their children, a large group from the cache when it can.
    case Class::container:
    case Class::group:
      // draw_content starts at depth 0, so only direct children of the svg qualify, and only when
      // enter() opened no group for them. When draw_cached_group returns false, the children are
      // drawn directly below.
      if (r.cls == Class::group && depth == 0 && group_cache_ && !r.group_opened &&
          draw_cached_group(e, r.visibility, depth))
        break;
      // The element depth of the document bounds this recursion.
      draw_children(e, r.visibility, depth + 1);
      break;
  }
  // 5. Leave the element.
  leave(r.group_opened);
}

// Passes kNoVisibility so a child without the attribute, and with no ancestor below the svg that
// has it, falls back to its computed visibility.
void SvgPainter::draw_content(ElementId svg) {
  for (size_t i = 0; i < doc.el(svg).parts->children.size(); ++i)
    draw_element(doc.el(svg).parts->children[i], kNoVisibility, 0);
}

// Opt-in, and to be called before draw_content(). The area becomes part of each group's key.
void SvgPainter::enable_group_cache(const Position& visible_area) {
  group_cache_ = true;
  visible_area_ = visible_area;
}

bool SvgPainter::draw_cached_group(ElementId g, int8_t visibility, int32_t depth) {
  // Hit testing has to visit each shape, which a replayed recording would not do.
  if (collect_) return false;
  // 1. The subtree's key.
  const std::optional<uint64_t> key = svg_group_key(doc, cx, g);
  if (!key) return false;
  // 2. The view and the visible area are part of the key.
  uint64_t m = *key;
  // The same subtree can draw differently in another view, since percentages resolve against it,
  // so the subtree key alone is not enough.
  for (const Position& p : {view_, visible_area_})
    for (float v : {p.x, p.y, p.width, p.height}) m = svg_mix_float(m, v);
  // 3 and 4. The host replays or records; the callback draws the children afresh.
  auto paint = [&](DrawContext h, const Position&) {
    // Starts with a full allowance, so a recording does not depend on what earlier siblings spent
    // on their use elements.
    SvgPainter inner(doc, cx, ids_, h, view_, kSvgUseAllowance);
    // The stack is lent to the inner painter and moved back afterwards; both steps must stay
    // paired or this painter goes on with an empty one.
    inner.use_stack_ = std::move(use_stack_);
    for (size_t i = 0; i < doc.el(g).parts->children.size(); ++i)
      inner.draw_element(doc.el(g).parts->children[i], visibility, depth + 1);
    use_stack_ = std::move(inner.use_stack_);
  };
  return cx.container.draw_cached_group(hdc_, visible_area_, m, paint);
}

void SvgPainter::draw_children(ElementId e, int8_t visibility, int32_t depth) {
  const std::vector<ElementId>& kids = doc.el(e).parts->children;
  // Long child lists cost extra inside a use: 1000 children cost 3 units, fewer than 256 cost
  // none. The children themselves are charged one by one in draw_element.
  if (!charge(static_cast<int32_t>(kids.size() / 256))) return;
  for (size_t i = 0; i < doc.el(e).parts->children.size(); ++i)
    draw_element(doc.el(e).parts->children[i], visibility, depth);
}

void SvgPainter::draw_shape(ElementId e, std::string_view tag) {
  // 1. The outline.
  path_.clear();
  // False covers unknown tags, and an empty path covers shapes without size. Neither is charged or
  // painted.
  if (!svg_shape_path(doc, e, tag, path_, view_.width, view_.height, diagonal_) || path_.empty())
    return;
  // 2. Its cost inside a use.
  if (!charge(static_cast<int32_t>(path_.points.size() / 256))) return;
  // 3. Hit testing collects the shape instead of painting it.
  if (collect_) return hit_shape(e);
  // 4. Paint.
  paint_outline(e);
  // 5. Nothing that is not finite reaches the host.
  if ((path_.fill || path_.stroke) && path_.is_finite()) cx.container.draw_path(hdc_, path_);
}

// Fills in the paint fields of path_, whose outline must already be built because the gradient
// calls receive it. Properties are looked up with the current use stack, and gradient references
// go through resolve_reference, so they are remembered and charged like others.
void SvgPainter::paint_outline(ElementId e) {
  const Ids& n = n_;
  const SvgUseStack uses(use_stack_);
  auto lookup = [this](std::string_view id) { return resolve_reference(id); };
  const WebColor black{0, 0, 0, 255};
  PathBuilder& b = path_;
  // Fill: a colour, else a gradient whose last stop gives the colour.
  b.fill = svg_paint_in(doc, cx, uses, e, props::fill, black, true, b.fill_color, nullptr,
                        &memo_);
  const float fill_opacity = svg_number_in(doc, cx, uses, e, n.fill_opacity, true, 1, &memo_);
  b.fill_color.alpha = svg_scale_alpha(b.fill_color.alpha, fill_opacity);
  if (!b.fill && svg_gradient_paint(doc, cx, uses, e, props::fill, fill_opacity, b, lookup,
                                    b.fill_gradient, &memo_)) {
    b.fill = true;
    // The opacity went into svg_gradient_paint, so this colour is taken as returned and not scaled
    // a second time.
    b.fill_color = b.fill_gradient.stops.back().color;
  }
  // Stroke: a gradient only when the value referred to a paint server.
  bool server = false;
  b.stroke = svg_paint_in(doc, cx, uses, e, props::stroke, black, false, b.stroke_color, &server,
                          &memo_);
  const float stroke_opacity = svg_number_in(doc, cx, uses, e, n.stroke_opacity, true, 1, &memo_);
  b.stroke_color.alpha = svg_scale_alpha(b.stroke_color.alpha, stroke_opacity);
  if (!b.stroke && server &&
      svg_gradient_paint(doc, cx, uses, e, props::stroke, stroke_opacity, b, lookup,
                         b.stroke_gradient, &memo_)) {
    b.stroke = true;
    b.stroke_color = b.stroke_gradient.stops.back().color;
  }
  b.fill_even_odd = svg_ident_in(doc, cx, uses, e, n.fill_rule, &memo_) == "evenodd";
  // std::max returns 0 when the second value is NaN, so a NaN width ends as no stroke. An infinite
  // width survives this line and becomes 1 further down.
  b.stroke_width = std::max(0.f, svg_number_in(doc, cx, uses, e, n.stroke_width, true, 1, &memo_));
  const std::string cap = svg_ident_in(doc, cx, uses, e, n.stroke_linecap, &memo_);
  b.line_cap = cap == "square" ? 2 : cap == "round" ? 1 : 0;
  const std::string join = svg_ident_in(doc, cx, uses, e, n.stroke_linejoin, &memo_);
  b.line_join = join == "round" ? 1 : join == "bevel" ? 2 : 0;
  b.miter_limit = svg_number_in(doc, cx, uses, e, n.stroke_miterlimit, true, 4, &memo_);
  b.dash_offset = svg_number_in(doc, cx, uses, e, n.stroke_dashoffset, true, 0, &memo_);
  for (const CssToken& t : svg_property_in(doc, cx, uses, e, n.stroke_dasharray, true, &memo_))
    if (t.type == CssTokenType::Number || t.type == CssTokenType::Dimension)
      b.dash_array.push_back(std::max(0.f, t.n));
  // An odd list is repeated so dashes and gaps pair up: 5, 3, 2 becomes 5, 3, 2, 5, 3, 2. The
  // count is taken before the loop because the list grows while it runs.
  if (b.dash_array.size() % 2 == 1) {
    const size_t count = b.dash_array.size();
    for (size_t i = 0; i < count; ++i) b.dash_array.push_back(b.dash_array[i]);
  }
  // Not finite: the host gets defaults, never the value.
  if (!std::isfinite(b.stroke_width)) b.stroke_width = 1;
  if (!std::isfinite(b.miter_limit)) b.miter_limit = 4;
  if (!std::isfinite(b.dash_offset)) b.dash_offset = 0;
  for (float& v : b.dash_array)
    if (!std::isfinite(v)) v = 0;
  // 5. A zero width draws no stroke.
  if (b.stroke_width == 0) b.stroke = false;
}

// Tests the point against the shape's bounding box after mapping, not against the exact outline.
void SvgPainter::hit_shape(ElementId e) {
  const std::optional<Position> bounds = path_.point_bounds();
  if (!bounds) return;
  const float x1 = bounds->x, y1 = bounds->y, x2 = x1 + bounds->width, y2 = y1 + bounds->height;
  const Matrix2D& m = transform_;
  const float sw =
      svg_number_in(doc, cx, SvgUseStack(use_stack_), e, n_.stroke_width, true, 1, &memo_);
  // Half the stroke width, scaled by the matrix's mean scale. A matrix scaling by 2 and 8 has
  // determinant 16 and mean scale 4, so a width of 3 gives a tolerance of 6.
  float tol = std::sqrt(std::fabs(m.a * m.d - m.b * m.c)) * std::max(sw, 0.f) * 0.5f;
  if (!std::isfinite(tol)) tol = 0;
  float mx1 = 0, my1 = 0, mx2 = 0, my2 = 0;
  // All four corners are mapped, because under rotation or skew any of them can be the extreme
  // one.
  const float cs[4][2] = {{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}};
  for (int i = 0; i < 4; ++i) {
    float x, y;
    map_point(m, cs[i][0], cs[i][1], x, y);
    x = clamp_big(x);
    y = clamp_big(y);
    if (i == 0 || x < mx1) mx1 = x;
    if (i == 0 || x > mx2) mx2 = x;
    if (i == 0 || y < my1) my1 = y;
    if (i == 0 || y > my2) my2 = y;
  }
  // A later hit replaces an earlier one. Shapes are visited in paint order, so the topmost one
  // remains.
  if (hit_x_ >= mx1 - tol && hit_x_ <= mx2 + tol && hit_y_ >= my1 - tol && hit_y_ <= my2 + tol)
    hit_ = e;
}

// Draws the referenced element as if it stood at the use element. The ancestor test stops direct
// loops; loops through separate subtrees, where two groups each hold a use of the other, end at
// the depth limit or when the allowance runs out. Depth also counts ordinary nesting, not just use
// elements.
void SvgPainter::draw_use(ElementId u, int8_t visibility, int32_t depth) {
  // 1. The reference.
  auto href = doc.get_attr(u, "href");
  if (!href) href = doc.get_attr(u, "xlink:href");
  if (!href) return;
  const std::string_view ref = cut_at_nul(*href);
  if (ref.empty() || ref[0] != '#' || !svg_reference_id(ref.substr(1))) return;
  // 2. The depth limit.
  if (depth > kSvgUseDepth) return;
  // 3. The referenced element.
  const std::optional<ElementId> target = resolve_reference(ref.substr(1));
  if (!target) return;
  // 4. No reference to itself or an ancestor.
  for (std::optional<ElementId> a = u; a; a = doc.el(*a).parent_id())
    if (*a == *target) return;
  // 5. One unit per expansion.
  if (use_left_ < 1) {
    use_left_ = 0;
    return;
  }
  // Taken directly and not through charge(), which is free outside a use and would let top-level
  // expansions go uncounted.
  --use_left_;
  // 6. Placement, and 7. a symbol's fit.
  Matrix2D m = Matrix2D::translate(svg_length_attr(doc, u, "x", view_.width, 0),
                                   svg_length_attr(doc, u, "y", view_.height, 0));
  const bool symbol = svg_tag(doc, cx.names, *target) == "symbol";
  if (symbol) {
    if (auto vb = svg_view_box(doc, *target)) {
      const float w = svg_length_attr(doc, u, "width", view_.width, view_.width);
      const float h = svg_length_attr(doc, u, "height", view_.height, view_.height);
      // Fits the symbol's viewBox uniformly and centres it. A 10 by 20 viewBox in a 100 by 100 use
      // gives scales 10 and 5, so s is 5, the result is 50 wide and it moves right by 25.
      const float s = std::min(w / vb->width, h / vb->height);
      const Matrix2D fit{s, 0, 0, s, (w - vb->width * s) * 0.5f - vb->x * s,
                         (h - vb->height * s) * 0.5f - vb->y * s};
      m = m * fit;
    }
  }
  // Must come before the group is begun and the stack pushed, so this return leaves nothing to
  // undo.
  if (!finite_matrix(m)) return;
  // 8. Draw the target one level deeper.
  Matrix2D saved = transform_;
  if (collect_) transform_ = transform_ * m;
  else begin_group(1, m);
  // Pairs the target with its use element, for the property lookups that take the stack. The push,
  // the depth count and the group are undone in reverse below.
  use_stack_.push_back({*target, u});
  ++use_depth_;
  if (symbol) {
    // The children are drawn directly because enter() skips a symbol element. This way a symbol
    // shows up through a use and not where it is defined.
    if (charge(static_cast<int32_t>(doc.el(*target).parts->children.size() / 256))) {
      for (size_t i = 0; i < doc.el(*target).parts->children.size(); ++i)
        draw_element(doc.el(*target).parts->children[i], visibility, depth + 1);
    }
  } else {
    draw_element(*target, visibility, depth + 1);
  }
  --use_depth_;
  use_stack_.pop_back();
  if (collect_) transform_ = saved;
  else cx.container.end_group(hdc_);
}

void el_svg_draw_content(Document& doc, StyleCx& cx, SvgPaintState& state,
                         uint32_t layout_generation, uint64_t tree_key, ElementId e,
                         DrawContext hdc, const Position& box,
                         const std::optional<Position>& clip) {
  // 4. Nothing in an empty box or outside the clip.
  if (!usable_box(box)) return;
  // Boxes that merely touch the clip still count as overlapping.
  if (clip && !(box.x <= clip->x + clip->width && clip->x <= box.x + box.width &&
                box.y <= clip->y + clip->height && clip->y <= box.y + box.height))
    return;
  // 5. The view, and the id index of this tree.
  const SvgView v = svg_view(doc, e, box);
  state.ids.refresh(doc, tree_key);
  // 6. Clip to the box.
  cx.container.set_clip(box, BorderRadiuses{});
  // 8. The allowance, shared by the svg elements of one paint generation.
  const uint64_t generation = svg_paint_generation(doc, layout_generation);
  // A new generation refills the shared allowance. Within one generation, svg elements painted
  // later get what the earlier ones left.
  if (state.use_epoch != generation) {
    state.use_epoch = generation;
    state.use_allowance = kSvgUseAllowance;
  }
  SvgPaintMemo& memo = state.memos[e];
  bool charged = false;
  int32_t allowance;
  // This svg was already charged in this generation. Repainting it reuses the recorded amount and
  // does not take from the shared allowance again.
  if (memo.has_allowance && memo.allowance_generation == generation) {
    allowance = memo.allowance;
  } else if (layout_generation == 0) {
    // Without a layout generation or a recorded amount nothing is granted, and draw_use in this
    // painter stops at its one-unit check.
    allowance = 0;
  } else {
    allowance = state.use_allowance;
    charged = true;
  }
  // 9 (first half). Whether the content may be cached; the memo then says whether it changed.
  const auto [cacheable, content_key] = cached_paint_key(doc, cx, memo, layout_generation, e);
  // 7. The box in user space, for the keys of top-level groups.
  const Matrix2D& t = v.group.transform;
  // The box mapped back through the view's matrix, which has no skew, so dividing per axis is
  // enough. A box at x = 10, 200 wide, with scale 2 and offset 10 gives x = 0 and width 100.
  const Position visible{(box.x - t.e) / t.a, (box.y - t.f) / t.d, box.width / t.a,
                         box.height / t.d};
  // The painter callback: the view's group around the children.
  int32_t used = 0;
  // memo.changed is read after cached_paint_key has been given the memo, so keep that order. A
  // collapsed matrix has scale 0 and makes visible non-finite, which turns group caching off.
  const bool group_cache = state.group_cache && memo.changed && std::isfinite(visible.x) &&
                           std::isfinite(visible.y) && std::isfinite(visible.width) &&
                           std::isfinite(visible.height);
  auto paint = [&](DrawContext h, const Position&) {
    cx.container.begin_group(h, v.group);
    SvgPainter painter(doc, cx, state.ids, h, v.view, allowance);
    if (group_cache) painter.enable_group_cache(visible);
    painter.draw_content(e);
    used = allowance - painter.use_left();
    cx.container.end_group(h);
  };
  // 9. The keys of the whole svg: its content, box, view, scale and sub-pixel origin.
  bool drawn = false;
  if (cacheable) {
    uint64_t key = content_key;
    // Only the fraction of the origin enters the key, so moving by whole pixels keeps it: origins
    // 10.25 and 37.25 both give 0.25.
    const float ox = t.a * v.view.x + t.e, oy = t.d * v.view.y + t.f;
    for (float f : {box.width, box.height, v.view.x, v.view.y, v.view.width, v.view.height, t.a,
                    t.d, ox - std::floor(ox), oy - std::floor(oy)})
      key = svg_mix_float(key, f);
    // The count saturates: a page painted unchanged for ever keeps its replay.
    memo.stable_count =
        memo.group_key == key ? std::min(memo.stable_count, INT32_MAX - 1) + 1 : 0;
    // Stored after the comparison above; the other way round each paint would look unchanged.
    memo.group_key = key;
    // With late_cache a recording waits for the third paint in a row with the same key: the first
    // sets the count to 0, the second to 1, the third to 2.
    if (!state.late_cache || memo.stable_count >= 2)
      drawn = cx.container.draw_cached_group(hdc, box, key, paint);
  }
  // Reached when the content may not be cached, when it is too early to record, or when the host
  // declined.
  if (!drawn) cx.container.paint_group(hdc, box, paint);
  // 10. Charge what the use elements spent to the shared allowance.
  if (charged) {
    memo.has_allowance = true;
    memo.allowance_generation = generation;
    memo.allowance = used;
    state.use_allowance -= used;
  }
  // 11. Drop the box clip.
  cx.container.del_clip();
}

std::optional<ElementId> el_svg_element_at(Document& doc, StyleCx& cx, SvgIdIndex& ids,
                                           uint64_t tree_key, ElementId e, const Position& box,
                                           float x, float y) {
  // 1. Inside the box, edges within 0.0001 counted in on the left and top only.
  if (!(box.width >= 0.0001f) || !(box.height >= 0.0001f)) return std::nullopt;
  // With a box from 0 to 100, -0.00005 is inside, while 100 and 99.99995 are outside. Neighbouring
  // boxes therefore do not both claim a point on their shared edge.
  auto inside = [](float p, float start, float size) {
    const float end = start + size;
    return (start <= p || std::fabs(start - p) < 0.0001f) && p < end &&
           !(std::fabs(end - p) < 0.0001f);
  };
  if (!inside(x, box.x, box.width) || !inside(y, box.y, box.height)) return std::nullopt;
  // 2. The view, and a painter that collects instead of painting.
  const SvgView v = svg_view(doc, e, box);
  ids.refresh(doc, tree_key);
  SvgPainter painter(doc, cx, ids, 0, v.view, kSvgUseAllowance);
  // No host group carries the view's matrix in this mode, so it becomes the painter's starting
  // matrix, and x and y can stay in the box's coordinates.
  painter.start_collect(v.group.transform, x, y);
  // 3. Walk the content.
  painter.draw_content(e);
  // 5. The topmost shape hit.
  return painter.hit();
}

// Paints the content straight away: no box clip, no caching, and a full allowance that is not
// taken from the shared one. An unusable box draws nothing and still returns true.
bool el_svg_paint_shapes(Document& doc, StyleCx& cx, SvgIdIndex& ids, uint64_t tree_key,
                         ElementId e, DrawContext hdc, const Position& box) {
  if (!usable_box(box)) return true;
  const SvgView v = svg_view(doc, e, box);
  ids.refresh(doc, tree_key);
  cx.container.begin_group(hdc, v.group);
  SvgPainter painter(doc, cx, ids, hdc, v.view, kSvgUseAllowance);
  painter.draw_content(e);
  cx.container.end_group(hdc);
  return true;
}

}  // namespace vellum::paint
