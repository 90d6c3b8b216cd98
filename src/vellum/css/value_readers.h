#pragma once
// Small readers that property grammars and the gradient parser share: keywords numbered from a
// base, lengths, background positions, and the token that stands for a missing token.

#include <cstdint>
#include <optional>

#include "vellum/css/css_length.h"
#include "vellum/css/css_token.h"
#include "vellum/css/css_values.h"

namespace vellum::value_readers {

// A kind-0 token that no grammar accepts.
const CssToken& invalid_token();
// The token at `index` (negative counts from the end), or invalid_token() outside the list.
const CssToken& token_at(const CssTokens& tokens, int64_t index);

// Base plus the position of the token's identifier text in `keywords`.
std::optional<int32_t> parse_keyword(const CssToken& token, CssValues keywords, int32_t base);
bool parse_length(const CssToken& token, CssLength& out, LengthOptions options,
                  CssValues keywords = {});

// Background position keywords, in their positions.
inline constexpr std::string_view kPositionKeywords[] = {"left", "right", "top", "bottom",
                                                         "center"};
inline constexpr int32_t kLeft = 0, kRight = 1, kTop = 2, kBottom = 3, kCenter = 4;

// One background position at `index`: one or two values, keywords in either order. Refused
// input leaves x, y and the index unchanged.
bool parse_bg_position(const CssTokens& tokens, size_t& index, CssLength& x, CssLength& y,
                       bool keywords_to_percent);

}  // namespace vellum::value_readers
