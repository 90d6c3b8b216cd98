#pragma once
// A DocumentContainer that draws what painting sends into a Canvas: fills, gradients, borders,
// shadows, clips, groups, the box font's text as filled em squares and images as checkerboards.
// It logs every call as the paint tests' host does, so one run gives the picture and the log.

#include "raster/canvas.h"
#include "vellum/paint/testing/paint_log_host.h"

namespace zw_raster {

class RasterContainer : public vellum::testing::PaintLogHost {
 public:
  RasterContainer(int width, int height, float scale) : canvas(width, height, scale) {}
  Canvas canvas;

  void draw_text(vellum::DrawContext ctx, std::string_view text, uint64_t font,
                 vellum::WebColor color, const vellum::Position& position) override;
  void draw_list_marker(vellum::DrawContext ctx, const vellum::ListMarker& marker) override;
  void draw_image(vellum::DrawContext ctx, const vellum::BackgroundLayer& layer,
                  std::string_view url, std::string_view base_url) override;
  void draw_solid_fill(vellum::DrawContext ctx, const vellum::BackgroundLayer& layer,
                       vellum::WebColor color) override;
  void draw_linear_gradient(vellum::DrawContext ctx, const vellum::BackgroundLayer& layer,
                            const vellum::LinearGradientLayer& gradient) override;
  void draw_radial_gradient(vellum::DrawContext ctx, const vellum::BackgroundLayer& layer,
                            const vellum::RadialGradientLayer& gradient) override;
  void draw_conic_gradient(vellum::DrawContext ctx, const vellum::BackgroundLayer& layer,
                           const vellum::ConicGradientLayer& gradient) override;
  void draw_borders(vellum::DrawContext ctx, const vellum::Borders& borders,
                    const vellum::Position& box, bool root) override;
  void set_clip(const vellum::Position& box, const vellum::BorderRadiuses& radii) override;
  void del_clip() override;
  void suspend_clips() override;
  void resume_clips() override;
  void draw_box_shadow(vellum::DrawContext ctx, const vellum::Position& box,
                       const vellum::BorderRadiuses& radii,
                       const vellum::BoxShadowLayer& shadow) override;
  void set_clip_path(const vellum::ShapePath& shape) override;
  // Fills and strokes an SVG outline (a gradient paints with its last stop's colour; dashes,
  // caps and joins are not drawn).
  void draw_path(vellum::DrawContext ctx, const vellum::PathBuilder& path) override;
  void begin_group(vellum::DrawContext ctx, const vellum::PaintGroup& group) override;
  void end_group(vellum::DrawContext ctx) override;
};

// The colour of a gradient's points at t (clamped to the ends), interpolated premultiplied.
Rgba gradient_color(const std::vector<vellum::GradientPoint>& points, float t);

}  // namespace zw_raster
