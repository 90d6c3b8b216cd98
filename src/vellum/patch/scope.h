#pragma once
// Text tests of the selector scope: whether a style sheet or markup text mentions counters,
// and whether a style attribute text mentions var(), a custom property or counters.

#include <string_view>

namespace vellum::patch {

// The word counter, its first letter C or c and the rest in any ASCII case, followed by "(",
// "-", "s" or "S" (counter(, counters, counter-reset, counter-increment).
bool mentions_counters(std::string_view text);
// Whether the text holds "counter", "var(" or "--" (exact bytes).
bool mentions_var_or_counter(std::string_view text);

}  // namespace vellum::patch
