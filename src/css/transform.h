#pragma once
// Transform and opacity values of a layer: transform lists, the translate, scale and rotate
// properties, transform-origin and opacity, with the length, angle and number readers they use.
// Everything is 2D: functions and values that need a third dimension are refused, except a z
// part that is accepted and ignored where it must be zero or one. Matrices are computed in f64
// per function and composed in f32; a result with an entry that is not finite is refused, so the
// caller keeps its value.

#include <optional>
#include <string_view>
#include <utility>

#include "wire/values.h"

namespace zwidget_css {

using zwidget_wire::Affine;

// Pixels from "10px", "0", "50%" of `base` or a calc() of px and %; em, vw and the rest are
// refused.
std::optional<double> parse_length(std::string_view text, double base);
// Radians from deg, rad, turn, grad or a bare 0.
std::optional<double> parse_angle(std::string_view text);
// A bare number, or a percentage as its hundredth.
std::optional<double> number_or_percent(std::string_view text);
// number_or_percent clamped to 0..1.
std::optional<float> parse_opacity(std::string_view text);

std::optional<Affine> parse_transform(std::string_view text, float width, float height);
std::optional<Affine> parse_translate(std::string_view text, float width, float height);
std::optional<Affine> parse_scale(std::string_view text);
std::optional<Affine> parse_rotate(std::string_view text);
// The origin point (x, y) in pixels of a width × height box.
std::optional<std::pair<float, float>> parse_origin(std::string_view text, float width, float height);

}  // namespace zwidget_css
