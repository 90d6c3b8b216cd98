#pragma once
// CssProperties: the computed style of one element, held in the element's record. The style
// computation (CssProperties::compute and its steps, library vellum_style_compute) writes it;
// layout, painting, updatable documents and the bridge only read it.
//
// Layout: the fields layout reads on every box (display, position, float, box lengths, font
// metrics) come first and are plain; lists that most elements leave empty (shadows, filters,
// transforms, grid tracks, background layers, the clip path) are shared immutable sub-records, so
// a style-sharing copy or a paint-only patch copies pointers. An empty shared field holds no
// allocation and reads as the empty value.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vellum/container/records.h"
#include "vellum/css/css_effects.h"
#include "vellum/css/css_grid.h"
#include "vellum/css/css_length.h"
#include "vellum/css/css_transform.h"
#include "vellum/css/css_values.h"
#include "vellum/names/string_id.h"
#include "vellum/style/parsed_value.h"

namespace vellum {

struct Get;

// Whether line feeds of a text are kept as forced breaks under this white-space value.
constexpr bool keeps_line_feeds(WhiteSpace w) {
  return w == WhiteSpace::Pre || w == WhiteSpace::PreLine || w == WhiteSpace::PreWrap;
}

// An immutable value shared between records; the default-constructed one is the empty value of
// T and allocates nothing.
template <typename T>
class Shared {
 public:
  Shared() = default;
  explicit Shared(T v) { set(std::move(v)); }
  const T& get() const { return p_ ? *p_ : empty(); }
  const T* operator->() const { return &get(); }
  const T& operator*() const { return get(); }
  void set(T v) { p_ = std::make_shared<const T>(std::move(v)); }
  void reset() { p_.reset(); }
  bool is_set() const { return p_ != nullptr; }

 private:
  static const T& empty() {
    static const T kEmpty{};
    return kEmpty;
  }
  std::shared_ptr<const T> p_;
};

// A px length without a calc() tree.
// Whether a display value makes an inline-level box (hit testing has its own, narrower list).
constexpr bool is_inline_level(StyleDisplay d) {
  return d == StyleDisplay::Inline || d == StyleDisplay::InlineBlock ||
         d == StyleDisplay::InlineTable || d == StyleDisplay::InlineText ||
         d == StyleDisplay::InlineFlex || d == StyleDisplay::InlineGrid;
}

// Bits of CssProperties::contain.
inline constexpr uint32_t kContainLayout = 0x04;
inline constexpr uint32_t kContainPaint = 0x10;

inline CssLength px_length(float v) { return CssLength(v, CssUnits::Px); }
inline CssLength percent_length(float v) { return CssLength(v, CssUnits::Percentage); }
inline CssLength keyword_length(int32_t index) { return CssLength::predef_value(index); }

struct CssOffsets {
  CssLength left, right, top, bottom;
};

struct CssBorder {
  CssLength width;
  BorderStyle style = BorderStyle::None;
  WebColor color;
};

struct CssBorderRadius {
  CssLength top_left_x, top_left_y, top_right_x, top_right_y;
  CssLength bottom_right_x, bottom_right_y, bottom_left_x, bottom_left_y;
};

struct CssBorders {
  CssBorder left, top, right, bottom;
  CssBorderRadius radius;
};

// The background layers: every list holds one entry per layer as declared.
struct Background {
  std::vector<CssImage> image;
  std::string baseurl;
  std::vector<int32_t> attachment;
  std::vector<CssLength> position_x;
  std::vector<CssLength> position_y;
  std::vector<CssSize> size;
  std::vector<int32_t> repeat;
  std::vector<int32_t> clip;
  std::vector<int32_t> origin;
};

// The track lists of a grid container and its auto-placement flow.
struct GridTracks {
  GridTrackList columns, rows, auto_rows, auto_columns;
  bool column_flow = false;  // grid-auto-flow: column
  bool dense = false;        // grid-auto-flow: dense
};

struct CssProperties {
  // --- Box generation ---
  StyleDisplay display = StyleDisplay::Inline;
  // `display: flow-root`: a block box (display reads Block) that holds its own block
  // formatting context, so its children's margins and floats stay inside it.
  bool flow_root = false;
  ElementPosition position = ElementPosition::Static;
  // An absolutely or fixed positioned box whose display was inline-level before it was made
  // block-level: its static position is on its line, not below it.
  bool inline_out_of_flow = false;
  ElementFloat float_side = ElementFloat::None;
  ElementClear clear = ElementClear::None;
  Visibility visibility = Visibility::Visible;
  Overflow overflow_x = Overflow::Visible;
  Overflow overflow_y = Overflow::Visible;
  Overflow overflow = Overflow::Visible;
  BoxSizing box_sizing = BoxSizing::ContentBox;
  Appearance appearance = Appearance::None;
  Resize resize = Resize::None;
  UserSelect user_select = UserSelect::Auto;
  VerticalAlign vertical_align = VerticalAlign::Baseline;
  // A vertical-align length or percentage (of the element's line height), raising the baseline;
  // a keyword leaves it predefined and names itself in vertical_align.
  CssLength vertical_align_length = keyword_length(0);
  int32_t order = 0;

