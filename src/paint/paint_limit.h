#pragma once
// The paint limits a widget lives under: at most 16 heavy boxes (blurred shadows, filters,
// backdrop filters, transparency) at once, and of those at most 2 with a backdrop filter, with
// the code and the text by which a widget past one of them is stopped.

#include <cstdint>
#include <string>
#include <string_view>

namespace zwidget_paint {

inline constexpr int32_t kMaxHeavyBoxes = 16;
inline constexpr int32_t kMaxBackdropBoxes = 2;

struct PaintLimit {
  enum class Kind : uint8_t { Paint = 0, Backdrop = 1 };

  // The code of the limit message: "paint-limit" or "backdrop-limit".
  static std::string_view code(Kind kind);
  // The text shown for a widget stopped with `count` boxes past the limit.
  static std::string message(Kind kind, uint32_t count);
};

}  // namespace zwidget_paint
