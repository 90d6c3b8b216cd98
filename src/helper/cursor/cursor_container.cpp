/*
 * Answers the style engine's questions with constants, so styles can be computed without fonts,
 * images or language settings being looked up. Only get_media_features and get_viewport depend on
 * state: the viewport fields, which CursorStyles::create fills before it builds the document, and
 * the pixel ratio given at construction.
 */
#include "helper/cursor/cursor_container.h"

#include "vellum/style/font_description.h"

namespace zwidget_helper_cursor {

std::string CursorContainer::resolve_color(std::string_view) { return std::string(); }
// 12 points give 12 * 96 / 72 = 16 pixels. The multiplication has to come first: 96 / 72 on its
// own is an integer division and yields 1.
float CursorContainer::pt_to_px(float points) { return points * 96 / 72; }
float CursorContainer::get_default_font_size() { return 16; }
std::string CursorContainer::import_css(std::string_view, std::string&) { return std::string(); }

vellum::MediaFeatures CursorContainer::get_media_features() {
  vellum::MediaFeatures m;
  m.ty = 3;  // screen
  m.width = m.device_width = static_cast<float>(viewport_width);
  m.height = m.device_height = static_cast<float>(viewport_height);
  m.color = 8;
  m.color_index = 256;
  m.monochrome = 0;
  // A ratio of 1 reports 96 dots per inch, a ratio of 2 reports 192.
  m.resolution = static_cast<float>(device_pixel_ratio * 96);
  return m;
}

void CursorContainer::limit_exceeded(std::string_view) {}
void CursorContainer::set_base_url(std::string_view) {}
void CursorContainer::set_caption(std::string_view) {}
void CursorContainer::link(vellum::ElementId) {}

vellum::FontMetrics CursorContainer::create_font(const vellum::FontDescription& description) {
  vellum::FontMetrics m;
  m.font_id = 1;
  m.font_size = description.size;
  // With no descent the whole height is ascent. A size of 16 gives height 16, and 8 for both
  // x_height and ch_width.
  m.height = m.ascent = description.size;
  m.descent = 0;
  m.x_height = m.ch_width = description.size / 2;
  m.sub_shift = m.super_shift = 0;
  m.draw_spaces = true;
  return m;
}

float CursorContainer::text_width(std::string_view, uint64_t) { return 0; }
std::string CursorContainer::get_default_font_name() { return std::string(kCursorFontName); }
void CursorContainer::load_image(std::string_view, std::optional<std::string_view>, bool) {}
void CursorContainer::transform_text(std::string&, int32_t) {}
std::pair<std::string, std::string> CursorContainer::get_language() { return {"en", ""}; }

vellum::Position CursorContainer::get_viewport() {
  return {0, 0, static_cast<float>(viewport_width), static_cast<float>(viewport_height)};
}

std::pair<float, float> CursorContainer::get_image_size(std::string_view) { return {0, 0}; }
std::string CursorContainer::image_fit_hint(std::string_view) { return std::string(); }

}  // namespace zwidget_helper_cursor
