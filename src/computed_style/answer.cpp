/*
 * Writes an element's computed style as a JSON object of property names and CSS text.
 * computed_style picks the subject, the node itself or its ::before or ::after, and hands it to a
 * Writer that fills the answer section by section and then gives it up. Most values are numeric
 * codes, colours or lengths turned into text; a few are declared text, which an animated value can
 * replace. When the element carries box edges, padding and border widths come from them instead of
 * the declared lengths.
 */
#include "computed_style/answer.h"

#include <array>
#include <cmath>
#include <optional>

#include "computed_style/value_text.h"
#include "css/color.h"
#include "css/text.h"
#include "css/transform.h"
#include "json/print.h"

namespace zwidget_computed_style {
namespace {

using zwidget_json::Json;

// The element's margin, padding and border arrays are indexed in this order too, and it is the
// order in which CSS box shorthands list their values.
constexpr std::array<std::string_view, 4> kSideNames = {"top", "right", "bottom", "left"};
// These numbers are compared with the same fields that keyword() turns into words, so they have to
// stay in step with the keyword tables. A renumbered display code, for example, would send inline
// boxes down the wrong branch in box().
constexpr uint32_t kDisplayInline = 2;
constexpr uint32_t kDisplayInlineText = 15;
constexpr uint32_t kBorderNone = 0;
constexpr uint32_t kBorderHidden = 1;
constexpr uint32_t kBoxSizingBorderBox = 1;
constexpr uint32_t kPositionStatic = 0;

// The properties whose declared text animated values replace.
constexpr std::array<std::string_view, 9> kAnimatedProperties = {
    "filter", "backdrop-filter", "box-shadow", "translate", "rotate", "scale", "transform",
    "fill", "stroke"};

// What one answer is written from.
class Writer {
 public:
  Writer(const Element& v, bool pseudo, AnimatedValues animated)
      : v_(v), pseudo_(pseudo), animated_(animated), answer_(Json::object(kAnswerKeys)) {}

  // Callable only on an rvalue, because it moves the answer out: write() has to run first, and
  // nothing may be set afterwards.
  Json finish() && { return std::move(answer_); }

  void set(std::string_view key, std::string value) { set_entry(answer_, key, std::move(value)); }

  // The declared text of a property kept verbatim, for a styled view.
  std::string declared(std::string_view name, std::string_view fallback) const {
    return raw(v_.styled ? std::optional<std::string_view>(v_.raw_of(name)) : std::nullopt, fallback);
  }

  // The last animated value of the property, trimmed, when animated values count.
  std::optional<std::string> animated(std::string_view name) const {
    // A pseudo-element ignores animated values even when the caller passes some.
    if (pseudo_ || animated_.empty()) return std::nullopt;
    bool listed = false;
    for (std::string_view p : kAnimatedProperties) listed = listed || p == name;
    if (!listed) return std::nullopt;
    // Runs from the end so that a later value for a property wins over an earlier one. Testing i--
    // > 0 lets the unsigned index reach 0 without wrapping inside the loop.
    for (size_t i = animated_.size(); i-- > 0;)
      if (animated_[i].first == name) return zwidget_css::trim(animated_[i].second);
    return std::nullopt;
  }

  std::string len(const Length& l, std::string_view fallback) const {
    return length(l, fallback, v_.font_size);
  }

  // The sections follow the numbered ranges noted above them. Each keeps its intermediate texts in
  // locals, so they share only the element, the animated values and the answer.
  void write() {
    box();
    borders_and_radii();
    tables_and_sizes();
    text();
    lists_and_backgrounds();
    effects();
    flex_and_content();
  }

