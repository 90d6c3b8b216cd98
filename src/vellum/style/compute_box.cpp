// The box-model lengths, borders, line height, text-valued fields, list style, background
// layers and the flex and grid fields of the computation.
#include <array>
#include <cmath>

#include "vellum/style/get.h"

namespace vellum {

namespace {

using P = CssProperties;

// Builds the accessor that g.length uses to read a field from another record. The explicit return
// type matters: without it the lambda would deduce CssLength by value and copy it.
#define VELLUM_LENGTH_FIELD(expr) [](const CssProperties& p) -> const CssLength& { return p.expr; }

// With no NUL in s, find gives npos and substr keeps the whole text; "a.png\0x" gives "a.png" and
// an empty text stays empty. The result points into s, so the string behind it must outlive the
// use.
std::string_view before_nul(std::string_view s) { return s.substr(0, s.find('\0')); }

// The display of the box the element's box sits in: an ancestor with display: contents has none,
// its children's boxes take its place (the walk is as deep as the element tree, which the
// document bounds).
StyleDisplay box_parent_display(const Get& g) {
  // Inline serves as the neutral answer for the root: is_flex and is_grid both reject it, so no
  // item step applies.
  if (g.parent == nullptr) return StyleDisplay::Inline;
  if (g.parent->display != StyleDisplay::Contents) return g.parent->display;
  // The walk starts again at the element's own parent, skips the records with display: contents
  // and stops at the first other one. For flex > contents > contents > item it returns Flex. It
  // reads the ancestors' computed records, so they must be computed before their descendants.
  for (ElementId a = g.doc.el(g.id).parent; a != kNoElement; a = g.doc.el(a).parent) {
    const ElementData& d = g.doc.el(a);
    // An ancestor without parts has no computed record to read, so the walk ends and the neutral
    // Inline is returned.
    if (!d.parts) break;
    if (d.parts->css.display != StyleDisplay::Contents) return d.parts->css.display;
  }
  return StyleDisplay::Inline;
}

// Shared lookup for the background lists. The property is looked up as non-inherited; field reads
// the parent's list, read takes the list out of a parsed value, and initial is moved in because
// the caller has no further use for it.
template <typename T, typename Read, typename Field>
std::vector<T> list(const Get& g, StringId property, ParsedValueKind kind, std::vector<T> initial,
                    Field field, Read read) {
  return g.resolve(property, kind, false, std::move(initial), field, read);
}

// Changes both bounds of each track in place. self is the record being computed, not the parent's,
// so relative units refer to this element.
void resolve_tracks(const Get& g, const CssProperties& self, std::vector<TrackSize>& tracks) {
  for (TrackSize& t : tracks) {
    g.resolve_units(self, t.min);
    g.resolve_units(self, t.max);
  }
}

// The four sides of a CssOffsets field in the order left, right, top, bottom: each looked up
// (non-inherited), then each resolved.
void compute_offsets(CssProperties& p, const Get& g, CssOffsets CssProperties::*field,
                     const CssLength& initial, const std::array<StringId, 4>& properties) {
  // The index pairs this table with the properties array, so callers must pass their four
  // properties as left, right, top, bottom. Another order would compile and store values on the
  // wrong sides.
  static constexpr CssLength CssOffsets::*kSides[] = {&CssOffsets::left, &CssOffsets::right,
                                                      &CssOffsets::top, &CssOffsets::bottom};
  // field is a pointer to member, so the same code serves margins, paddings and offsets, and the
  // accessor below can read the matching side from the parent's record.
  CssOffsets& out = p.*field;
  for (size_t i = 0; i < 4; ++i) {
    const auto side = kSides[i];
    out.*side = g.resolve(
        properties[i], ParsedValueKind::Length, false, initial,
        [field, side](const CssProperties& parent) { return parent.*field.*side; },
        [](const ParsedValue& v) { return v.length_value(); });
  }
  for (const auto side : kSides) g.resolve_units(p, out.*side);
}

bool is_flex(StyleDisplay d) { return d == StyleDisplay::Flex || d == StyleDisplay::InlineFlex; }
bool is_grid(StyleDisplay d) { return d == StyleDisplay::Grid || d == StyleDisplay::InlineGrid; }

}  // namespace

namespace css_properties {

// Needs p.color and the font fields to be final: border colours start from p.color, and border
// widths are converted with p.font_metrics. compute therefore runs the colour and font steps
// first.
void compute_box_lengths(CssProperties& p, const Get& g) {
  // Sizes, then their units in the same order; layout reads the resolved width's copy.
  p.width = g.length(props::width, false, keyword_length(0), VELLUM_LENGTH_FIELD(width));
  p.height = g.length(props::height, false, keyword_length(0), VELLUM_LENGTH_FIELD(height));
  p.min_width = g.length(props::min_width, false, keyword_length(0), VELLUM_LENGTH_FIELD(min_width));
  p.min_height =
      g.length(props::min_height, false, keyword_length(0), VELLUM_LENGTH_FIELD(min_height));
  p.max_width = g.length(props::max_width, false, keyword_length(0), VELLUM_LENGTH_FIELD(max_width));
  p.max_height =
      g.length(props::max_height, false, keyword_length(0), VELLUM_LENGTH_FIELD(max_height));
  g.resolve_units(p, p.width);
  // The copy is taken after resolve_units, so both fields hold the same resolved value. Copied
  // earlier, specified_width would keep the declared unit.
  p.specified_width = p.width;
  for (CssLength* l : {&p.height, &p.min_width, &p.min_height, &p.max_width, &p.max_height})
    g.resolve_units(p, *l);
  // Margins and paddings: left, right, top, bottom; each box computed, then resolved.
  compute_offsets(p, g, &CssProperties::margins, px_length(0),
                  {props::margin_left, props::margin_right, props::margin_top, props::margin_bottom});
  compute_offsets(p, g, &CssProperties::paddings, px_length(0),
                  {props::padding_left, props::padding_right, props::padding_top,
                   props::padding_bottom});
  // Borders: the four colours, the four styles, the four widths.
  CssBorder* sides[] = {&p.borders.left, &p.borders.right, &p.borders.top, &p.borders.bottom};
  // The accessors in the three loops below ignore their argument and read through these pointers.
  // They stay null at the root, so an accessor may be called only when there is a parent.
  const CssBorder* parent_sides[4] = {nullptr, nullptr, nullptr, nullptr};
  if (g.parent) {
    parent_sides[0] = &g.parent->borders.left;
    parent_sides[1] = &g.parent->borders.right;
    parent_sides[2] = &g.parent->borders.top;
    parent_sides[3] = &g.parent->borders.bottom;
  }
  static constexpr StringId kColors[] = {props::border_left_color, props::border_right_color,
                                         props::border_top_color, props::border_bottom_color};
  static constexpr StringId kStyles[] = {props::border_left_style, props::border_right_style,
                                         props::border_top_style, props::border_bottom_style};
  static constexpr StringId kWidths[] = {props::border_left_width, props::border_right_width,
                                         props::border_top_width, props::border_bottom_width};
  // The initial value is the element's own p.color, so a border with no declared colour follows
  // the text colour. The result then goes through resolve_current_color with the same p.color,
  // which is why the colour must be computed before the borders.
  for (int i = 0; i < 4; ++i) {
    const CssBorder* ps = parent_sides[i];
    sides[i]->color = css_properties::resolve_current_color(
        g.resolve(kColors[i], ParsedValueKind::Color, false, p.color,
                  [ps](const CssProperties&) { return ps->color; },
                  [](const ParsedValue& v) { return v.color_value(); }),
        p.color);
  }
  for (int i = 0; i < 4; ++i) {
    const CssBorder* ps = parent_sides[i];
    sides[i]->style = g.resolve(
        kStyles[i], ParsedValueKind::Integer, false, BorderStyle::None,
        [ps](const CssProperties&) { return ps->style; },
        [](const ParsedValue& v) { return css_values::from_index<BorderStyle>(v.integer_value()); });
  }
  // The initial width is 3 px even though the initial style is None. An element with no border
  // declarations gets 3 px here and drops to 0 in the next loop, while one that declares just a
  // solid style keeps the 3 px.
  for (int i = 0; i < 4; ++i) {
    const CssBorder* ps = parent_sides[i];
    sides[i]->width = g.resolve(
        kWidths[i], ParsedValueKind::Length, false, px_length(3),
        [ps](const CssProperties&) { return ps->width; },
        [](const ParsedValue& v) { return v.length_value(); });
  }
  // Runs after the styles and widths are known and before the conversion to pixels. A declared 5
  // px border with style none or hidden must take no space, so its width is replaced and not
  // merely ignored.
  for (CssBorder* s : sides)
    if (s->style == BorderStyle::None || s->style == BorderStyle::Hidden) s->width = px_length(0);
  {
    const Units u = g.length_context(p);
    for (CssBorder* s : sides) {
      // Keywords and percentages keep their form. The conversion below is given 0 as its
      // percentage base, so it has no meaningful length to offer a percentage.
      if (s->width.is_predefined() || s->width.units() == CssUnits::Percentage) continue;
      s->width = px_length(css_properties::snap_width(u.to_pixels(s->width, p.font_metrics, 0)));
    }
  }
  // Corner radii.
  CssBorderRadius& r = p.borders.radius;
  // Each corner has a horizontal and a vertical radius that are looked up separately, so a corner
  // may be elliptical. All eight are read first, then the loop below resolves their units in
  // place.
  r.top_left_x = g.length(props::border_top_left_radius_x, false, px_length(0), top_left_radius_x_of);
  r.top_left_y = g.length(props::border_top_left_radius_y, false, px_length(0), top_left_radius_y_of);
  r.top_right_x =
      g.length(props::border_top_right_radius_x, false, px_length(0), top_right_radius_x_of);
  r.top_right_y =
      g.length(props::border_top_right_radius_y, false, px_length(0), top_right_radius_y_of);
  r.bottom_left_x =
      g.length(props::border_bottom_left_radius_x, false, px_length(0), bottom_left_radius_x_of);
  r.bottom_left_y =
      g.length(props::border_bottom_left_radius_y, false, px_length(0), bottom_left_radius_y_of);
  r.bottom_right_x =
      g.length(props::border_bottom_right_radius_x, false, px_length(0), bottom_right_radius_x_of);
  r.bottom_right_y =
      g.length(props::border_bottom_right_radius_y, false, px_length(0), bottom_right_radius_y_of);
  for (CssLength* l : {&r.top_left_x, &r.top_left_y, &r.top_right_x, &r.top_right_y,
                       &r.bottom_left_x, &r.bottom_left_y, &r.bottom_right_x, &r.bottom_right_y})
    g.resolve_units(p, *l);
  // Tables.
  p.border_collapse =
      g.keyword(props::border_collapse, true, BorderCollapse::Separate, &P::border_collapse);
  p.table_layout = g.keyword(props::table_layout, false, TableLayout::Auto, &P::table_layout);
  // Spacing is inherited, as is border_collapse above, while table_layout is not. The two axes are
  // separate properties, so horizontal and vertical spacing can differ.
  p.border_spacing_x = g.length(props::vellum_border_spacing_x, true, px_length(0),
                                VELLUM_LENGTH_FIELD(border_spacing_x));
  p.border_spacing_y = g.length(props::vellum_border_spacing_y, true, px_length(0),
                                VELLUM_LENGTH_FIELD(border_spacing_y));
  g.resolve_units(p, p.border_spacing_x);
  g.resolve_units(p, p.border_spacing_y);
  // Offsets and stacking.
  compute_offsets(p, g, &CssProperties::offsets, keyword_length(0),
                  {props::left, props::right, props::top, props::bottom});
  // Held as a length so that the initial keyword stays distinct from a declared number: z-index: 0
  // is a number, not the keyword. There is no unit to resolve afterwards.
  p.z_index = g.length(props::z_index, false, keyword_length(0), VELLUM_LENGTH_FIELD(z_index));
}

// content is not inherited and starts empty on each element, whereas cursor passes down to
// descendants.
void compute_content_cursor(CssProperties& p, const Get& g) {
  p.content = g.text(props::content, false, "", &P::content);
  p.cursor = g.text(props::cursor, true, "auto", &P::cursor);
}

namespace {
// A used line height on the 1/64 px grid of line boxes, cut toward zero as a browser's
// fixed-point layout units cut it (1.2 × 18.72 px is 1437/64 px).
float on_layout_grid(float v) {
  // The negated comparison also catches NaN, which fails every less-than test, so NaN, infinities
  // and values from 1e7 up are returned unchanged. Nothing is lost for large finite values: a
  // float has 24 significant bits, so from 131072 up its steps are already 1/64 or coarser.
  if (!(std::fabs(v) < 1e7f)) return v;
  // Multiplying by 64 is exact in binary floating point, so trunc is the step that drops anything.
  // For 19.2 px, 19.2 × 64 is 1228.8, cut to 1228, which gives 19.1875 px.
  return std::trunc(v * 64.0f) / 64.0f;
}
}  // namespace

// font_size is the pixel size that compute derives after compute_font. It multiplies unit-less
// line heights, while lengths and percentages use p.font_metrics, so both must be ready before
// this call.
void compute_text_lengths(CssProperties& p, const Get& g, float font_size) {
  p.text_indent = g.length(props::text_indent, true, px_length(0), VELLUM_LENGTH_FIELD(text_indent));
  g.resolve_units(p, p.text_indent);
  // This length was read together with the text keywords, before the fonts were computed. Its
  // units are resolved here because the element's font is known by now.
  g.resolve_units(p, p.vertical_align_length);
  p.line_height =
      g.length(props::line_height, true, keyword_length(0), VELLUM_LENGTH_FIELD(line_height));
  // line_height itself keeps the keyword, so a child that inherits it takes the height of its own
  // font and not this pixel value.
  if (p.line_height.is_predefined()) {
    // 1. normal: the font's own line height.
    p.line_height_px = p.font_metrics.height;
  } else if (p.line_height.units() == CssUnits::None) {
    // 2. A factor: children inherit the factor, not the result.
    p.line_height_px = on_layout_grid(clamp_pixels(p.line_height.val() * font_size));
  } else {
    // 3. A length or percentage of the font size: children inherit the px value.
    p.line_height_px = on_layout_grid(
        g.length_context(p).to_pixels(p.line_height, p.font_metrics, p.font_metrics.font_size));
    // Replaces the declared value so that descendants inherit pixels. With a 20 px font, 150%
    // becomes 30 px, and a child with a 10 px font also gets 30 px; the factor 1.5 would give that
    // child 15 px. The value stored is the one already cut to the grid.
    p.line_height = px_length(p.line_height_px);
  }
}

void compute_list_style(CssProperties& p, const Get& g) {
  p.list_style_type = g.keyword(props::list_style_type, true, ListStyleType::Disc, &P::list_style_type);
  p.list_style_position = g.keyword(props::list_style_position, true, ListStylePosition::Outside,
                                    &P::list_style_position);
  // The image and its base URL are both inherited, so an element that takes its parent's image
  // also takes the base that a relative address needs.
  p.list_style_image = g.text(props::list_style_image, true, "", &P::list_style_image);
  p.list_style_image_baseurl =
      g.text(props::list_style_image_baseurl, true, "", &P::list_style_image_baseurl);
  // An image is asked for on every computation; none (the empty text) asks for nothing.
  if (!before_nul(p.list_style_image).empty())
    g.cx.container.load_image(before_nul(p.list_style_image),
                              before_nul(p.list_style_image_baseurl), true);
}

void compute_background_layers(CssProperties& p, const Get& g) {
  // Stands in for the parent's layers at the root, so parent_bg always refers to a real object.
  // Being static, it outlives the references taken to it.
  static const Background kNoLayers;
  const Background& parent_bg = g.parent ? *g.parent->background_layers : kNoLayers;
  Background bg;
  // Turns a Background member into the accessor that resolve expects. The accessor ignores the
  // record it is given and reads parent_bg. It returns by value, so the unit steps below change
  // this element's copy and leave the parent's layers alone.
  auto from_parent = [&parent_bg](auto member) {
    return [&parent_bg, member](const CssProperties&) { return parent_bg.*member; };
  };
  // 1-2. Positions and sizes.
  bg.position_x = list(g, props::background_position_x, ParsedValueKind::LengthList,
                       std::vector<CssLength>{percent_length(0)}, from_parent(&Background::position_x),
                       [](const ParsedValue& v) { return v.length_list(); });
  bg.position_y = list(g, props::background_position_y, ParsedValueKind::LengthList,
                       std::vector<CssLength>{percent_length(0)}, from_parent(&Background::position_y),
                       [](const ParsedValue& v) { return v.length_list(); });
  // Every list is computed by itself and starts with one entry. Nothing here pads or cuts the
  // lists to the number of images, so code that walks the layers must expect different lengths.
  bg.size = list(g, props::background_size, ParsedValueKind::SizeList,
                 std::vector<CssSize>{{keyword_length(0), keyword_length(0)}},
                 from_parent(&Background::size), [](const ParsedValue& v) { return v.size_list(); });
  // 3. Their units.
  for (CssLength& l : bg.position_x) g.resolve_units(p, l);
  for (CssLength& l : bg.position_y) g.resolve_units(p, l);
  for (CssSize& s : bg.size) {
    g.resolve_units(p, s.first);
    g.resolve_units(p, s.second);
  }
  // 4. Keyword lists.
  auto ints = [](const ParsedValue& v) { return v.integer_list(); };
  // The four keyword lists keep the parsed integers as they are, without converting them to an
  // enum.
  bg.attachment = list(g, props::background_attachment, ParsedValueKind::IntegerList,
                       std::vector<int32_t>{0}, from_parent(&Background::attachment), ints);
  bg.repeat = list(g, props::background_repeat, ParsedValueKind::IntegerList,
                   std::vector<int32_t>{0}, from_parent(&Background::repeat), ints);
  bg.clip = list(g, props::background_clip, ParsedValueKind::IntegerList, std::vector<int32_t>{0},
                 from_parent(&Background::clip), ints);
  bg.origin = list(g, props::background_origin, ParsedValueKind::IntegerList,
                   std::vector<int32_t>{1}, from_parent(&Background::origin), ints);
  // 5. Images and their base URL.
  bg.image = list(g, props::background_image, ParsedValueKind::ImageList,
                  std::vector<CssImage>{CssImage{}}, from_parent(&Background::image),
                  [](const ParsedValue& v) { return v.image_list(); });
  // One base URL serves all the layers, and it must be known before the loop below starts loading
  // images.
  bg.baseurl = g.resolve(props::background_image_baseurl, ParsedValueKind::Text, false,
                         std::string(), from_parent(&Background::baseurl),
                         [](const ParsedValue& v) { return v.text_value(); });
  // 6. Start loading URL images; gradient stop positions in px.
  for (CssImage& image : bg.image) {
    // Images that are neither a URL nor a gradient with data pass through untouched; that includes
    // a default CssImage whose URL is empty.
    if (image.kind == CssImageKind::Url) {
      if (!image.url.empty())
        g.cx.container.load_image(before_nul(image.url), before_nul(bg.baseurl), true);
    } else if (image.kind == CssImageKind::Gradient && image.gradient) {
      // The gradient is shared and const, so the same object may be in use elsewhere. The stops
      // are resolved in a copy, and the pointer is then switched to it. Stops without a length
      // keep their place unset.
      Gradient resolved = *image.gradient;
      for (ColorPoint& stop : resolved.color_points)
        if (stop.length) g.resolve_units(p, *stop.length);
      image.gradient = std::make_shared<const Gradient>(std::move(resolved));
    }
  }
  p.background_layers.set(std::move(bg));
}

// Reads p.display and p.position as fix_up_display left them, so it must run after that step. It
// may change p.display once more for items whose parent has display: contents.
void compute_flex_grid(CssProperties& p, const Get& g) {
  auto int_field = [](int32_t P::*f) {
    return [f](const CssProperties& q) { return q.*f; };
  };
  auto read_int = [](const ParsedValue& v) { return v.integer_value(); };
  // 1. The values of elements that are not containers or items.
  p.flex_direction = FlexDirection::Row;
  p.flex_wrap = FlexWrap::Nowrap;
  p.justify_content = FlexJustifyContent::FlexStart;
  // Stretch is the value of an element that is no container. A flex or grid container without a
  // declaration gets Normal instead, in the container step below.
  p.align_items = static_cast<int32_t>(FlexAlignItems::Stretch);
  p.align_content = FlexAlignContent::Stretch;
  p.flex_grow = 0;
  p.flex_shrink = 1;
  // An element that is not a flex item holds the plain number 0, whereas an item without a
  // declaration starts from the keyword.
  p.flex_basis = CssLength(0, CssUnits::None);
  // Read once, before the item steps change p.display. The flags stay true afterwards, because
  // those steps turn InlineFlex into Flex and InlineGrid into Grid, and the other displays they
  // change belong to neither kind.
  const bool flex = is_flex(p.display), grid = is_grid(p.display);
  // 2-3. Containers.
  if (flex) {
    p.flex_direction = g.keyword(props::flex_direction, false, FlexDirection::Row, &P::flex_direction);
    p.flex_wrap = g.keyword(props::flex_wrap, false, FlexWrap::Nowrap, &P::flex_wrap);
  }
  if (flex || grid) {
    p.justify_content = g.keyword(props::justify_content, false, FlexJustifyContent::FlexStart,
                                  &P::justify_content);
    p.align_items = g.resolve(props::align_items, ParsedValueKind::Integer, false,
                              static_cast<int32_t>(FlexAlignItems::Normal),
                              int_field(&P::align_items), read_int);
    p.align_content =
        g.keyword(props::align_content, false, FlexAlignContent::Stretch, &P::align_content);
  }
  // 4. Every element.
  p.align_self = g.resolve(props::align_self, ParsedValueKind::Integer, false, 0,
                           int_field(&P::align_self), read_int);
  // 5. Flex items.
  const StyleDisplay parent_display = box_parent_display(g);
  // Tests the display found by box_parent_display and not the parent's own, so a child of a
  // display: contents element inside a flex container counts as an item too.
  if (g.parent && is_flex(parent_display)) {
    p.flex_grow = g.number(props::flex_grow, false, 0, &P::flex_grow);
    p.flex_shrink = g.number(props::flex_shrink, false, 1, &P::flex_shrink);
    p.flex_basis = g.length(props::flex_basis, false, keyword_length(0), VELLUM_LENGTH_FIELD(flex_basis));
    // A basis without a unit is accepted only when it is zero. flex-basis: 0 stays the number 0,
    // while flex-basis: 5 falls back to the keyword, as if undeclared. The negated comparison
    // sends NaN to the keyword as well.
    if (!p.flex_basis.is_predefined() && p.flex_basis.units() == CssUnits::None) {
      const float v = p.flex_basis.val();
      if (!(std::fabs(v) < 0.0001f)) p.flex_basis = keyword_length(0);
    }
    g.resolve_units(p, p.flex_basis);
    // Direct children of a flex container were blockified by fix_up_display, which looks at the
    // immediate parent alone. The switch matters for items reached through display: contents: an
    // image there was made InlineBlock and becomes Block here.
    switch (p.display) {
      case StyleDisplay::Inline:
      case StyleDisplay::InlineBlock: p.display = StyleDisplay::Block; break;
      case StyleDisplay::InlineTable: p.display = StyleDisplay::Table; break;
      case StyleDisplay::InlineFlex: p.display = StyleDisplay::Flex; break;
      default: break;
    }
  }
  // 6. Grid fields start empty everywhere.
  p.grid_tracks.reset();
  // These fields are set unconditionally because the later steps assign them just for containers,
  // items and positioned boxes. Without the reset, a record computed again would keep values from
  // an earlier role.
  p.justify_items = static_cast<int32_t>(FlexAlignItems::Normal);
  p.justify_self = 0;
  p.grid_column = GridPlacement{};
  p.grid_row = GridPlacement{};
  // 7. Grid containers.
  if (grid) {
    GridTracks tracks;
    // Pairs each property with the list it fills. The pointers refer into the local tracks, so
    // they must not be used after tracks is moved into p.
    const std::pair<StringId, GridTrackList*> lists[] = {
        {props::grid_template_columns, &tracks.columns},
        {props::grid_template_rows, &tracks.rows},
        {props::grid_auto_rows, &tracks.auto_rows},
        {props::grid_auto_columns, &tracks.auto_columns}};
    // Records whether a declaration produced anything beyond the defaults. If it stays false,
    // p.grid_tracks is left in its reset state, even for a grid container.
    bool any = false;
    for (const auto& [property, out] : lists) {
      // An invalid value keeps the tracks read before its first invalid token.
      if (const CssTokens* t = g.tokens(property)) css_effects::parse_grid_track_list(*t, *out);
      resolve_tracks(g, p, out->tracks);
      resolve_tracks(g, p, out->repeat_tracks);
      // A repeat position other than -1 counts even when both track lists are empty. The running
      // value comes first, so one filled list is enough for all four.
      any = any || !out->tracks.empty() || !out->repeat_tracks.empty() || out->repeat_at != -1;
    }
    // grid-auto-flow: [row | column] || dense; anything else is the initial row.
    if (const CssTokens* t = g.tokens(props::grid_auto_flow)) {
      bool row = false, column = false, dense = false, valid = !t->empty();
      for (const CssToken& k : *t) {
        if (k.is(CssTokenType::Whitespace)) continue;
        // Picks the flag that belongs to the word. An unknown word lands on dense too, but the
        // test below rejects it before the flag is set.
        bool& seen = k.ident_is("row") ? row : k.ident_is("column") ? column : dense;
        // A flag that is already set means a repeated word, so "row row" is invalid just like an
        // unknown word.
        if ((!k.ident_is("row") && !k.ident_is("column") && !k.ident_is("dense")) || seen) {
          valid = false;
          break;
        }
        seen = true;
      }
      // Row and column exclude each other, so "row column" changes nothing, while "column dense"
      // sets both fields. A lone "row" equals the default and does not by itself cause tracks to
      // be stored.
      if (valid && !(row && column)) {
        tracks.column_flow = column;
        tracks.dense = dense;
        any = any || column || dense;
      }
    }
    if (any) p.grid_tracks.set(std::move(tracks));
    p.justify_items = g.resolve(props::justify_items, ParsedValueKind::Integer, false,
                                static_cast<int32_t>(FlexAlignItems::Normal),
                                int_field(&P::justify_items), read_int);
  }
  // 8. Grid items, and positioned boxes: justify-self places one in any container, and the
  // placement gives one whose containing block is a grid container its grid area.
  const bool out_of_flow =
      p.position == ElementPosition::Absolute || p.position == ElementPosition::Fixed;
  // A positioned box may have its containing block farther up than its box parent, so
  // parent_display cannot rule out a grid area. The values are read for every such box with a
  // parent.
  if (g.parent && (is_grid(parent_display) || out_of_flow)) {
    p.justify_self = g.resolve(props::justify_self, ParsedValueKind::Integer, false, 0,
                               int_field(&P::justify_self), read_int);
    grid_placement(g, props::grid_column, props::grid_column_start, props::grid_column_end,
                   p.grid_column);
    grid_placement(g, props::grid_row, props::grid_row_start, props::grid_row_end, p.grid_row);
  }
  // Narrower than the test above: a positioned box was already blockified by fix_up_display,
  // whatever its parent. As with flex, the switch is for items whose direct parent has display:
  // contents.
  if (g.parent && is_grid(parent_display)) {
    switch (p.display) {
      case StyleDisplay::Inline:
      case StyleDisplay::InlineBlock: p.display = StyleDisplay::Block; break;
      case StyleDisplay::InlineTable: p.display = StyleDisplay::Table; break;
      case StyleDisplay::InlineGrid: p.display = StyleDisplay::Grid; break;
      case StyleDisplay::InlineFlex: p.display = StyleDisplay::Flex; break;
      default: break;
    }
  }
}

}  // namespace css_properties
}  // namespace vellum
