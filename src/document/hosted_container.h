#pragma once
// HostedContainer: the DocumentContainer of the hosted renderer. One lives inside each renderer
// core for the runtime's whole life, next to the layout document that it serves; the core lends
// it to the engine for every parse, style, layout, hit-test and paint call. It answers fonts,
// widths and images through synchronous platform requests and turns every paint call into the
// wire paint commands of a frame.
//
// What it promises:
// - every mutable part sits behind its own borrow cell (Guarded); a part found taken is
//   re-entrance, a program fault that stops the process; widget input never reaches it;
// - a paint pass hands its commands out by moving the whole list; `recycle` gives a spent list
//   back, so a frame makes no new command vector once the list has grown;
// - no command carries a number that the container derived and found not finite;
// - caches are bounded: fonts and widths (fonts.h), line breakers (breakers.h), images
//   (images.h), painted SVG groups (128 entries and 50,000 commands);
// - while `paint_suppressed` is set every paint operation records nothing, filtered groups still
//   run their painter and draw_cached_group answers false, so the engine still walks everything.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/borrow_cell.h"
#include "document/breakers.h"
#include "document/fonts.h"
#include "document/images.h"
#include "document/seeded_hash.h"
#include "document/text.h"
#include "vellum/container/document_container.h"
#include "vellum/paint/paint.h"
#include "wire/values.h"

namespace vellum {
class Document;
struct StyleCx;
}  // namespace vellum

namespace zwidget_document {

using vellum::BackgroundLayer;
using vellum::BorderRadiuses;
using vellum::Borders;
using vellum::BoundsPainter;
using vellum::BoxShadowLayer;
using vellum::ConicGradientLayer;
using vellum::DrawContext;
using vellum::FilterGroup;
using vellum::FontDescription;
using vellum::FontMetrics;
using vellum::LinearGradientLayer;
using vellum::ListMarker;
using vellum::MediaFeatures;
using vellum::Painter;
using vellum::PaintGroup;
using vellum::PathBuilder;
using vellum::Position;
using vellum::RadialGradientLayer;
using vellum::ShapePath;
using vellum::WebColor;
using zwidget_wire::Affine;
using zwidget_wire::PaintCommand;
using zwidget_wire::PaintKind;
using zwidget_wire::WirePath;

inline constexpr size_t kMaxCachedGroups = 128;
inline constexpr size_t kMaxCachedGroupCommands = 50'000;
inline constexpr size_t kMaxCommandsPerCachedGroup = 12'500;
inline constexpr size_t kMaxTiles = 4'096;
inline constexpr size_t kMaxCommandsForTiling = 65'536;
inline constexpr float kDefaultFontSize = 16;
inline constexpr std::string_view kDefaultFontName = "-apple-system, system-ui, sans-serif";

// A painted SVG group kept across frames.
struct CachedGroup {
  std::vector<PaintCommand> commands;
  float x = 0, y = 0;  // the origin of the bounds it was painted at
  uint64_t generation = 0;
};

struct PaintState {
  std::vector<PaintCommand> commands;
  std::vector<PaintCommand> clips;                     // open clip commands, innermost last
  std::vector<std::vector<PaintCommand>> saved_clips;  // put aside by suspend_clips
  std::vector<Affine> transforms;                      // composed, one per open group
  std::unordered_map<uint64_t, CachedGroup, SeededIdHash> groups;
  size_t cached_commands = 0;
  uint64_t generation = 0;
};

// The text colour of an element with a filter, for currentColor in drop-shadow().
struct FilterColor {
  WebColor color;
  uint8_t flags = 0;
};

class HostedContainer : public vellum::DocumentContainer {
 public:
  HostedContainer() = default;
  explicit HostedContainer(std::shared_ptr<PlatformRequests> platform);
  HostedContainer(const HostedContainer&) = delete;
  HostedContainer& operator=(const HostedContainer&) = delete;

  // ---- State, in the container's order; the core reads or writes the public parts ----
  // What a frame, an operation or a text change can add to, each with its bound and its release:
  // One entry per canvas of the shadow document (within its node limit); replaced whole by
  // the core's every sync.
  Guarded<std::vector<LiveCanvas>> live_canvases;
  // Refused image sources and the image, font and line-breaker limits, each limit once; the
  // core hands them over to the shadow document at every rebuild, which empties it.
  Guarded<std::vector<std::string>> diagnostics;
  Guarded<std::string> cursor;
  // Faces, fonts and widths: bounded as fonts.h says; a font goes when the engine gives it
  // back (its document dropped, or the document's font table released what no element holds).
  Guarded<Fonts> fonts;
  // The texts the next layout may break, at most one per text run of the document; the core
  // empties it after every layout, and the first breaker miss takes it whole.
  Guarded<std::vector<std::pair<uint64_t, std::string>>> pending_breakable;
  // Refilled from the document (at most its elements) by every prepare_paint.
  Guarded<std::set<vellum::ElementId>> kept_opacity;
  Guarded<std::shared_ptr<PlatformRequests>> platform;
  double viewport_width = 0;
  double device_pixel_ratio = 1;
  // Sources and their platform images: bounded as images.h says.
  Guarded<Images> images;
  // A pass's commands leave with it; its clips, saved clips and transforms are closed by the
  // pass; painted groups are bounded by kMaxCachedGroups and kMaxCachedGroupCommands and
  // emptied by clear_cache.
  Guarded<PaintState> paint;
  // Line breakers, shared per text and font: bounded and released as breakers.h says.
  Guarded<Breakers> breakers;
  // Refilled from the document (at most its elements) by every prepare_paint.
  Guarded<std::unordered_map<vellum::ElementId, FilterColor, SeededIdHash>> filter_colors;
  int32_t viewport_height = 50;
  bool unfiltered_styles = false;
  bool heavy = false;  // set by the core once the document exceeded its paint limits
  bool paint_suppressed = false;

