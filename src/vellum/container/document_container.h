#pragma once
// DocumentContainer: the only way by which the HTML and CSS engine reaches its host. Every
// question that depends on the world outside the document goes through it (unknown colours,
// units, linked style sheets, media features, what is accepted, limits hit, fonts and text
// widths, images, line breaking) and so does all painting. The engine holds it exclusively for
// the duration of one call (a parse, a style pass, a layout, a paint, a pointer event) and never
// keeps it between calls.
//
// The operations are listed in their fixed table order. Those with a body here have a default
// that an implementation may keep; the rest every implementation gives. No operation reports
// failure: a container that cannot answer gives the neutral value (empty text, zero size, no
// breaker) and the engine carries on.
//
// Texts are UTF-8 bytes; an empty text result means none. The draw context is an opaque value
// that the engine threads through painting. Lengths are f32 CSS pixels of the document.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "vellum/container/records.h"
#include "vellum/css/css_token.h"

namespace vellum {

using DrawContext = uint64_t;
// Paints the content of a group by calling the same container.
using Painter = std::function<void(DrawContext)>;
using BoundsPainter = std::function<void(DrawContext, const Position& bounds)>;
// Receives one piece of a split text: a word, or a single white-space character.
using TextPieceSink = std::function<void(std::string_view piece, bool is_space)>;

class DocumentContainer {
 public:
  virtual ~DocumentContainer() = default;

  // Colours, units, style sheets and policy.
  // 1. The CSS text of a colour that the engine's table does not hold; empty when unknown.
  virtual std::string resolve_color(std::string_view name) = 0;
  // 2. Points to pixels.
  virtual float pt_to_px(float points) = 0;
  // 3. The default font size in pixels.
  virtual float get_default_font_size() = 0;
  // 4. The text of an imported or linked style sheet; empty when there is none. The call may
  // change the base URL.
  virtual std::string import_css(std::string_view url, std::string& base_url) = 0;
  // 5. The media features: media type, viewport and device sizes, colour and resolution.
  virtual MediaFeatures get_media_features() = 0;
  // 6. Whether an at-rule (by its name) is processed at all.
  virtual bool accept_at_rule(std::string_view name);
  // 7. Whether a declaration (lower-cased property name, value tokens) is kept.
  virtual bool accept_declaration(std::string_view property, const CssTokens& value);
  // 8. Whether an element of the parsed markup is created.
  virtual bool accept_element(std::string_view tag, bool in_svg, ElementId node);
  // 9. A limit that the engine hit and enforced: "depth", "elements", "table" or "content".
  virtual void limit_exceeded(std::string_view what);
  // 10. Splits a text into words and single white-space characters, in order.
  virtual void split_text(std::string_view text, const TextPieceSink& sink);
  // 11. The href of a base element.
  virtual void set_base_url(std::string_view url);
  // 12. The document's title.
  virtual void set_caption(std::string_view title);
  // 13. A link element was parsed.
  virtual void link(ElementId element);

  // Fonts, text and images.
  // 14. A font handle and its metrics for a description.
  virtual FontMetrics create_font(const FontDescription& description) = 0;
  // 15. The width of a text in a font, in pixels.
  virtual float text_width(std::string_view text, uint64_t font) = 0;
  // 16. The name of the default font family.
  virtual std::string get_default_font_name() = 0;
  // 17. Registers an image source for loading.
  virtual void load_image(std::string_view src, std::optional<std::string_view> base_url,
                          bool redraw_when_ready) = 0;
  // 18. Applies a text-transform value (1 capitalize, 2 uppercase, 3 lowercase) in place.
  virtual void transform_text(std::string& text, int32_t transform) = 0;
  // 19. (language, culture).
  virtual std::pair<std::string, std::string> get_language() = 0;
  // 20. Turns the declaration filter off (true) or on (false).
  virtual void set_unfiltered_styles(bool on);
  // 21. The viewport rectangle.
  virtual Position get_viewport() = 0;
  // 22. (width, height); (0, 0) while unknown.
  virtual std::pair<float, float> get_image_size(std::string_view src) = 0;
  // 23. Non-empty with "slice": paint object-fit fill as cover; other non-empty: contain.
  virtual std::string image_fit_hint(std::string_view src) = 0;
  // 24. A line breaker for a text run; 0 for none.
  virtual uint64_t create_breaker(std::string_view text, uint64_t font);
  // 25. Whether measuring a text may wait until layout needs its width.
  virtual bool defers_text_width();
  // 26. The end of the piece from `start` that fits `width`; not past `start`: unbreakable.
  virtual size_t breaker_fit(uint64_t breaker, size_t start, float width);
  // 27. The widest piece between two break opportunities.
  virtual float breaker_width(uint64_t breaker);
  // 28. Forgets a line breaker.
  virtual void release_breaker(uint64_t breaker);
  // Takes back a font of create_font that the document holds no more (release_unused_fonts).
  virtual void release_font(uint64_t font);

