// Fuzzes the selector parser: every prelude of a sheet and the whole text as one selector, in
// all three document modes, then specificity, sorting and the item search.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vellum/css/css_parser.h"
#include "vellum/css/css_selector.h"

using namespace vellum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static Names* names = new Names();
  const auto mode = static_cast<DocumentMode>(data[0] % 3);
  const uint32_t flags = (data[0] >> 2) & 3;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const CssTokens tokens =
      css_parser::normalize(css_parser::filter_code_points(text), css_parser::kComponentize);
  CssSelectorList list = css_selector::parse_selector_list(*names, tokens, flags, mode);
  for (auto& s : list) {
    s->calc_specificity();
    css_selector::has_selector(*names, *s, SelectorKind::PseudoClass, "hover");
  }
  css_selector::sort_selectors(list);
  if (std::optional<CssSelector> one =
          CssSelector::parse(*names, css_parser::filter_code_points(text), mode)) {
    one->calc_specificity();
  }
  return 0;
}
