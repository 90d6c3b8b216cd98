#pragma once
// A host for paint tests, goldens and fuzzing: the box-font host of layout tests whose paint
// operations write one line each, with their records, to `log`, and which checks what every
// container may rely on: clips, groups and suspend/resume pairs balanced and nested, and no
// number that is not finite. A broken promise is written to `faults`.

#include <string>
#include <vector>

#include "vellum/layout/testing/box_font_host.h"
#include "vellum/paint/paint_records.h"
#include "vellum/paint/svg_path.h"

namespace vellum::testing {

class PaintLogHost : public BoxFontHost {
 public:
  std::vector<std::string> log;
  std::vector<std::string> faults;
  // Answers of image_fit_hint by source.
  std::map<std::string, std::string> fit_hints;
  bool run_filter_painters = true;

  // Checks that every pair opened was closed; adds a fault otherwise.
  void finish();
  // finish(), then stops the process on any fault (fuzz targets), then clear().
  void finish_or_die();
  void clear() {
    log.clear();
    faults.clear();
    clip_depth_ = group_depth_ = 0;
    suspended_ = 0;
  }
  // The log lines that start with one of the given operation names.
  std::vector<std::string> only(std::initializer_list<std::string_view> ops) const;

  std::string image_fit_hint(std::string_view src) override;
  void draw_text(DrawContext ctx, std::string_view text, uint64_t font, WebColor color,
                 const Position& position) override;
  void draw_list_marker(DrawContext ctx, const ListMarker& marker) override;
  void draw_image(DrawContext ctx, const BackgroundLayer& layer, std::string_view url,
                  std::string_view base_url) override;
  void draw_solid_fill(DrawContext ctx, const BackgroundLayer& layer, WebColor color) override;
  void draw_linear_gradient(DrawContext ctx, const BackgroundLayer& layer,
                            const LinearGradientLayer& gradient) override;
  void draw_radial_gradient(DrawContext ctx, const BackgroundLayer& layer,
                            const RadialGradientLayer& gradient) override;
  void draw_conic_gradient(DrawContext ctx, const BackgroundLayer& layer,
                           const ConicGradientLayer& gradient) override;
  void draw_borders(DrawContext ctx, const Borders& borders, const Position& box,
                    bool root) override;
  void set_clip(const Position& box, const BorderRadiuses& radii) override;
  void del_clip() override;
  void suspend_clips() override;
  void resume_clips() override;
  void draw_box_shadow(DrawContext ctx, const Position& box, const BorderRadiuses& radii,
                       const BoxShadowLayer& shadow) override;
  void set_clip_path(const ShapePath& shape) override;
  void begin_group(DrawContext ctx, const PaintGroup& group) override;
  void draw_filtered_group(DrawContext ctx, const FilterGroup& filter,
                           const Painter& painter) override;
  void draw_backdrop_filter(DrawContext ctx, const FilterGroup& filter) override;
  void end_group(DrawContext ctx) override;
  void draw_path(DrawContext ctx, const PathBuilder& path) override;

 private:
  void add(std::string line, std::initializer_list<float> numbers);
  int clip_depth_ = 0;
  int group_depth_ = 0;
  int suspended_ = 0;  // suspend_clips pairs open (a fixed box inside a fixed box nests them)
};

// Compact texts of the records: "(x y w h)" with numbers as %g.
std::string describe(const Position& p);
std::string describe(const BorderRadiuses& r);
std::string describe(const BackgroundLayer& l);
std::string describe(const std::vector<GradientPoint>& points);
// "path <verb letters MLQCZ> bounds (x y w h) fill … stroke …": the outline's verbs, the box of
// its points and its paint.
std::string describe(const PathBuilder& path);

}  // namespace vellum::testing