  // Painting, in painting order within one draw.
  // 29. Paints a text run in a font and colour.
  virtual void draw_text(DrawContext ctx, std::string_view text, uint64_t font, WebColor color,
                         const Position& position) = 0;
  // 30. Paints a list marker: a shape, an image or a number.
  virtual void draw_list_marker(DrawContext ctx, const ListMarker& marker) = 0;
  // 31. Paints an image into a background layer.
  virtual void draw_image(DrawContext ctx, const BackgroundLayer& layer, std::string_view url,
                          std::string_view base_url) = 0;
  // 32. Fills a background layer with one colour.
  virtual void draw_solid_fill(DrawContext ctx, const BackgroundLayer& layer, WebColor color) = 0;
  // 33. Paints a linear gradient into a background layer.
  virtual void draw_linear_gradient(DrawContext ctx, const BackgroundLayer& layer,
                                    const LinearGradientLayer& gradient) = 0;
  // 34. Paints a radial gradient into a background layer.
  virtual void draw_radial_gradient(DrawContext ctx, const BackgroundLayer& layer,
                                    const RadialGradientLayer& gradient) = 0;
  // 35. Paints a conic gradient into a background layer.
  virtual void draw_conic_gradient(DrawContext ctx, const BackgroundLayer& layer,
                                   const ConicGradientLayer& gradient) = 0;
  // 36. Paints the borders of a box; `root` for the root element's.
  virtual void draw_borders(DrawContext ctx, const Borders& borders, const Position& box,
                            bool root) = 0;
  // 37. Pushes a (rounded) clip until the matching del_clip.
  virtual void set_clip(const Position& box, const BorderRadiuses& radii) = 0;
  // 38. Pops the last clip.
  virtual void del_clip() = 0;
  // 39. Closes all open clips and remembers them.
  virtual void suspend_clips() = 0;
  // 40. Closes what was opened since suspend_clips and reopens the remembered clips.
  virtual void resume_clips() = 0;
  // 41. Paints one box shadow.
  virtual void draw_box_shadow(DrawContext ctx, const Position& box, const BorderRadiuses& radii,
                               const BoxShadowLayer& shadow);
  // 42. Pushes a clip by a shape, popped by del_clip.
  virtual void set_clip_path(const ShapePath& shape);
  // 43. Whether a point lies inside a clip shape.
  virtual bool path_contains(const ShapePath& shape, float x, float y);
  // 44. Opens a paint group, closed by end_group.
  virtual void begin_group(DrawContext ctx, const PaintGroup& group);
  // 45. Paints a group's content through a filter.
  virtual void draw_filtered_group(DrawContext ctx, const FilterGroup& filter,
                                   const Painter& painter);
  // 46. Paints a backdrop filter behind a group.
  virtual void draw_backdrop_filter(DrawContext ctx, const FilterGroup& filter) = 0;
  // 47. An SVG outline with its fill, stroke and gradients.
  virtual void draw_path(DrawContext ctx, const PathBuilder& path) = 0;
  // 48. Closes the group opened last.
  virtual void end_group(DrawContext ctx);
  // 49. False: the container did not paint the group and the engine paints it with
  // paint_group.
  virtual bool draw_cached_group(DrawContext ctx, const Position& bounds, uint64_t key,
                                 const BoundsPainter& painter);
  // 50. Paints a group's content within its bounds.
  virtual void paint_group(DrawContext ctx, const Position& bounds, const BoundsPainter& painter);

  // Form controls and pointer feedback.
  // 51. Whether form controls take the accent colour.
  virtual bool use_accent_color();
  // 52. The accent colour of form controls.
  virtual WebColor accent_color();
  // 53. An anchor was clicked.
  virtual void on_anchor_click(std::string_view url, ElementId element);
  // 54. True stops the walk to the ancestors.
  virtual bool on_element_click(ElementId element);
  // 55. A pointer event (its flags) over an element.
  virtual void on_mouse_event(uint32_t flags, ElementId element);
  // 56. The cursor keyword of the element under the pointer.
  virtual void set_cursor(std::string_view cursor) = 0;

  // Policy.
  // 57. Which declaration filter is in force: 1 while accept_declaration may refuse some
  // declarations, 2 when it accepts every one. Parsed declarations are shared between containers
  // by this answer, so a container that filters must say so.
  virtual uint8_t declaration_policy();
};

namespace document_container {

// The default word splitting: words, and single white-space characters (space, tab, line feed,
// form feed, carriage return) as spaces; a hyphen between letters and a "?" between visible
// characters end a word after them, and every CJK unified ideograph is a word of its own.
void split_text(std::string_view text, const TextPieceSink& sink);

}  // namespace document_container
}  // namespace vellum
