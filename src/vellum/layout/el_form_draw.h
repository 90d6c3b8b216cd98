#pragma once
// Form control drawing: the painters of inputs, meters and progress bars, buttons, selects,
// textareas and fieldsets. Each paints the element's own box as any element would and then,
// with the native look (FormState::native_look), the control's decoration: rounded fills and
// stroked outlines (check marks, radio dots, tracks and thumbs, spin arrows, popup arrows, the
// resize grip) through the document's container. A fieldset with a rendered legend paints its
// box lowered to the legend's middle and leaves a gap in its top border behind the legend.
// The generated parts (text, labels) are ordinary children painted after their control.
//
// Every number sent is finite: a box that is not finite or not above 0.0001 is not decorated.

#include "vellum/paint/paint.h"
#include "vellum/paint/svg_path.h"

namespace vellum::layout {

// The colours of the native look: (enumerator, light RGBA, dark RGBA).
#define VELLUM_CONTROL_PALETTE(X)                                                         \
  X(surface, (255, 255, 255, 255), (30, 30, 30, 255))                                     \
  X(field_outline, (197, 197, 197, 255), (84, 84, 86, 255))                               \
  X(box_border, (128, 128, 128, 255), (154, 154, 154, 255))                               \
  X(box_border_disabled, (191, 191, 191, 255), (92, 92, 92, 255))                         \
  X(box_checked, (243, 243, 243, 255), (40, 40, 40, 255))                                 \
  X(box_checked_disabled, (248, 248, 248, 255), (35, 35, 35, 255))                        \
  X(mark, (37, 37, 37, 255), (222, 222, 222, 255))                                        \
  X(mark_disabled, (143, 143, 143, 255), (128, 128, 128, 255))                            \
  X(value, (170, 170, 170, 255), (102, 102, 102, 255))                                    \
  X(track, (230, 230, 230, 255), (52, 52, 52, 255))                                       \
  X(value_disabled, (220, 220, 220, 255), (59, 59, 60, 255))                              \
  X(track_disabled, (245, 245, 245, 255), (38, 38, 39, 255))                              \
  X(thumb, (255, 255, 255, 255), (255, 255, 255, 255))                                    \
  X(thumb_shadow, (0, 0, 0, 56), (0, 0, 0, 110))                                          \
  X(swatch_ring, (243, 243, 243, 255), (39, 39, 41, 255))                                 \
  X(button_face, (235, 235, 235, 255), (47, 47, 47, 255))                                 \
  X(button_face_disabled, (247, 247, 247, 255), (36, 36, 37, 255))                        \
  X(spin_face, (243, 243, 243, 255), (41, 41, 41, 255))                                   \
  X(spin_divider, (228, 228, 228, 255), (54, 54, 54, 255))                                \
  X(arrows, (122, 122, 122, 255), (158, 158, 158, 255))

enum class Palette : uint8_t {
#define VELLUM_CONTROL_PALETTE_ENUM(name, light, dark) name,
  VELLUM_CONTROL_PALETTE(VELLUM_CONTROL_PALETTE_ENUM)
#undef VELLUM_CONTROL_PALETTE_ENUM
};
WebColor palette_color(Palette entry, bool dark);

// A meter's region colours: (enumerator, light RGB, dark RGB).
#define VELLUM_METER_COLORS(X)                                       \
  X(optimum, (52, 199, 89, 255), (48, 209, 88, 255))                 \
  X(sub_optimum, (255, 204, 0, 255), (255, 214, 10, 255))            \
  X(worst, (255, 59, 48, 255), (255, 69, 58, 255))

enum class MeterColor : uint8_t {
#define VELLUM_METER_COLOR_ENUM(name, light, dark) name,
  VELLUM_METER_COLORS(VELLUM_METER_COLOR_ENUM)
#undef VELLUM_METER_COLOR_ENUM
};
WebColor meter_color(MeterColor c, bool dark);

// What a meter shows: the filled fraction of its track and the colour of its value's region.
struct MeterReading {
  float fraction = 0;
  MeterColor color = MeterColor::optimum;
};
MeterReading read_meter(const Document& doc, ElementId e);

// The shapes of the native look, sent through the container with the hdc passed on.
class ControlShapes {
 public:
  ControlShapes(DocumentContainer& container, DrawContext hdc) : container_(container), hdc_(hdc) {}
  // A fill whose eight radii are min(radius, half the smaller side); nothing when the rectangle
  // is empty or the colour transparent.
  void fill_rounded_rect(const Position& rect, WebColor color, float radius);
  // A rounded rectangle inset by width / 2, stroked.
  void stroke_rounded_rect(const Position& rect, WebColor color, float radius, float width);
  // An open line through the points, round caps and joins.
  void stroke_polyline(std::initializer_list<std::pair<float, float>> points, WebColor color,
                       float width);
  // Two chevrons around (cx, cy): one pointing up above, one pointing down below.
  void draw_chevron_pair(float cx, float cy, float w, float h, float gap, float width,
                         WebColor color);
  void draw_button_face(const Position& box, bool dark, bool disabled);
  void draw_text_field(const Position& box, bool dark, float radius);

 private:
  DocumentContainer& container_;
  DrawContext hdc_;
  PathBuilder path_;
};

// The painter of every form-control kind (the paint hook).
void draw_form_control(paint::Paint& p, ElementId e, DrawContext hdc, const paint::Paint::Clip& clip,
                       layout::RenderItemId id, float x, float y);

// Installs the painters, the attribute parsers and the style step of form controls.
void install_form_controls();

}  // namespace vellum::layout
