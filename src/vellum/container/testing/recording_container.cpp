#include "vellum/container/testing/recording_container.h"

namespace vellum::testing {

std::string RecordingContainer::resolve_color(std::string_view name) {
  calls.push_back("resolve_color " + std::string(name));
  const auto it = colors.find(std::string(name));
  return it == colors.end() ? std::string() : it->second;
}
float RecordingContainer::pt_to_px(float points) {
  calls.push_back("pt_to_px");
  return points * points_to_pixels;
}
float RecordingContainer::get_default_font_size() {
  calls.push_back("get_default_font_size");
  return default_font_size;
}
std::string RecordingContainer::import_css(std::string_view url, std::string& base_url) {
  calls.push_back("import_css " + std::string(url) + " " + base_url);
  const auto it = sheets.find(std::string(url));
  return it == sheets.end() ? std::string() : it->second;
}
MediaFeatures RecordingContainer::get_media_features() {
  calls.push_back("get_media_features");
  return media;
}
bool RecordingContainer::accept_declaration(std::string_view property, const CssTokens&) {
  calls.push_back("accept_declaration " + std::string(property));
  return accept_declarations;
}
FontMetrics RecordingContainer::create_font(const FontDescription&) {
  calls.push_back("create_font");
  FontMetrics m;
  m.font_id = 1;
  m.font_size = default_font_size;
  m.height = default_font_size * 1.2f;
  m.ascent = default_font_size * 0.8f;
  m.descent = default_font_size * 0.2f;
  m.x_height = default_font_size * 0.5f;
  m.ch_width = default_font_size * 0.5f;
  m.sub_shift = default_font_size / 5;
  m.super_shift = default_font_size / 3;
  return m;
}
float RecordingContainer::text_width(std::string_view text, uint64_t) {
  calls.push_back("text_width " + std::string(text));
  return static_cast<float>(text.size()) * default_font_size * 0.5f;
}
std::string RecordingContainer::get_default_font_name() {
  calls.push_back("get_default_font_name");
  return default_font;
}
void RecordingContainer::load_image(std::string_view src, std::optional<std::string_view>, bool) {
  calls.push_back("load_image " + std::string(src));
}
void RecordingContainer::transform_text(std::string&, int32_t transform) {
  calls.push_back("transform_text " + std::to_string(transform));
}
std::pair<std::string, std::string> RecordingContainer::get_language() {
  calls.push_back("get_language");
  return {"en", ""};
}
Position RecordingContainer::get_viewport() {
  calls.push_back("get_viewport");
  return viewport;
}
std::pair<float, float> RecordingContainer::get_image_size(std::string_view src) {
  calls.push_back("get_image_size " + std::string(src));
  return {0, 0};
}
std::string RecordingContainer::image_fit_hint(std::string_view src) {
  calls.push_back("image_fit_hint " + std::string(src));
  return {};
}
void RecordingContainer::draw_text(DrawContext, std::string_view text, uint64_t, WebColor,
                                   const Position&) {
  calls.push_back("draw_text " + std::string(text));
}
void RecordingContainer::draw_list_marker(DrawContext, const ListMarker&) {
  calls.push_back("draw_list_marker");
}
void RecordingContainer::draw_image(DrawContext, const BackgroundLayer&, std::string_view url,
                                    std::string_view) {
  calls.push_back("draw_image " + std::string(url));
}
void RecordingContainer::draw_solid_fill(DrawContext, const BackgroundLayer&, WebColor color) {
  calls.push_back("draw_solid_fill " + color.to_string());
}
void RecordingContainer::draw_linear_gradient(DrawContext, const BackgroundLayer&,
                                              const LinearGradientLayer&) {
  calls.push_back("draw_linear_gradient");
}
void RecordingContainer::draw_radial_gradient(DrawContext, const BackgroundLayer&,
                                              const RadialGradientLayer&) {
  calls.push_back("draw_radial_gradient");
}
void RecordingContainer::draw_conic_gradient(DrawContext, const BackgroundLayer&,
                                             const ConicGradientLayer&) {
  calls.push_back("draw_conic_gradient");
}
void RecordingContainer::draw_borders(DrawContext, const Borders&, const Position&, bool) {
  calls.push_back("draw_borders");
}
void RecordingContainer::set_clip(const Position&, const BorderRadiuses&) {
  calls.push_back("set_clip");
}
void RecordingContainer::del_clip() { calls.push_back("del_clip"); }
void RecordingContainer::suspend_clips() { calls.push_back("suspend_clips"); }
void RecordingContainer::resume_clips() { calls.push_back("resume_clips"); }
void RecordingContainer::draw_backdrop_filter(DrawContext, const FilterGroup&) {
  calls.push_back("draw_backdrop_filter");
}
void RecordingContainer::draw_path(DrawContext, const PathBuilder&) { calls.push_back("draw_path"); }
void RecordingContainer::set_cursor(std::string_view cursor) {
  calls.push_back("set_cursor " + std::string(cursor));
}

}  // namespace vellum::testing
