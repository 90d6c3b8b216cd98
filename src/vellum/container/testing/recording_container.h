/*
 * Lets a test script the answers of a DocumentContainer and afterwards inspect what was asked of
 * it. A test sets the answer fields, passes the object wherever a container is wanted, and then
 * compares the recorded lines with the ones it expects. The fields are public and shared by the
 * overrides, so a value changed between two operations affects only the answers that follow.
 */
#pragma once
// A DocumentContainer for tests: it records every call as one line of text ("resolve_color
// rebeccablue") and answers from fields that a test sets. Paint operations record their name
// only; painters handed to group operations are run, as the defaults do.

#include <map>
#include <string>
#include <vector>

#include "vellum/container/document_container.h"

namespace vellum::testing {

class RecordingContainer : public DocumentContainer {
 public:
  // Lines stand in call order and add up until the test clears them, which is how to look at one
  // phase alone. The inline declaration_policy() adds no line.
  std::vector<std::string> calls;

  // Answers.
  std::map<std::string, std::string> colors;  // resolve_color by name as asked
  // Map keys compare byte for byte, so a test enters the URL exactly as the code under test will
  // ask for it.
  std::map<std::string, std::string> sheets;  // import_css by URL
  MediaFeatures media;
  float default_font_size = 16;
  // 96/72 is about 1.333 pixels per point, so 12pt corresponds to 16 pixels.
  float points_to_pixels = 96.0f / 72.0f;
  // declaration_policy() reads this on each call, so flipping it midway changes later results.
  bool accept_declarations = true;
  // In the order x, y, width, height.
  Position viewport{0, 0, 800, 600};
  std::string default_font = "sans-serif";

  std::string resolve_color(std::string_view name) override;
  float pt_to_px(float points) override;
  float get_default_font_size() override;
  // base_url is a mutable reference, so an override can write a new base into the caller's string.
  std::string import_css(std::string_view url, std::string& base_url) override;
  MediaFeatures get_media_features() override;
  bool accept_declaration(std::string_view property, const CssTokens& value) override;
  // 1 while some declarations are refused, else 2.
  uint8_t declaration_policy() override { return accept_declarations ? 2 : 1; }
  FontMetrics create_font(const FontDescription& description) override;
  float text_width(std::string_view text, uint64_t font) override;
  std::string get_default_font_name() override;
  // The optional keeps an absent base_url distinct from an empty one.
  void load_image(std::string_view src, std::optional<std::string_view> base_url,
                  bool redraw_when_ready) override;
  void transform_text(std::string& text, int32_t transform) override;
  std::pair<std::string, std::string> get_language() override;
  Position get_viewport() override;
  std::pair<float, float> get_image_size(std::string_view src) override;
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
  void draw_backdrop_filter(DrawContext ctx, const FilterGroup& filter) override;
  void draw_path(DrawContext ctx, const PathBuilder& path) override;
  void set_cursor(std::string_view cursor) override;
};

}  // namespace vellum::testing