  // ---- The renderer core's operations ----
  // One paint pass: the commands of the document (none without one) in painting order. `cx`
  // is the document's style context, whose container is this one.
  std::vector<PaintCommand> paint_document(vellum::Document* document, vellum::StyleCx& cx);
  // Gives back a list that paint_document handed out, once spent: the next pass records into
  // it, keeping its capacity.
  void recycle(std::vector<PaintCommand>&& spent);
  void clear_paint_state();
  // Empties the painted-group cache.
  void clear_cache();
  // Refills the filter colours and the kept-opacity set from the document.
  void prepare_paint(const vellum::Document& document);
  // The engine's settings of the next paint pass: the elements a pass leaves out
  // (`skipped_elements`, boxes and subtrees that layers paint) and those it paints with their
  // background colour alone (`skipped_background_images`).
  vellum::paint::PaintState& engine_paint() { return engine_paint_; }
  // Paints one element as a stacking context of its own, into the command list after what it
  // holds: its box at (dx, dy) without a clip, then, when it is visible, its children pass by
  // pass (negative z-indexes, blocks, floats, inlines, the others). Call prepare_paint first.
  void paint_element(vellum::Document& document, vellum::StyleCx& cx, vellum::ElementId element,
                     vellum::layout::RenderItemId item, float dx, float dy);
  // Takes the command list over, leaving it empty.
  std::vector<PaintCommand> take_commands();
  // Sends a batch of width questions in one round trip.
  void send_batch(Asking& batch);
  // The renderer core's step before a layout: the widths that layout will ask for, in one
  // batch: the text of every run whose width is stale and whose font has a face, with the
  // spacing pieces of its font. The runs that layout may break inside join the pending
  // breakable texts, whose break units the first breaker miss asks for together; the core
  // empties that list after layout.
  void ask_text_widths(const vellum::Document& document);
  // The engine-facing image size: registers the source, then the platform image id and size
  // of an entry that has a platform image or is failed; nothing otherwise.
  std::optional<ImageSize> image_size(std::string_view src);

  // ---- DocumentContainer ----
  std::string resolve_color(std::string_view name) override;
  float pt_to_px(float points) override;
  float get_default_font_size() override;
  std::string import_css(std::string_view url, std::string& base_url) override;
  MediaFeatures get_media_features() override;
  bool accept_declaration(std::string_view property, const vellum::CssTokens& value) override;
  uint8_t declaration_policy() override;
  FontMetrics create_font(const FontDescription& description) override;
  float text_width(std::string_view text, uint64_t font) override;
  std::string get_default_font_name() override;
  void load_image(std::string_view src, std::optional<std::string_view> base_url,
                  bool redraw_when_ready) override;
  void transform_text(std::string& text, int32_t transform) override;
  std::pair<std::string, std::string> get_language() override;
  void set_unfiltered_styles(bool on) override;
  Position get_viewport() override;
  std::pair<float, float> get_image_size(std::string_view src) override;
  std::string image_fit_hint(std::string_view src) override;
  uint64_t create_breaker(std::string_view text, uint64_t font) override;
  bool defers_text_width() override;
  size_t breaker_fit(uint64_t breaker, size_t start, float width) override;
  float breaker_width(uint64_t breaker) override;
  void release_breaker(uint64_t breaker) override;
  // A font given back (no element holds it, or its document is discarded): its record goes, and
  // the line breakers of its texts with it.
  void release_font(uint64_t font) override;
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
  bool path_contains(const ShapePath& shape, float x, float y) override;
  void begin_group(DrawContext ctx, const PaintGroup& group) override;
  void draw_filtered_group(DrawContext ctx, const FilterGroup& filter,
                           const Painter& painter) override;
  void draw_backdrop_filter(DrawContext ctx, const FilterGroup& filter) override;
  void draw_path(DrawContext ctx, const PathBuilder& path) override;
  void end_group(DrawContext ctx) override;
  bool draw_cached_group(DrawContext ctx, const Position& bounds, uint64_t key,
                         const BoundsPainter& painter) override;
  void set_cursor(std::string_view cursor) override;

  // ---- Pieces used by the paint operations and their tests ----
  void push_command(PaintCommand command);
  // The width of text[start..end) of a breaker; `batch` lets a cache miss first measure the
  // units of every pending breakable text in one request.
  float measure_piece(const Breaker& breaker, size_t start, size_t end, bool batch);

 private:
  void report(std::string text);
  void trim_faces();
  void push_clip_command(PaintCommand command);
  std::shared_ptr<const zwidget_wire::WireSegments> effects_of(const FilterGroup& filter);

  vellum::paint::PaintState engine_paint_;  // the engine's caches between frames
  std::vector<PaintCommand> spare_;         // a recycled list for the next pass
  bool font_limit_reported_ = false;
  bool breaker_limit_reported_ = false;
};

// Dash pattern of a border side.
struct DashPattern {
  float dash = 0, gap = 0;
  bool solid = true;
  bool round = false;
};
DashPattern border_dash(float length, float width, bool dotted, bool closed);
// Appends a closed rounded rectangle (four lines and four cubics, k = 0.5523).
void rounded_rect(WirePath& path, const Position& rect, const BorderRadiuses& radii);
// The perimeter of a rounded rectangle, quarter ellipses by Ramanujan's approximation.
float rounded_length(const Position& rect, const BorderRadiuses& radii);
// The text of a text list marker, ending in ".".
std::string marker_text(int32_t type, int32_t ordinal);
// Roman numerals for 1 to 3,999, else the decimal form.
std::string roman_numeral(int32_t n, bool upper);

}  // namespace zwidget_document
