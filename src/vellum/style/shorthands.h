#pragma once
// The grammars of the properties that store their values under other property ids: the box
// lists (margin, padding, inset, the border lists, corner radii), border and its sides, outline,
// border-radius, border-spacing, list-style, font, text-decoration, text-emphasis, flex,
// flex-flow, gap, grid, grid-template, overflow, the place shorthands, background-position and
// background. Unless a grammar says otherwise it is all or nothing: every part is read first and
// the longhands are stored only when the whole value is valid.

#include "vellum/style/property_table.h"

namespace vellum::shorthands {

#define VELLUM_SHORTHAND_GRAMMARS(X)                                                        \
  X(BackgroundPosition) X(Background) X(Border) X(BorderSide) X(BoxList) X(BorderRadius)     \
  X(CornerRadius) X(BorderSpacing) X(ListStyle) X(Font) X(TextDecoration) X(TextEmphasis)    \
  X(Flex) X(FlexFlow) X(Gap) X(Grid) X(GridTemplate) X(Overflow) X(PlaceSelf) X(PlaceContent)

#define VELLUM_SHORTHAND_DECLARE(name) void parse_##name(PropertyParse& p, const PropertyInfo& info);
VELLUM_SHORTHAND_GRAMMARS(VELLUM_SHORTHAND_DECLARE)
#undef VELLUM_SHORTHAND_DECLARE

}  // namespace vellum::shorthands