 private:
  // 1-36: display to the four-side shorthands.
  void box() {
    std::string display = keyword(keywords::display, v_.display);
    // Inline text has a code of its own but is reported with the same word as an inline box.
    if (v_.display == kDisplayInlineText) display = "inline";
    set("display", std::move(display));
    set("position", keyword(keywords::position, v_.position));
    set("float", keyword(keywords::float_side, v_.float_side));
    set("clear", keyword(keywords::clear, v_.clear));
    set("box-sizing", keyword(keywords::box_sizing, v_.box_sizing));
    set("visibility", keyword(keywords::visibility, v_.visibility));
    set("z-index", v_.position != kPositionStatic && v_.z_index != 0 ? std::to_string(v_.z_index) : "auto");
    set("direction", keyword(keywords::direction, v_.direction));
    set("unicode-bidi", "normal");

    std::array<std::string, 4> margin, padding, border_width, border_style, border_color;
    std::string width, height;
    if (!v_.box_edges) {
      for (size_t i = 0; i < 4; ++i) {
        margin[i] = len(v_.margin[i], "0px");
        padding[i] = len(v_.padding[i], "0px");
        const uint32_t style = v_.borders[i].style;
        // In CSS a border of style none or hidden takes no room, so its width is 0px whatever
        // length was declared; the 3px fallback matters only for a visible style.
        border_width[i] = style == kBorderNone || style == kBorderHidden ? "0px" : len(v_.borders[i].width, "3px");
      }
      width = len(v_.width, "auto");
      height = len(v_.height, "auto");
    } else {
      const BoxEdges& edges = *v_.box_edges;
      for (size_t i = 0; i < 4; ++i) {
        padding[i] = px(edges.padding[i]);
        border_width[i] = px(edges.border[i]);
        // A margin declared as a keyword or a percentage takes its pixel size from the edges. Any
        // other margin is read back from its declared length, so the edge value is overwritten.
        double m = edges.margin[i];
        if (!v_.margin[i].is_keyword && v_.margin[i].units != static_cast<uint32_t>(Units::Percent))
          m = leading_number(len(v_.margin[i], "0px"));
        margin[i] = px(m);
      }
      // CSS width and height do not apply to inline boxes, so the content size is not reported for
      // them.
      if (v_.display == kDisplayInline || v_.display == kDisplayInlineText) {
        width = height = "auto";
      } else {
        double w = v_.content_size.first, h = v_.content_size.second;
        // With border-box sizing the reported size covers padding and border too: a content width
        // of 100 with padding 10 and border 1 on both sides gives 100 + 20 + 2 = 122. With any
        // other sizing the content size stands alone.
        if (v_.box_sizing == kBoxSizingBorderBox) {
          w += static_cast<double>(edges.padding[kLeft]) + edges.padding[kRight] + edges.border[kLeft] +
               edges.border[kRight];
          h += static_cast<double>(edges.padding[kTop]) + edges.padding[kBottom] + edges.border[kTop] +
               edges.border[kBottom];
        }
        width = px(w);
        height = px(h);
      }
    }
    set("width", std::move(width));
    set("height", std::move(height));
    for (size_t i = 0; i < 4; ++i) {
      border_style[i] = keyword(keywords::border_style, v_.borders[i].style);
      border_color[i] = color(v_.borders[i].color);
      const std::string side(kSideNames[i]);
      set("margin-" + side, margin[i]);
      set("padding-" + side, padding[i]);
      set("border-" + side + "-width", border_width[i]);
      set("border-" + side + "-style", border_style[i]);
      set("border-" + side + "-color", border_color[i]);
    }
    auto shorthand = [](const std::array<std::string, 4>& s) { return box_shorthand(s[0], s[1], s[2], s[3]); };
    set("margin", shorthand(margin));
    set("padding", shorthand(padding));
    set("border-width", shorthand(border_width));
    set("border-style", shorthand(border_style));
    set("border-color", shorthand(border_color));
    // The border shorthand has room for one width, one style and one colour, so if any of the
    // three differs between sides the value is an empty string.
    auto all_equal = [](const std::array<std::string, 4>& s) { return s[0] == s[1] && s[1] == s[2] && s[2] == s[3]; };
    set("border", all_equal(border_width) && all_equal(border_style) && all_equal(border_color)
                      ? border_width[0] + " " + border_style[0] + " " + border_color[0]
                      : std::string());
  }

