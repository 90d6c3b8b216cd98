#pragma once
// The answer to a script's computed-style query: one Json object of 122 CSS property names, in a
// fixed order, with their computed values as text, written from a computed-style view alone.
// A missing pseudo-element answers {"content": "none", "display": "inline"}. Nothing fails: a
// value that cannot be given is empty text or the property's initial value.

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "computed_style/view.h"
#include "json/json.h"

namespace zwidget_computed_style {

// (property name, value text) pairs sampled from the node's animations; a later pair of a
// property counts over an earlier one.
using AnimatedValues = std::span<const std::pair<std::string, std::string>>;

inline constexpr size_t kAnswerKeys = 122;

// `pseudo` is empty for the node itself, else the pseudo-element the query names.
zwidget_json::Json computed_style(const Element& view, std::string_view pseudo,
                                  AnimatedValues animated);

}  // namespace zwidget_computed_style
