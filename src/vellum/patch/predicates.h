#pragma once
// The small document tests that guard the patch fast paths. The Document methods themselves
// (style_attributes_selectable, background_color_is_local, can_restyle_width_shallow) are
// declared in document.h; this header adds the free tests they share with the patch code.

#include "vellum/css/css_selector.h"
#include "vellum/document/document.h"

namespace vellum::patch {

// Whether the selector, or a selector list argument of one of its conditions at any depth,
// tests an attribute named "style" (ASCII letters in any case).
bool selector_tests_style_attribute(const Names& names, const CssSelector& selector);

// Whether the element's blocks hold a var() reference: its block or its base block has a
// declaration that still holds one, or its style attribute text calls var() (the cascade
// substitutes var() in the element's block in place, so the flag alone no longer shows an
// attribute's var()).
bool holds_var(const Document& doc, ElementId id);

}  // namespace vellum::patch