  // The number at the start of a length text: the longest run of digits, signs, points and
  // exponent letters, read as a decimal number; 0 when it does not read.
  static double leading_number(std::string_view text) {
    // The run ends at the first other character, so 12.5px is read as 12.5 and -3px as -3.
    size_t n = 0;
    while (n < text.size() && (zwidget_css::is_ascii_digit(text[n]) || text[n] == '+' || text[n] == '-' ||
                               text[n] == '.' || text[n] == 'E' || text[n] == 'e'))
      ++n;
    return zwidget_css::number(text.substr(0, n)).value_or(0);
  }

  // 38-42: the corner radii.
  void borders_and_radii() {
    // Clockwise from the top left, matching radii, which holds an x and a y radius for each corner
    // in turn: the bottom right corner, index 2, reads entries 4 and 5.
    static constexpr std::array<std::string_view, 4> kCorners = {
        "border-top-left-radius", "border-top-right-radius", "border-bottom-right-radius",
        "border-bottom-left-radius"};
    std::array<std::string, 4> corner;
    for (size_t i = 0; i < 4; ++i) {
      const std::string x = len(v_.radii[2 * i], "0px");
      const std::string y = len(v_.radii[2 * i + 1], "0px");
      corner[i] = x == y ? x : x + " " + y;
      set(kCorners[i], corner[i]);
    }
    set("border-radius", box_shorthand(corner[0], corner[1], corner[2], corner[3]));
  }

  // 43-60: tables, sizes, offsets, overflow and wrapping.
  void tables_and_sizes() {
    set("border-collapse", keyword(keywords::border_collapse, v_.border_collapse));
    set("border-spacing", len(v_.border_spacing_x, "0px") + " " + len(v_.border_spacing_y, "0px"));
    set("caption-side", keyword(keywords::caption_side, v_.caption_side));
    set("min-width", len(v_.min_width, "auto"));
    set("min-height", len(v_.min_height, "auto"));
    set("max-width", len(v_.max_width, "none"));
    set("max-height", len(v_.max_height, "none"));
    set("top", len(v_.top, "auto"));
    set("right", len(v_.right, "auto"));
    set("bottom", len(v_.bottom, "auto"));
    set("left", len(v_.left, "auto"));
    const std::string ox = keyword(keywords::overflow, v_.overflow_x);
    const std::string oy = keyword(keywords::overflow, v_.overflow_y);
    set("overflow-x", ox);
    set("overflow-y", oy);
    set("overflow", ox == oy ? ox : ox + " " + oy);
    set("white-space", keyword(keywords::white_space, v_.white_space));
    set("overflow-wrap", keyword(keywords::overflow_wrap, v_.overflow_wrap));
    set("word-wrap", keyword(keywords::overflow_wrap, v_.overflow_wrap));
    set("word-break", keyword(keywords::word_break, v_.word_break));
  }

  // 61-80: colour, font and text.
  void text() {
    const std::string text_color = color(v_.color);
    set("color", text_color);
    set("font-size", px(v_.font_size));
    const double w = v_.font_weight;
    // Converting a double outside the range of int32_t is undefined behaviour, so NaN, infinities
    // and oversized values become INT32_MIN instead. The upper bound is exclusive because
    // 2147483648 is one above the largest int32_t. A weight of 0 or less is then reported as 400
    // and left out of the font shorthand.
    const int32_t weight = std::isfinite(w) && w >= -2147483648.0 && w < 2147483648.0
                               ? static_cast<int32_t>(w)
                               : INT32_MIN;
    set("font-weight", weight > 0 ? std::to_string(weight) : "400");
    const std::string style = keyword(keywords::font_style, v_.font_style);
    set("font-style", style);
    set("font-family", v_.font_family);
    const std::string line_height = v_.line_height_normal ? "normal" : px(v_.line_height);
    set("line-height", line_height);
    // Parts at their normal value are left out: style normal, weight 400 and line height normal.
    // Italic text of weight 700, size 16 and line height 20 gives "italic 700 16px / 20px"
    // followed by the family.
    std::string font;
    if (style != "normal") font += style + " ";
    if (weight > 0 && weight != 400) font += std::to_string(weight) + " ";
    font += px(v_.font_size);
    if (line_height != "normal") font += " / " + line_height;
    font += " " + v_.font_family;
    set("font", std::move(font));
    set("font-variant-numeric", declared("font-variant-numeric", "normal"));
    set("text-align", keyword(keywords::text_align, v_.text_align));
    set("text-indent", len(v_.text_indent, "0px"));
    set("text-transform", keyword(keywords::text_transform, v_.text_transform));
    set("letter-spacing", v_.letter_spacing == 0 ? "normal" : px(v_.letter_spacing));
    set("word-spacing", px(v_.word_spacing));
    set("vertical-align", keyword(keywords::vertical_align, v_.vertical_align));
    const std::string line = decoration_line(v_.text_decoration_line);
    const std::string decoration_style = keyword(keywords::text_decoration_style, v_.text_decoration_style);
    // A decoration colour with alpha 0 gives way to the text colour.
    const std::string decoration_color =
        v_.text_decoration_color.alpha != 0 ? color(v_.text_decoration_color) : text_color;
    set("text-decoration-line", line);
    set("text-decoration-style", decoration_style);
    set("text-decoration-color", decoration_color);
    set("text-decoration", line + " " + decoration_style + " " + decoration_color);
    const char* select = v_.user_select == 1 ? "text" : v_.user_select == 2 ? "none" : "auto";
    set("user-select", select);
    set("-webkit-user-select", select);
  }