  // --- Box model ---
  CssLength width, specified_width, height, min_width, min_height, max_width, max_height;
  CssOffsets margins, paddings, offsets;
  CssBorders borders;
  CssLength z_index = px_length(0);
  CssLength border_spacing_x, border_spacing_y;
  BorderCollapse border_collapse = BorderCollapse::Separate;
  TableLayout table_layout = TableLayout::Auto;

  // --- Fonts ---
  CssLength font_size = px_length(0);
  CssLength font_weight;
  FontMetrics font_metrics;
  uint64_t font = 0;
  std::string font_family;
  FontStyle font_style = FontStyle::Normal;
  bool font_size_keyword = true;
  bool font_family_monospace = false;

  // --- Text ---
  WebColor color;
  Direction direction = Direction::Ltr;
  TextAlign text_align = TextAlign::Start;
  TextTransform text_transform = TextTransform::None;
  WhiteSpace white_space = WhiteSpace::Normal;
  OverflowWrap overflow_wrap = OverflowWrap::Normal;
  WordBreak word_break = WordBreak::Normal;
  FontSmoothing font_smoothing = FontSmoothing::Auto;
  CaptionSide caption_side = CaptionSide::Top;
  CssLength text_indent;
  CssLength line_height;
  float line_height_px = 0;
  CssLength letter_spacing, word_spacing;
  uint32_t text_decoration_line = 0;
  TextDecorationStyle text_decoration_style = TextDecorationStyle::Solid;
  WebColor text_decoration_color;
  CssLength text_decoration_thickness;
  std::string text_emphasis_style;
  uint32_t text_emphasis_position = 0;
  WebColor text_emphasis_color;
  std::string font_variant_numeric;
  std::string font_feature_settings;
  std::string cursor;
  std::string content;
  ListStyleType list_style_type = ListStyleType::None;
  ListStylePosition list_style_position = ListStylePosition::Outside;
  std::string list_style_image;
  std::string list_style_image_baseurl;

  // --- Flex and grid ---
  FlexDirection flex_direction = FlexDirection::Row;
  FlexWrap flex_wrap = FlexWrap::Nowrap;
  FlexJustifyContent justify_content = FlexJustifyContent::FlexStart;
  FlexAlignContent align_content = FlexAlignContent::Stretch;
  // Keyword indexes of the align-items list with the parser's position modifier bits.
  int32_t align_items = static_cast<int32_t>(FlexAlignItems::Stretch);
  int32_t align_self = 0;
  int32_t justify_items = static_cast<int32_t>(FlexAlignItems::Normal);
  int32_t justify_self = 0;
  float flex_grow = 0;
  float flex_shrink = 1;
  CssLength flex_basis;
  GridPlacement grid_column, grid_row;
  Shared<GridTracks> grid_tracks;

