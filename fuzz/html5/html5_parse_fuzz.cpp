// Feeds arbitrary bytes to the HTML parse entry, as a whole document and, steered by the first
// byte, as a fragment in some context. Checks the tree's structural promises, that the
// tokenizer's character runs stand for exactly the single characters they replace, and that
// tags read in one pass give the tokens, attributes, errors and step counts of the states.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/fatal.h"
#include "vellum/html5/parser.h"
#include "vellum/html5/test_format.h"
#include "vellum/html5/tokenizer.h"

using namespace vellum::html5;

namespace {

std::string pos(const SourcePos& p) {
  return std::to_string(p.line) + ":" + std::to_string(p.column) + ":" + std::to_string(p.offset);
}

// The token stream of `input` from `state`, characters joined: text, then every other token's
// kind, start offset and position (with a start tag's attributes), then the errors and steps.
// Equal with and without runs, and with and without tags read in one pass.
std::string flatten(std::string_view input, uint32_t state, bool runs, bool one_pass) {
  Errors errors;
  Tokenizer t;
  uint32_t steps[tok_state::Count] = {};
  t.init(input, 8, &errors, steps);
  t.state = state;
  t.text_runs = runs;
  t.plain_tags = one_pass;
  Html5Token tok;
  std::string out;
  for (size_t guard = 0; guard < input.size() * 4 + 16; ++guard) {
    t.next_token(tok);
    if (tok.run_length > 1) {
      out += tok.chars;
    } else if (tok.kind == token_kind::Character || tok.kind == token_kind::Whitespace) {
      append_codepoint(tok.code_point, out);
    } else {
      out += "\x01" + std::to_string(tok.kind) + ":" + std::to_string(tok.source_text.offset) +
             ":" + std::to_string(tok.source_text.length) + ":" + pos(tok.position);
      if (tok.kind == token_kind::StartTag) {
        out += ":" + std::to_string(tok.start.tag) + (tok.start.self_closing ? "/" : "");
        for (const Html5Attr& a : tok.start.attributes)
          out += "\x02" + a.name + "=" + a.value + ":" + std::to_string(a.name_text.offset) + "+" +
                 std::to_string(a.name_text.length) + ":" + std::to_string(a.value_text.offset) +
                 "+" + std::to_string(a.value_text.length) + ":" + pos(a.name_start) + ":" +
                 pos(a.name_end) + ":" + pos(a.value_start) + ":" + pos(a.value_end);
      }
      if (tok.kind == token_kind::Eof) break;
    }
  }
  out += "\x01" + std::to_string(errors.list().size());
  for (const HtmlError& e : errors.list()) out += ":" + std::to_string(e.kind) + "@" + pos(e.position);
  for (uint32_t k : steps) out += "," + std::to_string(k);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  ParseOptions opts;
  uint8_t steer = data[0];
  if (steer & 1) {
    opts.context_tag = static_cast<TagId>((steer >> 1) % (tag::none + 1));
    opts.context_namespace = (steer >> 6) % 3;
  }
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  ParseOutput out = html5_parse_with_options(opts, input);
  // Every node reachable from the document agrees with its parent about where it stands.
  std::vector<uint32_t> stack{0};
  size_t seen = 0;
  while (!stack.empty()) {
    uint32_t n = stack.back();
    stack.pop_back();
    ++seen;
    ZW_ASSERT(seen <= out.nodes.size(), "a cycle in the parse tree");
    const Html5Node& x = out.nodes[n];
    const std::vector<uint32_t>* kids = nullptr;
    if (x.node_type == node_type::Document) kids = &x.document().children;
    else if (x.is_element()) kids = &x.element().children;
    if (kids == nullptr) continue;
    for (size_t i = 0; i < kids->size(); ++i) {
      const Html5Node& c = out.nodes[(*kids)[i]];
      ZW_ASSERT(c.parent == n && c.index_in_parent == i, "a child out of place");
      stack.push_back((*kids)[i]);
    }
  }
  for (const HtmlError& e : out.errors)
    if (const auto* d = std::get_if<ParserDetail>(&e.detail)) (void)out.open_tags(*d);
  (void)dump_tree(out, input, opts.context_tag != tag::none);
  static constexpr uint32_t kTextStates[] = {tok_state::Data, tok_state::Rcdata, tok_state::Rawtext,
                                             tok_state::ScriptData, tok_state::Plaintext};
  const uint32_t state = kTextStates[(steer >> 3) % 5];
  const std::string stepped = flatten(input, state, false, false);
  ZW_ASSERT(stepped == flatten(input, state, true, false),
            "a character run differs from the characters it stands for");
  ZW_ASSERT(stepped == flatten(input, state, false, true),
            "a tag read in one pass differs from the states' steps");
  return 0;
}
