#pragma once
// Transforms: the transform property's value as a list of 2D transform functions (3D functions
// reduced to their 2D effect or skipped), transform-origin as two lengths, and a fast path that
// turns a short transform text into component values without the tokenizer.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "vellum/css/css_length.h"
#include "vellum/css/css_token.h"
#include "vellum/names/string_id.h"

namespace vellum {

#define VELLUM_TRANSFORM_KINDS(X) \
  X(Translate) X(Scale) X(Rotate) X(Skew) X(Matrix) X(RotateX) X(RotateY)
enum class TransformKind : uint8_t {
#define VELLUM_TRANSFORM_KIND_ENUM(name) name,
  VELLUM_TRANSFORM_KINDS(VELLUM_TRANSFORM_KIND_ENUM)
#undef VELLUM_TRANSFORM_KIND_ENUM
};

// One transform function. Translate uses x and y; the others their values: scale (sx, sy),
// rotate / rotate_x / rotate_y (radians), skew (x, y radians), matrix (a, b, c, d, e, f).
struct TransformFunction {
  CssLength x;
  CssLength y;
  std::array<float, 6> values{};
  TransformKind kind = TransformKind::Translate;
};

// A 2D affine matrix mapping (x, y) to (a·x + c·y + e, b·x + d·y + f).
struct TransformMatrix {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  // Applies `first`, then `second`.
  static TransformMatrix compose(const TransformMatrix& first, const TransformMatrix& second);
};

namespace css_effects {

inline constexpr size_t kMaxFastTransformBytes = 512;
inline constexpr size_t kMaxFastTransformFunctions = 32;

// The arguments of a function: every value that is not a comma; false when there is none.
bool split_arguments(const CssTokens& content, CssTokens& args);

// False (with `out` empty) for an invalid value; "none" and no tokens give an empty list.
bool parse_transform(Names& names, const CssTokens& tokens, std::vector<TransformFunction>& out);
bool parse_transform_origin(const CssTokens& tokens, CssLength& x, CssLength& y);
// Component values for short transform texts of the common shapes; false (with `out` empty)
// when the caller must tokenize and parse the text in full.
bool fast_transform_tokens(std::string_view text, CssTokens& out);

}  // namespace css_effects
}  // namespace vellum
