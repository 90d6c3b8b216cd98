#pragma once
// calc() arithmetic over lengths (px and %, in pixels) and times (s and ms, in seconds), and the
// CSS time reader. The evaluator reads sums, products and factors by recursive descent over an
// already lower-cased text; nesting is capped at kMaxCalcDepth open levels and callers read at
// most kMaxCalcText bytes, so recursion and time stay bounded.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zwidget_css {

inline constexpr int32_t kMaxCalcDepth = 15;
inline constexpr size_t kMaxCalcText = 512;

enum class CalcMode : uint8_t { Length, Time };
enum class CalcKind : uint8_t { Number, Unit, Error };

struct CalcResult {
  CalcKind kind = CalcKind::Error;
  double value = 0;
  size_t end = 0;  // where the evaluation stopped
};

// Evaluates `text` from position 0 as a sum at level 0 (so the outermost "calc(" opens level 1).
// `base` is the percentage base of lengths.
CalcResult evaluate_calc(std::string_view text, CalcMode mode, double base);

// A whole calc() text (already trimmed and lower-cased, at most kMaxCalcText bytes): the finite
// value when it is no error and ends at the end of the text.
std::optional<CalcResult> evaluate_whole_calc(std::string_view text, CalcMode mode, double base);

// A CSS time in seconds: "250ms", "1.5s", "2 s", or a calc() of times.
std::optional<double> parse_time(std::string_view text);

}  // namespace zwidget_css
