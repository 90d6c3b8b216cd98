// Fuzzes text decoding, the tokenizer and the syntax parser with untrusted bytes. The first byte
// picks the fallback encoding. The tokens' source texts must give the preprocessed text back
// outside comments, and every rule body must parse as a style block.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vellum/css/css_parser.h"
#include "vellum/css/css_tokenizer.h"
#include "vellum/css/encodings.h"
#include "base/utf8.h"

using namespace vellum;

namespace {

void check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto fallback = static_cast<encodings::Encoding>(data[0] % 4);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string text = encodings::decode(bytes, fallback);
  if (fallback != encodings::Encoding::None) check(zw::is_utf8(text));
  const std::string filtered = css_parser::filter_code_points(text);
  const CssTokens tokens = css_tokenizer::tokenize(filtered);

  // The source texts, with the comments between them, are the input.
  size_t pos = 0;
  auto skip_comments = [&] {
    while (filtered.compare(pos, 2, "/*") == 0) {
      const size_t end = filtered.find("*/", pos + 2);
      pos = end == std::string::npos ? filtered.size() : end + 2;
    }
  };
  for (const CssToken& t : tokens) {
    skip_comments();
    check(!t.repr.empty() && filtered.compare(pos, t.repr.size(), t.repr) == 0);
    pos += t.repr.size();
  }
  skip_comments();
  check(pos == filtered.size());

  // Rules, their bodies, and the generic helpers.
  const std::vector<CssRule> rules = css_parser::parse_stylesheet(bytes, true);
  for (const CssRule& r : rules) {
    CssTokenStream s(r.block.value);
    std::vector<CssDeclaration> declarations;
    std::vector<CssRule> nested;
    CssParser::consume_style_block_contents(s, declarations, nested);
    for (const CssDeclaration& d : declarations) {
      check(!d.name.empty());
      css_parser::is_declaration_value(d.value);
    }
    css_parser::is_any_value(r.prelude);
    css_parser::parse_comma_separated_list(r.prelude);
    r.block.get_repr(true);
  }
  CssTokens values = css_parser::normalize(filtered, css_parser::kComponentize);
  css_parser::remove_whitespace(values, [](const CssToken& a, const CssToken& b) {
    return a.is(CssTokenType::Ident) && b.is(CssTokenType::Ident);
  });
  return 0;
}
