#pragma once
// SVG content of an `svg` element: how its descendants (ordinary document elements that layout
// never lays out) are read and drawn. The attribute readers, the viewport of viewBox and
// preserveAspectRatio, shape outlines, references by id, and the SvgPainter walk that opens
// groups for opacity and transforms, sends outlines to DocumentContainer::draw_path, expands
// `use` under a work allowance and, in collect mode, answers hit tests.
//
// Work is bounded: `use` chains stop at depth 8, and inside `use` expansion every element,
// children list, outline and reference lookup is charged to an allowance that all svg elements
// drawn within one paint generation share (10,000 units).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vellum/document/document.h"
#include "vellum/paint/paint_records.h"
#include "vellum/paint/svg_cache.h"
#include "vellum/paint/svg_paint.h"
#include "vellum/paint/svg_path.h"

namespace vellum::paint {

inline constexpr int32_t kSvgUseAllowance = 10000;
inline constexpr int32_t kSvgUseDepth = 8;

// The first element in document order carrying each `id`, built once per tree generation so
// that N references cost N lookups, not N document walks. It answers as the selector "#" + id
// would: an id that does not start an identifier is never found, and in a quirks-mode document
// ids compare ASCII case-insensitively.
class SvgIdIndex {
 public:
  // Binds the index to the document's tree as of `key` (its tree and layout generations). The
  // index is built on the first lookup after the key changed, so walks that resolve no
  // reference never pay for it.
  void refresh(const Document& doc, uint64_t key);
  std::optional<ElementId> find(std::string_view id);

 private:
  void build();

  std::unordered_map<std::string, ElementId> ids_;
  const Document* doc_ = nullptr;
  uint64_t key_ = UINT64_MAX;
  bool built_ = false;
  bool folded_ = false;  // quirks mode
};

// What painting keeps between frames for SVG: the id index and the shared allowance of `use`
// expansion for the current paint generation (svg_paint_generation), with what each svg used
// of it.
struct SvgPaintState {
  SvgIdIndex ids;
  uint64_t use_epoch = 0;  // svg_paint_generation of the allowance
  int32_t use_allowance = 0;
  std::unordered_map<ElementId, SvgPaintMemo> memos;
  // Optimisation switches: top-level groups from the host's cache, and replay of a whole svg
  // only once its key has been stable for two paints.
  bool group_cache = true;
  bool late_cache = false;
};

// The viewport of an svg element drawn in a box: the view in user space and the group whose
// transform maps it into the box.
struct SvgView {
  Position view;
  PaintGroup group;
};

// Attribute readers (names lower-case, as the parser stores them).
// The first number of the attribute; a % right after it takes `reference` × n / 100.
float svg_length_attr(const Document& doc, ElementId e, std::string_view name, float reference,
                      float fallback);
// The same with a percentage giving n / 100 (gradient stop offsets).
float svg_fraction_attr(const Document& doc, ElementId e, std::string_view name, float fallback);
// `viewbox` when it has exactly four numbers and a positive width and height.
std::optional<Position> svg_view_box(const Document& doc, ElementId e);
// 1 to 128 bytes of ASCII letters, digits, '-', '_' or bytes of 0x80 and above.
bool svg_reference_id(std::string_view id);
SvgView svg_view(const Document& doc, ElementId e, const Position& box);
// Appends the outline of a shape element; false when the tag is no shape.
bool svg_shape_path(const Document& doc, ElementId e, std::string_view tag, PathBuilder& path,
                    float width, float height, float diagonal);
// ASCII lower case.
std::string svg_lower(std::string_view s);
// The lower-cased tag name of an element.
std::string svg_tag(const Document& doc, const Names& names, ElementId e);

// Installs el_svg_parse_attributes as the svg element's attribute hook.
void install_svg_hooks();

// One walk over the content of an svg element: painting, or collecting the element under a
// point. It lives for one walk.
class SvgPainter {
 public:
  // Visibility handed down from an ancestor's attribute: none, visible or hidden.
  static constexpr int8_t kNoVisibility = -1, kVisible = 0, kHidden = 1;

