/*
 * Turns parsed values into readable text and holds the out-of-line parts of ParsedValue.
 * describe() writes the kind's name, then lets the kind choose the payload reader, with join() and
 * describe_image() formatting the items of lists. The name tables expand from the same macro lists
 * as their enums, so the order of a list fixes both the number and its text.
 */
#include "vellum/style/parsed_value.h"

#include "base/fatal.h"
#include "vellum/css/css_tokenizer.h"

namespace vellum {

std::string_view parsed_value_kind_name(ParsedValueKind kind) {
  static constexpr std::string_view kNames[] = {
#define VELLUM_PARSED_VALUE_KIND_NAME(name) #name,
      VELLUM_PARSED_VALUE_KINDS(VELLUM_PARSED_VALUE_KIND_NAME)
#undef VELLUM_PARSED_VALUE_KIND_NAME
  };
  // An enum class can hold a number past its last enumerator, so the index is checked before the
  // table is read: Integer is 3 and gives "Integer", while 14 gives "?".
  const auto i = static_cast<size_t>(kind);
  return i < std::size(kNames) ? kNames[i] : std::string_view("?");
}

std::string_view global_keyword_text(GlobalKeyword g) {
  static constexpr std::string_view kTexts[] = {
#define VELLUM_GLOBAL_KEYWORD_TEXT(name, text) text,
      VELLUM_GLOBAL_KEYWORDS(VELLUM_GLOBAL_KEYWORD_TEXT)
#undef VELLUM_GLOBAL_KEYWORD_TEXT
  };
  const auto i = static_cast<size_t>(g);
  return i < std::size(kTexts) ? kTexts[i] : std::string_view("?");
}

// Reached from get<T>() when the payload variant holds another type than T; the test is on the
// payload, not on kind_. It must not return, since get() dereferences its null pointer next.
void ParsedValue::wrong_kind() { zw::fatal("a parsed value read as the kind it holds"); }

namespace {

std::string describe_image(const CssImage& image) {
  switch (image.kind) {
    case CssImageKind::None:
      return "none";
    case CssImageKind::Url:
      return "url(" + image.url + ")";
    case CssImageKind::Gradient:
      // A Gradient image with a null pointer counts as 0 points.
      return "gradient(" + std::to_string(image.gradient ? image.gradient->color_points.size() : 0) +
             " points)";
  }
  return "?";
}

template <typename T, typename F>
std::string join(const std::vector<T>& items, F&& f) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += f(items[i]);
  }
  return out;
}

}  // namespace

std::string ParsedValue::describe() const {
  std::string out(parsed_value_kind_name(kind_));
  out += '(';
  switch (kind_) {
    case ParsedValueKind::Invalid:
    case ParsedValueKind::Inherit:
      break;
    case ParsedValueKind::GlobalKeyword:
      out += global_keyword_text(global_keyword());
      break;
    case ParsedValueKind::Integer:
      out += std::to_string(integer_value());
      break;
    case ParsedValueKind::IntegerList:
      out += join(integer_list(), [](int32_t v) { return std::to_string(v); });
      break;
    case ParsedValueKind::Length:
      out += length_value().to_string();
      break;
    case ParsedValueKind::LengthList:
      out += join(length_list(), [](const CssLength& l) { return l.to_string(); });
      break;
    case ParsedValueKind::Float:
      out += std::to_string(float_value());
      break;
    case ParsedValueKind::Color:
      // The flag wins over the stored channels, as in style::value_text.
      out += color_value().is_current_color ? "currentcolor" : color_value().to_string();
      break;
    case ParsedValueKind::ImageList:
      out += join(image_list(), describe_image);
      break;
    case ParsedValueKind::Text:
      out += text_value();
      break;
    case ParsedValueKind::TextList:
      out += join(text_list(), [](const std::string& s) { return s; });
      break;
    case ParsedValueKind::SizeList:
      out += join(size_list(), [](const CssSize& s) {
        return s.first.to_string() + " " + s.second.to_string();
      });
      break;
    case ParsedValueKind::TokenList:
      out += css_tokenizer::get_repr(token_list(), 0, -1, true);
      break;
  }
  out += ')';
  return out;
}

// Built on the first call and then shared by reference, so a lookup that finds nothing can return
// it without making a new value.
const ParsedValue& invalid_parsed_value() {
  static const ParsedValue value;
  return value;
}

}  // namespace vellum
