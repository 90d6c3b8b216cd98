#pragma once
// Colours from one CSS component value: hexadecimal notation, rgb()/rgba() and hsl()/hsla() in
// their comma and space forms, currentcolor, the named colours and transparent, and, last,
// names the host resolves through the document container. Every parser returns no value for
// what is not a colour of its syntax and leaves nothing behind.

#include <optional>
#include <string>
#include <string_view>

#include "vellum/container/records.h"
#include "vellum/css/css_length.h"
#include "vellum/css/css_token.h"
#include "vellum/names/string_id.h"

namespace vellum {

class DocumentContainer;

namespace web_color {

struct Rgb {
  float red = 0, green = 0, blue = 0;
};

// Hash, rgb(), hsl(), then names, in this order.
std::optional<WebColor> parse_color(Names& names, const CssToken& token,
                                    DocumentContainer* container);
std::optional<WebColor> parse_func_color(Names& names, const CssToken& token);
std::optional<WebColor> parse_hash_color(const CssToken& token);
std::optional<WebColor> parse_rgb_func(Names& names, const CssToken& token);
std::optional<WebColor> parse_hsl_func(Names& names, const CssToken& token);
// currentcolor, a named colour, or the container's answer for the name. A text the container
// gives is parsed without asking the container again, so a host cannot make the lookup loop.
std::optional<WebColor> parse_name_color(Names& names, const CssToken& token,
                                         DocumentContainer* container);
// The CSS text of a colour name: the table's value, else the container's answer, else empty.
std::string resolve_name(std::string_view name, DocumentContainer* container);
// The space-separated form (3 values, or 5 with "/" as the fourth) into the four lengths.
bool parse_modern_syntax(Names& names, const CssTokens& args, bool is_hsl, CssLength& c1,
                         CssLength& c2, CssLength& c3, CssLength& alpha);
// A channel as an integer 0 to 255; a maximum of 1 marks an alpha, scaled to 255.
int32_t calc_percent_and_clamp(const CssLength& length, float max);
// Hue in degrees, saturation and lightness in percent; results nominally 0 to 1.
Rgb hsl_to_rgb(float h, float s, float l);

}  // namespace web_color
}  // namespace vellum
