#pragma once
// Style text rewriting before the layout engine sees it: light-dark() resolved for the colour
// scheme, var() references substituted in one pass, :where() wrappers removed, and declaration
// lists (a style attribute's text) parsed into name, value and priority. Pure functions whose
// time is linear in their input (light-dark() nesting multiplies it by at most its depth cap).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "css/theme.h"

namespace zwidget_css {

struct StyleDeclaration {
  std::string name;   // ASCII lower-cased unless it begins with "--"
  std::string value;  // trimmed, without a trailing "!important"
  bool important = false;

  friend bool operator==(const StyleDeclaration&, const StyleDeclaration&) = default;
};

// light-dark() calls nest at most this deep; deeper ones resolve to empty text.
inline constexpr int32_t kMaxLightDarkDepth = 32;
// Replacements made in one text; later calls stay as written.
inline constexpr size_t kMaxLightDarkReplacements = 4096;

// Every light-dark() call replaced by its second argument when `dark`, else its first. Callers
// pass level 0.
std::string resolve_light_dark(std::string_view text, bool dark, int32_t level = 0);
// Every var(name[, fallback]) replaced by the first pair named `name`, else by its fallback as
// written; a reference with neither stays as written. What is inserted is never rescanned.
std::string substitute_variables(std::string_view text, const VariableList& variables);
// ":where(args)" replaced by its arguments, except where a selector list would change meaning
// (a comma inside and a compound continuing after the parenthesis).
std::string unwrap_where(std::string_view text);
// The declarations of a list in order; a later declaration of a name replaces an earlier one,
// whatever their priorities.
std::vector<StyleDeclaration> parse_declarations(std::string_view text);

}  // namespace zwidget_css
