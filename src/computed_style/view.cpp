/*
 * Builds the snapshot of a node's computed style and answers the questions that depend on declared
 * text. Element::of_cascade enters view_at, which gathers the declarations of the node and its
 * ancestors, the SVG paints and the computed record, then calls itself for the pseudo-element
 * children it found. Engine values are flattened on the way: enums become indexes, lengths become
 * Length records and images become a kind with a text. The free functions at the end work on a
 * finished view, a text or a token list and never go back to the document.
 */
#include "computed_style/view.h"

#include <cmath>

#include "css/text.h"
#include "vellum/css/gradient.h"
#include "vellum/document/document.h"
#include "vellum/paint/svg_paint.h"

namespace zwidget_computed_style {
namespace {

using vellum::CssProperties;
using vellum::ElementKind;

// The enumerator's number doubles as an index into the keyword tables, so the two orders have to
// agree.
template <typename E>
uint32_t index_of(E e) {
  return static_cast<uint32_t>(e);
}

// Kinds not listed here count as styled, among them the generated ::before and ::after kinds.
bool is_styled_kind(ElementKind k) {
  return k != ElementKind::script && k != ElementKind::style && k != ElementKind::text &&
         k != ElementKind::whitespace;
}

// The computed record a node is viewed through. Tag elements, script and style have their own;
// a text leaf reads its parent's text properties and is static inline text; any other leaf has
// the initial values.
CssProperties record_of(const vellum::Document& doc, vellum::ElementId id) {
  const vellum::ElementData& e = doc.el(id);
  if (e.parts != nullptr) return e.parts->css;
  CssProperties p;
  if (vellum::is_text_kind(e.kind)) {
    // A text leaf with no parent, or whose parent has no record, keeps the initial values already
    // in p.
    if (const auto parent = e.parent_id(); parent && doc.el(*parent).parts != nullptr)
      p = doc.el(*parent).parts->css;
    // The parent's whole record was copied, so the values that describe the parent's own box are
    // replaced. Otherwise text inside a floated, relatively positioned block would report that
    // float and position as its own.
    p.position = vellum::ElementPosition::Static;
    p.float_side = vellum::ElementFloat::None;
    p.display = e.leaf_display;
  }
  return p;
}

// An empty result means no paint was resolved, which callers can tell apart from any real colour.
// The flag selects fill when true and stroke when false.
std::optional<WebColor> paint_of(vellum::Document& doc, vellum::StyleCx& cx, vellum::ElementId id,
                                 bool fill) {
  const auto [present, color] = vellum::paint::svg_paint_color(doc, cx, id, fill);
  if (!present) return std::nullopt;
  return color;
}

BorderSide side_of(const vellum::CssBorder& b) {
  return BorderSide{Length::of(b.width), index_of(b.style), b.color};
}

// Expects a fresh view: the background lists are appended to, so a second call on the same view
// would double the layers. The name table is needed only to spell gradient names.
void copy_computed(const CssProperties& p, vellum::Names& names, Element& v) {
  v.display = index_of(p.display);
  v.position = index_of(p.position);
  v.float_side = index_of(p.float_side);
  v.clear = index_of(p.clear);
  v.box_sizing = index_of(p.box_sizing);
  v.visibility = index_of(p.visibility);
  v.direction = index_of(p.direction);
  v.border_collapse = index_of(p.border_collapse);
  v.caption_side = index_of(p.caption_side);
  v.overflow_x = index_of(p.overflow_x);
  v.overflow_y = index_of(p.overflow_y);
  v.white_space = index_of(p.white_space);
  v.overflow_wrap = index_of(p.overflow_wrap);
  v.word_break = index_of(p.word_break);
  v.font_style = index_of(p.font_style);
  v.text_align = index_of(p.text_align);
  v.text_transform = index_of(p.text_transform);
  v.vertical_align = index_of(p.vertical_align);
  v.text_decoration_style = index_of(p.text_decoration_style);
  v.user_select = index_of(p.user_select);
  v.list_style_type = index_of(p.list_style_type);
  v.list_style_position = index_of(p.list_style_position);
  v.flex_direction = index_of(p.flex_direction);
  v.flex_wrap = index_of(p.flex_wrap);
  v.justify_content = index_of(p.justify_content);
  v.align_content = index_of(p.align_content);
  v.outline_style = index_of(p.outline_style);
  // These two carry flag bits next to the keyword index, so the stored number cannot index a table
  // directly.
  v.align_items = static_cast<uint32_t>(p.align_items);
  v.align_self = static_cast<uint32_t>(p.align_self);
  v.text_decoration_line = p.text_decoration_line;

  v.z_index = p.get_z_index();
  v.order = p.order;
  v.font_size = p.get_font_size();
  // Only the number survives; the unit and the keyword flag are dropped, as they are for the
  // spacings and the outline offset.
  v.font_weight = Length::of(p.font_weight).value;
  v.line_height = p.line_height_px;
  // The pixel height is stored either way; this flag is what tells a predefined line-height from a
  // number.
  v.line_height_normal = p.line_height.is_predefined();
  v.letter_spacing = Length::of(p.letter_spacing).value;
  v.word_spacing = Length::of(p.word_spacing).value;
  v.opacity = p.opacity;
  v.outline_offset = Length::of(p.outline_offset).value;
  v.flex_grow = p.flex_grow;
  v.flex_shrink = p.flex_shrink;
  v.aspect_ratio = p.aspect_ratio;

  // The order must match Side, so that borders[kLeft] is the left border.
  v.borders = {side_of(p.borders.top), side_of(p.borders.right), side_of(p.borders.bottom),
               side_of(p.borders.left)};
  const vellum::CssBorderRadius& r = p.borders.radius;
  // Corner c, clockwise from top-left, has its x radius in slot 2c and its y radius in 2c + 1:
  // bottom-right is corner 2 and uses slots 4 and 5.
  v.radii = {Length::of(r.top_left_x),     Length::of(r.top_left_y),
             Length::of(r.top_right_x),    Length::of(r.top_right_y),
             Length::of(r.bottom_right_x), Length::of(r.bottom_right_y),
             Length::of(r.bottom_left_x),  Length::of(r.bottom_left_y)};
  auto sides = [](const vellum::CssOffsets& o) {
    return std::array<Length, 4>{Length::of(o.top), Length::of(o.right), Length::of(o.bottom),
                                 Length::of(o.left)};
  };
  v.margin = sides(p.margins);
  v.padding = sides(p.paddings);
  v.width = Length::of(p.width);
  v.height = Length::of(p.height);
  v.border_spacing_x = Length::of(p.border_spacing_x);
  v.border_spacing_y = Length::of(p.border_spacing_y);
  v.min_width = Length::of(p.min_width);
  v.min_height = Length::of(p.min_height);
  v.max_width = Length::of(p.max_width);
  v.max_height = Length::of(p.max_height);
  v.top = Length::of(p.offsets.top);
  v.right = Length::of(p.offsets.right);
  v.bottom = Length::of(p.offsets.bottom);
  v.left = Length::of(p.offsets.left);
  v.text_indent = Length::of(p.text_indent);
  v.transform_origin_x = Length::of(p.transform_origin_x);
  v.transform_origin_y = Length::of(p.transform_origin_y);
  v.flex_basis = Length::of(p.flex_basis);
  v.row_gap = Length::of(p.row_gap);
  v.column_gap = Length::of(p.column_gap);
  v.outline_width = Length::of(p.outline_width);

  v.color = p.color;
  v.text_decoration_color = p.text_decoration_color;
  v.background_color = p.background_color;
  v.outline_color = p.outline_color;

  v.font_family = p.font_family;
  v.list_style_image = p.list_style_image;
  v.cursor = p.cursor;
  v.content = p.content;

  // The layer lists are copied one by one and not padded to a common length, so an image's index
  // may lie past the end of the sizes, positions or repeats.
  const vellum::Background& bg = p.background_layers.get();
  v.background_images.reserve(bg.image.size());
  for (const vellum::CssImage& image : bg.image) {
    BackgroundImage out;
    out.kind = index_of(image.kind);
    if (image.kind == vellum::CssImageKind::Url) out.url = image.url;
    // A gradient image without a gradient record keeps its kind but has an empty name.
    if (image.kind == vellum::CssImageKind::Gradient && image.gradient)
      out.gradient = *names.s(image.gradient->kind);
    v.background_images.push_back(std::move(out));
  }
  for (const vellum::CssSize& size : bg.size)
    v.background_sizes.emplace_back(Length::of(size.first), Length::of(size.second));
  for (const vellum::CssLength& x : bg.position_x) v.background_position_x.push_back(Length::of(x));
  for (const vellum::CssLength& y : bg.position_y) v.background_position_y.push_back(Length::of(y));
  for (int32_t repeat : bg.repeat) v.background_repeat.push_back(static_cast<uint32_t>(repeat));
}

// The depth is 0 for the requested node and 1 for its pseudo-elements. Only depth 0 looks for
// ::before and ::after, which limits the recursion to one level.
Element view_at(vellum::Document& doc, vellum::StyleCx& cx, vellum::ElementId id, int depth) {
  Element v;
  // 1. Whether the node is styled.
  const vellum::ElementData& e = doc.el(id);
  v.styled = is_styled_kind(e.kind);
  // 2. The raw pointer-events and quotes of the node and its ancestors.
  for (std::optional<vellum::ElementId> at = id; at; at = doc.el(*at).parent_id()) {
    InheritedRaw link;
    link.styled = is_styled_kind(doc.el(*at).kind);
    // An unstyled node still gets a link, with empty texts, so positions in the chain match steps
    // up the tree: for a text leaf, chain[0] is the leaf and chain[1] its parent.
    if (link.styled) {
      link.pointer_events = doc.raw_declaration(cx.names, *at, "pointer-events");
      link.quotes = doc.raw_declaration(cx.names, *at, "quotes");
    }
    v.chain.push_back(std::move(link));
  }
  // 3. The resolved SVG paints.
  v.fill = paint_of(doc, cx, id, true);
  v.stroke = paint_of(doc, cx, id, false);
  // 4. The first ::before and ::after children, for the node itself only.
  std::optional<vellum::ElementId> before, after;
  if (depth == 0 && v.styled && e.parts != nullptr) {
    for (vellum::ElementId child : e.parts->children) {
      const ElementKind k = doc.el(child).kind;
      // Testing for an empty id keeps the first match when a node has several children of this
      // kind.
      if (k == ElementKind::generated_before && !before) before = child;
      if (k == ElementKind::generated_after && !after) after = child;
    }
  }
  // 5. The computed values.
  copy_computed(record_of(doc, id), cx.names, v);
  // 6. The declared text of the properties kept verbatim.
  for (size_t i = 0; i < kRawProperties.size(); ++i) {
    // The name is filled in even for an unstyled node, so each slot stays identifiable and only
    // the value is left empty.
    v.raw[i].name = kRawProperties[i];
    if (v.styled) v.raw[i].value = doc.raw_declaration(cx.names, id, kRawProperties[i]);
  }
  // 7. The pseudo-element views, which have none of their own.
  if (before) v.before = std::make_unique<Element>(view_at(doc, cx, *before, depth + 1));
  if (after) v.after = std::make_unique<Element>(view_at(doc, cx, *after, depth + 1));
  // 8. content_size and box_edges are the bridge's to fill.
  return v;
}

}  // namespace

Length Length::of(const vellum::CssLength& length) {
  Length out;
  out.units = static_cast<uint32_t>(length.units());
  out.is_keyword = length.is_predefined();
  out.keyword = out.is_keyword ? static_cast<uint32_t>(length.predef()) : 0;
  const float v = length.val();
  // NaN and infinity become 0 while the unit is kept, so later arithmetic and text output see a
  // finite number.
  out.value = std::isfinite(v) ? v : 0;
  return out;
}

Element Element::of_cascade(vellum::Document& document, vellum::StyleCx& cascade, vellum::ElementId id) {
  return view_at(document, cascade, id, 0);
}

// The result points into this view's own strings and must not outlive it. An unknown name and an
// undeclared property both come back empty.
std::string_view Element::raw_of(std::string_view name) const {
  for (const RawDeclaration& r : raw)
    if (r.name == name) return r.value;
  return {};
}

std::string raw(std::optional<std::string_view> text, std::string_view fallback) {
  if (text) {
    // Blank text counts as absent: "   " with fallback "none" gives "none", while " x " gives "x".
    const std::string_view t = zwidget_css::trim_view(*text);
    if (!t.empty()) return std::string(t);
  }
  return std::string(fallback);
}

std::string computed_pointer_events(const Element& view) {
  for (const InheritedRaw& link : view.chain) {
    // A text leaf declares nothing itself, so its answer comes from its ancestors.
    if (!link.styled) continue;
    const std::string_view t = zwidget_css::trim_view(link.pointer_events);
    // The property inherits, so a missing declaration passes the question on just as inherit does.
    // For an i without one, in a p with inherit, in a div with none, the walk ends at the div with
    // "none".
    if (t.empty() || t == "inherit" || t == "unset") continue;
    // This ends the walk, so an ancestor's none no longer applies.
    if (t == "initial") return "auto";
    return std::string(t);
  }
  return "auto";
}

std::string computed_touch_action(const Element& view) {
  // The chain is not consulted, because touch-action does not inherit.
  if (!view.styled) return "auto";
  return raw(view.raw_of("touch-action"), "auto");
}

std::string custom_property_text(const std::vector<vellum::CssToken>& tokens) {
  std::string out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    // A negative type marks a token that is more than a single character. The tokens 10px and
    // solid side by side become "10px solid", while a, comma and b stay "a,b". A whitespace token
    // prints itself, so no second space is added.
    if (i > 0 && tokens[i].type < 0 && tokens[i - 1].type < 0) out += ' ';
    tokens[i].append_repr(out, false);
  }
  // Whitespace tokens at either end have been printed too and are cut off here.
  return zwidget_css::trim(out);
}

}  // namespace zwidget_computed_style
