/*
 * Turns the kind of limit that was passed into a fixed code and a message, with the maxima taken
 * from the constants.
 */
#include "paint/paint_limit.h"

namespace zwidget_paint {

std::string_view PaintLimit::code(Kind kind) {
  return kind == Kind::Backdrop ? "backdrop-limit" : "paint-limit";
}

// The count is printed as given and not compared with the maximum.
std::string PaintLimit::message(Kind kind, uint32_t count) {
  std::string out = "Paint limit exceeded: " + std::to_string(count);
  if (kind == Kind::Backdrop)
    return out + " boxes with backdrop-filter (max " + std::to_string(kMaxBackdropBoxes) + ")";
  return out + " boxes with shadows, filters or transparency (max " + std::to_string(kMaxHeavyBoxes) +
         ")";
}

}  // namespace zwidget_paint
