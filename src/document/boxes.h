#pragma once
// Element geometry for script's questions and the renderer core's layers and hit tests: border,
// padding, visual and clipped boxes, CSSOM offsets, scroll extents, the line fragments of inline
// elements, the boxes of SVG descendants (which have no render item of their own), the outline
// of SVG shapes and the effective pointer-events value.
//
// Every function is a pure read of a laid-out document through the layout view `lx` (the
// document and its style context). Coordinates are document coordinates in CSS pixels, y
// downwards. Nothing fails: a missing render item, parent or attribute gives the documented
// fallback (the bare placement, an empty list, none, "auto"). Element ids must belong to the
// document (callers take them from the node-id index or from the tree itself).
//
// Every walk is a loop or an explicit stack, so a document at the depth limit costs no native
// stack; SVG outlines are sampled at 513 distances in one walk of the path.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellum/layout/layout.h"
#include "vellum/paint/svg_path.h"

namespace zwidget_document::boxes {

using vellum::ElementId;
using vellum::PathBuilder;
using vellum::Position;
using vellum::layout::Layout;
using vellum::layout::RenderItemId;

// (min x, min y, max x, max y) of an outline.
struct CornerBounds {
  float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  friend bool operator==(const CornerBounds&, const CornerBounds&) = default;
};

// CSSOM offsetLeft, offsetTop and the node id of offsetParent (0 for none, or for a parent
// without a node id).
struct Offsets {
  double left = 0, top = 0;
  int64_t parent = 0;
};

// The number of samples along an outline that bound it.
inline constexpr int kPathSamples = 513;

// An element's node id text read as a node id: cut at its first NUL, then strtoll.
int64_t zwid(std::string_view bytes);

// The element's border box: an SVG descendant's SVG box, else the union of its line fragments,
// else its placement grown by its box's padding and border (the bare placement without a box).
Position border_box_of(Layout& lx, ElementId e);
// The border box of the box's element inset by the box's border widths.
Position padding_box_of(Layout& lx, RenderItemId item);
// The rectangle mapped through the visual transforms of the element's box and of every
// ancestor box, as the bounds of its four mapped corners; unchanged without a box or transform.
Position transformed_box(Layout& lx, ElementId e, const Position& rect);
// transformed_box of the border box.
Position visual_box_of(Layout& lx, ElementId e);
// The border box cut by the padding boxes of the clipping ancestors up to the first fixed box:
// a fixed box is never clipped, a box inside a fixed clipping box only by that box.
Position clipped_border_box(Layout& lx, RenderItemId item);
// CSSOM offsets of the box's element, rounded half away from zero; an inline box split into
// line fragments starts at its first fragment.
Offsets offsets_of(Layout& lx, RenderItemId item);
// Raises max_x and max_y to the far corners of the border boxes below the box (displayed
// children, and their children while they do not clip), with the right and bottom margins of
// the static and relative children when `include_margins`.
void content_extent(Layout& lx, RenderItemId item, float& max_x, float& max_y,
                    bool include_margins);
// The element's line fragments in document coordinates as border boxes: each line's content
// area with the vertical padding and border, the first line's left and the last line's right
// padding and border added; fragments of no size are left out.
std::vector<Position> inline_boxes_of(Layout& lx, ElementId e);
// The box of an SVG descendant without a render item of its own: its local bounds (sampled
// shape outline, or the text box) mapped through its transform chain and its svg's viewport.
std::optional<Position> svg_box_of(Layout& lx, ElementId e);
// The bounds of 513 points evenly spaced along the outline (not its control points); none when
// they are not finite.
std::optional<CornerBounds> path_bounds(const PathBuilder& path);
// The outline of an SVG shape element (line, path, rect, circle, ellipse, polygon, polyline),
// its lengths taken against the nearest svg's viewBox, else its width and height attributes,
// else (neither present) its placement size; none for other tags and for an outline without
// segments.
std::optional<PathBuilder> shape_path(Layout& lx, ElementId e);
// An SVG length attribute: absent, empty or not a number gives `fallback`; "n%" gives
// base × n / 100.
float svg_length(const vellum::Document& doc, ElementId e, std::string_view name, float base,
                 float fallback);
// The effective pointer-events: the nearest declared value (trimmed, case-sensitive) other than
// "", "unset" and "inherit"; "initial" and passing the root give "auto".
std::string pointer_events(const vellum::Document& doc, vellum::Names& names, ElementId e);

}  // namespace zwidget_document::boxes
