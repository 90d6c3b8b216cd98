#pragma once
// The computed-style view of one node of the layout document: a snapshot that a script's
// getComputedStyle answer is written from, so the answer never reads the layout engine. The
// view owns copies of everything it holds (computed values, the raw declared text of the eleven
// properties the engine keeps verbatim, the raw pointer-events and quotes declarations of the
// ancestor chain, and the views of the node's first ::before and ::after children); later
// changes to the document never reach it.
//
// Element::of_cascade builds the view; the document bridge fills in the layout geometry
// (content_size, box_edges) from the node's render item, and does the same for `before` and
// `after`, before it calls computed_style.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vellum/container/records.h"
#include "vellum/css/css_length.h"
#include "vellum/css/css_token.h"

namespace vellum {
class Document;
struct StyleCx;
}  // namespace vellum

namespace zwidget_computed_style {

using vellum::WebColor;

// The layout engine's length units, by code.
enum class Units : uint32_t {
  None = 0, Percent = 1, In = 2, Cm = 3, Mm = 4, Em = 5, Ex = 6, Pt = 7, Pc = 8, Px = 9,
  Vw = 10, Vh = 11, Vmin = 12, Vmax = 13, Rem = 14, Ch = 15, Calc = 16,
};

// One length-valued computed property.
struct Length {
  uint32_t units = 0;    // a Units code
  uint32_t keyword = 0;  // the keyword index when is_keyword, else 0
  float value = 0;       // in the length's own unit; 0 for a keyword or a calc() that is not finite
  bool is_keyword = false;

  static Length of(const vellum::CssLength& length);
};

struct RawDeclaration {
  std::string name;
  std::string value;  // as written in the node's style; empty when it declares nothing
};

// One node of the ancestor chain.
struct InheritedRaw {
  std::string pointer_events;
  bool styled = false;
  std::string quotes;
};

enum class ImageKind : uint32_t { None = 0, Url = 1, Gradient = 2 };
struct BackgroundImage {
  uint32_t kind = 0;     // an ImageKind code
  std::string url;       // kind Url
  std::string gradient;  // kind Gradient: the gradient function's name
};

struct BorderSide {
  Length width;
  uint32_t style = 0;  // border-style keyword index
  WebColor color;
};

// Laid-out edges in px, each top, right, bottom, left.
struct BoxEdges {
  std::array<float, 4> margin{};
  std::array<float, 4> padding{};
  std::array<float, 4> border{};
};

// The eleven properties whose declared text the view keeps, in this order.
inline constexpr std::array<std::string_view, 11> kRawProperties = {
    "touch-action", "font-variant-numeric", "filter", "backdrop-filter", "box-shadow",
    "translate", "rotate", "scale", "transform", "fill", "stroke"};

// Sides and corners index their arrays in this order.
enum Side : size_t { kTop = 0, kRight = 1, kBottom = 2, kLeft = 3 };

struct Element {
  // --- Node and structure ---
  bool styled = false;  // an element or pseudo-element: not script, style, text or whitespace
  std::unique_ptr<Element> before, after;
  std::vector<InheritedRaw> chain;  // the node first, then its ancestors up to the root
  std::array<RawDeclaration, kRawProperties.size()> raw;
  std::pair<float, float> content_size{0, 0};
  std::optional<BoxEdges> box_edges;

  // --- Keyword indexes ---
  uint32_t display = 0, position = 0, float_side = 0, clear = 0, box_sizing = 0, visibility = 0,
           direction = 0, border_collapse = 0, caption_side = 0, overflow_x = 0, overflow_y = 0,
           white_space = 0, overflow_wrap = 0, word_break = 0, font_style = 0, text_align = 0,
           text_transform = 0, vertical_align = 0, text_decoration_style = 0, user_select = 0,
           list_style_type = 0, list_style_position = 0, flex_direction = 0, flex_wrap = 0,
           justify_content = 0, align_content = 0, outline_style = 0;
  uint32_t align_items = 0, align_self = 0;  // alignment values with their flag bits
  uint32_t text_decoration_line = 0;        // 1 underline, 2 overline, 4 line-through

  // --- Numbers ---
  int32_t z_index = 0;
  int32_t order = 0;
  float font_size = 0, font_weight = 0, line_height = 0;
  bool line_height_normal = false;
  float letter_spacing = 0, word_spacing = 0, opacity = 1, outline_offset = 0, flex_grow = 0,
        flex_shrink = 1, aspect_ratio = 0;

  // --- Lengths ---
  std::array<BorderSide, 4> borders;
  std::array<Length, 8> radii;  // top-left x, y; top-right x, y; bottom-right x, y; bottom-left x, y
  std::array<Length, 4> margin, padding;
  Length width, height, border_spacing_x, border_spacing_y, min_width, min_height, max_width,
      max_height, top, right, bottom, left, text_indent, transform_origin_x, transform_origin_y,
      flex_basis, row_gap, column_gap, outline_width;

  // --- Colours ---
  WebColor color, text_decoration_color, background_color, outline_color;
  std::optional<WebColor> fill, stroke;

  // --- Texts ---
  std::string font_family, list_style_image, cursor, content;

  // --- Background layers ---
  std::vector<BackgroundImage> background_images;
  std::vector<std::pair<Length, Length>> background_sizes;
  std::vector<Length> background_position_x, background_position_y;
  std::vector<uint32_t> background_repeat;

  // The view of `id` (an id of the document; the bridge passes only ids it just looked up).
  static Element of_cascade(vellum::Document& document, vellum::StyleCx& cascade, vellum::ElementId id);

  // The raw declaration of one of kRawProperties; empty for another name.
  std::string_view raw_of(std::string_view name) const;
};

// The trimmed declared text, or `fallback` when it is absent or blank.
std::string raw(std::optional<std::string_view> text, std::string_view fallback);
// pointer-events along the chain: inherit and unset look further up, initial is auto.
std::string computed_pointer_events(const Element& view);
// The node's touch-action, auto for a node that is not styled.
std::string computed_touch_action(const Element& view);
// A custom property's resolved tokens as text: two adjacent tokens that are both not single
// characters or whitespace are separated by a space.
std::string custom_property_text(const std::vector<vellum::CssToken>& tokens);

}  // namespace zwidget_computed_style
