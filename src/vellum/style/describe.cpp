// A text form of a computed record: every field that differs from the default record, one
// "name: value" line each (the dump tool, tests comparing records, the fuzz targets).
#include <cstring>
#include <sstream>
#include <string>
#include <type_traits>

#include "vellum/style/css_properties.h"

namespace vellum::css_properties {

namespace {

// Uses the enum's number as an index into its CSS keyword list. When kFirstUnset is set, enum
// value 0 has no keyword of its own, so the index shifts down by one: value 1 reads list[0], while
// value 0 gives index -1, fails the range check and prints as "#0". A number past the end of the
// list also prints as "#" and the number instead of reading out of bounds.
template <typename E>
std::string keyword_text(E e) {
  const auto i = static_cast<int32_t>(e);
  const CssValues list = css_values::keywords<E>();
  const int32_t offset = css_values::KeywordTraits<E>::kFirstUnset ? 1 : 0;
  if (i - offset >= 0 && static_cast<size_t>(i - offset) < list.size())
    return std::string(list[static_cast<size_t>(i - offset)]);
  return "#" + std::to_string(i);
}

std::string text(const CssLength& l) { return l.to_string(); }
// The flag wins over the channels: two colours that both follow the current colour print alike,
// whatever channels they carry. A fully transparent colour gets "00" after its to_string() form.
std::string text(const WebColor& c) {
  return c.is_current_color ? "currentcolor" : c.to_string() + (c.alpha == 0 ? "00" : "");
}
// The quotes keep an empty string visible in the output.
std::string text(const std::string& s) { return "\"" + s + "\""; }
std::string text(float f) {
  // A default stream writes six significant digits, so 0.1234567 becomes 0.123457. Floats that
  // differ only beyond that share one text, whereas same() below tells them apart by their bits.
  std::ostringstream o;
  o << f;
  return o.str();
}
std::string text(int32_t v) { return std::to_string(v); }
std::string text(uint32_t v) { return std::to_string(v); }
std::string text(uint64_t v) { return std::to_string(v); }
std::string text(uint8_t v) { return std::to_string(v); }
std::string text(bool v) { return v ? "true" : "false"; }
std::string text(const GridPlacement& g) {
  return std::to_string(g.start) + " / " + std::to_string(g.end) + " span " + std::to_string(g.span);
}
// Writes three measures; the font id, ascent, descent and the other metrics count in same() but do
// not appear in a description.
std::string text(const FontMetrics& m) {
  return "size " + text(m.font_size) + " height " + text(m.height) + " x " + text(m.x_height);
}
std::string text(const BoxShadow& s) {
  return text(s.x) + " " + text(s.y) + " " + text(s.radius) + " " + text(s.spread) + " " +
         text(s.color) + (s.inset ? " inset" : "");
}
std::string text(const FilterFunction& f) {
  return std::to_string(static_cast<int>(f.kind)) + "(" + text(f.x) + " " + text(f.y) + " " +
         text(f.radius) + " " + text(f.amount) + " " + text(f.color) + ")";
}
std::string text(const TransformFunction& t) {
  std::string out = std::to_string(static_cast<int>(t.kind)) + "(" + text(t.x) + " " + text(t.y);
  for (float v : t.values) out += " " + text(v);
  return out + ")";
}
std::string text(const CssImage& i) {
  if (i.kind == CssImageKind::Url) return "url(" + i.url + ")";
  if (i.kind == CssImageKind::Gradient) {
    std::string out = "gradient(";
    // A Gradient image with no gradient data prints as "gradient()" instead of dereferencing null.
    // Of a gradient, the colour stops are written, each closed by a comma, with the stop's length
    // when it has one.
    if (i.gradient)
      for (const ColorPoint& p : i.gradient->color_points)
        out += text(p.color) + (p.length ? " " + text(*p.length) : "") + ",";
    return out + ")";
  }
  return "none";
}
std::string text(const CssSize& s) { return text(s.first) + " " + text(s.second); }
std::string text(const TrackSize& t) {
  // The two kinds are written as numbers with nothing between them: kinds 1 and 2 end the text
  // with "12".
  return text(t.min) + ".." + text(t.max) + " fr " + text(t.fr) + " " +
         std::to_string(static_cast<int>(t.min_kind)) + std::to_string(static_cast<int>(t.max_kind));
}
std::string text(const GridTrackList& l) {
  std::string out = "[";
  for (const TrackSize& t : l.tracks) out += text(t) + ";";
  out += "] repeat@" + std::to_string(l.repeat_at) + (l.auto_fit ? " fit [" : " fill [");
  for (const TrackSize& t : l.repeat_tracks) out += text(t) + ";";
  return out + "]";
}
std::string text(const ClipPathShape& c) {
  std::string out = std::to_string(static_cast<int>(c.kind)) + (c.even_odd ? " evenodd" : "");
  for (const CssLength& l : c.values) out += " " + text(l);
  return out;
}
// The element's text() is looked up among the overloads declared above this point, plus those in
// the element type's own namespace. For a built-in element such as float, the overload therefore
// has to stand above this template. An empty list prints as "[]".
template <typename T>
std::string text(const std::vector<T>& v) {
  std::string out = "[";
  for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + text(v[i]);
  return out + "]";
}
// enable_if removes this overload for anything but enums, so other types cannot land here by
// accident. An enum field needs a keyword list and KeywordTraits for keyword_text to use.
template <typename E>
std::enable_if_t<std::is_enum_v<E>, std::string> text(E e) {
  return keyword_text(e);
}

// The visitor behind describe_changes. It compares the texts of the two values and not the values
// themselves, so a difference that text() does not show, such as 0.1234567 against 0.1234568,
// writes no line.
class Lines {
 public:
  template <typename T>
  void add(const char* name, const T& value, const T& base) {
    const std::string a = text(value);
    if (a != text(base)) out_ << name << ": " << a << "\n";
  }
  std::string str() const { return out_.str(); }

