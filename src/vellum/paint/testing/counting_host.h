#pragma once
// A host for paint benchmarks: the box-font host of layout tests whose paint operations only
// count, so a frame's cost is the engine's and `calls` is the number of container calls.

#include <cstdint>
#include <string_view>

#include "vellum/layout/testing/box_font_host.h"
#include "vellum/paint/paint_records.h"
#include "vellum/paint/svg_path.h"

namespace vellum::testing {

class CountingHost : public BoxFontHost {
 public:
  uint64_t calls = 0;
  void draw_text(DrawContext, std::string_view, uint64_t, WebColor, const Position&) override { ++calls; }
  void draw_list_marker(DrawContext, const ListMarker&) override { ++calls; }
  void draw_image(DrawContext, const BackgroundLayer&, std::string_view, std::string_view) override { ++calls; }
  void draw_solid_fill(DrawContext, const BackgroundLayer&, WebColor) override { ++calls; }
  void draw_linear_gradient(DrawContext, const BackgroundLayer&, const LinearGradientLayer&) override { ++calls; }
  void draw_radial_gradient(DrawContext, const BackgroundLayer&, const RadialGradientLayer&) override { ++calls; }
  void draw_conic_gradient(DrawContext, const BackgroundLayer&, const ConicGradientLayer&) override { ++calls; }
  void draw_borders(DrawContext, const Borders&, const Position&, bool) override { ++calls; }
  void set_clip(const Position&, const BorderRadiuses&) override { ++calls; }
  void del_clip() override { ++calls; }
  void suspend_clips() override { ++calls; }
  void resume_clips() override { ++calls; }
  void draw_box_shadow(DrawContext, const Position&, const BorderRadiuses&, const BoxShadowLayer&) override {
    ++calls;
  }
  void begin_group(DrawContext, const PaintGroup&) override { ++calls; }
  void end_group(DrawContext) override { ++calls; }
  void draw_path(DrawContext, const PathBuilder&) override { ++calls; }
};

}  // namespace vellum::testing