  static std::string decoration_line(uint32_t bits) {
    std::string out;
    // The words come in this fixed order: 5 is 1 + 4 and gives "underline line-through". Other
    // bits are ignored, so 8 alone gives none.
    for (const auto& [bit, word] : {std::pair<uint32_t, const char*>{1, "underline"}, {2, "overline"}, {4, "line-through"}}) {
      if ((bits & bit) == 0) continue;
      if (!out.empty()) out += ' ';
      out += word;
    }
    return out.empty() ? "none" : out;
  }

  std::string quotes() const {
    // Takes the first styled link that settles the value. Empty text, inherit and unset pass the
    // question on, as quotes is an inherited property in CSS; initial ends the search with auto,
    // and so does running out of links.
    for (const InheritedRaw& link : v_.chain) {
      if (!link.styled) continue;
      const std::string_view t = zwidget_css::trim_view(link.quotes);
      if (t.empty() || t == "inherit" || t == "unset") continue;
      if (t == "initial") return "auto";
      return std::string(t);
    }
    return "auto";
  }

  // 81-89: lists and background layers.
  void lists_and_backgrounds() {
    set("list-style-type", keyword(keywords::list_style_type, v_.list_style_type));
    set("quotes", quotes());
    set("list-style-position", keyword(keywords::list_style_position, v_.list_style_position));
    set("list-style-image", v_.list_style_image.empty()
                                ? "none"
                                : "url(\"" + zwidget_json::to_valid_utf8(v_.list_style_image) + "\")");
    set("background-color", color(v_.background_color));
    // The image list sets the number of layers. An index that a size, position or repeat list does
    // not reach adds nothing, so three images with one size give a single size entry, and entries
    // beyond the last image are not read. Without images the four texts stay empty and the
    // defaults below are written.
    std::string images, sizes, positions, repeats;
    for (size_t i = 0; i < v_.background_images.size(); ++i) {
      const std::string_view sep = i == 0 ? "" : ", ";
      const BackgroundImage& image = v_.background_images[i];
      images += sep;
      if (image.kind == static_cast<uint32_t>(ImageKind::Url)) {
        images += "url(\"" + image.url + "\")";
      } else if (image.kind == static_cast<uint32_t>(ImageKind::Gradient)) {
        // The gradient's arguments are not written out; a literal (...) stands in their place.
        images += image.gradient + "(...)";
      } else {
        images += "none";
      }
      if (i < v_.background_sizes.size()) {
        const auto& [lx, ly] = v_.background_sizes[i];
        const std::string x = len(lx, "auto"), y = len(ly, "auto");
        sizes += sep;
        // A nonzero keyword in the x length speaks for both axes, and the y length is then not
        // written.
        if (lx.is_keyword && lx.keyword != 0) {
          sizes += keyword(keywords::background_size, lx.keyword);
        } else if (x == "auto" && y == "auto") {
          sizes += "auto";
        } else {
          sizes += x + " " + y;
        }
      }
      if (i < v_.background_position_x.size() && i < v_.background_position_y.size()) {
        positions += sep;
        positions += len(v_.background_position_x[i], "0%") + " " + len(v_.background_position_y[i], "0%");
      }
      if (i < v_.background_repeat.size()) {
        repeats += sep;
        repeats += keyword(keywords::background_repeat, v_.background_repeat[i]);
      }
    }
    set("background-image", images.empty() ? "none" : images);
    set("background-size", sizes.empty() ? "auto" : sizes);
    set("background-position", positions.empty() ? "0% 0%" : positions);
    set("background-repeat", repeats.empty() ? "repeat" : repeats);
  }

