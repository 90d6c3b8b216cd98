#include "vellum/css/gradient.h"

#include <cmath>

#include "vellum/text/html.h"

namespace vellum::gradient {

// The unit is compared by its lower-cased text; an unknown unit is not interned, so angles do
// not grow the shared name table.
std::optional<float> parse_angle(Names&, const CssToken& token, bool allow_percentages) {
  switch (token.type) {
    case CssTokenType::Dimension: {
      const std::string& u = token.str;
      if (html::equal_i(u, "deg")) return token.n;
      if (html::equal_i(u, "grad")) return token.n / 400 * 360;
      if (html::equal_i(u, "rad")) return token.n / 6.2831855f * 360;
      if (html::equal_i(u, "turn")) return token.n * 360;
      return std::nullopt;
    }
    case CssTokenType::Percentage:
      if (!allow_percentages) return std::nullopt;
      return token.n * 360 / 100;
    case CssTokenType::Number:
      if (std::fabs(token.n) < 0.0001f) return 0.0f;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace vellum::gradient
