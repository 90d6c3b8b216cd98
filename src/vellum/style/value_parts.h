#pragma once
// Value readers that the property grammars and the shorthands share: border widths, font
// weights, the colour forms of text decoration, alignment values, font families and the pieces
// of background layers. Each returns no value for a token it refuses and has no other effect.

#include <cstdint>
#include <optional>
#include <string>

#include "vellum/css/css_length.h"
#include "vellum/css/css_token.h"
#include "vellum/names/string_id.h"
#include "vellum/style/parsed_value.h"

namespace vellum {

class DocumentContainer;

namespace value_parts {

// Length options by their use.
inline constexpr LengthOptions kLengthsPercentages = kLengths | kPercentages;                // 3
inline constexpr LengthOptions kAnyNumber = kLengths | kPercentages | kNumbers;              // 7
inline constexpr LengthOptions kNonNegativeLengths = kLengths | kNonNegative;                // 17
inline constexpr LengthOptions kNonNegativeLp = kLengths | kPercentages | kNonNegative;      // 19
inline constexpr LengthOptions kNonNegativeLpn = kNonNegativeLp | kNumbers;                  // 23

// thin, medium and thick become 1px, 3px and 5px; non-negative lengths otherwise.
std::optional<CssLength> read_border_width(const CssToken& token);
// normal, bold, bolder, lighter as keyword lengths; a number from 1 to 1000 as a plain number.
std::optional<CssLength> read_font_weight(const CssToken& token);
// Hash, rgb(), hsl() and named colours, in this order.
std::optional<WebColor> plain_color(Names& names, const CssToken& token,
                                    DocumentContainer* container);
// plain_color, then currentcolor and auto as the current colour.
std::optional<WebColor> decoration_color(Names& names, const CssToken& token,
                                         DocumentContainer* container);
// An alignment value: a keyword index with the flags first 256, last 512, unsafe 1024 and safe
// 2048. `refuse_auto` is set for align-items.
std::optional<int32_t> alignment(const CssTokens& tokens, bool refuse_auto);
// A comma-separated family list joined by "," (one string, or identifiers joined by spaces).
std::optional<std::string> read_font_family(const CssTokens& tokens);
// One background image: none, a URL or a gradient.
std::optional<CssImage> read_background_image(Names& names, const CssToken& token,
                                         DocumentContainer* container);
// One background-size item from `index`: cover, contain, or a width and an optional height.
// Moves the index past what it read.
std::optional<CssSize> read_background_size(const CssTokens& tokens, size_t& index);

}  // namespace value_parts
}  // namespace vellum
