#pragma once
// CSS colour values. parse_color reads one colour (hex, rgb(), rgba(), hsl(), hsla(),
// currentcolor, transparent and the 148 named colours) into a 32-bit word; normalize_colors
// rewrites every colour inside a longer value into "rgba(r, g, b, a)" so that two values in
// different notations interpolate token by token.
//
// A colour word holds red in bits 0-7, green 8-15, blue 16-23 and alpha 24-31; opaque black is
// 0xff000000. parse_color allocates nothing; normalize_colors is linear in its input.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zwidget_css {

using ColorWord = uint32_t;
inline constexpr ColorWord kOpaqueBlack = 0xff000000u;

inline constexpr uint8_t red_of(ColorWord w) { return static_cast<uint8_t>(w); }
inline constexpr uint8_t green_of(ColorWord w) { return static_cast<uint8_t>(w >> 8); }
inline constexpr uint8_t blue_of(ColorWord w) { return static_cast<uint8_t>(w >> 16); }
inline constexpr uint8_t alpha_of(ColorWord w) { return static_cast<uint8_t>(w >> 24); }
inline constexpr ColorWord color_word(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return static_cast<ColorWord>(r) | static_cast<ColorWord>(g) << 8 |
         static_cast<ColorWord>(b) << 16 | static_cast<ColorWord>(a) << 24;
}

// A channel byte from a real number: NaN as 0, clamped to 0..255, halves away from zero.
uint8_t channel_byte(double value);

std::optional<ColorWord> parse_color(std::string_view text);
std::string normalize_colors(std::string_view text);

}  // namespace zwidget_css