  // --- Effects ---
  CssLength row_gap, column_gap;
  float opacity = 1;
  float aspect_ratio = 0;
  uint32_t backface_visibility = 0;
  uint32_t contain = 0;
  uint32_t color_scheme = 0;
  WebColor accent_color{0, 0, 0, 0};
  CssLength outline_width, outline_offset;
  BorderStyle outline_style = BorderStyle::None;
  WebColor outline_color;
  CssLength transform_origin_x = percent_length(50);
  CssLength transform_origin_y = percent_length(50);
  uint8_t transform_box = 0;
  Shared<std::vector<BoxShadow>> text_shadows;
  Shared<std::vector<BoxShadow>> box_shadows;
  Shared<std::vector<FilterFunction>> filters;
  Shared<std::vector<FilterFunction>> backdrop_filters;
  Shared<ClipPathShape> clip_path;
  Shared<std::vector<TransformFunction>> transforms;
  Shared<Background> background_layers;
  WebColor background_color;

  // A length no step of the computation writes; its readers are outside the style code.
  CssLength aux_length = px_length(0);

  // The number of the computation that made this record (the cascade's, unique per document).
  uint64_t style_number = 0;

  // --- Computation (vellum_style_compute) ---
  void compute(Get& g);
  void compute_font(Get& g);
  void compute_opacity(Get& g);
  void compute_transform(Get& g);
  void compute_background_color(Get& g);
  void compute_effects(Get& g);
  // Whether painting needs a layer of its own for this element.
  bool needs_layer() const;
  // z-index as an integer: auto 0, calc() evaluated (non-finite 0), truncated and saturated.
  int32_t get_z_index() const;

  // The computed font size in pixels: a calc() size evaluated without a percentage base; a
  // non-finite result or a keyword gives 0.
  float get_font_size() const {
    if (font_size.is_predefined()) return 0;
    float v = font_size.units() == CssUnits::Calc
                  ? css_length::calc_evaluate(font_size.calc(), nullptr, 0)
                  : font_size.val();
    return v == v && v - v == 0 ? v : 0;
  }
};

// A function without state from a record to one of its length fields: the lookups of inherited
// lengths apply it to the parent's record.
using LengthAccessor = const CssLength& (*)(const CssProperties&);

// Whether a box clips its content: overflow other than visible, or paint containment. Painting,
// the element boxes and the layer code use this one test (painting also leaves inline boxes and
// leaves unclipped).
inline bool clips_content(const CssProperties& p) {
  return p.overflow != Overflow::Visible || (p.contain & kContainPaint) != 0;
}

namespace css_properties {

// The accessors of the ten lengths that are looked up with their parent's field.
const CssLength& letter_spacing_of(const CssProperties& p);
const CssLength& word_spacing_of(const CssProperties& p);
const CssLength& top_left_radius_x_of(const CssProperties& p);
const CssLength& top_left_radius_y_of(const CssProperties& p);
const CssLength& top_right_radius_x_of(const CssProperties& p);
const CssLength& top_right_radius_y_of(const CssProperties& p);
const CssLength& bottom_left_radius_x_of(const CssProperties& p);
const CssLength& bottom_left_radius_y_of(const CssProperties& p);
const CssLength& bottom_right_radius_x_of(const CssProperties& p);
const CssLength& bottom_right_radius_y_of(const CssProperties& p);

// One line per field that differs from the default record, "name: value", in field order.
std::string describe_changes(const CssProperties& p);
// Whether a recomputed record differs from the previous one in a field that something besides
// painting reads; colours, backgrounds, outlines, box shadows, filters, opacity, the clip path
// and the cursor are left out (text shadows are not: the ink of the element's text boxes, which
// other boxes may hold, reads them). Exact: lengths by number, unit and calc() tree, numbers bit
// for bit.
bool changes_beyond_paint(const CssProperties& before, const CssProperties& after);
// One line of the fields that place and size a box: display, position, float, colour, font size,
// margins and paddings (top, right, bottom, left).
std::string describe_box(const CssProperties& p);

}  // namespace css_properties
}  // namespace vellum
