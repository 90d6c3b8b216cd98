#pragma once
// Printing parse results in the formats of the html5lib test suites: the tree-construction
// format ("| <html>" lines) and the tokenizer format (a JSON array of tokens).

#include <functional>
#include <string>
#include <string_view>

#include "vellum/html5/parser.h"
#include "vellum/html5/tokenizer.h"

namespace vellum::html5 {

// Receives printed text piece by piece, in order.
using TextSink = std::function<void(std::string_view)>;

// The tree under the document node, or (for a fragment) under the root `html` element.
std::string dump_tree(const ParseOutput& out, std::string_view input, bool fragment);
// The same text, handed to `sink` in pieces as it is printed.
void write_tree(const ParseOutput& out, std::string_view input, bool fragment,
                const TextSink& sink);

// The tokens of `input`, consecutive characters merged, as a JSON array. `initial_state` is a
// tokenizer state number; `last_start_tag` the tag that makes end tags appropriate.
std::string dump_tokens_json(std::string_view input, uint32_t initial_state,
                             TagId last_start_tag);
// The same JSON, handed to `sink` in pieces as the tokens are produced: memory stays bounded
// whatever the input's size (a long character run is streamed too). False when the input was
// longer than kMaxInputBytes and only that much was tokenized.
bool write_tokens_json(std::string_view input, uint32_t initial_state, TagId last_start_tag,
                       const TextSink& sink);

// The name an element has in the tree format ("svg clipPath", "math mi", "div").
std::string element_display_name(const ParseOutput& out, std::string_view input, uint32_t n);

}  // namespace vellum::html5
