#pragma once
// The geometry of paint groups: the 2D transform of an element about its transform-origin and
// the mapping of a clip into a transformed group's own space.

#include <optional>

#include "vellum/paint/paint_records.h"
#include "vellum/style/css_properties.h"

namespace vellum::layout {
class Layout;
struct RenderItemId;
}  // namespace vellum::layout

namespace vellum::paint {

// The matrix of one transform function over a reference box (translations resolve their
// percentages against it).
Matrix2D transform_function_matrix(const TransformFunction& f, const Position& reference);
// The element's transform list about its transform-origin within the reference box; the
// identity for an empty list.
Matrix2D group_transform(const CssProperties& p, const Position& reference);
// The visual transform of a box: its element's transform list about its transform-origin within
// its border box in document coordinates; the identity for leaves, inline boxes other than
// images and svg elements, and elements without transforms.
Matrix2D visual_transform(layout::Layout& lx, layout::RenderItemId id);
// The clip grown by 1 and mapped through the inverse of the transform, floored and ceiled to
// whole pixels; none when the transform is singular or a bound reaches 1,000,000.
std::optional<Position> map_clip_into_group(const Matrix2D& m, const Position& clip);

}  // namespace vellum::paint
