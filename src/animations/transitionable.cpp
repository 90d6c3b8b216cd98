/*
 * Answers from two constant tables which properties can transition and which of them a transition
 * entry's name covers. Both functions only read static data, so they keep no state and need no
 * order of calls. The update pass walks the property list for each element and, for a changed
 * value, asks transition_covers about the entries from last to first until one matches.
 */
#include "animations/transitionable.h"

#include <algorithm>
#include <iterator>

namespace zwidget_animations {

namespace {

// The update pass loops over this table alone, so a property absent here is neither recorded in a
// base style nor given a transition.
constexpr std::string_view kTransitionable[] = {
    "transform", "opacity", "color", "background-color", "background", "width", "height", "top",
    "left", "right", "bottom", "box-shadow", "border-color", "max-height", "stroke-dashoffset",
    "fill", "stroke", "translate", "scale", "rotate", "filter", "letter-spacing", "font-size",
    "margin-top", "margin-left", "flex-grow", "transform-origin", "backdrop-filter",
    "border-top-color", "border-right-color", "border-bottom-color", "border-left-color",
    "border-top-width", "border-right-width", "border-bottom-width", "border-left-width",
    "border-top-left-radius", "border-top-right-radius", "border-bottom-right-radius",
    "border-bottom-left-radius", "margin-right", "margin-bottom", "padding-top", "padding-right",
    "padding-bottom", "padding-left", "flex-shrink", "flex-basis", "font-weight", "line-height",
    "outline-color", "outline-width", "outline-offset"};

// Nine slots fit the longest row, border; a row with more would not compile. Unused slots are
// empty views, which equal no name in the property table.
struct Shorthand {
  std::string_view name;
  std::string_view longhands[9];  // the rest empty
};

// The shorthands of the transitionable longhands, with the longhands each sets.
constexpr Shorthand kShorthands[] = {
    {"background", {"background-color"}},
    {"border",
     {"border-color", "border-top-color", "border-right-color", "border-bottom-color",
      "border-left-color", "border-top-width", "border-right-width", "border-bottom-width",
      "border-left-width"}},
    {"border-color", {"border-top-color", "border-right-color", "border-bottom-color", "border-left-color"}},
    {"border-width", {"border-top-width", "border-right-width", "border-bottom-width", "border-left-width"}},
    {"border-top", {"border-top-color", "border-top-width"}},
    {"border-right", {"border-right-color", "border-right-width"}},
    {"border-bottom", {"border-bottom-color", "border-bottom-width"}},
    {"border-left", {"border-left-color", "border-left-width"}},
    {"border-radius",
     {"border-top-left-radius", "border-top-right-radius", "border-bottom-right-radius",
      "border-bottom-left-radius"}},
    {"margin", {"margin-top", "margin-right", "margin-bottom", "margin-left"}},
    {"padding", {"padding-top", "padding-right", "padding-bottom", "padding-left"}},
    {"inset", {"top", "right", "bottom", "left"}},
    {"flex", {"flex-grow", "flex-shrink", "flex-basis"}},
    {"font", {"font-size", "font-weight", "line-height"}},
    {"outline", {"outline-color", "outline-width"}},
};

}  // namespace

std::span<const std::string_view> transitionable_properties() { return kTransitionable; }

bool transition_covers(std::string_view named, std::string_view property) {
  // This also settles names that are both a property and a shorthand: "background" matches itself
  // here and background-color through its row.
  if (named == property || named == "all") return true;
  for (const Shorthand& s : kShorthands) {
    if (s.name != named) continue;
    // Each shorthand has one row, so the first match decides. The search does not follow nested
    // shorthands, which is why border lists the side colours as well as border-color.
    return std::find(std::begin(s.longhands), std::end(s.longhands), property) != std::end(s.longhands);
  }
  return false;
}

}  // namespace zwidget_animations
