#pragma once
// ParsedValue: the stored form of one property's value in a declaration block, as property
// parsing made it: a kind, its payload, the declaration's order number, its importance and
// whether it still holds var().
//
// Layout: scalars (keyword indexes, numbers, colours, lengths) live inline; every list and text
// is an immutable, reference-counted vector, so copying a value (a cascade merge, a cache replay,
// a block copy) copies pointers and never the tokens. A value that has to change its list makes
// a new one.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "vellum/container/records.h"
#include "vellum/css/css_length.h"
#include "vellum/css/css_token.h"
#include "vellum/css/gradient.h"

namespace vellum {

// (kind, name): the kinds of a parsed value, numbered in this order.
#define VELLUM_PARSED_VALUE_KINDS(X) \
  X(Invalid)                         \
  X(Inherit)                         \
  X(GlobalKeyword)                   \
  X(Integer)                         \
  X(IntegerList)                     \
  X(Length)                          \
  X(LengthList)                      \
  X(Float)                           \
  X(Color)                           \
  X(ImageList)                       \
  X(Text)                            \
  X(TextList)                        \
  X(SizeList)                        \
  X(TokenList)

enum class ParsedValueKind : uint8_t {
#define VELLUM_PARSED_VALUE_KIND_ENUM(name) name,
  VELLUM_PARSED_VALUE_KINDS(VELLUM_PARSED_VALUE_KIND_ENUM)
#undef VELLUM_PARSED_VALUE_KIND_ENUM
};

std::string_view parsed_value_kind_name(ParsedValueKind kind);

// The CSS-wide keywords other than inherit, by the byte a GlobalKeyword value holds.
#define VELLUM_GLOBAL_KEYWORDS(X) X(Initial, "initial") X(Unset, "unset") X(Revert, "revert")
enum class GlobalKeyword : uint8_t {
#define VELLUM_GLOBAL_KEYWORD_ENUM(name, text) name,
  VELLUM_GLOBAL_KEYWORDS(VELLUM_GLOBAL_KEYWORD_ENUM)
#undef VELLUM_GLOBAL_KEYWORD_ENUM
};
std::string_view global_keyword_text(GlobalKeyword g);

// The image of one background layer.
#define VELLUM_CSS_IMAGE_KINDS(X) X(None) X(Url) X(Gradient)
enum class CssImageKind : uint8_t {
#define VELLUM_CSS_IMAGE_KIND_ENUM(name) name,
  VELLUM_CSS_IMAGE_KINDS(VELLUM_CSS_IMAGE_KIND_ENUM)
#undef VELLUM_CSS_IMAGE_KIND_ENUM
};

struct CssImage {
  CssImageKind kind = CssImageKind::None;
  std::string url;                                  // kind Url
  std::shared_ptr<const Gradient> gradient;         // kind Gradient
};

// A width and height of one background-size layer.
using CssSize = std::pair<CssLength, CssLength>;

template <typename T>
using SharedList = std::shared_ptr<const std::vector<T>>;
using SharedTokens = SharedList<CssToken>;
using SharedText = std::shared_ptr<const std::string>;

template <typename T>
SharedList<T> share_list(std::vector<T> items) {
  return std::make_shared<const std::vector<T>>(std::move(items));
}

class ParsedValue {
 public:
  using Payload = std::variant<std::monostate, int32_t, float, WebColor, CssLength, GlobalKeyword,
                               SharedList<int32_t>, SharedList<CssLength>, SharedList<CssImage>,
                               SharedText, SharedList<std::string>, SharedList<CssSize>,
                               SharedTokens>;

  ParsedValue() = default;

  // Constructors, one per kind.
  static ParsedValue inherit() { return ParsedValue(ParsedValueKind::Inherit, {}); }
  static ParsedValue global(GlobalKeyword g) { return {ParsedValueKind::GlobalKeyword, g}; }
  static ParsedValue integer(int32_t v) { return {ParsedValueKind::Integer, v}; }
  static ParsedValue integers(std::vector<int32_t> v) {
    return {ParsedValueKind::IntegerList, share_list(std::move(v))};
  }
  static ParsedValue length(CssLength v) { return {ParsedValueKind::Length, std::move(v)}; }
  static ParsedValue lengths(std::vector<CssLength> v) {
    return {ParsedValueKind::LengthList, share_list(std::move(v))};
  }
  static ParsedValue number(float v) { return {ParsedValueKind::Float, v}; }
  static ParsedValue color(WebColor v) { return {ParsedValueKind::Color, v}; }
  static ParsedValue images(std::vector<CssImage> v) {
    return {ParsedValueKind::ImageList, share_list(std::move(v))};
  }
  static ParsedValue text(std::string v) {
    return {ParsedValueKind::Text, std::make_shared<const std::string>(std::move(v))};
  }
  static ParsedValue texts(std::vector<std::string> v) {
    return {ParsedValueKind::TextList, share_list(std::move(v))};
  }
  static ParsedValue sizes(std::vector<CssSize> v) {
    return {ParsedValueKind::SizeList, share_list(std::move(v))};
  }
  static ParsedValue tokens(SharedTokens v, bool has_var) {
    ParsedValue p(ParsedValueKind::TokenList, std::move(v));
    p.has_var = has_var;
    return p;
  }
  static ParsedValue tokens(CssTokens v, bool has_var) {
    return tokens(share_list(std::move(v)), has_var);
  }

  ParsedValueKind kind() const { return kind_; }
  bool is(ParsedValueKind k) const { return kind_ == k; }
  bool is_invalid() const { return kind_ == ParsedValueKind::Invalid; }

  // Payload readers; each is called only for its kind (a fatal error otherwise).
  GlobalKeyword global_keyword() const { return get<GlobalKeyword>(); }
  int32_t integer_value() const { return get<int32_t>(); }
  const std::vector<int32_t>& integer_list() const { return *get<SharedList<int32_t>>(); }
  const CssLength& length_value() const { return get<CssLength>(); }
  const std::vector<CssLength>& length_list() const { return *get<SharedList<CssLength>>(); }
  float float_value() const { return get<float>(); }
  const WebColor& color_value() const { return get<WebColor>(); }
  const std::vector<CssImage>& image_list() const { return *get<SharedList<CssImage>>(); }
  const std::string& text_value() const { return *get<SharedText>(); }
  const std::vector<std::string>& text_list() const { return *get<SharedList<std::string>>(); }
  const std::vector<CssSize>& size_list() const { return *get<SharedList<CssSize>>(); }
  const CssTokens& token_list() const { return *get<SharedTokens>(); }
  const SharedTokens& shared_tokens() const { return get<SharedTokens>(); }
  // The payload as it is stored (for measuring what a value holds).
  const Payload& payload() const { return payload_; }

  // A readable form for tests and diagnostics: "Integer(16)", "Length(10.000000{px})",
  // "TokenList(red)", "Color(FF0000FF)".
  std::string describe() const;

  int64_t order = 0;  // written by Style::add_parsed_property
  bool important = false;
  bool has_var = false;  // only on TokenList: the tokens still hold var()

 private:
  ParsedValue(ParsedValueKind k, Payload p) : payload_(std::move(p)), kind_(k) {}
  template <typename T>
  const T& get() const {
    const T* p = std::get_if<T>(&payload_);
    if (p == nullptr) wrong_kind();
    return *p;
  }
  [[noreturn]] static void wrong_kind();

  Payload payload_;
  ParsedValueKind kind_ = ParsedValueKind::Invalid;
};

// The shared value of an undeclared property: Invalid, order 0.
const ParsedValue& invalid_parsed_value();

}  // namespace vellum
