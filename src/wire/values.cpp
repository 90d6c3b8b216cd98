/*
 * Multiplies affine matrices and returns records whose defaults come from their member
 * initialisers.
 */
#include "wire/values.h"

namespace zwidget_wire {

// The e, f column is y's translation mapped through x, hence the added x.e and x.f.
Affine Affine::mul(const Affine& x, const Affine& y) {
  Affine r;
  r.a = x.a * y.a + x.c * y.b;
  r.b = x.b * y.a + x.d * y.b;
  r.c = x.a * y.c + x.c * y.d;
  r.d = x.b * y.c + x.d * y.d;
  r.e = x.a * y.e + x.c * y.f + x.e;
  r.f = x.b * y.e + x.d * y.f + x.f;
  return r;
}

namespace codec {

PaintCommand version_1_command() { return PaintCommand{}; }
WirePath version_1_path() { return WirePath{}; }
CanvasOp version_1_op() { return CanvasOp{}; }

}  // namespace codec
}  // namespace zwidget_wire