 private:
  std::ostringstream out_;
};

// Hands every field of the two records to the visitor in field order: v.add(name, p's, d's).
template <typename V>
void visit_fields(const CssProperties& p, const CssProperties& d, V& v) {
// F(borders.left.width) becomes v.add("borders.left.width", p.borders.left.width,
// d.borders.left.width), so the path as typed is also the printed name. A field added to the
// record has to be listed here too, or both describe_changes and changes_beyond_paint will miss
// it. Paths with an arrow are followed in both records without a check, so grid_tracks and
// background_layers must be set in each.
#define F(field) v.add(#field, p.field, d.field)
  F(display); F(position); F(inline_out_of_flow); F(float_side); F(clear); F(visibility); F(overflow_x); F(overflow_y);
  F(overflow); F(box_sizing); F(appearance); F(resize); F(user_select); F(vertical_align);
  F(order); F(width); F(specified_width); F(height); F(min_width); F(min_height); F(max_width);
  F(max_height); F(margins.left); F(margins.right); F(margins.top); F(margins.bottom);
  F(paddings.left); F(paddings.right); F(paddings.top); F(paddings.bottom); F(offsets.left);
  F(offsets.right); F(offsets.top); F(offsets.bottom);
  F(borders.left.width); F(borders.left.style); F(borders.left.color);
  F(borders.right.width); F(borders.right.style); F(borders.right.color);
  F(borders.top.width); F(borders.top.style); F(borders.top.color);
  F(borders.bottom.width); F(borders.bottom.style); F(borders.bottom.color);
  F(borders.radius.top_left_x); F(borders.radius.top_left_y); F(borders.radius.top_right_x);
  F(borders.radius.top_right_y); F(borders.radius.bottom_right_x);
  F(borders.radius.bottom_right_y); F(borders.radius.bottom_left_x);
  F(borders.radius.bottom_left_y); F(z_index); F(border_spacing_x); F(border_spacing_y);
  F(border_collapse); F(table_layout); F(font_size); F(font_weight); F(font_metrics); F(font);
  F(font_family); F(font_style); F(font_size_keyword); F(font_family_monospace); F(color);
  F(direction); F(text_align); F(text_transform); F(white_space); F(overflow_wrap);
  F(word_break); F(font_smoothing); F(caption_side); F(text_indent); F(line_height);
  F(line_height_px); F(letter_spacing); F(word_spacing); F(text_decoration_line);
  F(text_decoration_style); F(text_decoration_color); F(text_decoration_thickness);
  F(text_emphasis_style); F(text_emphasis_position); F(text_emphasis_color);
  F(font_variant_numeric); F(font_feature_settings); F(cursor); F(content); F(list_style_type);
  F(list_style_position); F(list_style_image); F(list_style_image_baseurl); F(flex_direction);
  F(flex_wrap); F(justify_content); F(align_content); F(align_items); F(align_self);
  F(justify_items); F(justify_self); F(flex_grow); F(flex_shrink); F(flex_basis);
  F(grid_column); F(grid_row); F(grid_tracks->columns); F(grid_tracks->rows);
  F(grid_tracks->auto_rows); F(grid_tracks->auto_columns); F(grid_tracks->column_flow);
  F(grid_tracks->dense); F(row_gap); F(column_gap); F(opacity); F(aspect_ratio);
  F(backface_visibility); F(contain); F(color_scheme); F(accent_color); F(outline_width);
  F(outline_offset); F(outline_style); F(outline_color); F(transform_origin_x);
  // The call is part of the stringised path, so these lines read "text_shadows.get(): ..." in the
  // output. Renaming the accessor would change the text that describe_changes returns.
  F(transform_origin_y); F(transform_box); F(text_shadows.get()); F(box_shadows.get());
  F(filters.get()); F(backdrop_filters.get()); F(clip_path.get()); F(transforms.get());
  F(background_layers->image); F(background_layers->baseurl); F(background_layers->attachment);
  F(background_layers->position_x); F(background_layers->position_y);
  F(background_layers->size); F(background_layers->repeat); F(background_layers->clip);
  F(background_layers->origin); F(background_color); F(aux_length); F(style_number);
#undef F
}

// Exact equality of field values: lengths by their stored number, unit and calc() tree, numbers
// bit for bit (a NaN equals a NaN), lists element by element, keywords, integers and strings as
// they are; the rest (images, shadows, filters, clip shapes) by their text.
bool same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same(const CssLength& a, const CssLength& b) {
  if (a.is_predefined() != b.is_predefined() || a.predef() != b.predef() ||
      a.units() != b.units() || a.calc() != b.calc())
    return false;
  // Flags, keyword, unit and calc tree already agree here, so the stored number matters only for a
  // plain length. 10px and 10em are told apart by the unit above, 10px and 12px by this last
  // comparison.
  return a.is_predefined() || a.calc() != nullptr || same(a.val(), b.val());
}
bool same(const WebColor& a, const WebColor& b) { return a == b; }
// Covers the font id and the measures that text() leaves out, so a switch to another font still
// counts as a change when size, height and x-height happen to match.
bool same(const FontMetrics& a, const FontMetrics& b) {
  return a.font_id == b.font_id && same(a.font_size, b.font_size) && same(a.height, b.height) &&
         same(a.ascent, b.ascent) && same(a.descent, b.descent) &&
         same(a.x_height, b.x_height) && same(a.ch_width, b.ch_width) &&
         same(a.sub_shift, b.sub_shift) && same(a.super_shift, b.super_shift) &&
         a.draw_spaces == b.draw_spaces;
}
bool same(const TransformFunction& a, const TransformFunction& b) {
  if (a.kind != b.kind || !same(a.x, b.x) || !same(a.y, b.y)) return false;
  for (size_t i = 0; i < a.values.size(); ++i)
    if (!same(a.values[i], b.values[i])) return false;
  return true;
}
bool same(const TrackSize& a, const TrackSize& b) {
  return same(a.min, b.min) && same(a.max, b.max) && same(a.fr, b.fr) &&
         a.min_kind == b.min_kind && a.max_kind == b.max_kind;
}
bool same(const GridPlacement& a, const GridPlacement& b) {
  return a.start == b.start && a.end == b.end && a.span == b.span;
}
template <typename T>
bool same(const T& a, const T& b) {
  // The catch-all for types without an overload of their own. Enums, integers and strings compare
  // directly; anything else is equal when it prints the same, so its text() has to write every
  // member that should count as a difference.
  if constexpr (std::is_enum_v<T> || std::is_integral_v<T> || std::is_same_v<T, std::string>)
    return a == b;
  else
    return text(a) == text(b);
}
template <typename T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
  // The length check comes first because the loop indexes b by a's size. Elements go through
  // same() again, so a list of floats is compared bit for bit.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!same(a[i], b[i])) return false;
  return true;
}
// Has to stand below the vector overload. Placed between it and the generic template, the two
// track lists would pick the generic one and be compared by their text instead of element by
// element.
bool same(const GridTrackList& a, const GridTrackList& b) {
  return same(a.tracks, b.tracks) && same(a.repeat_tracks, b.repeat_tracks) &&
         a.repeat_at == b.repeat_at && a.auto_fit == b.auto_fit;
}

class Same {
 public:
  template <typename T>
  void add(const char*, const T& a, const T& b) {
    // Once one pair differs, the short circuit skips the comparison for every later field, so the
    // costly texts are no longer built. The result can go from true to false but never back.
    equal_ = equal_ && same(a, b);
  }
  bool equal() const { return equal_; }

