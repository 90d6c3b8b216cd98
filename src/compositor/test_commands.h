/*
 * Each builder starts from a default command and sets the fields its kind needs, using the
 * paint_roles setters for opacity, hidden and image so that tests need not know where a command
 * stores them.
 */
#pragma once
// Small builders of paint commands for the compositor's tests.

#include <memory>

#include "wire/paint_roles.h"
#include "wire/values.h"

namespace zwidget_compositor::testing {

using zwidget_wire::PaintCommand;
using zwidget_wire::PaintKind;

// Varying red gives two fills of the same rectangle different content.
inline PaintCommand fill(float x, float y, float w, float h, uint8_t red = 0) {
  PaintCommand c;
  c.kind = PaintKind::fill_rect;
  c.rect = {x, y, w, h};
  c.color = {red, 0, 0, 255};
  return c;
}
inline PaintCommand of_kind(PaintKind kind) {
  PaintCommand c;
  c.kind = kind;
  return c;
}
inline PaintCommand clip(float x, float y, float w, float h) {
  PaintCommand c = of_kind(PaintKind::push_clip);
  c.rect = {x, y, w, h};
  return c;
}
// Opens the group only; a test adds the matching end_group itself or leaves the group open.
inline PaintCommand group(float opacity, zwidget_wire::Affine m = {}, bool hidden = false) {
  PaintCommand c = of_kind(PaintKind::begin_group);
  zwidget_wire::paint_roles::set_opacity(c, opacity);
  zwidget_wire::paint_roles::set_hidden(c, hidden);
  c.transform = m;
  return c;
}
inline PaintCommand canvas_image(float x, float y, float w, float h, int32_t canvas) {
  PaintCommand c = of_kind(PaintKind::image);
  c.rect = {x, y, w, h};
  zwidget_wire::paint_roles::set_image(c, {7, canvas});
  return c;
}

}  // namespace zwidget_compositor::testing