  // 90-107: opacity, pointer, filters, transforms, outline and SVG paint.
  void effects() {
    set("opacity", zwidget_css::format_number(v_.opacity, 3));
    set("cursor", v_.cursor.empty() ? "auto" : v_.cursor);
    set("pointer-events", computed_pointer_events(v_));
    set("touch-action", declared("touch-action", "auto"));
    // The animated value comes first, then the declared text, then none. A name added here needs
    // an entry in kAnimatedProperties too, or animated() returns nothing for it.
    for (std::string_view name : {"filter", "backdrop-filter", "box-shadow", "translate", "rotate", "scale"})
      set(name, animated(name).value_or(declared(name, "none")));
    // The reference box: the content box, or the border box when the edges are known.
    double w = v_.content_size.first, h = v_.content_size.second;
    // Unlike the width in box(), this sum does not depend on box-sizing: padding and border are
    // added whenever the edges are there.
    if (v_.box_edges) {
      const BoxEdges& e = *v_.box_edges;
      w += static_cast<double>(e.padding[kLeft]) + e.padding[kRight] + e.border[kLeft] + e.border[kRight];
      h += static_cast<double>(e.padding[kTop]) + e.padding[kBottom] + e.border[kTop] + e.border[kBottom];
    }
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    set("transform", transform_text(animated("transform").value_or(declared("transform", "none")), fw, fh));
    // A percentage is taken of the reference box, so 50% of a width of 200 becomes 100 pixels.
    auto origin = [&](const Length& l, float size) {
      return l.units == static_cast<uint32_t>(Units::Percent) ? px(static_cast<double>(size) * l.value / 100)
                                                               : len(l, "0px");
    };
    set("transform-origin", origin(v_.transform_origin_x, fw) + " " + origin(v_.transform_origin_y, fh));
    set("outline-style", keyword(keywords::border_style, v_.outline_style));
    set("outline-width", v_.outline_style == kBorderNone || v_.outline_style == kBorderHidden
                             ? "0px"
                             : len(v_.outline_width, "3px"));
    set("outline-color", color(v_.outline_color.alpha != 0 ? v_.outline_color : v_.color));
    set("outline-offset", px(v_.outline_offset));
    set("fill", paint("fill", v_.fill));
    set("stroke", paint("stroke", v_.stroke));
  }

  static std::string transform_text(std::string text, float width, float height) {
    // The word none is kept, and text that does not parse as a transform is returned unchanged, so
    // a matrix appears only after a successful parse. The box size goes into the parse because
    // percentages in a CSS translate refer to it.
    if (text == "none") return text;
    const std::optional<zwidget_css::Affine> m = zwidget_css::parse_transform(text, width, height);
    if (!m) return text;
    std::string out = "matrix(";
    const float entries[] = {m->a, m->b, m->c, m->d, m->e, m->f};
    for (size_t i = 0; i < 6; ++i) {
      if (i > 0) out += ", ";
      zwidget_css::format_number_to(entries[i], 6, out);
    }
    return out += ')';
  }