 private:
  bool equal_ = true;
};

}  // namespace

std::string describe_changes(const CssProperties& p) {
  // The default record is built once, on the first call, and reused. A record whose fields all
  // print like the defaults gives an empty string.
  static const CssProperties d{};
  Lines l;
  visit_fields(p, d, l);
  return l.str();
}

// Tells whether two records differ in anything outside a fixed set of paint fields. It copies the
// new record, puts the old values back into those fields and compares the rest: a change of colour
// alone gives false, a change of colour and width gives true. Taking a field off the list below
// makes its changes count; adding one hides them, which is right only if layout does not depend on
// it.
bool changes_beyond_paint(const CssProperties& before, const CssProperties& after) {
  // The new record with the old one's fields that painting alone reads.
  CssProperties a = after;
  a.color = before.color;
  // Only the colour of each side is put back. Border width and style stay in the comparison,
  // because they decide how much room the border takes.
  for (CssBorder CssBorders::*side :
       {&CssBorders::left, &CssBorders::right, &CssBorders::top, &CssBorders::bottom})
    (a.borders.*side).color = (before.borders.*side).color;
  a.text_decoration_color = before.text_decoration_color;
  a.text_emphasis_color = before.text_emphasis_color;
  a.cursor = before.cursor;
  // Opacity, filters, backdrop filters and clip path are also inputs of needs_layer(), so a false
  // result here does not mean that needs_layer() is unchanged: opacity going from 1 to 0.5 turns
  // it true.
  a.opacity = before.opacity;
  a.accent_color = before.accent_color;
  // In CSS an outline takes no room in layout, so its width and offset can be put back, unlike
  // those of a border.
  a.outline_width = before.outline_width;
  a.outline_offset = before.outline_offset;
  a.outline_style = before.outline_style;
  a.outline_color = before.outline_color;
  a.box_shadows = before.box_shadows;
  a.filters = before.filters;
  a.backdrop_filters = before.backdrop_filters;
  a.clip_path = before.clip_path;
  a.background_layers = before.background_layers;
  a.background_color = before.background_color;
  // Without this line, two records that differ in nothing but style_number would be reported as
  // changed.
  a.style_number = before.style_number;
  Same v;
  visit_fields(a, before, v);
  return !v.equal();
}

// A one-line summary of a few fields, written even when they hold their defaults, unlike
// describe_changes. Colours and lengths use the same text() forms as there.
std::string describe_box(const CssProperties& p) {
  // Sides come in the order of the CSS shorthand: top, right, bottom, left.
  auto sides = [](const CssOffsets& o) {
    return text(o.top) + " " + text(o.right) + " " + text(o.bottom) + " " + text(o.left);
  };
  return "display: " + keyword_text(p.display) + "; position: " + keyword_text(p.position) +
         "; float: " + keyword_text(p.float_side) + "; color: " + text(p.color) +
         "; font-size: " + text(p.font_size) + "; margin: " + sides(p.margins) +
         "; padding: " + sides(p.paddings);
}

}  // namespace vellum::css_properties
