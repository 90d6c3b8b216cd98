/*
 * Lets a document be created and restyled with nothing to draw on: the painting and clipping
 * overrides have empty bodies here, and the others are defined in the source file. CursorStyles
 * holds one container and hands it to the engine in each StyleCx it makes. The public fields are
 * the only state, and they must be set before a document is created from them.
 */
#pragma once
// CursorContainer: the document container of the cursor document, which is styled but never
// laid out or painted. It measures nothing (every width 0, one font of box metrics), loads
// nothing, paints nothing, and answers media queries from the renderer's viewport and device
// pixel ratio, so the cursor document matches the same rules as the widget's own.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "vellum/container/document_container.h"

namespace zwidget_helper_cursor {

// Serves as a name only: create_font returns font id 1 and takes just the size from the
// description, so this list selects no measurements.
inline constexpr std::string_view kCursorFontName = "-apple-system, system-ui, sans-serif";

class CursorContainer final : public vellum::DocumentContainer {
 public:
  explicit CursorContainer(double device_pixel_ratio = 1)
      : device_pixel_ratio(device_pixel_ratio) {}

  // CursorStyles sets this at construction and does not compare it when it decides whether to keep
  // its document, so a later change would not by itself bring a new one.
  double device_pixel_ratio = 1;
  // Both viewport sizes are 0 until CursorStyles::create copies them from the snapshot. It keeps
  // its own copies to detect a change, so writing here alone does not trigger a new document.
  double viewport_width = 0;
  int32_t viewport_height = 0;

  std::string resolve_color(std::string_view name) override;
  float pt_to_px(float points) override;
  float get_default_font_size() override;
  std::string import_css(std::string_view url, std::string& base_url) override;
  // A height of 600 leaves a `min-height: 700px` rule out and 800 brings it in, which is why
  // CursorStyles creates the document anew when the viewport changes.
  vellum::MediaFeatures get_media_features() override;
  void limit_exceeded(std::string_view what) override;
  void set_base_url(std::string_view url) override;
  void set_caption(std::string_view title) override;
  void link(vellum::ElementId element) override;
  vellum::FontMetrics create_font(const vellum::FontDescription& description) override;
  float text_width(std::string_view text, uint64_t font) override;
  std::string get_default_font_name() override;
  void load_image(std::string_view src, std::optional<std::string_view> base_url,
                  bool redraw_when_ready) override;
  // The text is left as it was passed in, whatever the transform.
  void transform_text(std::string& text, int32_t transform) override;
  std::pair<std::string, std::string> get_language() override;
  vellum::Position get_viewport() override;
  std::pair<float, float> get_image_size(std::string_view src) override;
  std::string image_fit_hint(std::string_view src) override;
  void draw_text(vellum::DrawContext, std::string_view, uint64_t, vellum::WebColor,
                 const vellum::Position&) override {}
  void draw_list_marker(vellum::DrawContext, const vellum::ListMarker&) override {}
  void draw_image(vellum::DrawContext, const vellum::BackgroundLayer&, std::string_view,
                  std::string_view) override {}
  void draw_solid_fill(vellum::DrawContext, const vellum::BackgroundLayer&,
                       vellum::WebColor) override {}
  void draw_linear_gradient(vellum::DrawContext, const vellum::BackgroundLayer&,
                            const vellum::LinearGradientLayer&) override {}
  void draw_radial_gradient(vellum::DrawContext, const vellum::BackgroundLayer&,
                            const vellum::RadialGradientLayer&) override {}
  void draw_conic_gradient(vellum::DrawContext, const vellum::BackgroundLayer&,
                           const vellum::ConicGradientLayer&) override {}
  void draw_borders(vellum::DrawContext, const vellum::Borders&, const vellum::Position&,
                    bool) override {}
  void set_clip(const vellum::Position&, const vellum::BorderRadiuses&) override {}
  void del_clip() override {}
  void suspend_clips() override {}
  void resume_clips() override {}
  void draw_backdrop_filter(vellum::DrawContext, const vellum::FilterGroup&) override {}
  void draw_path(vellum::DrawContext, const vellum::PathBuilder&) override {}
  // Ignored, because CursorStyles::pointer reads the answer from the target's computed style
  // instead.
  void set_cursor(std::string_view) override {}
};

}  // namespace zwidget_helper_cursor
