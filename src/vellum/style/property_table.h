#pragma once
// The engine's table of known properties: for each of the 200 built-in property names, whether
// a declaration may set it, the grammar its value follows (with that grammar's length options,
// keyword list and target longhands), whether it is inherited and its initial value as CSS text.
// Property parsing looks a property up by id in one dense array covering the built-in range
// background .. aspect-ratio; ids outside it, and the names inside it that are no property, have
// no entry.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vellum/css/css_length.h"
#include "vellum/css/css_token.h"
#include "vellum/css/css_values.h"
#include "vellum/names/string_id.h"
#include "vellum/style/parsed_value.h"
#include "vellum/style/property_ids.h"

namespace vellum {

class DocumentContainer;
class Style;

// The grammars, each one row: its name and the function that parses a value of it.
#define VELLUM_PROPERTY_GRAMMARS(X) \
  X(Internal)                       \
  X(Alias)                          \
  X(Keyword)                        \
  X(Tokens)                         \
  X(Length)                         \
  X(BorderWidth)                    \
  X(FontWeight)                     \
  X(ColorProperty)                  \
  X(Color)                          \
  X(AccentColor)                    \
  X(DecorationColor)                \
  X(Opacity)                        \
  X(NonNegativeNumber)              \
  X(AspectRatio)                    \
  X(Order)                          \
  X(BackfaceVisibility)             \
  X(ColorScheme)                    \
  X(Contain)                        \
  X(DecorationLine)                 \
  X(EmphasisPosition)               \
  X(Alignment)                      \
  X(ReprText)                       \
  X(FontFamily)                     \
  X(FontVariantNumeric)             \
  X(FontFeatureSettings)            \
  X(ListStyleImage)                 \
  X(ReprTextList)                   \
  X(LayerKeyword)                   \
  X(BackgroundImage)                \
  X(BackgroundSize)                 \
  X(BackgroundPosition)             \
  X(Background)                     \
  X(Border)                         \
  X(BorderSide)                     \
  X(BoxList)                        \
  X(BorderRadius)                   \
  X(CornerRadius)                   \
  X(BorderSpacing)                  \
  X(ListStyle)                      \
  X(Font)                           \
  X(TextDecoration)                 \
  X(TextEmphasis)                   \
  X(Flex)                           \
  X(FlexFlow)                       \
  X(Gap)                            \
  X(Grid)                           \
  X(GridTemplate)                   \
  X(Overflow)                       \
  X(PlaceSelf)                      \
  X(PlaceContent)

enum class Grammar : uint8_t {
#define VELLUM_GRAMMAR_ENUM(name) name,
  VELLUM_PROPERTY_GRAMMARS(VELLUM_GRAMMAR_ENUM)
#undef VELLUM_GRAMMAR_ENUM
};
std::string_view grammar_name(Grammar g);

// How the values of a box list are read (margin, padding, the border lists, corner radii).
enum class BoxValue : uint8_t { Length, BorderWidth, BorderStyle, BorderColor };

struct PropertyInfo {
  StringId id = kEmptyName;
  std::string_view name;
  Grammar grammar = Grammar::Internal;
  bool inherited = false;
  std::string_view initial;  // CSS text; empty for internal longhands
  LengthOptions options = 0;
  CssValues keywords = {};
  // The longhands a shorthand stores on, in its order (box lists: top, right, bottom, left or the
  // corners; border sides: width, style, colour; pairs: first, second); or, for a longhand stored
  // under another name (grid-row-gap), parts[0] is that name.
  std::array<StringId, 4> parts = {kEmptyName, kEmptyName, kEmptyName, kEmptyName};
  BoxValue box_value = BoxValue::Length;
  // Whether a declaration may set the property (false for internal longhands and aliases).
  bool accepted() const { return grammar != Grammar::Internal && grammar != Grammar::Alias; }
};

// The entry of a property id, or null for an id that is no built-in property.
const PropertyInfo* property_info(StringId id);
// Every entry, in id order (200 rows).
std::span<const PropertyInfo> property_table();

// The state of one declaration while its grammar runs.
struct PropertyParse {
  Style& style;
  Names& names;
  StringId id;
  const CssTokens& tokens;
  CssTokens* owned;  // the same list when handed over (then it may be moved), else null
  std::string_view base_url;
  bool important;
  DocumentContainer* container;
  const CssToken& single;  // the only token, or the invalid token
  std::string keyword;     // the single token's identifier text
  bool raw_copies = false; // whether the declaration makes raw copies

  // Stores a value with the declaration's importance; a shorthand's longhand that keeps raw
  // copies gets one of the value stored.
  void store(StringId on, ParsedValue v);
  // Stores the raw copy of `property` (a colour, length or number, or tokens; an empty copy for
  // any other value), when the declaration makes raw copies and the property keeps them.
  void store_raw(StringId property, const ParsedValue& value);
  // The tokens as a vector to keep: moved when handed over, else copied.
  CssTokens take_tokens() { return owned ? std::move(*owned) : tokens; }
};

// Runs the property's grammar (the last step of Style::parse_property).
void dispatch_property(PropertyParse& p, const PropertyInfo& info);

}  // namespace vellum
