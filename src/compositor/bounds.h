#pragma once
// The geometry the compositor reasons with: the area one paint command can touch before any
// transform, and the bounding box of a rectangle through an affine matrix.

#include <array>

#include "wire/values.h"

namespace zwidget_compositor {

using Rect = std::array<float, 4>;  // x, y, width, height

// The untransformed area a command can touch, by kind; (0, 0, 0, 0) for the stack commands.
Rect op_bounds(const zwidget_wire::PaintCommand& command);
// The bounding box of `r` through `m`; `r` itself when `m` is the identity.
Rect transform_rect(const Rect& r, const zwidget_wire::Affine& m);
// Both sides above 0 (false for NaN).
inline bool has_area(const Rect& r) { return r[2] > 0 && r[3] > 0; }

}  // namespace zwidget_compositor