  // An animated text replaces the declared one even if it turns out not to be a colour. When the
  // chosen text does not parse, the element's resolved colour is used, and none is the last
  // resort.
  std::string paint(std::string_view name, const std::optional<WebColor>& resolved) const {
    std::string text;
    if (std::optional<std::string> a = animated(name)) {
      text = std::move(*a);
    } else if (v_.styled) {
      text = declared(name, "");
    }
    // Has to come before the colour parse: a reference such as url(#g) is returned as written
    // instead of giving way to the resolved colour.
    if (text.find("url(") != std::string::npos) return text;
    if (const auto word = zwidget_css::parse_color(text)) {
      WebColor c;
      c.red = zwidget_css::red_of(*word);
      c.green = zwidget_css::green_of(*word);
      c.blue = zwidget_css::blue_of(*word);
      c.alpha = zwidget_css::alpha_of(*word);
      return color(c);
    }
    return resolved ? color(*resolved) : "none";
  }

  // 108-122: flex, grid gaps, aspect ratio and content.
  void flex_and_content() {
    set("flex-direction", keyword(keywords::flex_direction, v_.flex_direction));
    set("flex-wrap", keyword(keywords::flex_wrap, v_.flex_wrap));
    set("justify-content", keyword(keywords::justify_content, v_.justify_content));
    set("align-items", alignment(v_.align_items));
    set("align-self", alignment(v_.align_self));
    set("align-content", keyword(keywords::align_content, v_.align_content));
    set("flex-grow", zwidget_css::format_number(v_.flex_grow, 3));
    set("flex-shrink", zwidget_css::format_number(v_.flex_shrink, 3));
    set("flex-basis", v_.flex_basis.is_keyword ? keyword(keywords::flex_basis, v_.flex_basis.keyword)
                                               : len(v_.flex_basis, "auto"));
    set("order", std::to_string(v_.order));
    // Equal gaps are written once in the shorthand; otherwise the row comes before the column, as
    // CSS orders them.
    const std::string row = len(v_.row_gap, "normal"), column = len(v_.column_gap, "normal");
    set("row-gap", row);
    set("column-gap", column);
    set("gap", row == column ? row : row + " " + column);
    set("aspect-ratio", v_.aspect_ratio > 0 ? zwidget_css::format_number(v_.aspect_ratio, 4) + " / 1" : "auto");
    set("content", content());
  }

  std::string content() const {
    // Only a pseudo-element reports its content text; the node itself gives normal.
    if (!pseudo_) return "normal";
    std::string t = zwidget_css::trim(v_.content);
    // Matching outer quotes are rewritten as double quotes, so 'a' becomes "a". The length test
    // keeps a lone quote mark from counting as both ends.
    if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front())
      t = "\"" + t.substr(1, t.size() - 2) + "\"";
    return t.empty() ? "none" : t;
  }

  // Held by reference, so the element has to outlive the writer; in computed_style the writer is a
  // local and ends before the caller's view does.
  const Element& v_;
  bool pseudo_;
  AnimatedValues animated_;
  Json answer_;
};

// The answer when there is no pseudo-element to describe. It has just these two keys, so a caller
// cannot count on the full set of properties.
Json fallback_answer() {
  Json answer = Json::object(2);
  set_entry(answer, "content", "none");
  set_entry(answer, "display", "inline");
  return answer;
}

}  // namespace

Json computed_style(const Element& view, std::string_view pseudo, AnimatedValues animated) {
  // Choosing the view: the node itself, its ::before or ::after, or the two-entry fallback.
  const Element* subject = &view;
  if (!pseudo.empty()) {
    if (pseudo == ":before" || pseudo == "::before") {
      subject = view.before.get();
    } else if (pseudo == ":after" || pseudo == "::after") {
      subject = view.after.get();
    } else {
      return fallback_answer();
    }
    // The styled test looks at the node that owns the pseudo-element, not at the subject, so an
    // unstyled node gives the fallback even with a ::before attached. The null test has to stay
    // ahead of the Writer, which is given *subject.
    if (!view.styled || subject == nullptr) return fallback_answer();
  }
  Writer writer(*subject, !pseudo.empty(), animated);
  writer.write();
  return std::move(writer).finish();
}

}  // namespace zwidget_computed_style
