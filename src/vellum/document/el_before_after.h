#pragma once
// Generated content of ::before and ::after elements: the pieces a `content` value makes, worked
// out before any element is made (see el_before_after.cpp), and the escape decoder of content
// texts.

#include <string>
#include <string_view>
#include <vector>

#include "vellum/document/document.h"

namespace vellum {

// One generated child to be: a word, a single white-space byte, or an image by its URL.
struct GeneratedPiece {
  enum class Kind : uint8_t { Text, Space, Image };
  Kind kind;
  std::string text;
};

// The pieces of one generation, in order. Interpreting a value may create a counter (counters()
// of a missing counter) but makes no element.
struct GeneratedPlan {
  std::vector<GeneratedPiece> pieces;

  // The whole content text of a block applied to generated element `id`.
  void interpret(Document& doc, Names& names, ElementId id, std::string_view text);
  // A text cut into words and white-space pieces; with `escapes` a backslash followed by up to
  // four letters or digits is a hexadecimal escape.
  void add_text(std::string_view text, bool escapes);
  // The open or close quote mark that applies at the element.
  void add_quote(Document& doc, Names& names, ElementId id, bool open);

 private:
  void add_value(Document& doc, Names& names, ElementId id, const CssToken& value);
};

// The text of the escape whose characters after the backslash are `chars`: an optional "0x"
// prefix, then hexadecimal digits up to the first other character, as UTF-8; code point 0,
// surrogates and values past U+10FFFF give nothing.
std::string hex_escape_text(std::string_view chars);

}  // namespace vellum