  SvgPainter(Document& doc, StyleCx& cx, SvgIdIndex& ids, DrawContext hdc,
             const Position& view, int32_t use_left);

  void draw_element(ElementId e, int8_t visibility, int32_t depth);
  // Draws the children of an svg element at depth 0, with no visibility handed down.
  void draw_content(ElementId svg);
  // Lets top-level `g` elements be drawn from the host's group cache; `visible_area` is the
  // svg's box in user space, part of their keys.
  void enable_group_cache(const Position& visible_area);
  void draw_children(ElementId e, int8_t visibility, int32_t depth);

  // Collect mode: the walk paints nothing and records the last shape or text under the point,
  // with `transform` the user-to-device transform of the content.
  void start_collect(const Matrix2D& transform, float x, float y);
  std::optional<ElementId> hit() const { return hit_; }
  int32_t use_left() const { return use_left_; }
  float width() const { return view_.width; }
  float height() const { return view_.height; }
  float diagonal() const { return diagonal_; }

  Document& doc;
  StyleCx& cx;

 private:
  struct Entered {
    bool skip = true;
    enum class Class : uint8_t { container, group, text, use, shape } cls = Class::shape;
    bool hidden = false;
    bool group_opened = false;
    int8_t visibility = kNoVisibility;  // handed to the children
    std::string tag;
  };
  Entered enter(ElementId e, int8_t visibility);
  void leave(bool group_opened);
  void draw_shape(ElementId e, std::string_view tag);
  void draw_use(ElementId e, int8_t visibility, int32_t depth);
  void draw_text(ElementId e);
  void hit_shape(ElementId e);
  bool charge(int32_t cost);
  std::optional<ElementId> resolve_reference(std::string_view id);
  Matrix2D element_transform(ElementId e, std::string_view tag);
  void begin_group(float opacity, const Matrix2D& m);
  void paint_outline(ElementId e);
  bool draw_cached_group(ElementId g, int8_t visibility, int32_t depth);

  // Property names read for every shape, interned once per walk.
  struct Ids {
    StringId fill_opacity, stroke_opacity, fill_rule, stroke_width, stroke_linecap,
        stroke_linejoin, stroke_miterlimit, stroke_dashoffset, stroke_dasharray;
  };
  Ids n_;
  SvgIdIndex& ids_;
  DrawContext hdc_;
  Position view_;
  float diagonal_ = 0;
  int32_t use_left_;
  int32_t use_depth_ = 0;
  std::unordered_map<std::string, std::optional<ElementId>> references_;
  std::vector<std::pair<ElementId, ElementId>> use_stack_;  // (target, use)
  bool collect_ = false;
  Matrix2D transform_;
  std::vector<Matrix2D> transform_stack_;
  float hit_x_ = 0, hit_y_ = 0;
  std::optional<ElementId> hit_;
  SvgValueMemo memo_;    // inherited property values met in this walk
  PathBuilder path_;     // reused across shapes
  PathBuilder scratch_;  // outlines of transform reference boxes
  bool group_cache_ = false;
  Position visible_area_;

  friend class SvgPaint;
  friend struct SvgTextWalk;
};

// Paints an svg element's content into `box` (its content box), clipped to the box and inside
// the view's group. `state` carries the allowance and the id index between frames.
void el_svg_draw_content(Document& doc, StyleCx& cx, SvgPaintState& state,
                         uint32_t layout_generation, uint64_t tree_key, ElementId e,
                         DrawContext hdc, const Position& box, const std::optional<Position>& clip);
// Paints the SVG content of an element into the group of its view in `box`, without clip,
// cache or the shared allowance (its `use` expansions get an allowance of their own); true.
bool el_svg_paint_shapes(Document& doc, StyleCx& cx, SvgIdIndex& ids, uint64_t tree_key,
                         ElementId e, DrawContext hdc, const Position& box);
// The last SVG element of the content under the point, or none. `box` is the svg's content
// box in the point's coordinates; `ids` answers the references of `use` elements.
std::optional<ElementId> el_svg_element_at(Document& doc, StyleCx& cx, SvgIdIndex& ids,
                                           uint64_t tree_key, ElementId e, const Position& box,
                                           float x, float y);

}  // namespace vellum::paint
