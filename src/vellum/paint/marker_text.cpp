/*
 * Turns a list style type and an item's index into marker text: the decimal forms are made here,
 * the alphabetic and roman ones come from num_cvt, and any other type gives an empty string.
 */
#include "vellum/paint/marker_text.h"

#include "vellum/paint/num_cvt.h"

namespace vellum::paint {

std::string get_list_marker_text(ListStyleType type, int32_t i) {
  switch (type) {
    case ListStyleType::Decimal: return std::to_string(i);
    case ListStyleType::DecimalLeadingZero: {
      std::string s = std::to_string(i);
      // Pads by string length, not by value: 7 gives 07, while 12 and -3 stay as they are.
      return s.size() == 1 ? "0" + s : s;
    }
    case ListStyleType::LowerAlpha:
    case ListStyleType::LowerLatin: return num_cvt::to_latin_lower(i);
    case ListStyleType::UpperAlpha:
    case ListStyleType::UpperLatin: return num_cvt::to_latin_upper(i);
    case ListStyleType::LowerGreek: return num_cvt::to_greek_lower(i);
    case ListStyleType::LowerRoman: return num_cvt::to_roman_lower(i);
    case ListStyleType::UpperRoman: return num_cvt::to_roman_upper(i);
    default: return std::string();
  }
}

}  // namespace vellum::paint
