#pragma once
// Math folding: simplifies declaration values before they are interpreted. calc(), min(), max()
// and clamp() whose units combine without an element are evaluated, viewport lengths become
// pixels when the viewport is known, env() becomes its fallback or zero, and color-mix() in
// sRGB becomes a colour. Units are never converted into each other. Nesting is bounded at 16
// and argument lists at 32; what does not fold stays as written.

#include <cstdint>
#include <string>
#include <string_view>

#include "vellum/css/css_token.h"
#include "vellum/names/string_id.h"

namespace vellum {

class DocumentContainer;

// A folded value: a unit text (empty for a number, "%" for a percentage, else the lower-cased
// unit) and its value.
struct MathValue {
  std::string unit;
  double value = 0;
};

namespace css_effects {

inline constexpr int32_t kMaxMathDepth = 16;
inline constexpr size_t kMaxMathArguments = 32;

// Folds the component values in place (callers pass depth 0); true when a token changed.
bool fold_math(Names& names, CssTokens& tokens, DocumentContainer* container, int32_t depth = 0);
bool has_foldable_math(const CssTokens& tokens);
bool has_viewport_units(const CssTokens& tokens);
// A byte scan of CSS text for a number followed by a viewport unit (strings and names count).
bool has_viewport_units_text(std::string_view text);
// A calc() argument becomes the token it folds to; false when a calc() does not fold.
bool fold_calc_argument(CssToken& argument);

bool parse_math_sum(const CssTokens& tokens, size_t& pos, MathValue& result, int32_t depth);
bool parse_math_product(const CssTokens& tokens, size_t& pos, MathValue& result, int32_t depth);
bool parse_math_operand(const CssTokens& tokens, size_t& pos, MathValue& result, int32_t depth);
CssToken math_value_to_token(const MathValue& value);

}  // namespace css_effects
}  // namespace vellum
